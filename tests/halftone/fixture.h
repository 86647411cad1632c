// Matrices, level tables and ink lines for the halftoning tests.
#pragma once

#include <algorithm>
#include <climits>
#include <functional>

#include "tests/halftone/dither_model.h"
#include "tests/support/data.h"

namespace kvcg::test {

// Among them matrices narrower than a group, negative shifts, and shifts and offsets whose products
// need 64 bits.
inline PlainMatrix RandomMatrix(Random& random) {
  constexpr int kSizes[] = {1, 2, 3, 6, 17, 64};
  const auto shift = [&] {
    const int size = random.OneIn(3) ? 0 : random.Between(0, random.OneIn(2) ? 9 : 65535);
    return random.OneIn(4) ? -size : size;
  };
  const auto offset = [&] { return random.OneIn(8) ? INT_MAX : random.Between(0, 300); };
  PlainMatrix matrix{{kSizes[random.Between(0, 5)], kSizes[random.Between(0, 5)], shift(), shift()},
                     {offset(), offset()},
                     {}};
  matrix.thresholds.resize(matrix.shape.width * matrix.shape.height);
  for (uint16_t& threshold : matrix.thresholds) threshold = random.Between(0, 4079);
  return matrix;
}

// Cumulative rows, many of them close to no ink or to all of it; row 0 is not empty.
inline std::vector<uint32_t> RandomLevels(Random& random, int bits, int rows) {
  const int sizes = bits == 1 ? 1 : 3;
  std::vector<uint32_t> levels(rows * sizes);
  for (uint32_t& level : levels) {
    const int near = random.Between(0, 160);
    level = random.OneIn(3) ? near : random.OneIn(2) ? 4081 - near : random.Between(0, 4080);
  }
  for (auto row = levels.begin(); row != levels.end(); row += sizes) {
    std::sort(row, row + sizes, std::greater());
  }
  return levels;
}

// Noise between blank stretches.
template <class Quantity>
std::vector<Quantity> RandomInks(Random& random, int width, int largest) {
  std::vector<Quantity> inks(width);
  bool blank = false;
  for (Quantity& ink : inks) {
    blank ^= random.OneIn(40);
    ink = blank || random.OneIn(5) ? 0 : random.Between(0, largest);
  }
  return inks;
}

struct Range {
  int start;
  int end;
};

// Whole lines, short and empty ranges, and the empty range at the line's end.
inline Range RandomRange(Random& random, int width) {
  if (random.OneIn(20)) return {width, width};
  if (random.OneIn(4)) return {0, width};
  const int start = random.Between(0, std::min(width, 40));
  return {start,
          std::clamp(random.OneIn(3) ? start + random.Between(0, 9) : width - random.Between(0, 40),
                     start, width)};
}

}  // namespace kvcg::test
