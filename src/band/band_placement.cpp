// Clips a band to its bitmap, the frame and the page.
#include "band/band_placement.h"

#include <algorithm>

namespace kvcg {
namespace {

LONG Limit(int64_t value, int64_t most) {
  return static_cast<LONG>(std::max<int64_t>(std::min(value, most), 0));
}

// The clip without the frame, counted from `origin`, where the frame ends in the bitmap.
RECT GetSkipFrameRect(const RECT& clip, POINT size, POINT origin) {
  const int64_t side = origin.x;
  const int64_t right = clip.right >= size.x ? size.x - 2 * side : clip.right - side;
  const int64_t height = size.y - origin.y;
  return {Limit(clip.left - side, size.x), Limit(int64_t{clip.top} - origin.y, height),
          Limit(right, size.x), Limit(int64_t{clip.bottom} - origin.y, height)};
}

}  // namespace

BandPlacement PlaceBand(const RECT& clip, int64_t top, POINT size, const PageArea& page) {
  // The frame belongs to the caller's image, wherever the page puts that.
  const int64_t image_row = top - page.gap;
  const POINT origin{std::max(page.frame.x, 0), Limit(page.frame.y - image_row, size.y)};
  BandPlacement placed{origin, size.y - origin.y, top + origin.y - page.frame.y,
                       GetSkipFrameRect(clip, size, origin)};
  RECT& extent = placed.extent;
  extent.right = Limit(extent.right, page.width);
  if (origin.x > 0) extent.left = Limit(extent.left, page.width);

  // A band that reaches the lower frame ends with its clip. The page's first band keeps its blank
  // rows, unless its clip reaches that far too. Without a frame, nothing is cut at the page's end.
  const int64_t rows_on_page = page.length - placed.page_row;
  if (page.frame.y > 0 && (image_row == 0 ? extent.bottom : placed.height) > rows_on_page) {
    placed.height = extent.bottom = Limit(extent.bottom, rows_on_page);
    extent.top = std::min(extent.top, extent.bottom);
  }
  return placed;
}

int64_t PageRowAt(int64_t row, int frame, int gap) { return std::max<int64_t>(row - frame, gap); }

int64_t PageRowAfter(int64_t bottom, int frame, int gap) {
  return bottom > 0 ? PageRowAt(bottom, frame, gap) : 0;
}

}  // namespace kvcg
