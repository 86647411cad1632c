// The failure codes of the driver core. The positive ones are thrown as `int`.
#pragma once

#include "kvcg/types.h"

namespace kvcg {

inline constexpr ERR_CODE kOk = 0;

// The negative values have gaps, so they cannot serve as table indexes, and a new code must take
// an unused number.
inline constexpr ERR_CODE kErrFailed = -1;
inline constexpr ERR_CODE kErrIllegalCall = -2;
inline constexpr ERR_CODE kErrWidenPixels = -4;
inline constexpr ERR_CODE kErrIllegalHandle = -5;
inline constexpr ERR_CODE kErrInternal = -10;
inline constexpr ERR_CODE kErrTermination = -15;
inline constexpr ERR_CODE kErrStringLength = -40;
inline constexpr ERR_CODE kErrStringCopy = -41;
inline constexpr ERR_CODE kErrMissingRecord = -60;
inline constexpr ERR_CODE kErrPrtStructVersion = -61;
inline constexpr ERR_CODE kErrMediaOptVersion = -62;
inline constexpr ERR_CODE kErrJobDataVersion = -63;

// From here the codes are positive, so a test for values below 0 misses them; comparing with kOk
// catches both groups.
inline constexpr ERR_CODE kErrOutOfMemory = 1002;
inline constexpr ERR_CODE kErrIllegalParameter = 1003;
inline constexpr ERR_CODE kErrLinkResource = 1004;
inline constexpr ERR_CODE kErrPageSetup = 1005;
inline constexpr ERR_CODE kErrSpool = 1006;

}  // namespace kvcg
