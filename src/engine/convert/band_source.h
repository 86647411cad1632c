// The checks and the view of an input band that every kind of conversion starts from.
#pragma once

#include <array>
#include <cstdint>

#include "engine/data/input_band.h"
#include "kvcg/dqm.h"

namespace kvcg {

// A scale is the number of output positions per input pixel, or input count << 16 | output count.
// The only ratio in use is DQM_EXPANSION_HALF.
constexpr bool IsReduction(int scale) { return scale > 0x10000; }

// How an instance's input lies in memory, and how far it is stretched.
struct InputLayout {
  InputLayout(const DQM_IMAGE_INFO& image, int scale)
      : pixel_offset(image.pixel_offset),
        element_size(image.element_size),
        intent_offset(image.intent_offset),
        h_size_max(image.h_size_max),
        scale(scale) {}

  bool has_intents() const { return intent_offset != 0; }

  int pixel_offset;   // elements from one pixel of a component line to the next
  int element_size;   // 1 or 2 bytes
  int intent_offset;  // bytes from one intent byte to the next; 0 without an intent plane
  int h_size_max;
  int scale;
};

// A checked band. It always has two lines: a single one is given twice.
struct BandSource {
  InputLayout layout;
  int components;
  int start;  // input pixels
  int end;
  std::array<std::array<const uint8_t*, DQM_MAX_INKS>, 2> lines{};
  std::array<const uint8_t*, 2> intents{};  // null without an intent plane
};

// Whether the band lies within the instance's width and has a line for its first `required`
// components.
bool CheckInputData(const InputLayout& layout, const InputBand& input, int required);

BandSource GetInputData(const InputLayout& layout, const InputBand& input, int components);

// Whether both lines are the same memory.
bool IsVExpansion(const BandSource& source);
inline int DistinctLines(const BandSource& source) { return IsVExpansion(source) ? 1 : 2; }

}  // namespace kvcg
