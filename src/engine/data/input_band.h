// One or two lines of the caller's image, as the engine's band entries receive them.
#pragma once

#include <cstdint>

namespace kvcg {

struct InputBand {
  const void* const* lines = nullptr;       // [line * components + component], 8- or 16-bit
  const uint8_t* const* intents = nullptr;  // [line]; not read without an intent plane
  int count = 0;                            // pixels
  int start = 0;                            // first pixel, counted from where the lines point
  int line_count = 0;
  int y = 0;  // line number of the first line on the page
};

}  // namespace kvcg
