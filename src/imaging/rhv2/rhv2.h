// RHV2, the lossless code of language-3 image strips. The codec keeps no state and allocates
// nothing.
//
// An object is FF 00, the component count, 1 for RGB or else 0, the line count, a table with the
// length of each segment, and the segments: one for each line and component. Counts and lengths
// are 32 bits, big-endian.
#pragma once

#include <cstdint>

#include "platform/bytes.h"

namespace kvcg {

enum class Rhv2Mode : uint32_t { kCompress, kDecompress };
enum class Rhv2Kind : uint32_t { kGrey, kFourComponents, kRgb };

inline constexpr int kRhv2Ok = 0;
inline constexpr int kRhv2Failed = -1;

// Each of these gives 0 for a bad mode, for a bad kind where the kind matters, and for a size
// beyond 32 bits.

// Components, and so bytes, of a pixel.
uint32_t Rhv2GetColorSize(Rhv2Kind kind);
// The table of segment lengths.
uint32_t Rhv2GetRATSize(Rhv2Kind kind, uint32_t lines);
// The `dst` and the `work` of Rhv2CompDecomp.
uint32_t Rhv2GetRhv2BufSize(Rhv2Mode mode, Rhv2Kind kind, uint32_t width, uint32_t lines,
                            uint32_t pitch);
uint32_t Rhv2GetWorkBufSize(Rhv2Kind kind, uint32_t width, uint32_t lines);

// Codes an image whose rows are `pitch` bytes apart as one object, or decodes one. `size` becomes
// the object's length, or lines x pitch. Fails on bad arguments, short buffers and damaged data.
int Rhv2CompDecomp(Rhv2Mode mode, Rhv2Kind kind, uint32_t width, uint32_t lines, uint32_t pitch,
                   Bytes src, MutableBytes dst, MutableBytes work, uint32_t& size);

}  // namespace kvcg
