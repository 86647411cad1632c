// The per-colour binariser: for each line, halftone colour and head pass it finds the level table
// and the matrix, and runs the colour's kernel. binarize_controller.h describes the operations.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/data/clr_mgr.h"
#include "engine/data/intermediate_data.h"
#include "engine/data/line_random.h"
#include "engine/data/qrsl2_data.h"
#include "engine/halftone/binarize_mode.h"
#include "engine/halftone/data_shift.h"
#include "engine/halftone/dither.h"
#include "engine/halftone/dot_counter.h"
#include "engine/halftone/hybrid_ed.h"
#include "engine/halftone/runtime_dither.h"
#include "engine/halftone/runtime_sml.h"

namespace kvcg {

// State kept from band to band. A colour in kDither uses the one shared `dither`, whereas a colour
// in kHybridED needs its own entry in `hybrid` before a band can be binarised.
struct BinarizeEveryColor {
  std::array<BinarizeMode, kMaxOutputInks> modes;  // by halftone index, like `hybrid`
  BinarizeDither dither;
  // Empty after creation; filled by DQMCreateBinarizeEveryColorHybridED, and only for colours in
  // kHybridED.
  std::array<std::optional<BinarizeHybridED>, kMaxOutputInks> hybrid;
  RuntimeDither runtime_dither;
  RuntimeSml runtime_sml;
  // Translates between halftone index, ink code, output order and LUT order. The modes, kernels
  // and counters are indexed by its halftone order, so it must not change after creation.
  ClrMgr colors;
  DataShift data_shift;
  // Grows with every pass until DQMGetBnrzEvrClrDotCounter reads and clears it.
  CountDot dot_counter;
};

// The caller's dot lines for one band.
struct DotLines {
  uint8_t* const* lines;  // [head][line][halftone index]; a null line is not wanted
  int line_count;
  size_t line_bytes;

  MutableBytes At(int head, int line, int color, int color_count) const {
    uint8_t* const dots = lines[(head * line_count + line) * color_count + color];
    return {dots, dots != nullptr ? line_bytes : 0};
  }
};

// kNewPage builds the switch information with the heap; kReplace hands the list to the existing
// runtime dither without it.
enum class SwitchPosMode { kNewPage = 0, kReplace = 1 };

// The dot counts that are reported per ink.
inline constexpr int kCountedDotSizes = 3;

BinarizeEveryColor DQMCreateBinarizeEveryColor(const DQM_HALFTONE_INFO& halftone, ColorCvtMode mode,
                                               int element_size, const ClrMgr& colors);
void DQMSetBinarizeEveryColorData(BinarizeEveryColor& binarizer, QRSL2Data& data);
// Call after DQMSetBinarizeEveryColorData, as the kernels are created from the level tables it
// sets.
void DQMCreateBinarizeEveryColorHybridED(BinarizeEveryColor& binarizer,
                                         const DQM_HALFTONE_INFO& halftone,
                                         const IntermediateData& band, RandNum& random, Heap& heap);
void DQMSetBnrzEvrClrSwitchPos(BinarizeEveryColor& binarizer, SwitchList list, SwitchPosMode mode,
                               Heap& heap);
void DQMResetErrorBufferBinarizeEveryColor(BinarizeEveryColor& binarizer, RandNum& random);
bool DQMBinarizeEveryColor(BinarizeEveryColor& binarizer, IntermediateData& band, RandNum& random,
                           const DotLines& dots, int y, const QRSL2LutMGZTData* gray_lut);
// `counts` needs three values per real output ink; a shorter span is refused.
int DQMGetBnrzEvrClrDotCounter(BinarizeEveryColor& binarizer, std::span<uint64_t> counts);

inline void DQMSetBrsBinarizeEveryColor(BinarizeEveryColor& binarizer, const DQM_BRS_FUNC* brs) {
  DQMSetBrsRuntimeSml(binarizer.runtime_sml, brs);
}
inline void DQMSetDataShiftBinarizeEveryColor(BinarizeEveryColor& binarizer,
                                              const DQM_DATA_SHIFT_FUNC* hook) {
  DQMSetDataShiftDataShift(binarizer.data_shift, hook);
}

// Whether every halftone colour is in BinarizeMode::kUBEC.
bool DQMGetBnrzEvrClrUsingUBECTable(const BinarizeEveryColor& binarizer);

// A single colour in another mode makes the answer kMatrix for all of them.
inline DthLayout::DataType DQMGetBnrzEvrClrDthDataType(const BinarizeEveryColor& binarizer) {
  return DQMGetBnrzEvrClrUsingUBECTable(binarizer) ? DthLayout::DataType::kUBEC
                                                   : DthLayout::DataType::kMatrix;
}
inline int DQMGetBnrzEvrClrDthThreshAddition(const BinarizeEveryColor& binarizer) {
  return DQMGetBnrzDitherDthThreshAddition(binarizer.dither);
}
// BinarizeColor checks the range of this same lookup before using it as an index.
inline int DQMGetBnrzEvrClrOutputColorOrder(const BinarizeEveryColor& binarizer, int ink_code) {
  return DQMGetOutputColorOrder(binarizer.colors, ink_code);
}
inline int DQMGetBnrzEvrClrHalftoneColorNum(const BinarizeEveryColor& binarizer) {
  return DQMGetHalftoneColorNum(binarizer.colors);
}

}  // namespace kvcg
