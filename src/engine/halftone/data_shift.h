// Which head passes print a line, at which nozzle position and at which rate. No hook can be
// installed, so the answer is always one pass, at the line's own position and the full rate.
#pragma once

#include <array>
#include <cstdint>

#include "kvcg/dqm.h"

namespace kvcg {

inline constexpr int kMaxHeadPasses = 2;
inline constexpr int kFullPassRate = 255;

inline constexpr int kErrDataShiftLine = 10105;

// One entry serves every line and colour.
struct DataShift {
  struct Head {
    bool prints;
    int rate;

    bool operator==(const Head&) const = default;
  };
  std::array<Head, kMaxHeadPasses> heads = {{{true, kFullPassRate}, {false, 0}}};

  bool operator==(const DataShift&) const = default;
};

// Both throw for a hook that has a function and a context, and give the default for any other.
DataShift DQMCreateDataShift(const DQM_DATA_SHIFT_FUNC* hook = nullptr);
void DQMSetDataShiftDataShift(DataShift& shift, const DQM_DATA_SHIFT_FUNC* hook);

// Throws for a line that the state has no answers for.
void DQMDataShiftGetCorrection(const DataShift& shift, int line);

// Such a line records kErrDataShiftLine here, and is answered like a head that does not print: no
// passes, rate 0, position -1.
int DQMGetUseHeadNum(const DataShift& shift, int line, int color);
int DQMGetUseSmlRate(const DataShift& shift, int line, int color, int head);
int DQMGetUseNozzleNumber(const DataShift& shift, int line, int color, int head);

inline bool DQMIsDataShiftCorrection(const DataShift& shift) { return shift != DataShift{}; }

}  // namespace kvcg
