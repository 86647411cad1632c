// Which part of a band lands where on the page. All three band processors place bands this way.
#pragma once

#include <cstdint>

#include "kvcg/types.h"

namespace kvcg {

// The page that bands are placed on, in source pixels and rows.
struct PageArea {
  int width = 0;
  int length = 0;
  // The caller's image may carry a frame of this thickness all around, which is not printed.
  POINT frame = {};
  // Rows of paper above the page's picture. The job object moves the bands down by them, so the
  // caller's image begins that far down.
  int gap = 0;
};

// What remains of a band without the frame.
struct BandPlacement {
  POINT origin;      // of the remainder, in the bitmap
  int height;        // its rows, blank ones included
  int64_t page_row;  // of its first row
  RECT extent;       // the part that holds anything, from `origin`; `right` may be below `left`
  // The part of `extent` that the clip shows. Where blank paper gets ink, the rest of the extent
  // goes out too, as blank paper.
  RECT shown = extent;

  bool IsEmpty() const { return extent.left >= extent.right || extent.top >= extent.bottom; }
  // How wide the bitmap's rows must be.
  int64_t reach() const { return IsEmpty() ? 0 : int64_t{origin.x} + extent.right; }
};

// Places a band of `size` whose first row is row `top` - `page.gap` of the caller's image.
BandPlacement PlaceBand(const RECT& clip, int64_t top, POINT size, const PageArea& page);

// The page row of a band's edge at `row`, below the gap and without the frame above the picture.
int64_t PageRowAt(int64_t row, int frame, int gap);
// The page row at which a band ended whose bottom was `bottom`; 0 stands for no band yet.
int64_t PageRowAfter(int64_t bottom, int frame, int gap);

}  // namespace kvcg
