// The inner RHV2 coder and decoder: lines to segments and their table of lengths, and back.
#pragma once

#include "imaging/rhv2/layouts.h"
#include "imaging/rhv2/rhv2.h"

namespace kvcg {

struct Rhv2Parameters {
  // The only step and limit modes that exist: lines are one pitch apart, and the caller sizes the
  // output. Other modes, aligned segments and output offsets are refused.
  static constexpr uint32_t kStepByPitch = 2;
  static constexpr uint32_t kSizedByCaller = 2;

  uint32_t width = 0;
  uint32_t lines = 0;
  Rhv2Layout layout{};
  uint32_t sample_bits = 0;  // of reduced samples
  uint32_t step_mode = kStepByPitch;
  uint32_t align_segments = false;
  uint32_t pitch = 0;
  uint32_t predict_vertically = true;  // otherwise every line is coded like the first
  uint32_t raw_fallback = true;
  uint32_t limit_mode = kSizedByCaller;
  uint32_t output_offsets[2] = {};
};

// `work` holds two lines. `size` becomes the length of all segments.
int Vip2Rhv2Compress(Bytes src, MutableBytes data, MutableBytes size_table, MutableBytes work,
                     const Rhv2Parameters& parameters, uint32_t& size);
int Vip2Rhv2Decompress(Bytes data, MutableBytes dst, Bytes size_table, MutableBytes work,
                       const Rhv2Parameters& parameters);

}  // namespace kvcg
