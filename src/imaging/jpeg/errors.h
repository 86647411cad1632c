// What the JPEG encoder throws. Neither is an `int`, so neither passes for a code of the core.
#pragma once

namespace kvcg {

enum class ERR {
  kBadArgument = 1,  // or a buffer that is too small
  kSpillExhausted = 2,
  kLinesMissing = 3,
  kInputPending = 4,
};

enum class COMP_ERR {
  kOutsideHuffmanTable = 2,
};

}  // namespace kvcg
