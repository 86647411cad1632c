// Puts the pages of language 3 and of the raster language together again.
#pragma once

#include <vector>

#include "tools/printer/image.h"
#include "tools/printer/stream.h"

namespace kvcg::tools {

// A piece of a page: an image object of language 3, or one line of the raster language.
struct ImageObject {
  size_t offset;  // of the command that announced it
  int64_t x;
  int64_t y;
  Image image;  // the rows that are printed
};

enum class PageEnd {
  kEjected,
  kKept,  // the sheet stays in the printer
  kAborted,
  kSkipped,  // opened, left blank and never ended
};

struct Page {
  int64_t width = 0;   // of the print area
  int64_t height = 0;  // 0 for a banner sheet, whose length is open
  PageEnd end = PageEnd::kSkipped;
  std::vector<ImageObject> objects;
};

// These throw MalformedStream for commands out of order and for image data that does not decode.
std::vector<Page> ReadPages(const Stream& stream);
// For a piece of language 3 that has no page around it.
std::vector<ImageObject> ReadImageObjects(const Stream& stream);

// The print area with the objects on it, grown to hold any that reach beyond it. Blank paper is
// white, or no ink when the pixels have four channels.
Image Render(const Page& page);

}  // namespace kvcg::tools
