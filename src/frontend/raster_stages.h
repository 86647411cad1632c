// The optional stages of the raster path. The present models switch neither of them on.
#pragma once

#include "frontend/raster_line.h"
#include "platform/heap.h"

namespace kvcg::frontend {

struct OffsetStage {
  OffsetSettings settings;
  Vector<uint8_t> line;
  int lines_taken = 0;
};

// Throws KVCG_ERR_FAILED when the image would begin outside the line.
OffsetStage kvcg_init_offset(const RasterInfo& info);
int kvcg_process_offset(OffsetStage& stage, const RasterLine& line, const LineSink& next);

// Lengths are in pixels.
struct DiscStage {
  int width;
  int bytes_per_pixel;
  double centre_x;
  double centre_y;
  double outer_radius;
  double inner_radius;
  Vector<uint8_t> line;
  int lines_taken = 0;
};

// Throws KVCG_ERR_FAILED for a resolution at which labels are not printed.
DiscStage kvcg_init_cddvd(const RasterInfo& info);
int kvcg_process_cddvd(DiscStage& stage, const RasterLine& line, const LineSink& next);

}  // namespace kvcg::frontend
