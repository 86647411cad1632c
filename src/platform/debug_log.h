// The process-wide debug log, "Ondel.txt" in the temporary directory.
#pragma once

#include <string_view>

#include "kvcg/core.h"
#include "platform/log_file.h"

namespace kvcg {

// The directory of both logs and the dumps, with its closing slash: "/tmp/" unless it was changed.
const char* GetOndelTempPath();
// To be called while no job runs. False when the name is too long.
bool SetOndelTempPath(std::string_view directory);

// For a LogBatch around a core call.
LogFile& DebugLogFile();

// Empties the log.
void _DEBUG_MESSAGE_INIT();
// Mark where a core call or a job begins and ends. Outside all of them the file is closed.
void _DEBUG_MESSAGE_START();
void _DEBUG_MESSAGE_STOP();

// One entry under a caption, as a rule the function's name; and one without.
void _DEBUG_MESSAGE_X(const char* caption, const char* format, ...) KVCG_PRINTF(2);
void _TEST_MESSAGE_X(const char* format, ...) KVCG_PRINTF(1);

// For the engines' platform tables: their messages are discarded.
inline void KVF_DebugLog(const char* /*format*/, ...) {}

// The caller's debugging hook. Without one, _DEBUG_EXPORT gives 0.
void _DEBUG_SET_FUNCTION(DEBUG_EXPORT_FUNC function);
int _DEBUG_EXPORT(void* first, void* second, void* third);

// A print filter has no screen, so nothing is shown.
void _MessageBox(const char* text, const char* caption);

}  // namespace kvcg
