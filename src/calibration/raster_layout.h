// How the rows of the head ratios become the rasters of a banding-correction table.
#pragma once

#include "calibration/formats/banding_table.h"

namespace kvcg::calibration {

struct RasterLayout {
  uint8_t raster_divisor;
  ZoneSizes rasters;
  bool averaging;  // `step` rows make one raster; otherwise each row makes `step` rasters
  uint32_t step;
};

// `row_pitch` is in rasters of the print mode. Throws when the zones do not fit the table's
// rasters.
RasterLayout PlanRasters(int32_t mode_resolution, int32_t table_resolution, uint32_t row_pitch,
                         const ZoneSizes& rows);

}  // namespace kvcg::calibration
