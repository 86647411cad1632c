// White print: less white ink where more colour ink lands, and less of every ink in dark colours.
#pragma once

#include <cstdint>
#include <span>

#include "engine/convert/color_cvt_job.h"
#include "engine/convert/pixel_run.h"

namespace kvcg {

// Computes the white ink of a node that was looked up for `color`, and reduces the node.
void ApplyWhitePrint(const ColorCvtWPrintParam& param, const QRSL2LutColorData& lut, Color color,
                     int ink_count, std::span<uint32_t> node);

// Clears the white ink or the colour inks, as the output mode asks.
void KeepPrintedPlanes(const ColorCvtWPrintParam& param, std::span<uint32_t> node);

}  // namespace kvcg
