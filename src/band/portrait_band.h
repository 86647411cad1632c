// The steps that bring a band into the form and the direction that an encode buffer takes. Those
// that need room make it in a buffer of the caller's, and may throw std::bad_alloc.
#pragma once

#include <vector>

#include "band/band_bitmap.h"

namespace kvcg {

struct PortraitBand {
  BandBitmap bitmap;
  POINT size;
  RECT clip;
  int64_t top;       // its first row in the caller's image
  int64_t left = 0;  // page column of its first column, maybe left of the page; only when rotated
};

// Interleaves and narrows to 8 bits.
void MakePlain(PortraitBand& band, uint32_t& dither_state, std::vector<uint8_t>& buffer);

// A quarter turn clockwise. What were the rows of the caller's image become columns of the page,
// row r the column `right_edge` - 1 - r, so that bands of any height make one turned page.
void GetPortraitBand(PortraitBand& band, int64_t right_edge, std::vector<uint8_t>& buffer);

// A part of a caller's band of `size`, turned as GetPortraitBand turns it, but in the caller's
// own format. `part` is in turned pixels.
struct TurnedSource {
  std::vector<uint8_t> bytes;
  PlaneRows planes{};
  tagBANDBMP record{};
};
void TurnSource(const BandBitmap& source, POINT size, const RECT& part, TurnedSource& turned);

// Gives red, green and blue the pixel's grey, in place.
void ConvertToCompositBK(const PortraitBand& band);

// The brightness of CMYK pixels, as 8-bit grey.
void ConvertCMYKto8BITGRAY(PortraitBand& band, std::vector<uint8_t>& buffer);

// Widens grey to four-byte pixels.
void Convert8BITGRAYtoCompositBK(PortraitBand& band, std::vector<uint8_t>& buffer);

// Packs RGBX rows to grey in place, each padded with white to a multiple of 8 pixels. Throws
// kErrIllegalBand when the rows are too short for that.
void ConvertRGBXto8BITGRAY(PortraitBand& band);

}  // namespace kvcg
