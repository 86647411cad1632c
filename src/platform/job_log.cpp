#include "platform/job_log.h"

#include <sys/stat.h>

#include <cstdio>

#include "platform/debug_log.h"
#include "platform/local_time.h"

namespace kvcg {
namespace {

constexpr int kLastFileNumber = 99;

int CaptionLine(char* line, size_t capacity, const char* caption) {
  const LocalTime now = GetLocalTime();
  return std::snprintf(line, capacity, "\n-----[%02d:%02d:%02d]-----<< %s >>--------------------\n",
                       now.hour, now.minute, now.second, caption);
}

}  // namespace

// Anyone may have made the folder inside the temporary directory: a link there means no log.
CISVLog::CISVLog() : m_file(GenerateFilePath(), CaptionLine, File::Folder::kNoLink) {
  _MESSAGE_X("HTM1 Log Start", "%s\n\n", m_file.path());
}

CISVLog::~CISVLog() { _MESSAGE_X("HTM1 Log End", "\n\n"); }

void CISVLog::_MESSAGE_X(const char* caption, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  m_file.Append(OrNull(caption), format, arguments);
  va_end(arguments);
}

void CISVLog::_STATIC_MESSAGE_X(const char* caption, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  LogFile(GenerateFilePath(), CaptionLine, File::Folder::kNoLink)
      .Append(OrNull(caption), format, arguments);
  va_end(arguments);
}

PathBuffer CISVLog::GenerateFilePath() {
  const LocalTime now = GetLocalTime();
  PathBuffer path;
  for (int number = 0; number <= kLastFileNumber; ++number) {
    std::snprintf(path.data(), path.size(), "%skvhrlog/HTM1_%04d%02d%02d_%02d%02d%02d_%02d.log",
                  GetOndelTempPath(), now.year, now.month, now.day, now.hour, now.minute,
                  now.second, number);
    // Opening the name to see whether it is taken could hang on a FIFO.
    struct stat status;
    if (lstat(path.data(), &status) != 0) break;
  }
  return path;
}

}  // namespace kvcg
