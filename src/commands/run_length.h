// The run-length code of the raster language, whose unit is a pixel.
#pragma once

#include "platform/bytes.h"

namespace kvcg {

inline constexpr size_t kMaxLiteralPixels = 128;

struct RunLengthResult {
  size_t size;  // bytes written
  bool coded;   // false: the code outgrew the pixels and was abandoned
};

// The coder notices that it has lost only after a whole run, so it needs room for one more.
constexpr size_t RunLengthRoom(size_t count, size_t pixel_size) {
  return (count + kMaxLiteralPixels) * pixel_size + 1;
}

// Codes the whole pixels of `line` into `out`, which has RunLengthRoom bytes.
RunLengthResult RunLengthEncode(Bytes line, MutableBytes out, size_t pixel_size);

}  // namespace kvcg
