// The band that closes a banner sheet in page-gap mode.
#include "core/closing_mark.h"

#include <algorithm>

namespace kvcg {
namespace {

// Builds a white band of eight lines with a dot at the start of its first line, ready to be sent
// like any other band. The pixel layout decides the buffer's size, its white value and the samples
// that make the dot. The bitmap points into the object's own buffers, so they must live as long as
// it is used.
constexpr int kLines = 8;
constexpr int kDoubleWidthFrom = 600;  // dpi

PixelLayout MarkLayout(int format) {
  if (format == kPixelInks + 1 || format == kPixelInks + 2) return LayoutOf(kPixelCmyk);
  // The fallback layout is looked up and dereferenced even when the first lookup succeeds, so it
  // must exist.
  return FindPixelLayout(format).value_or(*FindPixelLayout(kPixelInks + kMaxComponents));
}

// The samples that differ from paper: `components` of each of `pixels` pixels.
struct Dot {
  std::vector<int> components;
  int pixels;
};

// Yellow, the ink that shows least, wherever the job has it.
Dot DotOf(const ClosingMark::Format& format, const PixelLayout& layout) {
  const int pixels = format.resolution >= kDoubleWidthFrom ? 2 : 1;
  const auto [red, green, blue] = layout.rgb;
  if (layout.format == kPixelGray) return {{0}, 1};
  if (!format.monochrome || format.src_format == kPixelCmyk) return {{blue}, pixels};
  if (format.planar) return {{red}, format.wide_samples ? 1 : pixels};
  return layout.subtractive ? Dot{{blue}, pixels} : Dot{{red, green}, 1};
}

}  // namespace

ClosingMark::ClosingMark(const Format& format, int print_width, int frame)
    : clip{frame, 0, frame + print_width, kLines},
      band{0, frame, print_width + 2 * frame, frame + kLines} {
  const PixelLayout layout = MarkLayout(format.src_format);
  const size_t sample_bytes = format.wide_samples ? 2 : 1;
  // band.left is 0, so band.right is the full width: a print width of 100 with a frame of 2 gives
  // 104 samples, or 208 bytes when they are wide.
  const size_t plane_line_bytes = band.right * sample_bytes;
  m_pixels.resize(plane_line_bytes * kLines * layout.size);
  os_dep.ImageFrameSize = frame;
  bitmap.Bits = m_pixels.data();

  if (format.planar) {
    bitmap.WidthBytes = plane_line_bytes;
    bitmap.PlaneBits = m_planes.data();
    for (int c = 0; c < layout.size; ++c) {
      m_planes[c] = &m_pixels[c * plane_line_bytes * kLines];
      std::fill_n(m_planes[c], plane_line_bytes * kLines, layout.White(c));
    }
  } else {
    bitmap.WidthBytes = plane_line_bytes * layout.size;
    FillWhite(m_pixels, layout, sample_bytes);
  }

  const Dot dot = DotOf(format, layout);
  // The cap keeps a two-pixel dot inside the line when the band is narrower than that.
  for (int x = frame; x < std::min(frame + dot.pixels, band.right); ++x) {
    for (const int c : dot.components) {
      uint8_t* sample = format.planar ? m_planes[c] + x * sample_bytes
                                      : &m_pixels[(size_t{1} * x * layout.size + c) * sample_bytes];
      std::fill_n(sample, sample_bytes, 0xFF - layout.White(c));
    }
  }
}

}  // namespace kvcg
