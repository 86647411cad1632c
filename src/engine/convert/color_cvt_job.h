// What a LUT worker is given for one band.
#pragma once

#include <array>
#include <cstdint>

#include "engine/convert/band_source.h"
#include "engine/data/intermediate_data.h"
#include "engine/data/lut_data.h"
#include "engine/data/white_print_param.h"

namespace kvcg {

// Borrowed from the job's data set. Both classes use the grid positions of the first record.
struct LutSet {
  std::array<const QRSL2LutColorData*, 2> by_class{};
  const QRSL2LutUserData* user_colors = nullptr;
};

struct ColorCvtJob {
  const LutSet& luts;
  const ColorCvtWPrintParam& white_print;
  const BandSource& source;
  IntermediateData& band;
  uint32_t seed;
};

using ColorCvtColorFunc = void (*)(const ColorCvtJob& job);

}  // namespace kvcg
