// A picture in memory.
#pragma once

#include <vector>

#include "platform/bytes.h"

namespace kvcg::tools {

// Rows follow each other without a gap. One channel is grey, three are RGB, four are inks (CMYK).
struct Image {
  int width = 0;
  int height = 0;
  int channels = 0;
  std::vector<uint8_t> pixels;

  static Image Filled(int width, int height, int channels, uint8_t value) {
    Image image{width, height, channels, {}};
    image.pixels.assign(image.pitch() * height, value);
    return image;
  }

  size_t pitch() const { return static_cast<size_t>(width) * channels; }
  Bytes Row(int y) const { return Bytes(pixels).subspan(y * pitch(), pitch()); }
  MutableBytes Row(int y) { return MutableBytes(pixels).subspan(y * pitch(), pitch()); }

  bool operator==(const Image&) const = default;
};

}  // namespace kvcg::tools
