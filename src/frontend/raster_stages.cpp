// The optional stages of the raster path.
#include "frontend/raster_stages.h"

#include <cmath>

#include "frontend/filter_heap.h"
#include "kvcg/frontend.h"
#include "platform/arithmetic.h"

namespace kvcg::frontend {
namespace {

// Reworks a page's raster lines one at a time: the offset stage places the image on white, and the
// disc stage whitens everything outside a ring. Each init function checks its settings and throws
// an int code, while the process functions return one. Both stages build their output in their own
// `line`, hand a view of it to `next` and count in `lines_taken`, so a stage serves one page and
// needs its lines from top to bottom.
constexpr double kDiscInches = 4.56692;
constexpr double kInchesPerMillimetre = 0.1 * 0.3937;

int LabelWidth(int dpi) {
  // The three accepted values give widths of 685, 1370 and 2740 pixels.
  if (dpi != 150 && dpi != 300 && dpi != 600) throw int{KVCG_ERR_FAILED};
  return 685 * dpi / 150;
}

// The bytes of the present line whose pixels have their centre inside the circle.
MutableBytes Chord(DiscStage& stage, double radius) {
  const double rise = stage.lines_taken + 0.5 - stage.centre_y;
  // Above or below the circle the difference is negative; taking zero instead gives an empty
  // chord, so the outer circle leaves a white line and the inner one cuts no hole.
  const double half = std::sqrt(std::max(radius * radius - rise * rise, 0.0));
  const auto byte_at = [&](double x) {
    return std::clamp(Saturate<int>(x + 0.5), 0, stage.width) * stage.bytes_per_pixel;
  };
  return {stage.line.data() + byte_at(stage.centre_x - half),
          stage.line.data() + byte_at(stage.centre_x + half)};
}

}  // namespace

OffsetStage kvcg_init_offset(const RasterInfo& info) {
  const OffsetSettings& settings = info.offset;
  if (settings.width < 1 || settings.left_bytes < 0 ||
      std::cmp_greater(settings.left_bytes, info.BytesOf(settings.width))) {
    throw int{KVCG_ERR_FAILED};
  }
  return {settings, Vector<uint8_t>(info.BytesOf(settings.width), kWhite, FilterHeap())};
}

int kvcg_process_offset(OffsetStage& stage, const RasterLine& line, const LineSink& next) {
  if (line.EndsPage()) return next(line);
  OffsetSettings& settings = stage.settings;
  const RasterLine placed{stage.line, settings.width};
  // Counts down in the stage itself, so the white lines go out once, before the first image line
  // and while stage.line is still blank. With top_lines 2 and line_count 3, at most five lines are
  // passed on.
  for (; settings.top_lines > 0; --settings.top_lines) {
    if (const int code = next(placed); code != KVCG_OK) return code;
  }
  if (stage.lines_taken >= settings.line_count) return KVCG_OK;
  ++stage.lines_taken;
  CopyOnWhite(line.bytes, MutableBytes(stage.line).subspan(settings.left_bytes));
  return next(placed);
}

DiscStage kvcg_init_cddvd(const RasterInfo& info) {
  const int dpi = info.resolution.x;
  const int width = LabelWidth(dpi);
  return {
      .width = width,
      .bytes_per_pixel = info.bytes_per_pixel,
      .centre_x = width / 2.0 + info.disc.shift.x,
      .centre_y = width / 2.0 + info.disc.shift.y,
      .outer_radius = kDiscInches * dpi / 2,
      .inner_radius = info.disc.inner_diameter_mm * kInchesPerMillimetre * dpi / 2,
      .line = Vector<uint8_t>(info.BytesOf(width), FilterHeap()),
  };
}

int kvcg_process_cddvd(DiscStage& stage, const RasterLine& line, const LineSink& next) {
  if (line.EndsPage()) return next(line);
  const MutableBytes label = stage.line;
  const MutableBytes disc = Chord(stage, stage.outer_radius);
  CopyOnWhite(line.bytes, label);
  std::fill(label.data(), disc.data(), kWhite);
  std::fill(disc.data() + disc.size(), label.data() + label.size(), kWhite);
  std::ranges::fill(Chord(stage, stage.inner_radius), kWhite);
  // Both chords depend on this count, so it moves on only after the hole is cut.
  ++stage.lines_taken;
  return next({label, stage.width});
}

}  // namespace kvcg::frontend
