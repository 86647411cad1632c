/*
 * Copies ink planes into the band record without a LUT, repeating each value by the scale.
 * Creation fixes the ink count and layout, and the two creators differ only in the ink counts they
 * take. A conversion checks the band and gives the record its input lines before it stretches any
 * plane.
 */
#include "engine/convert/color_cvt_direct.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "engine/data/error_slot.h"

namespace kvcg {
namespace {

// The ink counts that each kind takes. One worker serves them all.
constexpr int DirectFuncTable[] = {1, 4, 5, 6, 7, 8, 9, 10, 11, 12};
constexpr int MGZTDirectFuncTable[] = {6, 7, 8, 10, 11, 12};

ColorCvtDirect Create(std::span<const int> table, const DQM_IMAGE_INFO& image, int scale,
                      const ClrMgr& colors) {
  const int ink_count = DQMGetOutputColorNum(colors);
  Require(!IsReduction(scale) && std::find(table.begin(), table.end(), ink_count) != table.end());
  return {ink_count, {image, scale}};
}

// Copies the band's values, which lie `offset` elements apart; null input gives zeros.
template <class T>
void Stretch(const BandSource& source, const uint8_t* input, size_t offset, T* line) {
  if (line == nullptr) return;
  const size_t scale = source.layout.scale;
  // Both pointers stand for position 0 of a full line, not for the start of the band, so the
  // indices count from there.
  const size_t start = source.start;
  const size_t end = source.end;
  if (input == nullptr) {
    std::fill(line + start * scale, line + end * scale, 0);
  } else if (offset == 1 && scale == 1) {
    std::memcpy(line + start, input + start * sizeof(T), (end - start) * sizeof(T));
  } else {
    for (size_t i = start; i < end; ++i) {
      // memcpy is used because the byte pointer need not be aligned for a 16-bit T. At scale 2,
      // pixel 3 fills positions 6 and 7.
      T value;
      std::memcpy(&value, input + i * offset * sizeof(T), sizeof(T));
      std::fill_n(line + i * scale, scale, value);
    }
  }
}

void DQMColorConvertDirectExpand(const BandSource& source, IntermediateData& band) {
  const InputLayout& layout = source.layout;
  Require(DQMSetWritingArea(band, source.start * layout.scale, source.end * layout.scale));
  for (int line = 0; line < DistinctLines(source); ++line) {
    for (int ink = 0; ink < source.components; ++ink) {
      // An ink that is switched off is passed as null, and so gets zeros whatever its input holds.
      const uint8_t* input =
          DQMGetInkDirectInkOffFlag(band, ink) ? nullptr : source.lines[line][ink];
      if (layout.element_size == 1) {
        Stretch(source, input, layout.pixel_offset, DQMGetInkQuantityBuf(band, ink, line));
      } else {
        Stretch(source, input, layout.pixel_offset, DQMGetInkQuantityBuf16(band, ink, line));
      }
    }
    // Without an intent plane the source is null, so zeros are written and the offset of 0 goes
    // unused.
    Stretch(source, source.intents[line], layout.intent_offset, DQMGetIntentBuf(band, line));
  }
}

}  // namespace

ColorCvtDirect DQMCreateColorCvtDirect(const DQM_IMAGE_INFO& image, int scale,
                                       const ClrMgr& colors) {
  return Create(DirectFuncTable, image, scale, colors);
}

ColorCvtDirect DQMCreateColorCvtDirectMGZT(const DQM_IMAGE_INFO& image, int scale,
                                           const ClrMgr& colors) {
  return Create(MGZTDirectFuncTable, image, scale, colors);
}

void DQMColorConvertDirect(const ColorCvtDirect& cvt, IntermediateData& band,
                           const InputBand& input) {
  // With 0 required, single lines may be null, but the array that holds them may not.
  Require(CheckInputData(cvt.layout, input, /*required=*/0));
  const BandSource source = GetInputData(cvt.layout, input, cvt.ink_count);
  DQMSetVExpansion(band, IsVExpansion(source));
  Require(DQMSetValidInput(band, input.lines, input.line_count));
  DQMColorConvertDirectExpand(source, band);
}

}  // namespace kvcg
