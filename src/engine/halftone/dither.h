// Ordered dither: a pixel's dot is the number of its levels that lie above its threshold.
#pragma once

#include <cstdint>

#include "engine/data/clr_mgr.h"
#include "engine/data/color_cvt_mode.h"
#include "engine/halftone/dot_line.h"

namespace kvcg {

template <class Quantity>
using DitherKernel = void (*)(const LinePass& pass, const Quantity* inks);

// Only the kernel of the element size is set.
struct BinarizeDither {
  ColorCvtMode mode;
  DitherKernel<uint8_t> kernel8;
  DitherKernel<uint16_t> kernel16;
};

// Throws when there is no kernel for the element size and bit depth.
BinarizeDither DQMCreateBinarizeDither(ColorCvtMode mode, int element_size, int bit_per_color);

// The pixels before the range keep their dots; those after it in its last byte lose theirs. `inks`
// is read in whole output bytes. Nothing happens without an ink line or a dot line.
void DQMBinarizeDither(const BinarizeDither& dither, const LinePass& pass, const uint8_t* inks);
void DQMBinarizeDither16bit(const BinarizeDither& dither, const LinePass& pass,
                            const uint16_t* inks);

inline int DQMGetBnrzDitherDthThreshAddition(const BinarizeDither&) { return kThresholdAddition; }
inline ColorCvtMode DQMGetBnrzDitheMode(const BinarizeDither& dither) { return dither.mode; }

}  // namespace kvcg
