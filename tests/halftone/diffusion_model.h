// Error diffusion written the plain way: two error lines, and patterns as lists of shifts.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/halftone/hybrid_ed.h"
#include "tests/halftone/dither_model.h"

namespace kvcg::test {

// Each offset from `first` to `last` receives the error shifted by each of `shifts`.
struct Taps {
  int first;
  int last;
  // The shares are shifted one by one and then added, which differs from one multiplication: an
  // error of 31 with shifts {4, 5} passes on 1 + 0 = 1, while three 32nds of it would round down
  // to 2.
  std::vector<int> shifts;
};
struct TapRow {
  // Offsets here start at 1, since the pixels to the left are already decided.
  std::vector<Taps> same_line;
  // Offsets run from the left up to 1. Nothing on the next line has been decided yet, so 0 and
  // negative offsets are allowed.
  std::vector<Taps> next_line;
};
// For folded amount 0; a dot up to 128, to 320, to 576; no dot up to 576; and above.
using TapTable = std::array<TapRow, 6>;

// clang-format off
inline const TapTable kSquareHybrid = {{
    {{{1, 1, {2}}, {2, 2, {4, 5}}},
     {{-2, -2, {3}}, {-1, -1, {3, 4}}, {0, 0, {2}}}},
    {{{1, 8, {4}}, {9, 10, {5}}},
     {{-10, -2, {5}}, {-1, 0, {4}}}},
    {{{1, 1, {3}}, {2, 3, {4, 5}}, {4, 5, {4}}, {6, 7, {5}}},
     {{-7, -5, {5}}, {-4, -1, {4}}, {0, 0, {3}}, {1, 1, {5}}}},
    {{{1, 2, {3}}, {3, 4, {4}}, {5, 6, {5}}},
     {{-6, -3, {5}}, {-2, -2, {4}}, {-1, 1, {3}}}},
    {{{1, 1, {2}}, {2, 2, {3}}, {3, 4, {4, 5}}},
     {{-3, -3, {5}}, {-2, -2, {4}}, {-1, -1, {4, 5}}, {0, 0, {3, 4}}, {1, 1, {4}}}},
    {{{1, 1, {2}}, {2, 2, {3}}, {3, 4, {4, 5}}},
     {{-3, -3, {5}}, {-2, -2, {4}}, {-1, -1, {4, 5}}, {0, 0, {3, 4}}, {1, 1, {4}}}},
}};
inline const TapTable kSquare = {{
    {{{1, 1, {2}}, {2, 2, {4, 5}}},
     {{-2, -2, {3}}, {-1, -1, {3, 4}}, {0, 0, {2}}}},
    {{{1, 1, {4, 5}}, {2, 3, {4}}, {4, 9, {5}}},
     {{-9, -5, {5}}, {-4, -1, {4}}, {0, 0, {4, 5}}, {1, 1, {4}}}},
    {{{1, 1, {3, 4}}, {2, 4, {4}}, {5, 6, {5}}},
     {{-6, -4, {5}}, {-3, -2, {4}}, {-1, -1, {4, 5}}, {0, 0, {3, 4}}, {1, 1, {4}}}},
    {{{1, 1, {3, 4}}, {2, 2, {3, 5}}, {3, 3, {4}}, {4, 4, {5}}},
     {{-4, -3, {5}}, {-2, -2, {4}}, {-1, -1, {3}}, {0, 0, {3, 4}}, {1, 1, {3}}}},
    {{{1, 1, {2}}, {2, 3, {3}}, {4, 4, {5}}},
     {{-2, -2, {4, 5}}, {-1, -1, {3}}, {0, 0, {2}}}},
    {{{1, 1, {2}}, {2, 2, {3}}, {3, 3, {5}}},
     {{-3, -3, {5}}, {-2, -2, {4}}, {-1, -1, {3}}, {0, 0, {2}}, {1, 1, {3}}}},
}};
// In row 1 a single shift of 5 covers 15 pixels ahead and 16 below, so 31/32 of the error is
// passed on and the rest is lost.
inline const TapTable kWide2 = {{
    {{{1, 1, {3}}, {2, 2, {4, 5}}, {3, 4, {4}}},
     {{-4, -3, {4}}, {-2, -2, {4, 5}}, {-1, 0, {3}}, {1, 1, {4, 5}}}},
    {{{1, 15, {5}}},
     {{-15, 0, {5}}}},
    {{{1, 2, {4}}, {3, 12, {5}}},
     {{-12, -3, {5}}, {-2, 1, {4}}}},
    {{{1, 4, {4}}, {5, 10, {5}}},
     {{-10, -5, {5}}, {-4, 1, {4}}}},
    {{{1, 3, {3}}, {4, 4, {4}}},
     {{-4, -3, {4}}, {-2, 0, {3}}, {1, 1, {4}}}},
    {{{1, 1, {3}}, {2, 4, {4, 5}}},
     {{-4, -1, {4, 5}}, {0, 0, {3}}, {1, 1, {4, 5}}}},
}};
inline const TapTable kWide4 = {{
    {{{1, 1, {2}}, {2, 4, {3}}},
     {{-2, -2, {5}}, {-1, -1, {4}}, {0, 0, {3}}, {1, 1, {4}}}},
    {{{1, 15, {5}}},
     {{-15, 0, {5}}}},
    {{{1, 1, {4, 5}}, {2, 2, {4}}, {3, 12, {5}}},
     {{-11, -2, {5}}, {-1, -1, {4}}, {0, 0, {4, 5}}, {1, 1, {4}}}},
    {{{1, 1, {3}}, {2, 2, {4}}, {3, 10, {5}}},
     {{-10, -2, {5}}, {-1, -1, {4}}, {0, 0, {3}}, {1, 1, {4, 5}}}},
    {{{1, 1, {2}}, {2, 4, {3}}},
     {{-2, -1, {4}}, {0, 0, {3, 4}}, {1, 1, {4}}}},
    {{{1, 1, {3, 4}}, {2, 3, {3}}, {4, 4, {4}}},
     {{-4, -2, {5}}, {-1, -1, {3}}, {0, 0, {3, 4, 5}}, {1, 1, {4}}}},
}};
// The furthest offset here is 8. In the tables for wide pixels it is 15, still well within the 30
// spare entries beside an error line.
inline const TapTable kTall2 = {{
    {{{1, 1, {3, 5}}, {2, 2, {3}}},
     {{-2, -1, {3}}, {0, 0, {2}}, {1, 1, {3}}}},
    {{{1, 2, {4, 5}}, {3, 3, {4}}, {4, 8, {5}}},
     {{-8, -4, {5}}, {-3, -2, {4}}, {-1, 1, {4, 5}}}},
    {{{1, 1, {2}}, {2, 2, {3}}, {3, 3, {4}}, {4, 5, {5}}},
     {{-4, -3, {5}}, {-2, -1, {4}}, {0, 0, {2}}, {1, 1, {4}}}},
    {{{1, 1, {2}}, {2, 2, {4}}, {3, 4, {5}}},
     {{-3, -2, {4}}, {-1, -1, {3}}, {0, 0, {2}}, {1, 1, {3}}}},
    {{{1, 1, {2}}, {2, 2, {3}}, {3, 3, {5}}},
     {{-2, -2, {5}}, {-1, 0, {2}}, {1, 1, {4}}}},
    {{{1, 1, {2}}, {2, 2, {3}}, {3, 3, {5}}},
     {{-3, -3, {5}}, {-2, -2, {4}}, {-1, -1, {3}}, {0, 0, {2}}, {1, 1, {3}}}},
}};
// clang-format on

// The two threshold curves: straight between their breakpoints, rounded half away from 0.
inline const std::array<std::array<int32_t, 256>, 2> kPlainCurves = [] {
  constexpr int kX[] = {0, 1, 16, 126, 127, 160, 192, 200, 224, 245, 254, 255};
  // The first row applies while fewer sizes than the own code exceed their threshold, the second
  // once exactly that many do. Its -255 lies far below usual errors, so there a dot is nearly
  // certain.
  constexpr int kY[2][12] = {{255, 0, 16, 159, 160, 203, 245, 255, 199, 214, 239, 0},
                             {-255, -255, -255, -255, -255, -255, -127, -95, 0, 0, 0, 0}};
  std::array<std::array<int32_t, 256>, 2> curves;
  for (int curve = 0; curve < 2; ++curve) {
    for (int i = 0; i < 256; ++i) {
      // Starting at 1 keeps k - 1 valid for i = 0. The search ends at the latest at the breakpoint
      // 255.
      int k = 1;
      while (kX[k] < i) ++k;
      // One division, so that a value that lies halfway is exactly that.
      const double value =
          static_cast<double>((kX[k] - i) * kY[curve][k - 1] + (i - kX[k - 1]) * kY[curve][k]) /
          (kX[k] - kX[k - 1]);
      // Scaling by 64 brings 255 to 16320, the weight of a full dot in Run. Halves occur on both
      // sides of 0: index 168 of the first curve is 213.5 and becomes 214, index 212 of the second
      // is -47.5 and becomes -48.
      curves[curve][i] = 64 * static_cast<int32_t>(std::lround(value));
    }
  }
  return curves;
}();

// The matrix first counts how many dot sizes are due at a pixel. A count above own_code is printed
// as it is; otherwise the diffused error chooses between own_code and no dot. Either way the
// remaining error spreads by the pattern that RowOf picks.
struct DiffusionModel {
  const PlainMatrix& matrix;
  // One row per ink quantity, holding one level for 1-bit dots and three for 2-bit dots.
  std::span<const uint32_t> levels;
  int bits;
  int own_code;
  const TapTable& taps;

