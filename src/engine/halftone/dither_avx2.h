// The vector form of the common dither: 8-bit quantities to 2-bit dots.
#pragma once

#include <cstdint>

#include "engine/halftone/dot_line.h"
#include "engine/halftone/threshold_walk.h"

namespace kvcg {

// Dithers and counts whole bytes from pixel `x` on, and returns the pixel, at most `end`, at which
// the caller and `walk` go on. Call it only when UseAvx2() allows it.
int Dither2BitAvx2(const LinePass& pass, const uint8_t* inks, int x, int end, ThresholdWalk& walk,
                   bool skip_blank_groups);

}  // namespace kvcg
