// Gives one test a log directory of its own.
#pragma once

#include <string>

#include "platform/debug_log.h"
#include "tests/support/scratch.h"

namespace kvcg::test {

class PrivateLogs : public ScratchDirectory {
 public:
  PrivateLogs() { SetOndelTempPath(path().native()); }
  ~PrivateLogs() { SetOndelTempPath(m_previous); }

  std::string DebugLog() const { return ReadText(*this / "Ondel.txt"); }

 private:
  std::string m_previous = GetOndelTempPath();
};

}  // namespace kvcg::test
