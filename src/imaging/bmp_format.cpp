// The line and block converters.
#include "imaging/bmp_format.h"

#include <algorithm>
#include <cstring>

namespace kvcg {
namespace {

// It leaves 1 when divided by 4, which with the odd increment in Nch16to8 takes the 32-bit state
// through all 2^32 values before it repeats.
constexpr uint32_t kDitherMultiplier = 48828125;

template <int kSampleBytes>
void Interleave(std::span<const uint8_t* const> planes, size_t pixels, uint8_t* line) {
  const size_t pixel_bytes = planes.size() * kSampleBytes;
  // Each plane fills its own slot in every pixel, then `line` moves on to the next slot. With
  // three 8-bit planes, pixel 2 of the second plane lands at 1 + 2 * 3 = 7.
  for (const uint8_t* plane : planes) {
    for (size_t x = 0; x < pixels; ++x) {
      std::memcpy(line + x * pixel_bytes, plane + x * kSampleBytes, kSampleBytes);
    }
    line += kSampleBytes;
  }
}

// The weights add up to 1 << 14, so white stays white.
constexpr uint8_t Luma(const uint8_t* rgb) {
  // Adding 8192, half of 1 << 14, rounds to nearest: pure red gives (4899 * 255 + 8192) >> 14 =
  // 76.
  return static_cast<uint8_t>((4899 * rgb[0] + 9617 * rgb[1] + 1868 * rgb[2] + 8192) >> 14);
}

}  // namespace

void Nch16to8(const void* src, uint8_t* dst, size_t width, size_t lines, int channels,
              uint32_t& seed) {
  const auto* in = static_cast<const uint8_t*>(src);
  uint32_t state = seed;
  for (size_t pixel = 0; pixel < width * lines; ++pixel) {
    // The top byte is used because the low bits of such a generator repeat after few steps.
    const unsigned dither = state >> 24;
    for (int c = 0; c < channels; ++c, in += sizeof(uint16_t)) {
      uint16_t sample;
      // Two bytes are read before one is written, so in place the output never overtakes the
      // input. Subtracting sample >> 8 turns v * 257 into v * 256: 0x8080 gives 0x80 whatever the
      // dither, and 0xFFFF reaches at most 0xFFFF before the shift, so the byte cannot overflow.
      std::memcpy(&sample, in, sizeof sample);
      *dst++ = static_cast<uint8_t>((sample - (sample >> 8) + dither) >> 8);
    }
    state = state * kDitherMultiplier + 1;
  }
  // The next line goes on with the sequence, so the dither does not start over on each line.
  seed = state;
}

void InterleavePlanes(std::span<const uint8_t* const> planes, size_t pixels, int sample_bytes,
                      uint8_t* line) {
  (sample_bytes == 1 ? Interleave<1> : Interleave<2>)(planes, pixels, line);
}

void CBMPFormat::SetFormat(bool b16BitColorMode, bool bPlanarFormat) {
  m_b16BitColorMode = b16BitColorMode;
  m_bPlanarFormat = bPlanarFormat;
}

void CBMPFormat::Convert(uint8_t* line, size_t pixels, uint8_t* x_line) {
  // Narrowing comes first because Rearrange works on 8-bit samples.
  if (m_b16BitColorMode) Nch16to8(line, line, pixels, 1, m_nCh, m_seed);
  Rearrange(line, pixels, x_line);
}

void CBMPFormat::ConvertCopy(const uint8_t* const* source, uint8_t* line, size_t pixels,
                             uint8_t* x_line) {
  const int sample_bytes = m_b16BitColorMode ? 2 : 1;
  if (m_bPlanarFormat) {
    InterleavePlanes({source, static_cast<size_t>(m_nCh)}, pixels, sample_bytes, line);
  } else {
    std::copy_n(*source, pixels * m_nCh * sample_bytes, line);
  }
  Convert(line, pixels, x_line);
}

void CBMPFormat::Convert(const uint8_t*, size_t, size_t, size_t, uint8_t*, size_t) {}

void CBMPFormat::Rearrange(uint8_t*, size_t, uint8_t*) const {}

template <PixelFormat kFrom, PixelFormat kTo>
void ReorderConverter<kFrom, kTo>::Rearrange(uint8_t* line, size_t pixels, uint8_t*) const {
  constexpr PixelLayout kIn = LayoutOf(kFrom);
  constexpr PixelLayout kOut = LayoutOf(kTo);
  // Pixels that grow are moved from the end, so that none is overwritten before it is read.
  constexpr bool kGrows = kOut.size > kIn.size;
  for (size_t i = 0; i < pixels; ++i) {
    // For two pixels from BGR to RGBX, pixel 1 moves from bytes 3-5 to 4-7 first. Starting with
    // pixel 0 would overwrite byte 3 while it is still needed.
    const size_t x = kGrows ? pixels - 1 - i : i;
    uint8_t in[kIn.size];
    // Source and target overlap, so the pixel is copied out first; swapping BGR directly would
    // lose one end.
    std::memcpy(in, line + x * kIn.size, sizeof in);
    uint8_t* out = line + x * kOut.size;
    for (int c = 0; c < 3; ++c) out[kOut.rgb[c]] = in[kIn.rgb[c]];
    if constexpr (kOut.spare.has_value()) {
      out[*kOut.spare] = kIn.spare.has_value() ? in[kIn.spare.value_or(0)] : 0;
    }
  }
}

template <PixelFormat kFrom>
void GrayConverter<kFrom>::Rearrange(uint8_t* line, size_t pixels, uint8_t* x_line) const {
  constexpr PixelLayout kIn = LayoutOf(kFrom);
  if constexpr (kIn.spare.has_value()) {
    // The X bytes must be saved before the next loop writes grey over the line.
    for (size_t x = 0; x_line && x < pixels; ++x) x_line[x] = line[x * kIn.size + *kIn.spare];
  }
  for (size_t x = 0; x < pixels; ++x) {
    const uint8_t* in = line + x * kIn.size;
    if constexpr (kFrom == kPixelCmyk) {
      line[x] = GrayOfInks(in);
    } else {
      line[x] = GrayOf(in[kIn.rgb[0]], in[kIn.rgb[1]], in[kIn.rgb[2]]);
    }
  }
  // An empty line has no byte to spare. The grey is a brightness, so paper is 255 in every format.
  if (pixels > 0) line[pixels] = 255;
}

template <Rhv2Pixel kTo>
void Rhv2Converter<kTo>::Convert(const uint8_t* src, size_t width, size_t src_pitch, size_t lines,
                                 uint8_t* dst, size_t dst_width) {
  constexpr int kColors = kTo == Rhv2Pixel::kKx ? 1 : 3;
  constexpr uint8_t kWhite[] = {255, 255, 255, 0};
  for (size_t y = 0; y < lines; ++y) {
    // A `dst_width` below `width` crops nothing: `dst` needs room for the larger of the two on
    // every line.
    for (size_t x = 0; x < std::max(width, dst_width); ++x) {
      const uint8_t* in = x < width ? src + y * src_pitch + x * 4 : kWhite;
      // Both calls return the end of what they wrote, so rows follow each other without a gap.
      dst = kTo == Rhv2Pixel::kRgbx ? std::copy_n(in, kColors, dst)
                                    : std::fill_n(dst, kColors, Luma(in));
      *dst++ = m_clear_x ? 0 : in[3];
    }
  }
}

// The member templates are defined in this file, so a new alias in the header needs its
// instantiation here to link.
template class ReorderConverter<kPixelBgr, kPixelRgb>;
template class ReorderConverter<kPixelRgbx, kPixelXrgb>;
template class ReorderConverter<kPixelBgrx, kPixelXrgb>;
template class ReorderConverter<kPixelRgbx, kPixelRgb>;
template class ReorderConverter<kPixelBgr, kPixelRgbx>;
template class ReorderConverter<kPixelXrgb, kPixelRgbx>;
template class ReorderConverter<kPixelBgrx, kPixelRgbx>;
template class GrayConverter<kPixelRgb>;
template class GrayConverter<kPixelBgr>;
template class GrayConverter<kPixelXrgb>;
template class GrayConverter<kPixelRgbx>;
template class GrayConverter<kPixelBgrx>;
template class GrayConverter<kPixelCmyk>;
template class Rhv2Converter<Rhv2Pixel::kRgbx>;
template class Rhv2Converter<Rhv2Pixel::kGrayRgbx>;
template class Rhv2Converter<Rhv2Pixel::kKx>;

}  // namespace kvcg
