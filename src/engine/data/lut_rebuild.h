// Resamples a resource's LUT on the fine fixed grid that conversion indexes with shifts.
#pragma once

#include "engine/data/lut_adjust.h"
#include "engine/data/lut_data.h"

namespace kvcg {

// Fills the nodes and the grey axis of `lut`, whose double-gamma tables and grid-position index
// are already those of `source`.
void DQMRebuildLut(const SourceLut& source, int grid_count, QRSL2LutColorData& lut);

}  // namespace kvcg
