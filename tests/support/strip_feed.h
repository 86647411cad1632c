// Feeds a strip decoder as the "dsnd" commands of an image object would.
#pragma once

#include <vector>

#include "tools/printer/strip_decoder.h"

namespace kvcg::test {

// The data in pieces that end at each of `ends`, then the rest, and the end of the data.
inline void TakeInPieces(tools::StripDecoder& decoder, Bytes data,
                         const std::vector<size_t>& ends) {
  size_t at = 0;
  for (const size_t end : ends) {
    decoder.Take(data.subspan(at, end - at));
    at = end;
  }
  decoder.Take(data.subspan(at));
  decoder.Finish();
}

}  // namespace kvcg::test
