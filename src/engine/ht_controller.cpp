// Creates the three stages of a band's way, and runs them.
#include "engine/ht_controller.h"

#include <algorithm>

#include "engine/data/error_slot.h"
#include "engine/data/lut_builder.h"
#include "engine/halftone/text_enhance.h"
#include "platform/arithmetic.h"

namespace kvcg {
namespace {

enum : int {
  kErrHybridSetUp = 8200,
  kErrBrsRefused = 8202,
  kErrDataShiftRefused = 8212,
  kErrConversionData = 8222,
  kErrBinarizerData = 8223,
  kErrNewPositions = 8232,
  kErrPagePositions = 8242,
  kErrErrorBuffers = 8243,
  kErrHalftoneRange = 8252,
  kErrHalftoneConversion = 8253,
  kErrBinarize = 8254,
  kErrTextEnhance = 8255,
  kErrConvertRange = 8262,
  kErrConvertNeedsLut = 8263,
  kErrConvert = 8264,
  kErrConvertOutput = 8265,
};

// Ink planes know no white, so they can only have inks switched off altogether.
InkFlags DirectInkOffFlags(ClearFlag flag, int input_type, const ClrMgr& colors) {
  const bool needs_lut = flag == ClearFlag::kNone || flag == ClearFlag::kNotOnWhite ||
                         flag == ClearFlag::kOnlyNotOnWhite;
  Require(!needs_lut || input_type == DQM_INPUT_RGB || input_type == DQM_INPUT_CMYK);
  InkFlags off{};
  for (int ink = 0; ink < DQMGetLutColorNum(colors); ++ink) {
    const bool is_clear = ink == DQMGetLutColorOrder(colors, kInkClear);
    off[ink] = flag == (is_clear ? ClearFlag::kNever : ClearFlag::kOnly);
  }
  return off;
}

int64_t OutputWidth(int64_t input_width, int scale) {
  return CeilDiv(input_width * (scale & 0xFFFF), std::max(scale >> 16, 1));
}

bool IsOnPage(const InputBand& input) {
  return input.count >= 0 && input.start >= 0 && input.y >= 0;
}

void Convert(HtController& controller, const InputBand& input, int failure) {
  FailingAs(failure, [&] {
    DQMColorConvert(controller.conversion, controller.band, controller.random, input);
  });
}

// Inks that the LUT lacks get none. A toned value beyond 16 bits is full ink, as in halftoning.
void WritePhotoInk(Bytes grays, std::span<const uint32_t> lut, size_t ink, uint8_t* out) {
  const size_t lut_inks = lut.size() / kGrayLevels;
  for (const uint8_t gray : grays) {
    const uint32_t value = ink < lut_inks ? lut[gray * lut_inks + ink] : 0;
    StoreLe<uint16_t>(std::exchange(out, out + 2), Saturate<uint16_t>(value));
  }
}

}  // namespace

HtController DQMCreateHtController(const DQM_IMAGE_INFO& image, const DQM_HALFTONE_INFO& halftone,
                                   const DQM_OPTION_INFO& option, ColorCvtParam& param,
                                   const ClrMgr& colors, Heap& heap) {
  const InkFlags off =
      DirectInkOffFlags(static_cast<ClearFlag>(option.clear_flag), image.input_type, colors);
  const ColorCvtController conversion = DQMCreateColorCvtController(image, halftone, param, colors);
  const int element_size = DQMGetInkQuantityElementSize(conversion);
  const int64_t width = OutputWidth(image.h_size_max, halftone.h_expansion);
  BinarizeController binarizer =
      DQMCreateBinarizeController(halftone, conversion.mode, width, element_size, colors);

  IntermediateData band = DQMCreateIntermediateData(DQMGetOutputColorNum(colors), width,
                                                    element_size, image.intent_offset > 0, off,
                                                    DQMGetLutColorOrder(colors, kInkClear), heap);
  DQMSetReductionMethod(band, param.reduction_method);
  return {DQMCreateRandNum(), std::move(band), conversion, std::move(binarizer),
          image.element_size};
}

DataNeeds NeedsOf(const HtController& controller) {
  return {
      .mode = DQMGetColorConvertMode(controller),
      .lut_type = DQMGetLutType(controller),
      .grid_count = DQMGetLutGridNum(controller),
      .gradation_count = DQMGetHtCtrlSmlGradNum(controller),
      .dither = DQMNeedDth(controller),
      .dither_layout = {DQMGetDthOrder(controller), DQMGetDthThreshAddition(controller),
                        DQMGetDthDataBytes(controller), DQMGetDthThreshUpdatePixel(controller),
                        DQMGetUBECBlockSize(controller), DQMGetDthDataType(controller)},
      .ubec = DQMNeedUBEC(controller),
      .ubec_calibrated = DQMNeedUBECSmlCalib(controller),
  };
}

void DQMSetResourceData(HtController& controller, QRSL2Data& data) {
  FailingAs(kErrConversionData, [&] { DQMSetColorCvtData(controller.conversion, data); });
  FailingAs(kErrBinarizerData, [&] { DQMSetBinarizeData(controller.binarizer, data); });
}

void DQMSetHybridED(HtController& controller, const DQM_HALFTONE_INFO& halftone, Heap& heap) {
  FailingAs(kErrHybridSetUp, [&] {
    DQMSetHybridEDBinarize(controller.binarizer, halftone, controller.band, controller.random,
                           heap);
  });
}

void DQMSetBrs(HtController& controller, const DQM_BRS_FUNC* function) {
  FailingAs(kErrBrsRefused, [&] { DQMSetBrsBinarize(controller.binarizer, function); });
}

void DQMSetDataShift(HtController& controller, const DQM_DATA_SHIFT_FUNC* function) {
  FailingAs(kErrDataShiftRefused, [&] { DQMSetDataShiftBinarize(controller.binarizer, function); });
}

void DQMStartPage(HtController& controller, SwitchList positions, Heap& heap) {
  FailingAs(kErrPagePositions, [&] {
    DQMSetHtSwitchPos(controller.binarizer, positions, SwitchPosMode::kNewPage, heap);
  });
  DQMResetHtCtrlErrorBuffer(controller);
}

void DQMResetSwitchingPos(HtController& controller, SwitchList positions, Heap& heap) {
  FailingAs(kErrNewPositions, [&] {
    DQMSetHtSwitchPos(controller.binarizer, positions, SwitchPosMode::kReplace, heap);
  });
}

void DQMResetHtCtrlErrorBuffer(HtController& controller) {
  FailingAs(kErrErrorBuffers,
            [&] { DQMResetBnrzErrorBuffer(controller.binarizer, controller.random); });
}

bool DQMHalftone(HtController& controller, uint8_t* const* dot_lines, const InputBand& input) {
  Require(IsOnPage(input), kErrHalftoneRange);
  Convert(controller, input, kErrHalftoneConversion);
  const bool any_dot = FailingAs(kErrBinarize, [&] {
    return DQMBinarize(controller.binarizer, controller.band, controller.random, dot_lines,
                       input.line_count, input.y, DQMGetMGZTLutInfo(controller.conversion, 0));
  });
  const TextEnhanceSetup text{DQMGetHtCtrlTextEnhance(controller),
                              DQMGetColorConvertMode(controller),
                              DQMGetHtCtrlInkQtElementSize(controller),
                              DQMGetHtCtrlPixelOffset(controller), controller.input_element_size};
  FailingAs(kErrTextEnhance, [&] { DQMTextEnhance(text, controller.binarizer, input, dot_lines); });
  return any_dot;
}

WrittenArea DQMConvertColor(HtController& controller, uint8_t* const* ink_lines,
                            const InputBand& input) {
  Require(IsOnPage(input), kErrConvertRange);
  Require(DQMNeedLut(controller), kErrConvertNeedsLut);
  Convert(controller, input, kErrConvert);
  Require(ink_lines != nullptr, kErrConvertOutput);

  IntermediateData& band = controller.band;
  const auto [start, length] = DQMGetWrittenArea(band);
  const std::span<const uint32_t> photo_lut = DQMGetMGZTLutData(controller.conversion, 0);
  const bool photo = !photo_lut.empty();
  for (int line = 0; line < input.line_count; ++line) {
    for (int ink = 0; ink < DQMGetInkNum(band); ++ink) {
      const uint8_t* plane = DQMGetInkQuantityBuf(band, photo ? 0 : ink, line);
      uint8_t* out = *ink_lines++;
      if (plane == nullptr || out == nullptr) continue;
      if (photo) {
        WritePhotoInk(Bytes(plane + start, length), photo_lut, ink, out + 2 * start);
      } else {
        std::copy_n(plane + start, length, out + start);
      }
    }
  }
  return photo ? WrittenArea{2 * start, 2 * length} : WrittenArea{start, length};
}

int DQMGetWriteOutBufSize(const HtController& controller) {
  return CeilDiv(DQMGetBnrzPixelSize(controller.binarizer),
                 8 / DQMGetBnrzBitPerColor(controller.binarizer));
}

int DQMGetWriteInkBufSize(const HtController& controller) {
  const bool photo = DQMGetColorConvertMode(controller) == ColorCvtMode::kMGZT;
  return DQMGet1Color1LinePixelSize(controller.band) * (photo ? 2 : 1);
}

}  // namespace kvcg
