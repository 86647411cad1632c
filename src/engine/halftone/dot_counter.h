// The dots of a job, by halftone colour and dot size.
#pragma once

#include <array>
#include <cstdint>

#include "resource/ink_code.h"

namespace kvcg {

// Of one head pass, by dot code; entry 0 counts pixels without a dot.
using DotCounts = std::array<uint32_t, 1 + kMaxDotSizes>;

// The counts of codes 0 to 3 in 16 bits each, so that a kernel keeps them in one register. Good for
// a run of up to 65535 pixels.
class RunTally {
 public:
  void Count(uint32_t code) { m_counts += uint64_t{1} << kBitsPerCode * code; }
  uint32_t Of(uint32_t code) const {
    return static_cast<uint16_t>(m_counts >> kBitsPerCode * code);
  }

 private:
  static constexpr int kBitsPerCode = 16;

  uint64_t m_counts = 0;
};

// Entry k counts the dots of code k + 1.
using DotTotals = std::array<uint64_t, kMaxDotSizes>;
using CountDot = std::array<DotTotals, kMaxOutputInks>;

constexpr CountDot DQMCreateCountDot() { return {}; }

inline void DQMClearDotCounter(CountDot& counter) { counter = {}; }

// Both throw for an index that no halftone colour can have.
inline void DQMAddDotCounter(CountDot& counter, const DotCounts& counts, int halftone_index) {
  DotTotals& totals = counter.at(halftone_index);
  for (size_t size = 0; size < totals.size(); ++size) totals[size] += counts[size + 1];
}
inline const DotTotals& DQMGetDotCounter(const CountDot& counter, int halftone_index) {
  return counter.at(halftone_index);
}

}  // namespace kvcg
