// Lines of 1- or 2-bit dot codes, packed from the top bit of each byte down, and what the kernels
// that fill them are given.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "engine/data/dither_data.h"
#include "engine/halftone/dot_counter.h"
#include "platform/bytes.h"

namespace kvcg {

enum DotCode : uint32_t { kNoDot, kSmallDot, kMediumDot, kLargeDot };

template <int kBits>
struct DotFormat {
  static constexpr int kPixelsPerByte = 8 / kBits;
  static constexpr uint32_t kCodeMask = (1 << kBits) - 1;
  // A pixel's levels: all sizes together, then medium and large, then large.
  static constexpr int kLevels = kCodeMask;

  static constexpr int Shift(unsigned x) { return 8 - kBits - x % kPixelsPerByte * kBits; }
  // The fields of x's byte that come before x.
  static constexpr uint8_t Before(unsigned x) { return 0xFF00 >> (x % kPixelsPerByte * kBits); }
};

// One head pass over one line of one colour.
struct LinePass {
  MutableBytes dots;  // the whole line; empty when the caller wants none
  DotCounts& counts;
  int start;
  int length;
  const DthMatrix& matrix;
  DthOffset offset;
  std::span<const uint32_t> levels;  // a row per ink quantity
  int position;                      // the line's place in the matrix

  int end() const { return start + length; }
};

// Set in a stored threshold less a level exactly when the level lies above the threshold.
inline constexpr int kBorrowBit = 12;

// The rows of a level table. A quantity beyond the last row takes the last.
template <int kBits>
class LevelRows {
 public:
  static constexpr int kLevels = DotFormat<kBits>::kLevels;

  explicit LevelRows(std::span<const uint32_t> levels)
      : m_levels(levels.data()), m_last(levels.size() / kLevels - 1) {}

  const uint32_t* operator[](size_t quantity) const {
    return m_levels + std::min(quantity, m_last) * kLevels;
  }

  // The ordered dither's dot: the number of the row's levels that lie above the threshold.
  static uint32_t Code(const uint32_t* row, uint32_t threshold) {
    uint32_t borrows = 0;
    for (int i = 0; i < kLevels; ++i) borrows += (threshold - row[i]) & 1 << kBorrowBit;
    return borrows >> kBorrowBit;
  }

 private:
  const uint32_t* m_levels;
  size_t m_last;
};

}  // namespace kvcg
