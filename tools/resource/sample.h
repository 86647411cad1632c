// The sample resource file. Its data is made up: plausible, but measured on no printer.
#pragma once

#include "tools/resource/resource_writer.h"

namespace kvcg::tools {

// The values are those of the link tables' `EncodeMode`.
enum class StripEncoding { kJpeg12 = 0, kRhv2 = 1, kJpeg8 = 2 };

struct SampleOptions {
  StripEncoding encoding = StripEncoding::kJpeg12;
  bool count_dots = false;
  bool names_unit = true;     // of the printer, which the weave engine and the calibration need
  uint32_t capabilities = 0;  // bits of `dwBitField` beyond the sample's own
};

// Still open, so that a test can replace or remove single resources.
ResourceWriter SampleResources(const SampleOptions& options = {});

}  // namespace kvcg::tools
