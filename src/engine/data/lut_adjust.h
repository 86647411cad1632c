// A resource's LUT on its own grid, and the user's adjustments, which are made there.
#pragma once

#include <optional>

#include "engine/data/color_cvt_param.h"
#include "engine/data/lut_grid.h"

namespace kvcg {

// A byte per ink and node.
struct SourceTable {
  Vector<uint8_t> nodes;
  GridPositions grid;
  int gamma;
};

struct SourceLut {
  int dimension;
  int ink_count;
  SourceTable color;
  std::optional<SourceTable> gray_axis = std::nullopt;  // replaces the diagonal of a 3D table
  int ink_off_white = -1;         // the LUT index of an ink that blank paper does not get
  int grid_scale = DQM_DUTY_ONE;  // multiplies the components of a 4D table
};

// Changes 3D tables only. A monochrome table takes no saturation or strengths. Throws for settings
// out of range, as do the next two.
void DQMAdjustColor(SourceLut& lut, const DQM_COLOR_ADJUST_INFO& adjust, bool monochrome);

// These leave a LUT alone unless `duty` is a duty-factor record.
void DQMAdjustDuty(SourceLut& lut, const DutyBlock& duty);
void DQMAdjsutDutyAdditionalLUT(MutableBytes inks, const DutyBlock& duty);

}  // namespace kvcg
