// The binariser as the engine sees it: ink quantities in, dot lines and dot counts out.
// Whatever is refused throws; nothing that was done before is rolled back.
#pragma once

#include <cstdint>
#include <span>

#include "engine/halftone/binarize_every_color.h"

namespace kvcg {

inline constexpr int kErrSplitInksInMonochromePhoto = 8401;
inline constexpr int kErrSplitInksNeedDither = 8402;

struct BinarizeController {
  BinarizeEveryColor every_color;
  int bits;   // per pixel: 1 or 2
  int width;  // pixels per dot line, a multiple of 8
};

// `width` is in output pixels, `element_size` that of the band record.
BinarizeController DQMCreateBinarizeController(const DQM_HALFTONE_INFO& halftone, ColorCvtMode mode,
                                               int64_t width, int element_size,
                                               const ClrMgr& colors);

// Borrows the dither matrices of intent 0 and the dot-size tables.
inline void DQMSetBinarizeData(BinarizeController& controller, QRSL2Data& data) {
  DQMSetBinarizeEveryColorData(controller.every_color, data);
}

// For the two diffusing halftone types, after the data. Refused when no colour gets a kernel.
inline void DQMSetHybridEDBinarize(BinarizeController& controller,
                                   const DQM_HALFTONE_INFO& halftone, const IntermediateData& band,
                                   RandNum& random, Heap& heap) {
  DQMCreateBinarizeEveryColorHybridED(controller.every_color, halftone, band, random, heap);
}

// Null removes banding correction.
inline void DQMSetBrsBinarize(BinarizeController& controller, const DQM_BRS_FUNC* brs) {
  DQMSetBrsBinarizeEveryColor(controller.every_color, brs);
}

inline void DQMSetDataShiftBinarize(BinarizeController& controller,
                                    const DQM_DATA_SHIFT_FUNC* hook) {
  DQMSetDataShiftBinarizeEveryColor(controller.every_color, hook);
}

// These two start a page, but binarising works without them.
inline void DQMSetHtSwitchPos(BinarizeController& controller, SwitchList list, SwitchPosMode mode,
                              Heap& heap) {
  DQMSetBnrzEvrClrSwitchPos(controller.every_color, list, mode, heap);
}
inline void DQMResetBnrzErrorBuffer(BinarizeController& controller, RandNum& random) {
  DQMResetErrorBufferBinarizeEveryColor(controller.every_color, random);
}

// Halftones the band record's written range of lines y and, for a count of 2, y + 1, and tells
// whether any dot was placed. `dot_lines` is [head][line][halftone index]; a null line is skipped.
// `gray_lut` is intent 0's, for ColorCvtMode::kMGZT.
bool DQMBinarize(BinarizeController& controller, IntermediateData& band, RandNum& random,
                 uint8_t* const* dot_lines, int line_count, int y,
                 const QRSL2LutMGZTData* gray_lut);

// Writes the small, medium and large dots of each real output ink since the last reading, and
// returns the number of values.
inline int DQMGetBnrzCtrlDotCounter(BinarizeController& controller, std::span<uint64_t> counts) {
  return DQMGetBnrzEvrClrDotCounter(controller.every_color, counts);
}

inline int DQMGetBnrzBitPerColor(const BinarizeController& controller) { return controller.bits; }
inline int DQMGetBnrzPixelSize(const BinarizeController& controller) { return controller.width; }
inline int DQMGetBnrzOutputColorOrder(const BinarizeController& controller, int ink_code) {
  return DQMGetBnrzEvrClrOutputColorOrder(controller.every_color, ink_code);
}
inline int DQMGetBnrzHalftoneColorNum(const BinarizeController& controller) {
  return DQMGetBnrzEvrClrHalftoneColorNum(controller.every_color);
}

// The form in which the binariser wants its data built.

inline int DQMGetBnrzSmlGradNum(const BinarizeController&) { return 256; }
inline bool DQMBnrzIfAddBiggerDotRate(const BinarizeController&) { return false; }

inline bool DQMIfUseDth(const BinarizeController&) { return true; }
inline DthLayout::Order DQMGetBnrzDthOrder(const BinarizeController&) {
  return DthLayout::Order::kRows;
}
inline int DQMGetBnrzDthThreshAddition(const BinarizeController& controller) {
  return DQMGetBnrzEvrClrDthThreshAddition(controller.every_color);
}
inline int DQMGetBnrzDthDataBytes(const BinarizeController&) { return sizeof(uint16_t); }
inline int DQMGetBnrzDthThreshUpdatePixel(const BinarizeController&) { return kGroupPixels; }
inline DthLayout::DataType DQMGetBnrzDthDataType(const BinarizeController& controller) {
  return DQMGetBnrzEvrClrDthDataType(controller.every_color);
}

inline bool DQMIfUseUBEC(const BinarizeController& controller) {
  return DQMGetBnrzEvrClrUsingUBECTable(controller.every_color);
}
inline bool DQMIfExecUBECSmlCalib(const BinarizeController&) { return false; }
inline int DQMGetBnrzUBECTableType(const BinarizeController&) { return 1; }
inline int DQMGetBnrzUBECEncodeStep(const BinarizeController&) { return 1; }
inline DthLayout::UBECBlock DQMGetBnrzUBECBlockSize(const BinarizeController&) {
  return DthLayout::UBECBlock::kOfResource;
}

}  // namespace kvcg
