// The way of a page's lines from the filter to the band buffer.
#include "frontend/raster_path.h"

#include "frontend/filter_heap.h"
#include "kvcg/frontend.h"

namespace kvcg::frontend {
namespace {

// The line with exactly the length of `buffer`, which is used only for a short one.
Bytes FitLine(Bytes line, MutableBytes buffer) {
  if (line.size() >= buffer.size()) return line.first(buffer.size());
  CopyOnWhite(line, buffer);
  return buffer;
}

// Where the last stage delivers.
int output_to_printer(RasterContext& context, const RasterLine& line) {
  const RasterInfo& info = context.pipeline.info;
  if (line.EndsPage() || context.lines_sent >= info.height) return KVCG_OK;
  ++context.lines_sent;
  return context.sink({FitLine(line.bytes, context.output_line), info.width});
}

int RunStages(RasterContext& context, const RasterLine& line) {
  RasterPipeline& pipeline = context.pipeline;
  const LineSink printer = [&](const RasterLine& out) { return output_to_printer(context, out); };
  const LineSink disc = [&](const RasterLine& out) {
    return pipeline.disc ? kvcg_process_cddvd(*pipeline.disc, out, printer) : printer(out);
  };
  return pipeline.offset ? kvcg_process_offset(*pipeline.offset, line, disc) : disc(line);
}

int SkipTop(RasterContext& context, const RasterLine& line) {
  if (line.EndsPage()) {
    context.lines_skipped = 0;
    return KVCG_OK;
  }
  // A skip of n drops n - 1 lines; borderless layouts are registered to that.
  if (context.lines_skipped + 1 < context.pipeline.info.top_skip) {
    ++context.lines_skipped;
    return KVCG_OK;
  }
  return context.sink(line);
}

}  // namespace

RasterPipeline raster_helper_create_pipeline(const RasterInfo& info) {
  RasterPipeline pipeline{info, std::nullopt, std::nullopt};
  if (info.offset.enabled) pipeline.offset = kvcg_init_offset(info);
  if (info.disc.enabled) pipeline.disc = kvcg_init_cddvd(info);
  return pipeline;
}

RasterContext kvcg_raster_init(RasterPipeline pipeline, LineSink sink) {
  const size_t line_bytes = pipeline.info.BytesOf(pipeline.info.width);
  return {std::move(pipeline), std::move(sink), Vector<uint8_t>(line_bytes, FilterHeap()),
          Vector<uint8_t>(line_bytes, FilterHeap())};
}

int kvcg_raster_print(RasterContext& context, Bytes bytes) {
  const RasterPipeline& pipeline = context.pipeline;
  const RasterLine line = bytes.data() == nullptr
                              ? kEndOfPage
                              : RasterLine{FitLine(bytes, context.input_line), pipeline.info.width};
  return pipeline.offset || pipeline.disc ? RunStages(context, line) : SkipTop(context, line);
}

}  // namespace kvcg::frontend
