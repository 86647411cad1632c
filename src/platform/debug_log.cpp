/*
 * Sends formatted messages to one process-wide LogFile, whose path is built from g_directory.
 * Changing the directory moves that log, while the start and stop calls hold and release it around
 * a job. The export hook is separate from the log and is a plain function pointer.
 */
#include "platform/debug_log.h"

#include <cstdio>

namespace kvcg {
namespace {

// Short enough for every file name below it to fit in a PathBuffer.
char g_directory[200] = "/tmp/";
DEBUG_EXPORT_FUNC g_export = nullptr;

PathBuffer LogPath() {
  PathBuffer path;
  std::snprintf(path.data(), path.size(), "%sOndel.txt", g_directory);
  return path;
}

int CaptionLine(char* line, size_t capacity, const char* caption) {
  return std::snprintf(line, capacity, "\n--------------------<< %s >>--------------------\n",
                       caption);
}

}  // namespace

const char* GetOndelTempPath() { return g_directory; }

bool SetOndelTempPath(std::string_view directory) {
  // Leaves room for an added slash and the terminator, so 198 characters is the longest name
  // accepted.
  if (directory.size() + 2 > sizeof g_directory) return false;
  size_t length = directory.copy(g_directory, directory.size());
  if (!directory.ends_with('/')) g_directory[length++] = '/';
  g_directory[length] = '\0';
  // Must follow the update of g_directory, from which LogPath builds the new path.
  DebugLogFile().MoveTo(LogPath());
  return true;
}

// The log is constructed on the first call, with the directory set by then.
LogFile& DebugLogFile() {
  // Its folder is the temporary directory itself, which the caller chose.
  static LogFile log(LogPath(), CaptionLine, File::Folder::kMayBeLink);
  return log;
}

void _DEBUG_MESSAGE_INIT() { DebugLogFile().Empty(); }

void _DEBUG_MESSAGE_START() { DebugLogFile().Hold(); }
void _DEBUG_MESSAGE_STOP() { DebugLogFile().Release(); }

void _DEBUG_MESSAGE_X(const char* caption, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  DebugLogFile().Append(OrNull(caption), format, arguments);
  va_end(arguments);
}

void _TEST_MESSAGE_X(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  DebugLogFile().Append(nullptr, format, arguments);
  va_end(arguments);
}

void _DEBUG_SET_FUNCTION(DEBUG_EXPORT_FUNC function) { g_export = function; }

int _DEBUG_EXPORT(void* first, void* second, void* third) {
  return g_export != nullptr ? g_export(first, second, third) : 0;
}

void _MessageBox(const char*, const char*) {}

}  // namespace kvcg
