/*
 * Adds the bit depth and padded line width to the per-colour binariser. Creation fixes both, and
 * each band call derives a line's byte length from them before passing the work on.
 */
#include "engine/halftone/binarize_controller.h"

#include <climits>

#include "engine/data/error_slot.h"
#include "platform/arithmetic.h"

namespace kvcg {

BinarizeController DQMCreateBinarizeController(const DQM_HALFTONE_INFO& halftone, ColorCvtMode mode,
                                               int64_t width, int element_size,
                                               const ClrMgr& colors) {
  if (halftone.bit_per_color == kTwoBitsSplit) {
    RequireOrRecord(!IsMonochromePhoto(mode), kErrSplitInksInMonochromePhoto);
    RequireOrRecord(halftone.ht_type == DQM_HT_DITHER, kErrSplitInksNeedDither);
  }
  // Padding adds at most 7, so this bound keeps the rounded width within int; a width of 1001
  // becomes 1008.
  Require(width >= 0 && width <= INT_MAX - 8);
  return {.every_color = DQMCreateBinarizeEveryColor(halftone, mode, element_size, colors),
          .bits = halftone.bit_per_color & kBitCountMask,
          .width = RoundUp(static_cast<int>(width), 8)};
}

bool DQMBinarize(BinarizeController& controller, IntermediateData& band, RandNum& random,
                 uint8_t* const* dot_lines, int line_count, int y,
                 const QRSL2LutMGZTData* gray_lut) {
  const WrittenArea area = DQMGetWrittenArea(band);
  Require(area.start + area.length <= controller.width);
  // Dividing first is exact because the width is a multiple of 8: 1008 pixels at 2 bits give 126 *
  // 2 = 252 bytes.
  const size_t line_bytes = controller.width / 8 * controller.bits;
  return DQMBinarizeEveryColor(controller.every_color, band, random,
                               {dot_lines, line_count, line_bytes}, y, gray_lut);
}

}  // namespace kvcg
