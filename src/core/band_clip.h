// Keeps a caller's clip inside its band.
#pragma once

#include <algorithm>

#include "kvcg/types.h"
#include "platform/arithmetic.h"

namespace kvcg {

// `clip` counts from the band's corner. True when it had to be changed.
inline bool OptimizeParamsBandOut(RECT& clip, const RECT& band) {
  const LONG width = Saturate<LONG>(int64_t{band.right} - band.left);
  const LONG height = Saturate<LONG>(int64_t{band.bottom} - band.top);
  const bool outside = clip.left < 0 || clip.top < 0 || clip.right > width || clip.bottom > height;
  clip = {std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, width),
          std::min(clip.bottom, height)};
  return outside;
}

}  // namespace kvcg
