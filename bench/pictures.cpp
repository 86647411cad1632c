/*
 * Builds a benchmark page by repeating an RGB tile over the requested size and converting its
 * pixels to the requested channels. The tile is either read from a PNG file or drawn from a fixed
 * random seed, so the same arguments give the same page. A file that can't be read ends in an
 * exception.
 */
#include "bench/pictures.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <random>
#include <stdexcept>
#include <string>

namespace kvcg::bench {
namespace {

using tools::Image;

// From Debian's libjxl-testdata. It is stored without loss, so it has no JPEG blocks of its own.
constexpr char kPhotographFile[] = "/usr/share/libjxl-testdata/jxl/flower/flower.png";

// The first call reads the header, which gives the size to allocate, and the second converts to
// the format set in between. If either fails, control falls through to the throw, where libpng has
// left its reason in `message`.
Image LoadPhotograph() {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, kPhotographFile)) {
    png.format = PNG_FORMAT_RGB;
    Image image = Image::Filled(png.width, png.height, 3, 0);
    if (png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) return image;
  }
  throw std::runtime_error(std::string(kPhotographFile) + ": " + png.message);
}

// Like a plan: level, upright and slanting lines of a few pens, which cover some 4 % of the paper.
Image DrawLines() {
  // Black is listed twice, so about half of the lines are black.
  constexpr std::array<uint8_t, 3> kPens[] = {{0, 0, 0}, {0, 0, 0}, {200, 0, 0}, {0, 70, 200}};
  Image image = Image::Filled(kPageWidth, kPageHeight, 3, 255);
  std::mt19937 engine(1);
  // The standard fixes the output of mt19937 but not that of its distributions, so a plain
  // remainder gives the same drawing with any library.
  const auto below = [&](int limit) { return static_cast<int>(engine() % limit); };
  for (int line = 0; line < 400; ++line) {
    const auto& pen = kPens[below(std::size(kPens))];
    const int thickness = 1 + below(4), length = 1 + below(1200);
    const int x = below(image.width), y = below(image.height);
    const int dx = line % 3 == 0 ? 0 : length;
    // A slanting line may rise or fall: with a length of 100, `dy` lies between -100 and 99.
    const int dy = line % 3 == 0 ? length : line % 3 == 1 ? 0 : below(2 * length) - length;
    for (int step = 0; step < length; ++step) {
      for (int dot = 0; dot < thickness * thickness; ++dot) {
        // The dots of one step fill a square. At thickness 3, dot 5 lands 2 columns right and 1
        // row down.
        const int column = x + dx * step / length + dot % thickness;
        const int row = y + dy * step / length + dot / thickness;
        // Columns need no check against 0, as neither `x` nor `dx` is negative.
        if (column >= image.width || row < 0 || row >= image.height) continue;
        std::copy(pen.begin(), pen.end(), &image.Row(row)[column * 3]);
      }
    }
  }
  return image;
}

}  // namespace

Image MakePage(Picture picture, int channels, int width, int height) {
  const Image tile = picture == Picture::kPhotograph ? LoadPhotograph() : DrawLines();
  Image page = Image::Filled(width, height, channels, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t* rgb = &tile.Row(y % tile.height)[x % tile.width * 3];
      // One channel copies the byte at rgb + 1. Four channels copy three bytes and leave the
      // fourth at 0.
      std::copy_n(channels == 1 ? rgb + 1 : rgb, std::min(channels, 3), &page.Row(y)[x * channels]);
    }
  }
  return page;
}

}  // namespace kvcg::bench
