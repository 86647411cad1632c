// An adjustment moves each node's colour, and gives the node the inks that the new colour had.
#include "engine/data/lut_adjust.h"

#include <algorithm>
#include <numeric>

#include "engine/data/duty_factor.h"
#include "engine/data/error_slot.h"
#include "engine/data/tetrahedron.h"
#include "engine/data/tone_curve.h"

namespace kvcg {
namespace {

// Rewrites the node bytes of a LUT to carry the user's colour settings and duty factor, without
// changing its grid. For each node the settings yield a moved colour, and the untouched table is
// sampled there into a second buffer, which replaces the nodes once it is full. The colour table
// and the grey axis go through the same curve code, each with its own gamma. Duty is a separate
// step that multiplies ink bytes, or for a 4D LUT only stores a factor.
constexpr int kErrAdjustRange = 9031;
constexpr int kErrAdjustGamma = 9032;
constexpr int kErrTintedMonochrome = 9033;
constexpr int kKeepGamma = -1;

using Rgb = std::array<int, 3>;
using RgbCurves = std::array<ToneCurve, 3>;

Rgb StrengthsOf(const DQM_COLOR_ADJUST_INFO& adjust) {
  return {adjust.r_strength, adjust.g_strength, adjust.b_strength};
}

void CheckSettings(const DQM_COLOR_ADJUST_INFO& adjust, bool monochrome) {
  for (const int setting : {adjust.brightness, adjust.contrast, adjust.saturation,
                            adjust.r_strength, adjust.g_strength, adjust.b_strength}) {
    RequireOrRecord(setting >= -50 && setting <= 50, kErrAdjustRange);
  }
  RequireOrRecord(adjust.gamma == kKeepGamma || (adjust.gamma >= 50 && adjust.gamma <= 300),
                  kErrAdjustGamma);
  RequireOrRecord(!monochrome || (adjust.saturation == 0 && StrengthsOf(adjust) == Rgb{}),
                  kErrTintedMonochrome);
}

// Brightness and contrast shape one shared curve before it is split, so strengths and gamma are
// the only sources of difference between channels. With kKeepGamma the table's own gamma is passed
// as both target and source.
RgbCurves MakeCurves(const DQM_COLOR_ADJUST_INFO& adjust, const Rgb& strengths, int lut_gamma) {
  ToneCurve tone;
  std::iota(tone.begin(), tone.end(), 0);
  AdjustBrightness(tone, adjust.brightness);
  AdjustContrast(tone, adjust.contrast);

  RgbCurves curves = {tone, tone, tone};
  AdjustStrengthAndGamma(curves, strengths, adjust.gamma == kKeepGamma ? lut_gamma : adjust.gamma,
                         lut_gamma);
  // Entries 0 and 255 lack a neighbour and are left out. An identity curve passes unchanged, as (0
  // + 1 + 2) / 3 is 1 again.
  for (ToneCurve& c : curves) {
    // In place: each entry sees its left neighbour already smoothed.
    for (int x = 1; x < 255; ++x) c[x] = (c[x - 1] + c[x] + c[x + 1]) / 3;
  }
  return curves;
}

// Moves the components away from the smallest; less so for yellows, where that is blue.
Rgb WithSaturation(Rgb color, int saturation) {
  const int least = std::ranges::min(color);
  // With saturation 50, {200, 180, 100} has blue lowest and gets 140 percent, giving {240, 212,
  // 100}. Settings down to -50 keep the percentage positive, so no component drops below the
  // smallest, and the cap at 255 keeps each a valid curve index.
  const int percent =
      100 + (color[2] < std::min(color[0], color[1]) ? saturation * 80 / 100 : saturation);
  for (int& v : color) v = std::min(least + (v - least) * percent / 100, 255);
  return color;
}

// A value on a grid point counts as the top of the cell below it.
struct Cell {
  uint32_t index;
  uint32_t offset;
  uint32_t width;
};

// Raising 0 to 1 for the search keeps upper[-1] inside the grid. On a grid of 0, 8, 17 the value 8
// gives index 0, offset 8, width 8. The first point not below the value is taken, so the width is
// at least 1 even where positions repeat.
Cell CellOf(GridPositions grid, int value) {
  const auto upper = std::ranges::lower_bound(grid, std::max(value, 1));
  const uint32_t lower = upper[-1];
  return {static_cast<uint32_t>(upper - grid.begin() - 1), value - lower, *upper - lower};
}

void Sample(const SourceTable& table, size_t ink_count, const Rgb& color, uint8_t* inks) {
  const uint32_t points = table.grid.size();
  // Cells differ in width, so the offsets of all three axes are brought to the width of the red
  // cell, which is then the divisor for the weighted sum.
  const uint32_t whole = CellOf(table.grid, color[0]).width;
  const auto on_axis = [&](int value, uint32_t stride) {
    const Cell cell = CellOf(table.grid, value);
    return AxisPoint{cell.index * stride, stride, cell.offset * whole / cell.width};
  };
  const Tetrahedron around = EnclosingTetrahedron(
      on_axis(color[0], points * points), on_axis(color[1], points), on_axis(color[2], 1), whole);
  for (size_t ink = 0; ink < ink_count; ++ink) {
    const auto value_at = [&](uint32_t node) { return table.nodes[node * ink_count + ink]; };
    inks[ink] = static_cast<uint8_t>(Interpolate3D(around, value_at) / whole);
  }
}

void AdjustColorTable(SourceTable& table, size_t ink_count, const DQM_COLOR_ADJUST_INFO& adjust) {
  const RgbCurves curves = MakeCurves(adjust, StrengthsOf(adjust), table.gamma);
  const GridPositions grid = table.grid;
  const size_t points = grid.size();
  const size_t count = points * points * points;

  // Sampling needs the old inks of other nodes until the last node is done, so nothing is written
  // in place.
  Vector<uint8_t> adjusted(table.nodes.size(), table.nodes.get_allocator());
  for (size_t node = 0; node < count; ++node) {
    // The node number is read as three digits in base `points`, red first: with 32 points, node
    // 1057 is grid[1] on every axis.
    Rgb color = {grid[node / points / points], grid[node / points % points], grid[node % points]};
    // Black and white stay where they are.
    if (node != 0 && node != count - 1) {
      color = WithSaturation(color, adjust.saturation);
      for (size_t c = 0; c < color.size(); ++c) color[c] = curves[c][color[c]];
    }
    Sample(table, ink_count, color, &adjusted[node * ink_count]);
  }
  table.nodes = std::move(adjusted);
}

void AdjustGrayAxis(SourceTable& table, size_t ink_count, const DQM_COLOR_ADJUST_INFO& adjust) {
  const ToneCurve curve = MakeCurves(adjust, Rgb{}, table.gamma)[0];
  const GridPositions grid = table.grid;

  Vector<uint8_t> adjusted(table.nodes.size(), table.nodes.get_allocator());
  for (size_t point = 0; point < grid.size(); ++point) {
    // The ends skip the curve, so the first and last rows come through unchanged.
    const bool at_end = point == 0 || point == grid.size() - 1;
    const Cell cell = CellOf(grid, at_end ? grid[point] : curve[grid[point]]);
    const uint8_t* lower = &table.nodes[cell.index * ink_count];
    for (size_t ink = 0; ink < ink_count; ++ink) {
      adjusted[point * ink_count + ink] = static_cast<uint8_t>(
          (lower[ink] * (cell.width - cell.offset) + lower[ink_count + ink] * cell.offset) /
          cell.width);
    }
  }
  table.nodes = std::move(adjusted);
}

int LutDutyFactor(const DutyBlock& duty) {
  const DutyFactorCheck check = DQMCheckDutyFactorParam(duty);
  Require(check != DutyFactorCheck::kBadFactor);
  return check == DutyFactorCheck::kValid ? duty[kDutyFactorWord] : DQM_DUTY_ONE;
}

// Rounds to nearest and caps at 255; a factor of DQM_DUTY_ONE returns every byte as it was.
void ScaleInks(MutableBytes inks, int factor) {
  for (uint8_t& ink : inks) {
    ink = static_cast<uint8_t>(std::min((ink * factor + DQM_DUTY_ONE / 2) / DQM_DUTY_ONE, 255));
  }
}

}  // namespace

void DQMAdjustColor(SourceLut& lut, const DQM_COLOR_ADJUST_INFO& adjust, bool monochrome) {
  if (lut.dimension != 3) return;
  CheckSettings(adjust, monochrome);
  AdjustColorTable(lut.color, lut.ink_count, adjust);
  if (lut.gray_axis) AdjustGrayAxis(*lut.gray_axis, lut.ink_count, adjust);
}

void DQMAdjustDuty(SourceLut& lut, const DutyBlock& duty) {
  const int factor = LutDutyFactor(duty);
  // The nodes of a 4D table stay as they are; the factor is kept for its components instead.
  if (lut.dimension == 4) {
    lut.grid_scale = factor;
    return;
  }
  ScaleInks(lut.color.nodes, factor);
  if (lut.gray_axis) ScaleInks(lut.gray_axis->nodes, factor);
}

void DQMAdjsutDutyAdditionalLUT(MutableBytes inks, const DutyBlock& duty) {
  ScaleInks(inks, LutDutyFactor(duty));
}

}  // namespace kvcg
