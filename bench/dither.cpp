// The 2-bit ordered dither of one ink, beside the plain per-pixel model of the tests.
#include "engine/halftone/dither.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "bench/compare.h"
#include "tests/halftone/dither_model.h"

namespace kvcg::bench {
namespace {

test::PlainMatrix MakeMatrix() {
  constexpr int kSide = 128;
  test::PlainMatrix matrix{{kSide, kSide, 48, 0}, {5, 9}, {}};
  for (int i = 0; i < kSide * kSide; ++i) matrix.thresholds.push_back(i * 2521 % 4080);
  return matrix;
}

// Small dots come first; medium ones, then large ones, take their place.
std::vector<uint32_t> MakeLevels() {
  std::vector<uint32_t> levels;
  for (int quantity = 0; quantity < 256; ++quantity) {
    for (int size = 0; size < 3; ++size) {
      levels.push_back(std::clamp(48 * quantity - 4080 * size, 0, 4080));
    }
  }
  return levels;
}

void TwoBitDither(benchmark::State& state, Picture picture) {
  tools::Image ink = MakePage(picture, 1);
  for (uint8_t& value : ink.pixels) value = 255 - value;
  const test::PlainMatrix plain = MakeMatrix();
  const DthMatrix matrix = plain.Stored();
  const std::vector<uint32_t> levels = MakeLevels();
  const BinarizeDither dither = DQMCreateBinarizeDither(ColorCvtMode::kLut3D, 1, 2);
  tools::Image our_dots = tools::Image::Filled(ink.width / 4, ink.height, 1, 0);
  tools::Image model_dots = our_dots;
  DotCounts counts{};

  const auto ours = [&] {
    for (int y = 0; y < ink.height; ++y) {
      DQMBinarizeDither(dither,
                        {our_dots.Row(y), counts, 0, ink.width, matrix, plain.offset, levels, y},
                        ink.Row(y).data());
    }
  };
  const auto model = [&] {
    for (int y = 0; y < ink.height; ++y) {
      test::DitherModel{plain, levels, 2, true}.Run(ink.Row(y).data(), 0, ink.width, y,
                                                    model_dots.Row(y), counts.data());
    }
  };
  Compare(state, {.peer = "plain model", .reach = 5, .pixels = PixelsOf(ink)}, ours, model);
  if (our_dots != model_dots) throw std::runtime_error("the dither differs from its model");
}
KVCG_COMPARISON(TwoBitDither);

}  // namespace
}  // namespace kvcg::bench
