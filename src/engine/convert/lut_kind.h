// What sets the three-component conversion apart from the four-component one, and what they share.
#pragma once

#include <cstdint>

#include "engine/convert/pixel_run.h"

namespace kvcg {

// Nothing is interpolated. A colour is rounded to a grid node with a dither offset, and `samples`
// such nodes, at evenly spaced offsets, are averaged.
struct Lut3D {
  static constexpr int kComponents = 3;
  static constexpr int kAxisBits = 6;
  static constexpr int kPixelSamples = 1;
  static constexpr int kFlatSamples = 2;
  static constexpr uint32_t kHoldStep = 192;
  static constexpr int kHoldStepShift = 1;
};

struct Lut4D {
  static constexpr int kComponents = 4;
  static constexpr int kAxisBits = 5;
  static constexpr int kPixelSamples = 2;
  static constexpr int kFlatSamples = 4;
  static constexpr uint32_t kHoldStep = 64;
  static constexpr int kHoldStepShift = 2;
};

// Grid positions are 8.8 fixed point.
inline constexpr int kGridFractionBits = 8;
inline constexpr uint32_t kGridCell = 1 << kGridFractionBits;

// The node that a colour is rounded to by an offset below kGridCell.
template <class Lut>
constexpr uint32_t NodeIndex(const uint32_t* grid_positions, Color color, uint32_t offset) {
  uint32_t index = 0;
  for (int c = 0; c < Lut::kComponents; ++c) {
    const uint32_t position = grid_positions[Component(color, c)] + offset;
    index = index << Lut::kAxisBits | position >> kGridFractionBits;
  }
  return index;
}

// The largest differences, a byte per component, within a flat block and between two flat blocks
// that are smoothed into each other.
inline constexpr uint32_t kFlatLimits = 25 * 0x01010101;
inline constexpr uint32_t kSmoothingLimits = 8 | 8 << 8 | 20 << 16 | 8 << 24;

// The intent byte.
inline constexpr uint8_t kIntentUserColor = 0x04;
inline constexpr uint8_t kIntentKeepsClearInk = 0x10;

// Which of the two LUTs a pixel takes.
constexpr int IntentClass(uint8_t intent) { return (intent & 3) == 1; }

}  // namespace kvcg
