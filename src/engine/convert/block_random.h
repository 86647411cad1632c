// The random values of one block after another, all cut from the band's seed.
#pragma once

#include <bit>
#include <cstdint>

#include "engine/data/line_random.h"

namespace kvcg {

class BlockRandom {
 public:
  // Where each value begins in the seed. Those for a mean of n nodes end below bit 23.
  static constexpr int kOffsetShift = 24;
  static constexpr int kMeansShift = 23;
  static constexpr int kSmoothingShift = 20;
  static constexpr int SamplesShift(unsigned samples) { return 23 - std::countr_zero(samples); }

  static constexpr uint32_t kOffsetMask = 0xFE;
  static constexpr uint32_t kOppositeOffset = 0x80;

  // Every other block takes the opposite of its neighbour's grid offset, so that the two cancel.
  static constexpr bool IsSecondOfTwo(int column) { return (column & 2) != 0; }

  explicit BlockRandom(uint32_t seed) : m_seed(seed), m_previous(seed) {}

  uint32_t GridOffset(int column) const {
    return IsSecondOfTwo(column) ? (m_previous >> kOffsetShift & kOffsetMask) ^ kOppositeOffset
                                 : m_seed >> kOffsetShift & kOffsetMask;
  }
  uint32_t MeansRounding() const { return m_seed >> kMeansShift & 3; }
  uint32_t SamplesRounding(int samples) const {
    return m_seed >> SamplesShift(samples) & (samples - 1);
  }
  uint32_t SmoothingRounding() const { return m_seed >> kSmoothingShift & 1; }

  void NextBlock() {
    m_previous = m_seed;
    m_seed = NextSeed(m_seed);
  }

 private:
  uint32_t m_seed;
  uint32_t m_previous;
};

}  // namespace kvcg
