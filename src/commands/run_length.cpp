#include "commands/run_length.h"

#include <algorithm>
#include <cstring>

namespace kvcg {
namespace {

constexpr size_t kMaxRepeat = 129;

// `Size` is a number or a constant; with a constant the comparisons need no call.
template <class Size>
RunLengthResult Encode(Bytes line, MutableBytes out, Size pixel_size) {
  const size_t count = line.size() / pixel_size;
  const auto pixel = [&](size_t i) { return line.data() + i * pixel_size; };
  const auto equals_next = [&](size_t i) {
    return std::memcmp(pixel(i), pixel(i + 1), pixel_size) == 0;
  };

  size_t size = 0;
  for (size_t first = 0, run; first < count; first += run) {
    const size_t left = count - first;
    const bool repeat = left >= 2 && equals_next(first);
    if (repeat) {
      const size_t limit = std::min(left, kMaxRepeat);
      for (run = 2; run < limit && equals_next(first + run - 1);) ++run;
    } else {
      // The line's last pixel never joins a literal.
      const size_t limit = std::min(left - 1, kMaxLiteralPixels);
      for (run = 1; run < limit && !equals_next(first + run);) ++run;
    }
    const size_t stored = (repeat ? 1 : run) * pixel_size;
    out[size] = static_cast<uint8_t>(repeat ? 1 - run : run - 1);
    std::memcpy(out.subspan(size + 1, stored).data(), pixel(first), stored);
    size += 1 + stored;
    if (size > count * pixel_size) return {size, false};
  }
  return {size, true};
}

}  // namespace

RunLengthResult RunLengthEncode(Bytes line, MutableBytes out, size_t pixel_size) {
  if (pixel_size == 0) return {0, true};
  if (pixel_size == 1) return Encode(line, out, std::integral_constant<size_t, 1>());
  if (pixel_size == 3) return Encode(line, out, std::integral_constant<size_t, 3>());
  return Encode(line, out, pixel_size);
}

}  // namespace kvcg
