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
  int64_t left = 0;  // its first column on the page; only a rotated band has one
};

// Interleaves and narrows to 8 bits.
void MakePlain(PortraitBand& band, uint32_t& dither_state, std::vector<uint8_t>& buffer);

// A quarter turn clockwise. What were the band's rows on the page become its columns.
void GetPortraitBand(PortraitBand& band, std::vector<uint8_t>& buffer);

// Gives red, green and blue the pixel's grey, in place.
void ConvertToCompositBK(const PortraitBand& band);

// Widens grey to four-byte pixels.
void Convert8BITGRAYtoCompositBK(PortraitBand& band, std::vector<uint8_t>& buffer);

// Packs RGBX rows to grey in place, each padded with white to a multiple of 8 pixels. Throws
// kErrIllegalBand when the rows are too short for that.
void ConvertRGBXto8BITGRAY(PortraitBand& band);

}  // namespace kvcg
