// Text enhancement at half width: where a black and a white input pixel share an output pixel, one
// medium black dot keeps the edge sharp. The dot counts do not follow.
#pragma once

#include <cstdint>

#include "engine/data/input_band.h"
#include "engine/halftone/binarize_controller.h"

namespace kvcg {

// What it needs to know of the instance's colour conversion.
struct TextEnhanceSetup {
  int setting;
  ColorCvtMode mode;
  int element_size;  // of the ink quantities
  int pixel_offset;
  int input_element_size;
};

// Whether an instance may have it.
bool IsTextEdge07Condition(const DQM_HALFTONE_INFO& halftone, const ClrMgr& colors);

// For a band that has just been converted and binarised. It acts on three-component input, when
// the ink set has a black. Throws for null arrays.
void DQMTextEnhance(const TextEnhanceSetup& setup, const BinarizeController& binarizer,
                    const InputBand& input, uint8_t* const* dot_lines);

// Throws at the first edge for a setting that is not kTextEnhanceEdges.
void DQMTextEnhanceColor(const TextEnhanceSetup& setup, const InputBand& input,
                         uint8_t* const* dot_lines, int color_count, int black);

}  // namespace kvcg
