// The failure codes that several modules of the weave engine share. Each module names the rest of
// its range beside the code that throws them.
#pragma once

namespace kvcg::weave {

// Entry points, and the refusals that both drivers make.
constexpr int kErrStartJob = 1001;
constexpr int kErrStartPageInstance = 1002;
constexpr int kErrEndPageInstance = 1003;
constexpr int kErrDrawDataInstance = 1004;
constexpr int kErrGetValue = 1005;
constexpr int kErrSetValue = 1006;
constexpr int kErrPlatformSlot = 1009;
constexpr int kErrUnitRaster = 1025;
constexpr int kErrBelowMinimumLength = 1026;
constexpr int kErrVersion = 1029;
constexpr int kErrGetState = 1063;
constexpr int kErrSetState = 1064;

// A count or size that the weave resource has no room for.
constexpr int kErrMalformedResource = 2039;

// Building a schedule.
constexpr int kErrScheduleMemory = 3003;
constexpr int kErrPageTooShort = 3023;
// A mode whose passes would not advance, or would never end.
constexpr int kErrUnusableMode = 3025;

}  // namespace kvcg::weave
