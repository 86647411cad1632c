// Picks the kind of colour conversion for an instance, and stands for it from then on.
#pragma once

#include <variant>

#include "engine/convert/color_cvt.h"
#include "engine/convert/color_cvt_direct.h"
#include "engine/convert/color_cvt_mgzt.h"
#include "engine/data/color_cvt_mode.h"

namespace kvcg {

struct ColorCvtController {
  ColorCvtMode mode;
  std::variant<ColorCvt, ColorCvtMGZT, ColorCvtDirect> object;
};

// Whatever is refused throws.

ColorCvtController DQMCreateColorCvtController(const DQM_IMAGE_INFO& image,
                                               const DQM_HALFTONE_INFO& halftone,
                                               ColorCvtParam& param, const ClrMgr& colors);

void DQMSetColorCvtData(ColorCvtController& controller, const QRSL2Data& data);

void DQMColorConvert(const ColorCvtController& controller, IntermediateData& band, RandNum& random,
                     const InputBand& input);

// One colour, exactly. Only for a LUT with as many dimensions as `components`.
void DQMGetColorConvertColorConvertData(const ColorCvtController& controller, MutableBytes inks,
                                        Bytes color, int components, int element_size,
                                        bool has_intent);

inline ColorCvtMode DQMGeColorCvtMode(const ColorCvtController& controller) {
  return controller.mode;
}
int DQMGetInkQuantityElementSize(const ColorCvtController& controller);

LutType DQMGetColorCvtLutType(const ColorCvtController& controller);
int DQMGetColorCvtLutGridNum(const ColorCvtController& controller);
inline bool DQMIfUseLut(const ColorCvtController& controller) {
  return DQMGetColorCvtLutType(controller) != LutType::kNone;
}
// There is one type of grid information, and every LUT has it.
inline constexpr auto& DQMGetColorCvtLutGridInfoType = DQMIfUseLut;

// 0 without a 3D or 4D LUT.
int DQMGetColorCvtTextEnhance(const ColorCvtController& controller);
int DQMGetColorCvtPixelOffset(const ColorCvtController& controller);

// Null, or empty, without a monochrome-photo LUT.
const QRSL2LutMGZTData* DQMGetMGZTLutInfo(const ColorCvtController& controller, int intent);
std::span<const uint32_t> DQMGetMGZTLutData(const ColorCvtController& controller, int intent);

}  // namespace kvcg
