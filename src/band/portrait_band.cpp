// Whole-band conversions of command language 3.
#include "band/portrait_band.h"

#include <algorithm>
#include <cstring>

#include "band/band_errors.h"
#include "imaging/bmp_format.h"
#include "imaging/widener.h"
#include "platform/arithmetic.h"

namespace kvcg {
namespace {

// `spare` bytes follow the last row.
BandBitmap MakeBitmap(std::vector<uint8_t>& buffer, POINT size, const PixelLayout& layout,
                      size_t spare = 0) {
  const size_t pitch = size_t{1} * size.x * layout.size;
  if (!std::in_range<int32_t>(pitch)) throw std::bad_alloc();
  // The bitmap returned points into `buffer`, so the source band must not lie there, and the next
  // resize may end its validity.
  buffer.resize(pitch * size.y + spare);
  return {buffer.data(), pitch, layout};
}

// Copies the pixels of `part`, in turned pixels, of a band of `size` turned a quarter clockwise,
// into rows `pitch` bytes apart from `out`.
void CopyTurned(const BandBitmap& source, int plane, POINT size, const RECT& part, uint8_t* out,
                size_t pitch) {
  const size_t pixel = source.format().pixel_bytes();
  for (int y = part.top; y < part.bottom; ++y, out += pitch) {
    uint8_t* to = out;
    for (int x = part.left; x < part.right; ++x, to += pixel) {
      // Turned column x is source row size.y - 1 - x, and turned row y is source column y. In a
      // band 4 wide and 3 high, turned pixel (0, 0) comes from column 0 of row 2, and (2, 0) from
      // column 0 of row 0.
      std::copy_n(source.At(y, size.y - 1 - x, plane), pixel, to);
    }
  }
}

}  // namespace

void MakePlain(PortraitBand& band, uint32_t& dither_state, std::vector<uint8_t>& buffer) {
  const SourceFormat& format = band.bitmap.format();
  const PixelLayout& layout = format.layout;
  // A row of 16-bit samples reaches into the next one's place until it is narrowed.
  const BandBitmap plain =
      MakeBitmap(buffer, band.size, layout, size_t{1} * band.size.x * layout.size);
  // Rows go from top to bottom: what a row interleaved here in 16 bits spills into the next place
  // is overwritten when that row's turn comes, and the last row spills into the spare. 100 RGB
  // pixels fill 600 bytes where the pitch is 300.
  for (int y = 0; y < band.size.y; ++y) {
    const PlaneRows planes = band.bitmap.Row(0, y);
    uint8_t* row = plain.At(0, y);
    if (format.planar) {
      InterleavePlanes(std::span(planes).first(layout.size), band.size.x, format.sample_bytes, row);
    }
    if (format.sample_bytes > 1) {
      Nch16to8(format.planar ? row : planes[0], row, band.size.x, 1, layout.size, dither_state);
    }
  }
  band.bitmap = plain;
}

void GetPortraitBand(PortraitBand& band, int64_t right_edge, std::vector<uint8_t>& buffer) {
  const PixelLayout& layout = band.bitmap.format().layout;
  const POINT size{band.size.y, band.size.x};
  // Columns run against the old rows, so bottom gives left and top gives right: in a band 100 rows
  // high, a clip from row 10 to row 30 becomes columns 70 to 90.
  const RECT clip{
      size.x - std::clamp(band.clip.bottom, 0, size.x), std::clamp(band.clip.left, 0, size.y),
      size.x - std::clamp(band.clip.top, 0, size.x), std::clamp(band.clip.right, 0, size.y)};
  const BandBitmap turned = MakeBitmap(buffer, size, layout);
  // Pixels outside the clip are not copied and stay white.
  std::ranges::fill(buffer, layout.White(layout.rgb[0]));
  if (clip.left < clip.right && clip.top < clip.bottom) {
    CopyTurned(band.bitmap, 0, band.size, clip, turned.At(clip.left, clip.top), turned.pitch());
  }
  // The initializer is evaluated before the assignment, so it still reads the old position and
  // size. With a right edge of 1000, a band of 100 rows from row 200 starts at column 700.
  band = {turned, size, clip, band.left, right_edge - (band.top + band.size.y)};
}

void TurnSource(const BandBitmap& source, POINT size, const RECT& part, TurnedSource& turned) {
  const SourceFormat& format = source.format();
  const size_t pixel = format.pixel_bytes();
  const size_t pitch = pixel * (part.right - part.left);
  const size_t plane_size = pitch * (part.bottom - part.top);
  turned.bytes.resize(plane_size * format.planes());
  for (int plane = 0; plane < format.planes(); ++plane) {
    turned.planes[plane] = turned.bytes.data() + plane * plane_size;
    CopyTurned(source, plane, size, part, turned.planes[plane], pitch);
  }
  // The record of planar data points at `turned.planes`, so it is good only while `turned` itself
  // stays in place.
  turned.record = {static_cast<uint32_t>(pitch), format.planar ? nullptr : turned.planes[0],
                   format.planar ? turned.planes.data() : nullptr};
}

void ConvertToCompositBK(const PortraitBand& band) {
  const PixelLayout& layout = band.bitmap.format().layout;
  const auto [red, green, blue] = layout.rgb;
  for (int y = 0; y < band.size.y; ++y) {
    uint8_t* pixel = band.bitmap.At(0, y);
    for (int x = 0; x < band.size.x; ++x, pixel += layout.size) {
      pixel[red] = pixel[green] = pixel[blue] = GrayOf(pixel[red], pixel[green], pixel[blue]);
    }
  }
}

void Convert8BITGRAYtoCompositBK(PortraitBand& band, std::vector<uint8_t>& buffer) {
  const BandBitmap wide = MakeBitmap(buffer, band.size, LayoutOf(kPixelRgbx));
  for (int y = 0; y < band.size.y; ++y) WidenGray(band.bitmap.At(0, y), wide.At(0, y), band.size.x);
  band.bitmap = wide;
}

void ConvertCMYKto8BITGRAY(PortraitBand& band, std::vector<uint8_t>& buffer) {
  // Each row is greyed where it was copied, and keeps its room for four bytes a pixel.
  const BandBitmap inks = MakeBitmap(buffer, band.size, LayoutOf(kPixelCmyk), 1);
  CCMYKto8BITGRAY gray;
  for (int y = 0; y < band.size.y; ++y) {
    std::copy_n(band.bitmap.At(0, y), inks.pitch(), inks.At(0, y));
    gray.Convert(inks.At(0, y), band.size.x);
  }
  // The pitch stays that of the inks: 100 grey pixels take the first 100 bytes of a 400-byte row.
  band.bitmap = BandBitmap(inks.At(0, 0), inks.pitch(), LayoutOf(kPixelGray));
}

void ConvertRGBXto8BITGRAY(PortraitBand& band) {
  const BandBitmap gray(band.bitmap.At(0, 0), RoundUp<size_t>(band.size.x, 8),
                        LayoutOf(kPixelGray));
  // A one-pixel row needs 8 bytes once padded, so a pitch of 4 is refused.
  if (gray.pitch() > band.bitmap.pitch()) throw kErrIllegalBand;
  // Grey rows are no longer than the old ones, so packing from the top down does not overwrite a
  // row still to be read. A row's old and new places may overlap, hence memmove.
  for (int y = 0; y < band.size.y; ++y) {
    CRGBXto8BITGRAY().Convert(band.bitmap.At(0, y), band.size.x);
    if (y > 0) std::memmove(gray.At(0, y), band.bitmap.At(0, y), band.size.x);
    std::fill(gray.At(band.size.x, y), gray.At(0, y + 1), 255);
  }
  band.bitmap = gray;
}

}  // namespace kvcg
