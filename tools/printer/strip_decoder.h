// Turns the data of one language-3 image object back into pixels, as the printer does.
#pragma once

#include <stdexcept>

#include "platform/bytes.h"
#include "tools/printer/image.h"

namespace kvcg::tools {

// The data breaks a rule of its format.
struct BadStrip : std::runtime_error {
  using runtime_error::runtime_error;
};

enum class StripCoding { kJpeg8, kJpeg12, kRhv2 };

struct Strip : Image {
  StripCoding coding = StripCoding::kRhv2;
};

// `data` is the payloads of all the object's "dsnd" commands, joined, and `width` its "mkim" W.
// Pixel (0, 0) of the result lies at "mkim" X and J, and the printer shows rows Y to Y + H - 1.
// The coding is told from the first bytes; no data gives no rows. Throws BadStrip.
// Unless `keep_pixels`, the result has its size and channels but no pixels, and RHV2 data is only
// decoded a line at a time, so that a piece of any height is checked in the memory of two lines.
Strip DecodeStrip(Bytes data, int width, bool keep_pixels = true);

// One JPEG stream. Columns beyond `width`, such as the white extension, are dropped.
Strip DecodeJpegStrip(Bytes data, int width);

// Any number of RHV2 objects, one below the other.
Strip DecodeRhv2Strip(Bytes data, int width, bool keep_pixels = true);

}  // namespace kvcg::tools
