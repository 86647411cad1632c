// Keeps a correction from taking the dark end away from an ink.
#pragma once

#include <cstdint>
#include <span>

#include "platform/heap.h"

namespace kvcg::calibration {

struct DutyLimitInfo {
  uint16_t start;  // a level
  uint16_t knee;   // a level
  uint16_t limit;  // in sixteenths of a level

  bool operator==(const DutyLimitInfo&) const = default;
};

constexpr int kErrOutsideCurve = 20;

// A curve that falls short of the limit at the knee is bent, from the start on, to meet the line of
// the given slope there, and follows that line above. Throws kErrOutsideCurve.
void CDGDutyLimitCorrect(Heap& heap, std::span<double> curve, int slope, DutyLimitInfo duty);

}  // namespace kvcg::calibration
