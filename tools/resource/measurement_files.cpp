/*
 * Serializes calibration measurements into two binary layouts with a common opening from Begin.
 * Both writers put counts first, then the lists, then the curves, asking file.measure for each
 * point. The raster writer stores signed slope changes, the IMS writer pairs of level and value.
 * The nesting of the loops fixes the order of the curves, and it differs between the two.
 */
#include "tools/resource/measurement_files.h"

#include <cmath>

#include "platform/arithmetic.h"
#include "platform/byte_writer.h"

namespace kvcg::tools {
namespace {

ByteWriter Begin(std::string_view tag) {
  ByteWriter out;
  out.Text(tag).U8(1).U8(0).Fill(8);
  return out;
}

// Each step aims at the curve from where the steps before have really led.
void AppendSlopes(ByteWriter& out, const RasterMeasurements& file, const MeasuredCurve& curve) {
  const Block& x = file.levels;
  const auto append = [&](double value) {
    const int8_t stored = Saturate<int8_t>(std::round(value));
    out.U8(stored);
    return static_cast<double>(stored);
  };
  out.U8(0);
  // Needs at least two levels, strictly rising, since their differences are divisors. `append`
  // returns the rounded and clamped byte, so y and slope follow what was stored. With levels 0,
  // 32, 64, divisor 32 and measured values 540 and 1060, it stores 540 - 512 = 28, then (16.25 -
  // 16.875) * 32 = -20, and y lands on 1060.
  double y = 16 * x[1] + append(file.measure(curve, x[1]) - 16 * x[1]);
  double slope = y / (x[1] - x[0]);
  for (size_t k = 2; k < x.size(); ++k) {
    const double wanted_slope = (file.measure(curve, x[k]) - y) / (x[k] - x[k - 1]);
    slope += append((wanted_slope - slope) * file.slope_divisor) / file.slope_divisor;
    y += (x[k] - x[k - 1]) * slope;
  }
}

}  // namespace

Block WriteRasterMeasurements(const RasterMeasurements& file) {
  ByteWriter out = Begin("RCHC");
  out.U8(file.groups.size()).U8(file.inks.size()).U8(file.bases.size()).U8(file.micros.size());
  out.U16(file.levels.size()).U8(file.slope_divisor);
  for (const HeadGroup& group : file.groups) out.U8(group.heads);
  for (const HeadGroup& group : file.groups) out.U8(!group.measured);
  out.Append(file.inks).Append(file.bases).Append(file.micros).Append(file.levels);
  for (const int block : {0, 1}) {
    for (const uint8_t ink : file.inks) {
      for (const uint8_t base : file.bases) {
        for (const uint8_t micro : file.micros) AppendSlopes(out, file, {block, ink, base, micro});
      }
    }
  }
  return out.Release();
}

Block WriteImsMeasurements(const ImsMeasurements& file) {
  std::vector<Block> levels = file.levels;
  // The last list fills in for micro values without one of their own, so file.levels must not be
  // empty.
  levels.resize(file.micros.size(), file.levels.back());

  ByteWriter out = Begin("ICCR");
  out.U8(file.heads).U8(file.passes).U8(file.weights.size());
  out.U8(file.inks.size()).U8(file.bases.size()).U8(file.micros.size());
  // Pads the header so that the ink list starts at byte 135.
  out.Fill(135 - out.size()).Append(file.inks).Append(file.bases).Append(file.micros);
  for (const Block& list : levels) out.U8(list.size());
  for (const PassWeights& row : file.weights) out.U8(row.heads_in_use);
  // Taken by copy, since the row is brought to 16 weights: zeros are added, and any past the
  // sixteenth are dropped.
  for (PassWeights row : file.weights) {
    row.weights.resize(16);
    for (const int weight : row.weights) out.U8(weight);
  }

  const auto append_curve = [&](const MeasuredCurve& curve, const Block& list) {
    for (const int level : list) {
      out.U8(level).U16(Saturate<uint16_t>(std::round(file.measure(curve, level))));
    }
  };
  for (int pass = 0; pass < file.passes; ++pass) {
    for (const uint8_t base : file.bases) {
      for (size_t i = 0; i < levels.size(); ++i) {
        for (const uint8_t ink : file.inks)
          append_curve({pass, ink, base, file.micros[i]}, levels[i]);
      }
    }
  }
  return out.Release();
}

}  // namespace kvcg::tools
