// One ink of a page and its 2-bit ordered dither, for the comparisons on either side of that step.
#pragma once

#include <vector>

#include "bench/pictures.h"
#include "engine/halftone/dither.h"
#include "tests/halftone/dither_model.h"

namespace kvcg::bench {

struct DitheredInk {
  explicit DitheredInk(Picture picture);

  // Fills `dots`.
  void Dither();

  tools::Image amounts;
  tools::Image dots;
  test::PlainMatrix plain;
  std::vector<uint32_t> levels;
  DotCounts counts{};
};

}  // namespace kvcg::bench
