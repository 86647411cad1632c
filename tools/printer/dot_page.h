// Puts the dots of language 2 back in their places.
#pragma once

#include <vector>

#include "kvcg/types.h"
#include "tools/printer/image.h"
#include "tools/printer/stream.h"

namespace kvcg::tools {

// The dots of one "ESC i". Its lines are neighbouring rasters, as when the printer does the
// weaving.
struct DotBlock {
  int color = 0;  // the printer's code for the ink
  int bits = 0;   // of a dot: 1 or 2
  int64_t x = 0;
  int64_t y = 0;
  int line_bytes = 0;
  int lines = 0;
  std::vector<uint8_t> packed;

  int width() const { return line_bytes * 8 / bits; }
  // 0 for no dot, else its size.
  int Dot(int column, int line) const;
};

// Places count from the top left corner of the print area.
struct DotPage {
  POINT resolution{};  // 0 where the stream names none
  int64_t width = 0;   // as far as the blocks reach
  int64_t height = 0;
  std::vector<DotBlock> blocks;
  POINT print_area{};  // 0 where the stream names no paper or page format
};

// One page for each form feed of language 2, and one for dots after the last. Throws
// MalformedStream.
std::vector<DotPage> ReadDotPages(const Stream& stream);

// One ink of the page, a byte for each dot.
Image DotPlane(const DotPage& page, int color);

// The print area in RGB, as ink on white paper, grown to hold any dots beyond it. Where the two
// resolutions differ, the finer is averaged down so that pixels are square.
Image Render(const DotPage& page);

}  // namespace kvcg::tools
