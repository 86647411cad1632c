// The way of a page's lines from the filter to the band buffer: fitted to the page's width, then
// through the stages or past the top skip.
#pragma once

#include <optional>

#include "frontend/raster_line.h"
#include "frontend/raster_stages.h"

namespace kvcg::frontend {

struct RasterPipeline {
  RasterInfo info;
  std::optional<OffsetStage> offset;
  std::optional<DiscStage> disc;
};

// Starts the stages that `info` switches on. Throws when one of them cannot start.
RasterPipeline raster_helper_create_pipeline(const RasterInfo& info);

// Lives for one page.
struct RasterContext {
  RasterPipeline pipeline;
  LineSink sink;
  Vector<uint8_t> input_line;
  Vector<uint8_t> output_line;
  int lines_skipped = 0;
  int lines_sent = 0;
};

RasterContext kvcg_raster_init(RasterPipeline pipeline, LineSink sink);

// Takes a line of any length; a null one ends the page. Returns a front-end code.
int kvcg_raster_print(RasterContext& context, Bytes line);

}  // namespace kvcg::frontend
