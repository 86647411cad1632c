// The library's front end, started for as long as this object lives, and its print options.
#pragma once

#include <string>
#include <vector>

#include "tools/filter/request.h"

namespace kvcg::tools {

class Driver {
 public:
  Driver();
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  std::vector<const char*> Options() const;
  // Those that the library lists, and for PageSize also the short names that it takes: "A4" before
  // "A4_Roll". This and Set throw UsageError for what the library does not know.
  std::vector<std::string> Choices(const std::string& option) const;
  void Set(const OptionChoice& wanted);
};

}  // namespace kvcg::tools
