// Tones run from 0 (black) to 1. Each setting blends the tone toward a fitted cubic.
#include "engine/data/mgzt_adjust.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include "engine/data/error_slot.h"
#include "platform/arithmetic.h"

namespace kvcg {
namespace {

using Tones = std::array<double, kGrayLevels>;

// Applies tone, toning and ink-limit settings to the rows of an MGZT LUT, in place.
// DQMAdjustColorMGZT checks the settings and the ink set before it changes anything. MakeTones
// then builds a curve that Resample uses to read the old rows at new levels, Tone scales the
// coloured inks by the position on the colour circle, and LimitInk takes off what exceeds the
// total duty. Each step works on the rows the previous one left, so the limit has to come last.
constexpr int kCircleRadius = 75;
// The setting at which Blend reaches its target completely; kFullDensityCut is the same for
// max_od.
constexpr int kFullSetting = 25;
constexpr int kFullDensityCut = 50;
constexpr double kAlmostBlack = 0.000001;
constexpr double kAlmostWhite = 0.999999;
constexpr double kShadowEnd = 60.0 / 255;
constexpr double kHighlightStart = 192.0 / 255;
constexpr double kHighlightSpan = 63.0 / 255;

// Each toned ink, with its direction on the colour circle and its sevenths of any excess ink.
constexpr struct {
  InkCode code;
  // Indexes both the distances in Tone and the LUT's tone controls, so a light ink follows its
  // dark one.
  int direction;
  // Cyan, magenta and yellow together make 3 + 3 + 1 = 7 parts, the whole excess.
  int sevenths;
} kTonedInks[] = {{kInkCyan, 0, 3},
                  {kInkLightCyan, 0, 3},
                  {kInkMagenta, 1, 3},
                  {kInkLightMagenta, 1, 3},
                  {kInkYellow, 2, 1}};

void CheckSettings(const DQM_MGZT_ADJUST_INFO& adjust) {
  const auto within = [](int value, int limit) { return value >= -limit && value <= limit; };
  const int x = adjust.circle_x;
  const int y = adjust.circle_y;
  // The single limits come first, so the squares stay small. (60, 45) lies exactly on the circle,
  // 3600 + 2025 = 5625, and is accepted.
  Require(within(x, kCircleRadius) && within(y, kCircleRadius) &&
          x * x + y * y <= kCircleRadius * kCircleRadius);
  for (const int setting : {adjust.mono_brightness, adjust.mono_contrast, adjust.shadow_tonality,
                            adjust.highlight_tonality}) {
    Require(within(setting, kFullSetting));
  }
  Require(adjust.mono_gamma >= 0 && adjust.max_od >= -kFullDensityCut && adjust.max_od <= 0);
  Require(adjust.highlight_point == 0 || adjust.highlight_point == 1);
}

double Cubic(double t, double a, double b, double c, double d = 0) {
  return ((a * t + b) * t + c) * t + d;
}

// Uses only the size of the setting; its sign has already chosen the target. Tone 0.4 with target
// 0.6 and setting 10 of 25 gives 0.48.
double Blend(double t, double target, int setting, int full = kFullSetting) {
  return t + (target - t) * std::abs(setting) / full;
}

double Unit(double t) { return std::clamp(t, 0.0, 1.0); }

double Brighten(double t, int setting) {
  const bool dark = t <= 0.502;
  const double lighter =
      dark ? Cubic(t, -1.5101, 0.3422, 1.9059) : Cubic(t, 1.3267, -3.7487, 3.6008, -0.1787);
  // Mirrors the lighter curve about the unchanged tone: at any t the two add up to 2t.
  const double darker =
      dark ? Cubic(t, 1.5101, -0.3422, 0.0941) : Cubic(t, -1.3267, 3.7487, -1.6008, 0.1787);
  return Unit(Blend(t, setting > 0 ? lighter : darker, setting));
}

double Harden(double t, int setting) {
  const double u = 1 - t;
  // The upper half is the lower one turned about the middle, 1 - f(1 - t), so shadows and
  // highlights harden alike.
  const double target = t <= 0.5 ? Cubic(t, 2.9941, 0.3343, 0.0833)
                                 : (-2.9941 * u - 0.3343) * u * u + 0.0833 * t + 0.9167;
  return Unit(Blend(t, target, setting));
}

// A flatter line, bent back to black and white over the outer fifths.
double Soften(double t, int setting) {
  const double target = t < kAlmostBlack ? 0 : t > kAlmostWhite ? 1 : 0.5 * t + 0.251;
  double softer = Blend(t, target, setting);
  // Goes from 0 at depth 0 to 1 at depth 1. Tone 0.1 has depth 0.5, whose bend is 1/9, so it loses
  // a ninth.
  const auto bend = [](double depth) {
    const double angle = 2 / std::numbers::pi * std::asin(depth);
    return angle * angle;
  };
  if (t > kAlmostBlack && t < 0.2) softer *= 1 - bend(1 - 5 * t);
  if (t > 0.8 && t < kAlmostWhite) softer = softer * (1 - bend(5 * t - 4)) + bend(5 * t - 4);
  return Unit(softer);
}

double ShapeShadow(double t, int setting) {
  // Stretches the shadows to 0..1 for the cubic. The result is clamped there and scaled back, so
  // it cannot pass kShadowEnd.
  const double u = t / kShadowEnd;
  const double target =
      setting > 0 ? Cubic(u, 0.9631, -1.8606, 1.8977) : Cubic(u, -0.9551, 1.8544, 0.1006);
  return Unit(Blend(u, target, setting)) * kShadowEnd;
}

double ShapeHighlight(double t, int setting) {
  const double u = (t - kHighlightStart) / kHighlightSpan;
  const bool low = u <= 0.6349;
  const double lighter =
      low ? Cubic(u, -1.0175, 0.9372, 1.1909) : Cubic(u, 4.3528, -11.956, 11.02, -2.4163);
  const double darker =
      low ? Cubic(u, 0.9806, -0.8906, 0.8059) : Cubic(u, -6.2314, 16.601, -12.807, 3.4372);
  const double shaped = Blend(u, setting > 0 ? lighter : darker, setting);
  return shaped > 1 ? 1 : Unit(shaped) * kHighlightSpan + kHighlightStart;
}

double CutDensity(double t, int setting) {
  // At the full cut of -50, black rises to 0.7232; at -25 it rises to half that. White stays at 1
  // through the clamp.
  return Unit(Blend(t, Cubic(t, -0.0824, 0.3291, 0.0303, 0.7232), setting, kFullDensityCut));
}

Tones MakeTones(const DQM_MGZT_ADJUST_INFO& adjust, int lut_gamma) {
  Tones tones;
  for (int level = 0; level < kGrayLevels; ++level) tones[level] = level / 255.0;
  const auto apply = [](std::span<double> range, double (*shape)(double, int), int setting) {
    if (setting == 0) return;
    for (double& t : range) t = shape(t, setting);
  };

  apply(tones, Brighten, adjust.mono_brightness);
  apply(tones, adjust.mono_contrast > 0 ? Harden : Soften, adjust.mono_contrast);
  // The limits are sought in the tones as already shaped, so brightness and contrast decide which
  // levels count as shadows or highlights.
  const auto midtones = std::ranges::find_if(tones, [](double t) { return t >= kShadowEnd; });
  apply({tones.begin(), midtones}, ShapeShadow, adjust.shadow_tonality);
  // The search stops one short of the end, so the highlight range holds at least the last level.
  const auto highlights =
      std::find_if(tones.begin(), tones.end() - 1, [](double t) { return t > kHighlightStart; });
  apply({highlights, tones.end()}, ShapeHighlight, adjust.highlight_tonality);
  apply(tones, CutDensity, adjust.max_od);

  for (double& t : tones) {
    if (adjust.highlight_point == 1) t *= 0.9608;
    // Raises the tone to the power mono_gamma / lut_gamma: 0.25 with a ratio of 2 becomes 0.0625.
    // Black is left out because it has no logarithm.
    if (adjust.mono_gamma != lut_gamma && t > kAlmostBlack) {
      t = std::min(std::exp(std::log(t) * adjust.mono_gamma / lut_gamma), 1.0);
    }
  }
  return tones;
}

// Must cover every setting that MakeTones uses, or a change to that setting alone would be
// ignored. When nothing differs, the rows are not resampled at all.
bool ChangesTone(const DQM_MGZT_ADJUST_INFO& adjust, int lut_gamma) {
  return adjust.mono_gamma != lut_gamma || adjust.mono_brightness || adjust.mono_contrast ||
         adjust.shadow_tonality || adjust.highlight_tonality || adjust.max_od ||
         adjust.highlight_point;
}

void Resample(SourceMGZTLut& lut, const Tones& tones) {
  const int count = lut.inks.count;
  // A copy, because later levels still need rows that the loop has already overwritten.
  const Vector<uint32_t> old = lut.rows;
  for (int level = 0; level < kGrayLevels; ++level) {
    // Tone 0.5 falls at 127.5, halfway between rows 127 and 128.
    const double at = tones[level] * 255;
    const int below = static_cast<int>(at);
    const int above = std::min(below + 1, kGrayLevels - 1);
    for (int ink = 0; ink < count; ++ink) {
      // Held as a double so that the difference below can be negative; unsigned values would wrap.
      const double low = old[below * count + ink];
      lut.rows[level * count + ink] =
          Saturate<uint32_t>((at - below) * (old[above * count + ink] - low) + low);
    }
  }
}

// Whether any value changed. `factor_of` is asked with a row of kTonedInks and the ink's index.
template <class FactorOf>
bool ScaleTonedInks(SourceMGZTLut& lut, FactorOf factor_of) {
  bool changed = false;
  for (const auto& toned : kTonedInks) {
    const int ink = lut.inks.Find(toned.code);
    if (ink < 0) continue;
    const double factor = factor_of(toned, ink);
    // Starts at the ink's column and steps a whole row at a time.
    for (size_t i = ink; i < lut.rows.size(); i += lut.inks.count) {
      const auto scaled = Saturate<uint32_t>(lut.rows[i] * factor);
      changed |= std::exchange(lut.rows[i], scaled) != scaled;
    }
  }
  return changed;
}

// A bubble sort, so that equal positions keep their order.
void mgzt_sort(ToneControl& control) {
  for (size_t unsorted = control.positions.size(); unsorted > 1; --unsorted) {
    for (size_t i = 1; i < unsorted; ++i) {
      if (control.positions[i - 1] <= control.positions[i]) continue;
      std::swap(control.positions[i - 1], control.positions[i]);
      std::swap(control.rates[i - 1], control.rates[i]);
    }
  }
}

// Takes the control by value, since sorting reorders it. The distance must lie between the lowest
// and highest positions.
double RateAt(ToneControl control, double distance) {
  mgzt_sort(control);
  const auto& [positions, rates] = control;
  size_t end = 1;
  while (end + 1 < positions.size() && positions[end] < distance) ++end;
  const int width = positions[end] - positions[end - 1];
  // Two equal positions leave no segment to interpolate over, and the division below would be by
  // zero.
  if (width == 0) return rates[end];
  return rates[end - 1] + (rates[end] - rates[end - 1]) * (distance - positions[end - 1]) / width;
}

void Tone(SourceMGZTLut& lut, double x, double y) {
  Require(lut.tone_rate_mode == 1 || lut.tone_rate_mode == 2);
  // A rate of 20 scales the ink by 1.2 in mode 1 and by 1.02 in mode 2.
  const double unit = lut.tone_rate_mode == 1 ? 0.01 : 0.001;
  const double slant = std::numbers::sqrt3 * x;
  // From three tangents of the circle, 120 degrees apart.
  const std::array<double, 3> distances = {std::abs(slant + y - 150) / 2,
                                           std::abs(slant - y + 150) / 2, std::abs(y + 75)};
  // At the centre all three distances are 75, which becomes 0 here. At (0, 75) cyan and magenta
  // get -37.5 and yellow gets 75.
  ScaleTonedInks(lut, [&](const auto& toned, int) {
    const double distance = std::clamp<double>(distances[toned.direction] - kCircleRadius,
                                               -kCircleRadius, kCircleRadius);
    const double factor = RateAt(lut.tone_controls[toned.direction], distance) * unit + 1;
    Require(factor >= 0);
    return factor;
  });
}

// Takes the excess of the heaviest row out of the toning inks of all rows, until none is left.
void LimitInk(SourceMGZTLut& lut) {
  // A duty of 510 with a maximum of 4080 allows 8160 per row.
  const auto limit = static_cast<int64_t>(lut.max_value * (lut.total_ink_duty / 255.0));
  const int count = lut.inks.count;
  while (true) {
    std::array<int64_t, kGrayLevels> totals;
    for (int level = 0; level < kGrayLevels; ++level) {
      const auto row = lut.rows.begin() + level * count;
      totals[level] = std::accumulate(row, row + count, int64_t{0});
    }
    const auto heaviest = std::ranges::max_element(totals);
    if (*heaviest <= limit) return;

    const double excess = static_cast<double>(*heaviest - limit);
    const uint32_t* row = &lut.rows[(heaviest - totals.begin()) * count];
    // The factor comes from the heaviest row but scales the ink's whole column. With an excess of
    // 700, cyan at 1000 there gives up 300, a factor of 0.7.
    const auto factor_of = [&](const auto& toned, int ink) {
      return row[ink] == 0 ? 0 : std::max(1 - excess * toned.sevenths / 7 / row[ink], 0.0);
    };
    // Ends the loop when the toned inks have nothing left to give, as when black alone exceeds the
    // limit.
    if (!ScaleTonedInks(lut, factor_of)) return;
  }
}

}  // namespace

void DQMAdjustColorMGZT(SourceMGZTLut& lut, const DQM_MGZT_ADJUST_INFO& adjust) {
  CheckSettings(adjust);
  const auto has = [&](InkCode code) { return lut.inks.Find(code) >= 0; };
  Require(has(kInkCyan) && has(kInkMagenta) && has(kInkYellow) &&
          has(kInkLightCyan) == has(kInkLightMagenta));

  if (ChangesTone(adjust, lut.gamma)) Resample(lut, MakeTones(adjust, lut.gamma));
  // The centre asks for no toning, so a LUT without tone controls passes as long as the position
  // stays there.
  if (adjust.circle_x != 0 || adjust.circle_y != 0) Tone(lut, adjust.circle_x, adjust.circle_y);
  if (lut.total_ink_duty != kNoTotalInkDuty) LimitInk(lut);
}

}  // namespace kvcg
