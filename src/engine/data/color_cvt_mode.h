// The five kinds of colour conversion. Halftoning needs to know which one feeds it.
#pragma once

#include <cstdint>

namespace kvcg {

enum class ColorCvtMode : uint32_t {
  kLut3D = 1,
  kLut4D = 2,
  kMGZT = 4,  // monochrome photo: one grey plane, turned into inks by the dot-size tables
  kDirect = 5,
  kDirectMGZT = 6,
};

constexpr bool IsMonochromePhoto(ColorCvtMode mode) {
  return mode == ColorCvtMode::kMGZT || mode == ColorCvtMode::kDirectMGZT;
}

}  // namespace kvcg
