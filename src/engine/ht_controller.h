// The halftone controller: takes each band through conversion, halftoning and text enhancement.
#pragma once

#include "engine/color_cvt_controller.h"
#include "engine/data/qrsl2_builder.h"
#include "engine/halftone/binarize_controller.h"

namespace kvcg {

struct HtController {
  RandNum random;
  IntermediateData band;
  ColorCvtController conversion;
  BinarizeController binarizer;
  int input_element_size;
};

// Each step throws a code of its own when it fails.

HtController DQMCreateHtController(const DQM_IMAGE_INFO& image, const DQM_HALFTONE_INFO& halftone,
                                   const DQM_OPTION_INFO& option, ColorCvtParam& param,
                                   const ClrMgr& colors, Heap& heap);

// What to build for DQMSetResourceData, which borrows it.
DataNeeds NeedsOf(const HtController& controller);
void DQMSetResourceData(HtController& controller, QRSL2Data& data);
void DQMSetHybridED(HtController& controller, const DQM_HALFTONE_INFO& halftone, Heap& heap);

void DQMSetBrs(HtController& controller, const DQM_BRS_FUNC* function);
void DQMSetDataShift(HtController& controller, const DQM_DATA_SHIFT_FUNC* function);

void DQMStartPage(HtController& controller, SwitchList positions, Heap& heap);
void DQMResetSwitchingPos(HtController& controller, SwitchList positions, Heap& heap);
void DQMResetHtCtrlErrorBuffer(HtController& controller);

// A page leaves nothing behind that the next one's start does not replace.
constexpr int DQMEndPage() { return 0; }

// Whether any dot was placed.
bool DQMHalftone(HtController& controller, uint8_t* const* dot_lines, const InputBand& input);

// Returns the bytes of the ink lines that it wrote. A null line is skipped.
WrittenArea DQMConvertColor(HtController& controller, uint8_t* const* ink_lines,
                            const InputBand& input);

// The bytes of a dot line, and of an ink line of DQMConvertColor.
int DQMGetWriteOutBufSize(const HtController& controller);
int DQMGetWriteInkBufSize(const HtController& controller);

// Three counts per ink since the last reading; returns their number.
inline int DQMGetHtCtrlDotCounter(HtController& controller, std::span<uint64_t> counts) {
  return DQMGetBnrzCtrlDotCounter(controller.binarizer, counts);
}

inline void DQMGetHalftoneColorConvertData(const HtController& controller, MutableBytes inks,
                                           Bytes color, int components, int element_size,
                                           bool has_intent) {
  DQMGetColorConvertColorConvertData(controller.conversion, inks, color, components, element_size,
                                     has_intent);
}

// The controller answers for its two parts.

template <auto& kQuery>
auto AskConversion(const HtController& controller) {
  return kQuery(controller.conversion);
}
inline constexpr auto& DQMGetColorConvertMode = AskConversion<DQMGeColorCvtMode>;
inline constexpr auto& DQMNeedLut = AskConversion<DQMIfUseLut>;
inline constexpr auto& DQMGetLutType = AskConversion<DQMGetColorCvtLutType>;
inline constexpr auto& DQMGetLutGridNum = AskConversion<DQMGetColorCvtLutGridNum>;
inline constexpr auto& DQMGetLutGridInfoType = AskConversion<DQMGetColorCvtLutGridInfoType>;
inline constexpr auto& DQMGetHtCtrlInkQtElementSize = AskConversion<DQMGetInkQuantityElementSize>;
inline constexpr auto& DQMGetHtCtrlTextEnhance = AskConversion<DQMGetColorCvtTextEnhance>;
inline constexpr auto& DQMGetHtCtrlPixelOffset = AskConversion<DQMGetColorCvtPixelOffset>;

inline bool DQMIfLutType3D4D(const HtController& controller) {
  return std::holds_alternative<ColorCvt>(controller.conversion.object);
}

template <auto& kQuery>
auto AskBinarizer(const HtController& controller) {
  return kQuery(controller.binarizer);
}
inline constexpr auto& DQMGetHtCtrlHalftoneColorNum = AskBinarizer<DQMGetBnrzHalftoneColorNum>;
inline constexpr auto& DQMGetHtCtrlSmlGradNum = AskBinarizer<DQMGetBnrzSmlGradNum>;
inline constexpr auto& DQMIfAddBiggerDotRate = AskBinarizer<DQMBnrzIfAddBiggerDotRate>;
inline constexpr auto& DQMNeedDth = AskBinarizer<DQMIfUseDth>;
inline constexpr auto& DQMGetDthOrder = AskBinarizer<DQMGetBnrzDthOrder>;
inline constexpr auto& DQMGetDthThreshAddition = AskBinarizer<DQMGetBnrzDthThreshAddition>;
inline constexpr auto& DQMGetDthDataBytes = AskBinarizer<DQMGetBnrzDthDataBytes>;
inline constexpr auto& DQMGetDthThreshUpdatePixel = AskBinarizer<DQMGetBnrzDthThreshUpdatePixel>;
inline constexpr auto& DQMGetDthDataType = AskBinarizer<DQMGetBnrzDthDataType>;
inline constexpr auto& DQMNeedUBEC = AskBinarizer<DQMIfUseUBEC>;
inline constexpr auto& DQMNeedUBECSmlCalib = AskBinarizer<DQMIfExecUBECSmlCalib>;
inline constexpr auto& DQMGetUBECBlockSize = AskBinarizer<DQMGetBnrzUBECBlockSize>;
inline constexpr auto& DQMGetUBECEncodeStep = AskBinarizer<DQMGetBnrzUBECEncodeStep>;
inline constexpr auto& DQMGetUBECTableType = AskBinarizer<DQMGetBnrzUBECTableType>;

inline int DQMGetHtCtrlOutputColorOrder(const HtController& controller, int ink_code) {
  return DQMGetBnrzOutputColorOrder(controller.binarizer, ink_code);
}

}  // namespace kvcg
