// Pictures for the tests of image coding, and the distance between two.
#pragma once

#include <algorithm>
#include <cstdlib>

#include "tests/support/data.h"
#include "tools/printer/image.h"

namespace kvcg::test {

inline tools::Image NoisePicture(Random& random, int width, int height, int channels) {
  return {width, height, channels, random.Noise(static_cast<size_t>(width) * height * channels)};
}

// Overlapping rectangles on white: flat, of two colours, slightly grainy, or pure noise.
inline tools::Image PatchworkPicture(Random& random, int width, int height, int channels) {
  auto image = tools::Image::Filled(width, height, channels, 255);
  for (int patches = 4 + width / 16; patches > 0; --patches) {
    const int left = random.Between(0, width - 1), top = random.Between(0, height - 1);
    const int right = std::min(width, left + random.Between(1, 64));
    const int bottom = std::min(height, top + random.Between(1, 32));
    const std::vector<uint8_t> colours = random.Noise(2 * channels);
    const int stripe = random.OneIn(3) ? random.Between(1, 5) : width;
    const int grain = random.OneIn(2) ? 0 : random.OneIn(3) ? 255 : 3;
    for (int y = top; y < bottom; ++y) {
      for (int i = left * channels; i < right * channels; ++i) {
        const uint8_t colour = colours[i / channels / stripe % 2 * channels + i % channels];
        image.Row(y)[i] = std::max(colour - random.Between(0, grain), 0);
      }
    }
  }
  return image;
}

// The largest difference of a sample, over the area of `expected`; `actual` may be larger.
inline int MaxError(const tools::Image& actual, const tools::Image& expected) {
  if (actual.channels != expected.channels || actual.width < expected.width ||
      actual.height < expected.height) {
    return 256;
  }
  int error = 0;
  for (int y = 0; y < expected.height; ++y) {
    for (size_t i = 0; i < expected.pitch(); ++i) {
      error = std::max(error, std::abs(actual.Row(y)[i] - expected.Row(y)[i]));
    }
  }
  return error;
}

}  // namespace kvcg::test
