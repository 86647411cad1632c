// A picture in any layout of pixels that a caller may hand to BandOut.
#pragma once

#include <kvcg/core.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/printer/image.h"

namespace kvcg::test {

// Source formats of PRTSTRUCT3: the layout, plus these for planes and for 16-bit samples.
inline constexpr int kPlanar = 1000;
inline constexpr int kWide = 128;

// The components of each layout in memory order: R, G, B, X, or C, M, Y, K, or grey.
inline const std::map<int, std::string> kComponents = {
    {0, "L"}, {1, "RGB"}, {2, "BGR"}, {3, "XRGB"}, {4, "CMYK"}, {7, "RGBX"}, {8, "BGRX"},
};

inline int LayoutOf(int src_format) { return src_format % kPlanar % kWide; }
inline bool IsInks(int src_format) { return LayoutOf(src_format) == 4; }

inline uint8_t GrayOf(const uint8_t* rgb) {
  return (30 * rgb[0] + 59 * rgb[1] + 11 * rgb[2]) / 100;
}

// One pixel in a layout. Inks leave exactly the light of the pixel: a grey is black ink alone,
// since (255 - K) of 255 is let through, and a colour is its three inks without black.
inline std::vector<uint8_t> Components(const uint8_t* rgb, int layout, int x) {
  const bool neutral = rgb[0] == rgb[1] && rgb[1] == rgb[2];
  std::vector<uint8_t> pixel;
  for (const char name : kComponents.at(layout)) {
    const size_t color = std::string_view("RGB").find(name);
    const size_t ink = std::string_view("CMY").find(name);
    if (name == 'L') pixel.push_back(GrayOf(rgb));
    if (name == 'X') pixel.push_back(0x5A ^ x);  // nobody reads it
    if (color != std::string_view::npos) pixel.push_back(rgb[color]);
    if (ink != std::string_view::npos) pixel.push_back(neutral ? 0 : 255 - rgb[ink]);
    if (name == 'K') pixel.push_back(neutral ? 255 - rgb[0] : 0);
  }
  return pixel;
}

// The rows of an RGB picture in one source format, for BandOut.
struct Band {
  // `padding` bytes of rubbish follow each line of each plane, as a caller's wider buffer has them.
  Band(const tools::Image& picture, int src_format, int top, int lines, int padding = 0) {
    const int layout = LayoutOf(src_format);
    const bool planar = src_format >= kPlanar;
    const int samples = src_format % kPlanar >= kWide ? 2 : 1;
    const size_t components = kComponents.at(layout).size();
    planes.resize(planar ? components : 1);
    for (int y = top; y < top + lines; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        const std::vector<uint8_t> pixel = Components(&picture.Row(y)[3 * x], layout, x);
        for (size_t c = 0; c < pixel.size(); ++c) {
          // A 16-bit sample of v * 257 narrows back to v whatever the dither.
          planes[planar ? c : 0].insert(planes[planar ? c : 0].end(), samples, pixel[c]);
        }
      }
      for (auto& plane : planes) plane.insert(plane.end(), padding, uint8_t(0xA5 ^ y));
    }
    for (auto& plane : planes) rows.push_back(plane.data());
    bitmap = {static_cast<uint32_t>(planes[0].size() / lines), planar ? nullptr : rows[0],
              planar ? rows.data() : nullptr};
  }

  std::vector<std::vector<uint8_t>> planes;
  std::vector<uint8_t*> rows;
  BANDBMP bitmap;
};

}  // namespace kvcg::test
