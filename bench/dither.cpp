// The 2-bit ordered dither of one ink, beside the plain per-pixel model of the tests.
#include <stdexcept>

#include "bench/compare.h"
#include "bench/dithered_ink.h"

namespace kvcg::bench {
namespace {

void TwoBitDither(benchmark::State& state, Picture picture) {
  DitheredInk ink(picture);
  tools::Image model_dots = ink.dots;
  const auto model = [&] {
    for (int y = 0; y < ink.amounts.height; ++y) {
      test::DitherModel{ink.plain, ink.levels, 2, true}.Run(
          ink.amounts.Row(y).data(), 0, ink.amounts.width, y, model_dots.Row(y), ink.counts.data());
    }
  };
  Compare(
      state, {.peer = "plain model", .reach = 5, .pixels = PixelsOf(ink.amounts)},
      [&] { ink.Dither(); }, model);
  if (ink.dots != model_dots) throw std::runtime_error("the dither differs from its model");
}
KVCG_COMPARISON(TwoBitDither);

}  // namespace
}  // namespace kvcg::bench
