// Checking, testing and turning band bitmaps.
#include "band/band_bitmap.h"

#include <algorithm>
#include <utility>

#include "platform/arithmetic.h"

namespace kvcg {
namespace {

// Reflects the stretch from `begin` to `end` within `length`.
void Reflect(LONG& begin, LONG& end, int64_t length) {
  // The exchange stores the new end, worked out from the old begin, and hands back the old end for
  // the new begin. With a length of 100, the stretch 10 to 30 becomes 70 to 90.
  begin = Saturate<LONG>(length - std::exchange(end, Saturate<LONG>(length - begin)));
}

}  // namespace

std::optional<BandBitmap> BandBitmap::Of(const tagBANDBMP* record, const SourceFormat& format,
                                         int64_t width) {
  if (!record || !std::in_range<int32_t>(record->WidthBytes)) return std::nullopt;
  // The product is 64 bits wide, so a huge width cannot wrap and pass.
  if (record->WidthBytes < width * format.pixel_bytes()) return std::nullopt;
  // A format that is not planar has its single pointer treated as an array of one, so both forms
  // share the null check and the copy.
  uint8_t* const* planes = format.planar ? record->PlaneBits : &record->Bits;
  if (!planes || std::count(planes, planes + format.planes(), nullptr) > 0) return std::nullopt;

  BandBitmap bitmap;
  std::copy_n(planes, format.planes(), bitmap.m_planes.begin());
  bitmap.m_pitch = record->WidthBytes;
  bitmap.m_format = format;
  return bitmap;
}

PlaneRows BandBitmap::Row(size_t x, size_t y) const {
  PlaneRows rows{};
  for (int plane = 0; plane < m_format.planes(); ++plane) rows[plane] = At(x, y, plane);
  return rows;
}

// An empty range counts as blank, and the spare channel may hold anything.
bool BandBitmap::IsBlank(int y, int left, int right) const {
  const PixelLayout& layout = m_format.layout;
  const size_t step = m_format.pixel_bytes();
  const size_t last_byte = m_format.sample_bytes - 1;
  for (int c = 0; c < layout.size; ++c) {
    if (layout.spare == c) continue;
    const uint8_t white = layout.White(c);
    const uint8_t* samples = m_format.planar ? At(0, y, c) : At(0, y) + c * m_format.sample_bytes;
    for (int x = left; x < right; ++x) {
      // First and last byte are both compared, which covers two-byte samples; for one-byte samples
      // they are the same byte.
      if (samples[x * step] != white || samples[x * step + last_byte] != white) return false;
    }
  }
  return true;
}

void BandBitmap::Mirror(POINT size, RECT& clip) const {
  for (int plane = 0; plane < m_format.planes(); ++plane) {
    for (int y = 0; y < size.y && size.x > 1; ++y) {
      // Stops at the middle: of 5 pixels, 0 swaps with 4 and 1 with 3, while 2 stays.
      for (int x = 0; x < size.x / 2; ++x) {
        std::swap_ranges(At(x, y, plane), At(x + 1, y, plane), At(size.x - 1 - x, y, plane));
      }
    }
  }
  Reflect(clip.left, clip.right, size.x);
}

void BandBitmap::FlipVertically(POINT size, RECT& clip) const {
  for (int plane = 0; plane < m_format.planes(); ++plane) {
    for (int y = 0; y < size.y / 2; ++y) {
      // Swaps size.x pixels, leaving any padding up to the pitch alone.
      std::swap_ranges(At(0, y, plane), At(size.x, y, plane), At(0, size.y - 1 - y, plane));
    }
  }
  Reflect(clip.top, clip.bottom, size.y);
}

std::optional<POINT> BandSize(const RECT& band) {
  // Widened first, since the difference of two LONGs can overflow. An empty band gives a zero
  // size, a reversed one nothing.
  const int64_t width = int64_t{band.right} - band.left;
  const int64_t height = int64_t{band.bottom} - band.top;
  if (std::min(width, height) < 0 || !std::in_range<LONG>(std::max(width, height))) {
    return std::nullopt;
  }
  return POINT{static_cast<LONG>(width), static_cast<LONG>(height)};
}

void MirrorBand(const tagBANDBMP* record, const SourceFormat& format, const RECT& band,
                RECT& clip) {
  const auto size = BandSize(band);
  const auto bitmap = size ? BandBitmap::Of(record, format, size->x) : std::nullopt;
  // When either check fails, pixels and clip both stay as they were, so they still agree.
  if (bitmap) bitmap->Mirror(*size, clip);
}

}  // namespace kvcg
