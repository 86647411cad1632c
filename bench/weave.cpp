// The direct driver with its run-length coding, beside the 2-bit dither that feeds it.
#include "bench/compare.h"
#include "bench/dithered_ink.h"
#include "bench/weave_job.h"

namespace kvcg::bench {
namespace {

void DirectDriver(benchmark::State& state, Picture picture) {
  DitheredInk ink(picture);
  ink.Dither();
  WeaveJob job(WeaveJob::Weaver::kPrinter, ink.dots, ink.dots.height);
  Compare(
      state, {.peer = "2-bit dither", .reach = 1, .pixels = PixelsOf(ink.amounts)},
      [&] { job.PrintPage(); }, [&] { ink.Dither(); });
}
KVCG_COMPARISON(DirectDriver);

}  // namespace
}  // namespace kvcg::bench
