// The 9-byte header that a weave resource keeps, packed or not: its version, whether it is packed,
// and the size of what follows it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/bytes.h"

namespace kvcg::weave {

inline constexpr size_t kContainerHeaderSize = 9;

// The bytes after the header, as the header states them. `header` holds at least 9 bytes.
inline uint64_t ContainerContentSize(const uint8_t* header) {
  // The bytes of the size stand in an order of their own.
  const uint8_t ordered[] = {header[6], header[8], header[5], header[7]};
  return LoadLe<uint32_t>(ordered);
}

}  // namespace kvcg::weave
