// The values that an instance takes between its creation and its job start.
#include <cstring>

#include "engine/data/duty_factor.h"
#include "engine/data/error_slot.h"
#include "engine/data/lut_builder.h"
#include "engine/halftone/text_enhance.h"
#include "engine/instance.h"

namespace kvcg {
namespace {

// Where a key comes in two, the second intent's code is the next one.
enum : int {
  kErrTakesNoValues = 20103,
  kErrJobStarted = 20105,
  kErrUnknownKey = 20106,
  kErrDutyIsFactor = 20107,
  kErrWPrintOutput = 20109,
  kErrWPrintWhite = 20110,
  kErrWPrintReduction = 20111,
  kErrPatternDitherRange = 20112,
  kErrUnderWhiteValue = 20114,
  kErrUnderWhiteInput = 20115,
  kErrInkSet = 20116,
  kErrPatternDitherInk = 20117,
  kErrAdditionalLut = 20119,
  kErrTextEnhanceValue = 20121,
  kErrTextEnhanceMode = 20122,
  kErrReductionValue = 20123,
  kErrReductionScale = 20124,
};

template <class T>
T ValueAs(const void* value) {
  T copy;
  std::memcpy(&copy, value, sizeof(T));
  return copy;
}

void SetReductionMethod(EngineInstance& instance, uint32_t method) {
  Require(method <= 1, kErrReductionValue);
  Require(instance.halftone.h_expansion == DQM_EXPANSION_HALF, kErrReductionScale);
  instance.param.reduction_method = static_cast<ReductionMethod>(method);
}

void SetTextEnhance(EngineInstance& instance, int setting, const ClrMgr& colors) {
  Require(setting == kTextEnhanceOff || setting == kTextEnhanceEdges, kErrTextEnhanceValue);
  Require(setting == kTextEnhanceOff || IsTextEdge07Condition(instance.halftone, colors),
          kErrTextEnhanceMode);
  instance.param.text_enhance = setting;
}

void SetPatternDither(ColorCvtParam& param, int intent, const void* value, const ClrMgr& colors) {
  const auto limits = ValueAs<std::array<uint32_t, kMaxOutputInks>>(value);
  for (int ink = 0; ink < kMaxOutputInks; ++ink) {
    const int code = DQMGetOutputColorCode(colors, ink);
    if (code == kInkCyan || code == kInkMagenta) {
      Require(limits[ink] <= 255, kErrPatternDitherRange + intent);
    } else {
      Require(limits[ink] == 0, kErrPatternDitherInk + intent);
    }
    param.pattern_dither_upper[intent][ink] = limits[ink];
  }
}

void SetUnderWhite(EngineInstance& instance, uint32_t on) {
  Require(on <= 1, kErrUnderWhiteValue);
  instance.param.under_white = on;
  Require(!on || instance.image.input_type == DQM_INPUT_CMYK, kErrUnderWhiteInput);
}

void SetDuty(ColorCvtParam& param, int intent, const void* value) {
  Require(DQMCheckDutyFactorParam(param.duty[intent]) != DutyFactorCheck::kValid,
          kErrDutyIsFactor + intent);
  param.duty[intent] = ValueAs<DutyBlock>(value);
}

void SetAdditionalLut(EngineInstance& instance, int intent, const void* value) {
  FailingAs(kErrAdditionalLut + intent, [&] {
    SetCopyAdditionalLUT(instance.param, ValueAs<DQM_ADDITIONAL_LUT>(value), intent, instance.flags,
                         instance.memory);
  });
}

}  // namespace

void SetEngineValue(EngineInstance& instance, int key, const void* value) {
  const ClrMgr colors = FailingAs(kErrInkSet, [&] {
    return DQMCreateClrMgr(instance.halftone.output_type, instance.halftone.bit_per_color);
  });
  Require(!instance.started_at_creation, kErrTakesNoValues);
  Require(instance.job == nullptr, kErrJobStarted);

  ColorCvtWPrintParam& white = instance.param.white_print;
  switch (key) {
    case DQM_KEY_REDUCTION_METHOD:
      return SetReductionMethod(instance, ValueAs<uint32_t>(value));
    case DQM_KEY_TEXT_ENHANCE:
      return SetTextEnhance(instance, ValueAs<int32_t>(value), colors);
    case DQM_KEY_PATTERN_DITHER_0:
    case DQM_KEY_PATTERN_DITHER_1:
      return SetPatternDither(instance.param, key - DQM_KEY_PATTERN_DITHER_0, value, colors);
    case DQM_KEY_UNDER_WHITE:
      return SetUnderWhite(instance, ValueAs<uint32_t>(value));
    case DQM_KEY_DUTY_0:
    case DQM_KEY_DUTY_1:
      return SetDuty(instance.param, key - DQM_KEY_DUTY_0, value);
    case DQM_KEY_WPRINT_OUTPUT:
      return Require(DQMSetColorCvtWPrintOutputInfo(white, ValueAs<uint32_t>(value)),
                     kErrWPrintOutput);
    case DQM_KEY_WPRINT_WHITE:
      return Require(DQMSetColorCvtWPrintWInfo(white, ValueAs<DQM_WPRINT_WHITE_INFO>(value)),
                     kErrWPrintWhite);
    case DQM_KEY_WPRINT_REDUCTION:
      return Require(
          DQMSetColorCvtWPrintReductionInfo(white, ValueAs<DQM_WPRINT_REDUCTION_INFO>(value)),
          kErrWPrintReduction);
    case DQM_KEY_ADDITIONAL_LUT_0:
    case DQM_KEY_ADDITIONAL_LUT_1:
      return SetAdditionalLut(instance, key - DQM_KEY_ADDITIONAL_LUT_0, value);
    default:
      throw +kErrUnknownKey;
  }
}

}  // namespace kvcg
