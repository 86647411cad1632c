// The ordered dither as a formula per pixel. It is also the yardstick of the dither benchmark.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/data/dither_data.h"

namespace kvcg::test {

struct PlainMatrix {
  DthShape shape;
  DthOffset offset;
  std::vector<uint16_t> thresholds;  // width x height, without any addition

  DthMatrix Stored() const { return CreateDthData(shape, thresholds, {}, SystemHeap()); }

  // For a range whose first byte begins at pixel x0. Positions are not negative; shifts may be.
  int At(int64_t x0, int64_t x, int64_t y) const {
    const auto wrap = [](int64_t value, int64_t size) { return (value % size + size) % size; };
    const int64_t left = x0 + offset.horizontal;
    const int64_t top = y + offset.vertical;
    const int64_t column = wrap(top / shape.height * shape.h_shift + left, shape.width) + x - x0;
    const int64_t row = top + (left / shape.width + column / shape.width) * shape.v_shift;
    return thresholds[wrap(row, shape.height) * shape.width + column % shape.width];
  }
};

inline int DotAt(std::span<const uint8_t> line, int bits, int x) {
  return line[x * bits / 8] >> (8 - bits - x * bits % 8) & ((1 << bits) - 1);
}

inline void SetDot(std::span<uint8_t> line, int bits, int x, int code) {
  line[x * bits / 8] ^= (DotAt(line, bits, x) ^ code) << (8 - bits - x * bits % 8);
}

struct DitherModel {
  const PlainMatrix& matrix;
  std::span<const uint32_t> levels;
  int bits;
  bool skips_blank_groups;
  int row_shift = 0;  // a quantity's row is the quantity shifted right by this much

  // Adds the dots to counts[code]. Whole bytes are dithered: their pixels outside the range count
  // where they get no dot, those past it as quantity 0.
  template <class Quantity>
  void Run(const Quantity* inks, int start, int end, int y, std::span<uint8_t> line,
           uint32_t* counts) const {
    const int per_byte = 8 / bits;
    const size_t sizes = bits == 1 ? 1 : 3;
    const size_t last_row = levels.size() / sizes - 1;
    const int x0 = start - start % per_byte;
    const int x_end = (end + per_byte - 1) / per_byte * per_byte;
    for (int x = x0; x < x_end; ++x) {
      // Pixels past the range are not the caller's, and are read as blank.
      const auto row_of = [&](int at) {
        return at < end ? static_cast<size_t>(inks[at]) >> row_shift : 0;
      };
      const int group = x / 4 * 4;
      const bool blank = skips_blank_groups && !(row_of(group) || row_of(group + 1) ||
                                                 row_of(group + 2) || row_of(group + 3));
      int code = 0;
      if (!blank) {
        const uint32_t threshold = matrix.At(x0, x, y);
        const size_t row = std::min(row_of(x), last_row);
        for (size_t size = 0; size < sizes; ++size) code += levels[row * sizes + size] > threshold;
      }
      const bool inside = x >= start && x < end;
      if (!blank && (inside || code == 0)) ++counts[code];
      if (inside) SetDot(line, bits, x, code);
      if (x >= end) SetDot(line, bits, x, 0);
    }
  }
};

}  // namespace kvcg::test
