// The two pages that every benchmark works on.
#pragma once

#include "tools/printer/image.h"

namespace kvcg::bench {

enum class Picture { kPhotograph, kDrawing };

// A4 at 360 dpi.
inline constexpr int kPageWidth = 2976;
inline constexpr int kPageHeight = 4209;

// A photograph tiled to the page, or thin lines on white. With 3 channels the pixels are RGB, with
// 4 RGBX, with 1 their green.
tools::Image MakePage(Picture picture, int channels, int width = kPageWidth,
                      int height = kPageHeight);

inline double PixelsOf(const tools::Image& page) { return 1.0 * page.width * page.height; }

}  // namespace kvcg::bench
