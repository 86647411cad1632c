// Clips a band to its bitmap, the frame and the page.
#include "band/band_placement.h"

#include <algorithm>

namespace kvcg {
namespace {

LONG Limit(int64_t value, int64_t most) {
  return static_cast<LONG>(std::max<int64_t>(std::min(value, most), 0));
}

}  // namespace

BandPlacement PlaceBand(const RECT& clip, int64_t top, POINT size, const PageArea& page) {
  const int64_t frame_x = std::max(page.frame.x, 0);
  const int64_t right = clip.right >= size.x ? size.x - 2 * frame_x : clip.right - frame_x;

  const LONG above_page = Limit(page.frame.y - top, size.y);
  BandPlacement placed;
  placed.origin = {static_cast<LONG>(frame_x), above_page};
  placed.height = size.y - above_page;
  placed.page_row = top + above_page - page.frame.y;

  // Only a frame is cut at the page's end. Without one, the printer sees all that the caller sent.
  const int64_t rows_on_page = page.length - placed.page_row;
  const bool reaches_frame = page.frame.y > 0 && placed.height > rows_on_page;
  if (reaches_frame) placed.height = Limit(int64_t{clip.bottom} - above_page, rows_on_page);

  placed.extent = {Limit(clip.left - frame_x, size.x),
                   Limit(int64_t{clip.top} - above_page, placed.height), Limit(right, page.width),
                   Limit(int64_t{clip.bottom} - above_page, placed.height)};
  return placed;
}

int64_t PageRowAfter(int64_t bottom, int frame) {
  return bottom > 0 ? std::max<int64_t>(bottom - frame, 0) : 0;
}

}  // namespace kvcg
