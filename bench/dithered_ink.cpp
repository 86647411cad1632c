/*
 * Builds one ink from a grey page and dithers it row by row to 2-bit dots. The constructor
 * prepares the amounts, thresholds and levels, so Dither can be repeated on the same input.
 */
#include "bench/dithered_ink.h"

#include <algorithm>

namespace kvcg::bench {
namespace {

test::PlainMatrix MakeMatrix() {
  constexpr int kSide = 128;
  test::PlainMatrix matrix{{kSide, kSide, 48, 0}, {5, 9}, {}};
  // 2521 and 4080 share no factor, so any 4080 successive entries hold each threshold from 0 to
  // 4079 once.
  for (int i = 0; i < kSide * kSide; ++i) matrix.thresholds.push_back(i * 2521 % 4080);
  return matrix;
}

// Small dots come first; medium ones, then large ones, take their place.
std::vector<uint32_t> MakeLevels() {
  std::vector<uint32_t> levels;
  for (int quantity = 0; quantity < 256; ++quantity) {
    for (int size = 0; size < 3; ++size) {
      // Quantity 100 gives 4080, 720 and 0.
      levels.push_back(std::clamp(48 * quantity - 4080 * size, 0, 4080));
    }
  }
  return levels;
}

}  // namespace

DitheredInk::DitheredInk(Picture picture)
    : amounts(MakePage(picture, 1)),
      dots(tools::Image::Filled(amounts.width / 4, amounts.height, 1, 0)),
      plain(MakeMatrix()),
      levels(MakeLevels()) {
  // White paper, 255, becomes no ink.
  for (uint8_t& value : amounts.pixels) value = 255 - value;
}

void DitheredInk::Dither() {
  const DthMatrix matrix = plain.Stored();
  const BinarizeDither dither = DQMCreateBinarizeDither(ColorCvtMode::kLut3D, 1, 2);
  for (int y = 0; y < amounts.height; ++y) {
    DQMBinarizeDither(dither,
                      {dots.Row(y), counts, 0, amounts.width, matrix, plain.offset, levels, y},
                      amounts.Row(y).data());
  }
}

}  // namespace kvcg::bench
