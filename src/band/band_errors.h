// The failure codes of band processing.
#pragma once

#include "platform/debug_log.h"
#include "platform/error_codes.h"

namespace kvcg {

inline constexpr ERR_CODE kErrNoEngineHandle = -200;
inline constexpr ERR_CODE kErrMissingParameter = -201;
inline constexpr ERR_CODE kErrIllegalLine = -202;
inline constexpr ERR_CODE kErrIllegalBand = -203;
inline constexpr ERR_CODE kErrIllegalSetup = -204;
inline constexpr ERR_CODE kErrSetupMemory = -205;
inline constexpr ERR_CODE kErrIntentChange = -207;
// A band refused without a row of the page in it, such as one below the page: the page lacks
// nothing for it. The job object gives the caller kErrIllegalBand, a failure of that call alone.
inline constexpr ERR_CODE kErrBandOffPage = -2030;
inline constexpr ERR_CODE kErrEngine = -3004;  // for which the engine has no code of its own
inline constexpr ERR_CODE kErrNoInks = -3005;

// Hands a result on, through the debug log if it is a failure.
inline ERR_CODE Logged(ERR_CODE result, const char* title, const char* text) {
  if (result != kOk) _DEBUG_MESSAGE_X(title, "%s\t\t\tErrorCode = %d\n\n", text, result);
  return result;
}

// Refuses a band off the page, logged with the code that the caller will see.
inline ERR_CODE RefusedOffPage(const char* title, const char* text) {
  Logged(kErrIllegalBand, title, text);
  return kErrBandOffPage;
}

}  // namespace kvcg
