// Where the halftone driver sends its dot lines.
#pragma once

#include <array>
#include <cstdint>

#include "kvcg/types.h"

namespace kvcg {

// A count, then that many raster positions at which the dither masks change.
using SwitchingPositions = std::array<int32_t, 6>;

// Rows and positions are printer rasters, counted from the end of the page's skipped top.
class COutModule {
 public:
  virtual ~COutModule() = default;

  // Plane c of row k starts at lines[k] + c * bytesPerPlane. That is a stride: the dots of a plane
  // are no longer than the resolution buffer's plane line. The lines stay the caller's.
  virtual ERR_CODE RasterOut(unsigned rows, unsigned startRaster, uint8_t* const* lines,
                             unsigned bytesPerPlane) = 0;
  virtual ERR_CODE EmptyRasterOut(unsigned rows, unsigned vpos) = 0;

  // What the halftone driver needs to know of the open page's schedule, and to tell it.
  virtual ERR_CODE GetSwitchingPosition(SwitchingPositions& positions) = 0;
  virtual ERR_CODE GetMinimumLength(int32_t& length) = 0;
  virtual ERR_CODE SetSkipLength(int32_t rasters) = 0;
};

}  // namespace kvcg
