// A JOBDATA that owns its texts and bytes.
#pragma once

#include <list>
#include <string>

#include "kvcg/core.h"

namespace kvcg {

// Sizes are copied unchanged. A text longer than kMaxPath, and bytes with a count below 1, become
// null pointers.
class JobDataCopy {
 public:
  explicit JobDataCopy(const JOBDATA& source);
  JobDataCopy(const JobDataCopy&) = delete;
  JobDataCopy& operator=(const JobDataCopy&) = delete;

  const JOBDATA& record() const { return m_record; }
  // False when a text was left out for its length.
  bool IsWhole() const { return m_whole; }

 private:
  void Own(const char*& text);
  void Own(const BYTE*& bytes, int count);

  JOBDATA m_record;
  std::list<std::string> m_storage;
  bool m_whole = true;
};

}  // namespace kvcg