  // `errors` points at pixel 0, with 30 entries on each side of the line.
  void Run(const uint8_t* inks, int start, int end, int y, std::span<uint8_t> line,
           uint32_t* counts, int32_t* errors) const {
    const int per_byte = 8 / bits;
    const int x0 = start - start % per_byte;
    // An empty range still clears the byte it would start in and the three errors before that
    // byte. At the end of a line that fills its bytes no such byte exists, hence the size check.
    if (start == end) {
      if (x0 / per_byte < std::ssize(line)) line[x0 / per_byte] = 0;
      errors[x0 - 3] = errors[x0 - 2] = errors[x0 - 1] = 0;
      return;
    }
    // Whole bytes are cleared, including pixels outside the range. With 2-bit dots and the range 6
    // to 7, pixels 4 to 7 become 0.
    for (int x = x0; x < end || x % per_byte != 0; ++x) SetDot(line, bits, x, 0);

    // The next line is gathered apart from `errors`, because that still holds this line's unread
    // input. The sums have 64 bits and are cut to 32 only when stored.
    std::vector<int64_t> room(end + 60);
    int64_t* const next = room.data() + 30;
    for (int x = start; x < end; ++x) {
      const uint32_t* row = &levels[inks[x] * (bits == 1 ? 1 : 3)];
      const int level = row[own_code - 1];
      // Levels below 8 count as no ink, and 4080 or more as the full 16320. A level of 100 gives
      // 400.
      const int amount = level < 8 ? 0 : std::min(4 * level, 16320);
      int above = 0;
      for (int size = 0; size < (bits == 1 ? 1 : 3); ++size) {
        above += static_cast<int>(row[size]) > matrix.At(x0, x, y);
      }
      // With 2-bit dots, ink 0 gets no help from the matrix even if row 0 of the levels is not
      // empty.
      if (bits == 2 && inks[x] == 0) above = 0;

      // Adding in 64 bits and then narrowing makes the sum wrap, where a plain int addition would
      // be undefined on overflow.
      int32_t error = static_cast<int32_t>(int64_t{errors[x]} + amount);
      int code = above;
      if (above <= own_code) {
        // The index is the amount rounded to units of 64, so it stays within 0 to 255: 400 gives
        // 6, and 16320 gives 255.
        code = error > kPlainCurves[above == own_code][(amount + 32) / 64] ? own_code : 0;
      }
      if (code != 0) {
        error = static_cast<int32_t>(int64_t{error} - 16320);
        ++counts[code];
        SetDot(line, bits, x, code);
      }

      const TapRow& pattern = taps[RowOf(amount, code != 0)];
      ForEach(pattern.next_line, error, [&](int offset, int share) { next[x + offset] += share; });
      ForEach(pattern.same_line, error, [&](int offset, int share) {
        // Shares for the first two pixels past the range are dropped, but those for offsets of 3
        // and more are still added beyond the end.
        if (offset <= 2 && x + offset >= end) return;
        errors[x + offset] = static_cast<int32_t>(int64_t{errors[x + offset]} + share);
      });
    }
    // Entries inside the range were used up and are replaced. Further left, the old error is kept
    // and added to, except in the three entries just before the range, which lose theirs. Entries
    // from `end` on are not touched here.
    for (int x = -30; x < end; ++x) {
      errors[x] = static_cast<int32_t>(next[x] + (x < start - 3 ? errors[x] : 0));
    }
  }

  static int RowOf(int amount, bool dot) {
    // Dark amounts mirror light ones, with dot and gap swapped: 16000 without a dot uses the row
    // of 320 with a dot, which is 2. The mirrored amount is at most 8128, so this recurses only
    // once.
    if (amount > 8191) return RowOf(16320 - amount, !dot);
    if (amount == 0 || amount > 576) return amount == 0 ? 0 : 5;
    return !dot ? 4 : amount <= 128 ? 1 : amount <= 320 ? 2 : 3;
  }

  template <class Receiver>
  static void ForEach(const std::vector<Taps>& list, int32_t error, Receiver receive) {
    for (const Taps& taps : list) {
      for (int offset = taps.first; offset <= taps.last; ++offset) {
        // A negative error rounds down, not towards 0: -15920 >> 5 is -498, though the quotient is
        // -497.5.
        for (const int shift : taps.shifts) receive(offset, error >> shift);
      }
    }
  }
};

}  // namespace kvcg::test
