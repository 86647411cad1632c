/*
 * Adjusts LUT nodes for printing with a white ink. ApplyWhitePrint decodes a node's inks to
 * amounts, derives the white, darkens or thins by curve as the flags ask, and encodes the result
 * again. The kernel calls it for each sampled node before averaging, whereas KeepPrintedPlanes
 * runs after smoothing, on the finished inks.
 */
#include "engine/convert/white_print.h"

#include <algorithm>
#include <array>

#include "engine/convert/node.h"

namespace kvcg {
namespace {

// Weights and curve factors have 12 fraction bits.
constexpr uint32_t FromFixed12(uint32_t value) { return (value + 2048) >> 12; }

uint32_t WhiteAmount(const ColorCvtWPrintParam& param, std::span<const uint32_t> amounts) {
  uint32_t covered = 0;
  for (size_t ink = 0; ink < amounts.size(); ++ink) {
    covered += std::min(amounts[ink] * param.white_weight[ink], param.white_cap[ink]);
  }
  const uint32_t base =
      covered < param.white_total - param.white_min ? param.white_total - covered : param.white_min;
  const uint32_t scaled = base * param.white_scale;
  // The clamps apply before the shift, so they are in units of the scaled product.
  return FromFixed12(std::min(std::max(scaled, param.white_clamp_low), param.white_clamp_high));
}

void ReduceDark(const ColorCvtWPrintParam& param, Color color, std::span<uint32_t> amounts) {
  const int lightness = std::max({Component(color, 0), Component(color, 1), Component(color, 2)});
  const int limit = param.reduction_lightness;
  // With a limit of 60, lightness 61 is left alone, while 30 reads curve entry 128 and 60 reads
  // entry 255.
  if (lightness > limit) return;
  // Only black gets here with a limit of 0, which the index below could not divide by.
  if (limit == 0) return std::fill(amounts.begin(), amounts.end(), 0);

  // The curves span the dark tones, from black up to the limit.
  const int index = (lightness * 255 + limit / 2) / limit;
  for (int ink = 0; ink < std::ssize(amounts); ++ink) {
    const auto& curve = ink == param.white_pos ? param.white_curve : param.color_curve;
    amounts[ink] = FromFixed12(amounts[ink] * curve[index]);
  }
}

}  // namespace

void ApplyWhitePrint(const ColorCvtWPrintParam& param, const QRSL2LutColorData& lut, Color color,
                     int ink_count, std::span<uint32_t> node) {
  if (param.info_flags == 0) return;
  std::array<uint32_t, kMaxOutputInks> room;
  const std::span<uint32_t> amounts = std::span(room).first(ink_count);

  for (int ink = 0; ink < ink_count; ++ink) amounts[ink] = lut.decode[NodeInk(node.data(), ink)];
  // White comes first because it depends on the unreduced amounts; the reduction then scales the
  // new white by its own curve.
  if (param.info_flags & kWPrintWhiteInfo) amounts[param.white_pos] = WhiteAmount(param, amounts);
  if (param.info_flags & kWPrintReductionInfo) ReduceDark(param, color, amounts);
  for (uint32_t& amount : amounts) amount = DQMEncodeDoubleGamma(lut.encode, amount);
  DQMRearrangeLut(node.data(), amounts.data(), ink_count);
}

void KeepPrintedPlanes(const ColorCvtWPrintParam& param, std::span<uint32_t> node) {
  if (param.output_mode == WPrintMode::kWhiteOnly) {
    // The white value must be read before the fill wipes it.
    const uint32_t white = NodeInk(node.data(), param.white_pos);
    std::fill(node.begin(), node.end(), 0);
    SetInk(node, param.white_pos, white);
  } else if (param.output_mode == WPrintMode::kColorOnly) {
    SetInk(node, param.white_pos, 0);
  }
}

}  // namespace kvcg
