// The pixel formats in which raster lines arrive. The letters give the order of the bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/bytes.h"

namespace kvcg {

// The codes of `src_format`. The records hold them as plain integers, so any value may turn up.
enum PixelFormat : int {
  kPixelGray = 0,
  kPixelRgb = 1,
  kPixelBgr = 2,
  kPixelXrgb = 3,
  kPixelCmyk = 4,
  kPixelRgbx = 7,
  kPixelBgrx = 8,
  kPixelTenInksAlias = 10,  // another code for kPixelInks + 10
  kPixelInks = 100,         // plus the number of inks: one ink amount per component
};

inline constexpr int kMaxComponents = 12;

// One pixel of 8-bit samples.
struct PixelLayout {
  int format;
  int size;
  bool subtractive;              // the components are amounts of ink, so paper is 0
  std::array<uint8_t, 3> rgb;    // where red, green and blue lie; for inks, the first three
  std::optional<uint8_t> spare;  // where X lies

  // The value of component `c` on blank paper.
  constexpr uint8_t White(int c) const { return subtractive || spare == c ? 0 : 255; }
};

// clang-format off
inline constexpr PixelLayout kPixelLayouts[] = {
    {kPixelGray, 1, false, {0, 0, 0}, {}},
    {kPixelRgb,  3, false, {0, 1, 2}, {}},
    {kPixelBgr,  3, false, {2, 1, 0}, {}},
    {kPixelXrgb, 4, false, {1, 2, 3}, 0},
    {kPixelCmyk, 4, true,  {0, 1, 2}, {}},
    {kPixelRgbx, 4, false, {0, 1, 2}, 3},
    {kPixelBgrx, 4, false, {2, 1, 0}, 3},
    {kPixelInks + 1, 1, true, {0, 0, 0}, {}},
};
// clang-format on

// Nothing for a code that names no format.
constexpr std::optional<PixelLayout> FindPixelLayout(int format) {
  if (format == kPixelTenInksAlias) format = kPixelInks + 10;
  for (const PixelLayout& layout : kPixelLayouts) {
    if (layout.format == format) return layout;
  }
  if (format < kPixelInks + 4 || format > kPixelInks + kMaxComponents) return std::nullopt;
  return PixelLayout{format, format - kPixelInks, true, {0, 1, 2}, {}};
}

constexpr PixelLayout LayoutOf(PixelFormat format) { return FindPixelLayout(format).value(); }

// Fills `pixels` with blank paper, in interleaved samples of `sample_bytes` each.
constexpr void FillWhite(MutableBytes pixels, const PixelLayout& layout, int sample_bytes = 1) {
  for (size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = layout.White(static_cast<int>(i / sample_bytes % layout.size));
  }
}

// The grey of composite black and of monochrome jobs. Black and white map to themselves.
constexpr uint8_t GrayOf(unsigned red, unsigned green, unsigned blue) {
  return static_cast<uint8_t>((30 * red + 59 * green + 11 * blue) / 100);
}

// How much light an ink amount and black together leave of one colour, rounded to the nearest:
// each takes its share of what the other lets through.
constexpr uint8_t LightLeft(unsigned ink, unsigned black) {
  return static_cast<uint8_t>(((255 - ink) * (255 - black) + 127) / 255);
}

// The brightness of a CMYK pixel, on the scale of GrayOf: paper is 255, and full black 0 whatever
// the other inks.
constexpr uint8_t GrayOfInks(const uint8_t* cmyk) {
  return GrayOf(LightLeft(cmyk[0], cmyk[3]), LightLeft(cmyk[1], cmyk[3]),
                LightLeft(cmyk[2], cmyk[3]));
}

}  // namespace kvcg
