// A picture in memory.
#pragma once

#include <stdexcept>
#include <vector>

#include "platform/bytes.h"

namespace kvcg::tools {

// Rows follow each other without a gap. One channel is grey, three are RGB, four are inks (CMYK).
struct Image {
  int width = 0;
  int height = 0;
  int channels = 0;
  std::vector<uint8_t> pixels;

  static constexpr int64_t kMaxSide = 1 << 26;
  static constexpr int64_t kMaxBytes = int64_t{1} << 32;

  // The sizes may come straight from a stream.
  static Image Filled(int64_t width, int64_t height, int channels, uint8_t value) {
    if (width > kMaxSide || height > kMaxSide || width * height * channels > kMaxBytes) {
      throw std::runtime_error("the page is too large to draw");
    }
    Image image{static_cast<int>(width), static_cast<int>(height), channels, {}};
    image.pixels.assign(image.pitch() * height, value);
    return image;
  }

  size_t pitch() const { return static_cast<size_t>(width) * channels; }
  Bytes Row(int y) const { return Bytes(pixels).subspan(y * pitch(), pitch()); }
  MutableBytes Row(int y) { return MutableBytes(pixels).subspan(y * pitch(), pitch()); }

  bool operator==(const Image&) const = default;
};

}  // namespace kvcg::tools
