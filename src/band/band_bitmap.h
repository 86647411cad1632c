// A caller's band bitmap, addressed by its own pixel size and pitch.
#pragma once

#include <array>
#include <optional>

#include "imaging/pixel_format.h"
#include "kvcg/core.h"

namespace kvcg {

// How a job's pixels lie in its bands.
struct SourceFormat {
  PixelLayout layout;
  int sample_bytes = 1;
  bool planar = false;

  int planes() const { return planar ? layout.size : 1; }
  // Within one plane.
  int pixel_bytes() const { return sample_bytes * (planar ? 1 : layout.size); }
  bool IsPlain() const { return sample_bytes == 1 && !planar; }
};

// The start of one row in each plane. Interleaved pixels have a single plane.
using PlaneRows = std::array<uint8_t*, kMaxComponents>;

// A view: the pixels are neither owned nor protected by its being const.
class BandBitmap {
 public:
  BandBitmap() = default;
  BandBitmap(uint8_t* pixels, size_t pitch, const PixelLayout& layout)
      : m_planes{pixels}, m_pitch(pitch), m_format{layout} {}

  // Nothing when the record or its rows are missing, or the rows hold fewer than `width` pixels.
  static std::optional<BandBitmap> Of(const tagBANDBMP* record, const SourceFormat& format,
                                      int64_t width);

  const SourceFormat& format() const { return m_format; }
  size_t pitch() const { return m_pitch; }

  uint8_t* At(size_t x, size_t y, int plane = 0) const {
    return m_planes[plane] + y * m_pitch + x * m_format.pixel_bytes();
  }
  PlaneRows Row(size_t x, size_t y) const;

  // Whether pixels `left` up to `right` of a row are paper. X bytes do not count.
  bool IsBlank(int y, int left, int right) const;

  // These turn the first `size.x` pixels of `size.y` rows around, and `clip` with them.
  void Mirror(POINT size, RECT& clip) const;
  void FlipVertically(POINT size, RECT& clip) const;

 private:
  PlaneRows m_planes{};
  size_t m_pitch = 0;
  SourceFormat m_format{};
};

// The width and height of a band; nothing when either is negative or beyond 32 bits.
std::optional<POINT> BandSize(const RECT& band);

// Mirrors a band for GetFlipHBand. One that BandOut is going to refuse is left alone.
void MirrorBand(const tagBANDBMP* record, const SourceFormat& format, const RECT& band, RECT& clip);

}  // namespace kvcg
