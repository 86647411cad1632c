// Checks white-print settings and brings them to the scale on which conversion works.
#include "engine/data/white_print_param.h"

#include <algorithm>
#include <optional>

#include "platform/block_length.h"
#include "platform/byte_reader.h"

namespace kvcg {
namespace {

using Curve = ColorCvtWPrintParam::Curve;

// Greater than any value that the setters store, the largest being 255 << 20, so it cannot be
// mistaken for a setting.
constexpr uint32_t kUnset = 0xFFFFFFFF;
constexpr uint32_t kMaxWeight = 8 << 12;
constexpr uint32_t kMaxAmount = 255 << 12;
constexpr uint32_t kMaxScale = 16;
constexpr int kDecodedShift = 8;
constexpr uint32_t kComponents = 3;
constexpr uint32_t kMaxLevel = 255;
constexpr int kCurveEntrySize = 2;
constexpr int kCurveBits = 12;

uint32_t ScaledClamp(uint32_t amount, uint32_t scale) {
  // The limits on amount and scale keep the product within 32 bits: (255 << 20) * 16 is 255 << 24.
  // A larger scale could wrap before the minimum is taken.
  return std::min(amount * scale, kMaxAmount << kDecodedShift);
}

// A resource that ends early, in its header or inside the curve, counts as having no curve.
std::optional<Curve> GetReductionCurve(Bytes resource, uint32_t index) try {
  ByteReader in(resource);
  Curve curve;
  if (index >= in.U8()) return std::nullopt;
  // The header fields are read in storage order, which the left-to-right evaluation of ||
  // guarantees.
  if (in.U16() != curve.size() || in.U8() != kCurveEntrySize || in.U8() != kCurveBits) {
    return std::nullopt;
  }
  // Passes over the curves before this one; for index 2 these are 2 * 256 entries of 2 bytes, 1024
  // bytes.
  in.Skip(index, curve.size(), kCurveEntrySize);
  for (uint32_t& factor : curve) factor = in.U16();
  return curve;
} catch (const Truncated&) {
  return std::nullopt;
}

}  // namespace

ColorCvtWPrintParam DQMSetDQMColorCvtWPrintParamDefaultValue() {
  // Flags, clamps and curves start at zero; the fields below need a marker because zero is a valid
  // setting for them.
  ColorCvtWPrintParam param{};
  param.output_mode = WPrintMode::kOff;
  param.white_pos = param.reduction_lightness = -1;
  param.white_total = param.white_min = param.white_scale = kUnset;
  param.white_weight.fill(kUnset);
  param.white_cap.fill(kUnset);
  param.reduction_levels.fill(kUnset);
  param.reduction_thresholds.fill(kUnset);
  return param;
}

bool DQMSetColorCvtWPrintOutputInfo(ColorCvtWPrintParam& param, uint32_t output_mode) {
  // The parameter is unsigned, so -1 for kOff arrives as a huge number and is refused. Only modes
  // 0 to 2 can be set here.
  if (output_mode > static_cast<uint32_t>(WPrintMode::kBoth)) return false;
  param.output_mode = static_cast<WPrintMode>(output_mode);
  return true;
}

bool DQMSetColorCvtWPrintWInfo(ColorCvtWPrintParam& param, const DQM_WPRINT_WHITE_INFO& info) {
  for (int ink = 0; ink < kMaxOutputInks; ++ink) {
    if (info.weight[ink] > kMaxWeight) return false;
    param.white_weight[ink] = info.weight[ink];
  }
  for (int ink = 0; ink < kMaxOutputInks; ++ink) {
    if (info.cap[ink] > kMaxAmount) return false;
    param.white_cap[ink] = info.cap[ink] << kDecodedShift;
  }
  // The minimum needs no limit of its own, since it may not exceed the total.
  if (info.total > kMaxAmount || info.minimum > info.total || info.scale > kMaxScale) return false;

  param.white_total = info.total << kDecodedShift;
  param.white_min = info.minimum << kDecodedShift;
  param.white_scale = info.scale;
  // Uses the total already shifted, as ScaledClamp compares on that scale. The largest total with
  // scale 2 is held at 255 << 20.
  param.white_clamp_high = ScaledClamp(param.white_total, info.scale);
  param.white_clamp_low = ScaledClamp(param.white_min, info.scale);
  param.info_flags |= kWPrintWhiteInfo;
  return true;
}

bool DQMSetColorCvtWPrintReductionInfo(ColorCvtWPrintParam& param,
                                       const DQM_WPRINT_REDUCTION_INFO& info) {
  if (info.component_count != kComponents) return false;
  for (uint32_t i = 0; i < kComponents; ++i) {
    if (info.level[i] > kMaxLevel || info.threshold[i] > kMaxLevel) return false;
    param.reduction_levels[i] = info.level[i];
    param.reduction_thresholds[i] = info.threshold[i];
  }
  // The fourth entries must lose their unset marker before the maximum is taken, or the marker
  // would win. Thresholds 10, 40 and 25 then give 40.
  param.reduction_levels[kComponents] = param.reduction_thresholds[kComponents] = 0;
  param.reduction_lightness = static_cast<int>(std::ranges::max(param.reduction_thresholds));

  const Bytes curves = LentBlock(info.curves);
  const std::optional<Curve> color = GetReductionCurve(curves, info.color_curve);
  const std::optional<Curve> white = GetReductionCurve(curves, info.white_curve);
  // Both curves must be found before either is stored, and the flag is set last.
  if (!color || !white) return false;
  param.color_curve = *color;
  param.white_curve = *white;
  param.info_flags |= kWPrintReductionInfo;
  return true;
}

bool DQMCheckColorCvtWPrintParam(ColorCvtWPrintParam& param) {
  switch (param.output_mode) {
    case WPrintMode::kOff:
      return param.info_flags == 0;
    case WPrintMode::kColorOnly:
      // Only the flag goes; the white values stay stored.
      param.info_flags &= ~kWPrintWhiteInfo;
      return true;
    case WPrintMode::kWhiteOnly:
    case WPrintMode::kBoth:
      return (param.info_flags & kWPrintWhiteInfo) != 0;
  }
  return false;
}

}  // namespace kvcg
