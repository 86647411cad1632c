// The job log: one time-stamped file per job or calibration request, in "kvhrlog" below the
// temporary directory. Nothing is written unless someone has created that directory.
#pragma once

#include "platform/log_file.h"

namespace kvcg {

class CISVLog {
 public:
  CISVLog();
  ~CISVLog();

  void _MESSAGE_X(const char* caption, const char* format, ...) KVCG_PRINTF(3);
  // One entry in a file of its own, for a call that has no job.
  static void _STATIC_MESSAGE_X(const char* caption, const char* format, ...) KVCG_PRINTF(2);

  // A name from the time of day and the first of a hundred numbers that is free.
  static PathBuffer GenerateFilePath();

  // For a LogBatch around a core call.
  LogFile& file() { return m_file; }

 private:
  LogFile m_file;
};

}  // namespace kvcg
