// The values of an instance that shape its colour conversion.
#pragma once

#include <array>
#include <cstdint>

#include "engine/data/intermediate_data.h"
#include "engine/data/white_print_param.h"
#include "kvcg/dqm.h"
#include "platform/bytes.h"

namespace kvcg {

inline constexpr int kMaxIntents = 2;

// Values of text_enhance.
inline constexpr int kTextEnhanceOff = 0;
inline constexpr int kTextEnhanceEdges = 3;

// One factor per output ink, or a duty-factor-mode record (duty_factor.h).
using DutyBlock = std::array<int32_t, kMaxOutputInks>;

struct ColorCvtParam {
  std::array<DutyBlock, kMaxIntents> duty{};
  ColorCvtWPrintParam white_print = DQMSetDQMColorCvtWPrintParamDefaultValue();
  // By halftone index; any value from 1 to 255 turns pattern dither on.
  std::array<std::array<uint32_t, kMaxOutputInks>, kMaxIntents> pattern_dither_upper{};
  bool under_white = false;
  std::array<Bytes, kMaxIntents> additional_lut{};  // in the instance's memory
  ReductionMethod reduction_method = ReductionMethod::kUnset;
  int text_enhance = kTextEnhanceOff;
  std::array<int, kMaxIntents> intent_type{DQM_INTENT_NONE, DQM_INTENT_NONE};
};

}  // namespace kvcg
