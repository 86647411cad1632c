// Counts the blank ends of a line of dots, for the weave engine's platform table.
#include <algorithm>
#include <cstring>

#include "kvcg/irac.h"

namespace {

// IsZeroStride combines exactly 32 / 8 = 4 words, so the two must change together.
constexpr uint32_t kStride = 32;

bool IsZeroStride(const uint8_t* bytes) {
  uint64_t words[kStride / sizeof(uint64_t)];
  // Copying allows the bytes to start at any alignment.
  std::memcpy(words, bytes, kStride);
  return (words[0] | words[1] | words[2] | words[3]) == 0;
}

}  // namespace

// Skips whole strides, then single bytes: 40 zeros before a 1 take one stride and 8 steps.
uint32_t KVF_memsearch(const void* buffer, int32_t size) {
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  // A negative size counts as an empty buffer.
  const uint32_t length = std::max(size, 0);
  uint32_t count = 0;
  while (length - count >= kStride && IsZeroStride(bytes + count)) count += kStride;
  while (count < length && bytes[count] == 0) ++count;
  return count;
}

uint32_t KVF_memrsearch(const void* buffer, int32_t size) {
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  const uint32_t length = std::max(size, 0);
  // One past the last byte not yet known to be zero. With 40 bytes, the last nonzero one at index
  // 4, it goes 40, 8, 5 and the result is 35.
  uint32_t end = length;
  while (end >= kStride && IsZeroStride(bytes + end - kStride)) end -= kStride;
  while (end > 0 && bytes[end - 1] == 0) --end;
  return length - end;
}
