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

  // Nothing reaches past the page's end, into its lower frame or beyond, whatever the clip: there
  // the next page of a sheet begins.
  const int64_t rows_on_page = page.length - placed.page_row;
  if (placed.height > rows_on_page) {
    placed.height = Limit(rows_on_page, placed.height);
    extent.bottom = std::min<LONG>(extent.bottom, placed.height);
    extent.top = std::min(extent.top, extent.bottom);
  }
  placed.shown = extent;
  return placed;
}

int64_t PageRowAt(int64_t row, int frame, int gap) { return std::max<int64_t>(row - frame, gap); }

int64_t PageRowAfter(int64_t bottom, int frame, int gap) {
  return bottom > 0 ? PageRowAt(bottom, frame, gap) : 0;
}

}  // namespace kvcg
