// The settings of white print, and their setters.
#pragma once

#include <array>
#include <cstdint>

#include "kvcg/dqm.h"
#include "resource/ink_code.h"

namespace kvcg {

enum class WPrintMode { kOff = -1, kWhiteOnly = 0, kColorOnly = 1, kBoth = 2 };

// Bits of info_flags.
inline constexpr uint32_t kWPrintWhiteInfo = 1;
inline constexpr uint32_t kWPrintReductionInfo = 2;

// Weights and curve factors have 12 fraction bits; amounts are decoded ink values times 4096.
struct ColorCvtWPrintParam {
  using PerInk = std::array<uint32_t, kMaxOutputInks>;
  using Curve = std::array<uint32_t, 256>;

  WPrintMode output_mode;
  uint32_t info_flags;
  int white_pos;  // LUT index of the white ink, set by the conversion object
  PerInk white_weight;
  PerInk white_cap;
  uint32_t white_total;
  uint32_t white_min;
  uint32_t white_clamp_high;
  uint32_t white_clamp_low;
  uint32_t white_scale;
  std::array<uint32_t, 4> reduction_levels;
  std::array<uint32_t, 4> reduction_thresholds;
  int reduction_lightness;
  Curve color_curve;
  Curve white_curve;
};

// White print off, and nothing set.
ColorCvtWPrintParam DQMSetDQMColorCvtWPrintParamDefaultValue();

// False when refused; what was stored before the refused field stays.
bool DQMSetColorCvtWPrintOutputInfo(ColorCvtWPrintParam& param, uint32_t output_mode);
bool DQMSetColorCvtWPrintWInfo(ColorCvtWPrintParam& param, const DQM_WPRINT_WHITE_INFO& info);
bool DQMSetColorCvtWPrintReductionInfo(ColorCvtWPrintParam& param,
                                       const DQM_WPRINT_REDUCTION_INFO& info);

// Whether the mode has the settings that it needs. White settings that it has no use for go.
bool DQMCheckColorCvtWPrintParam(ColorCvtWPrintParam& param);

}  // namespace kvcg
