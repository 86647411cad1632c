// What the calibration blocks have in common.
#pragma once

#include <algorithm>
#include <exception>
#include <optional>
#include <string_view>

#include "platform/byte_reader.h"
#include "platform/guard.h"

namespace kvcg::calibration {

// A block is not what its format says. The failure code depends on who was reading it.
struct Malformed : std::exception {
  const char* what() const noexcept override { return "malformed calibration block"; }
};

inline void Expect(bool well_formed) {
  if (!well_formed) throw Malformed();
}

constexpr std::string_view kVersion10("\1\0", 2);

// A reader behind the block's tag and version.
inline ByteReader OpenBlock(Bytes block, std::string_view tag) {
  ByteReader in(block);
  Expect(in.Match(tag) && in.Match(kVersion10));
  return in;
}

inline size_t AtMost(size_t limit, size_t count) {
  Expect(count <= limit);
  return count;
}

inline std::optional<size_t> PositionOf(uint8_t code, Bytes codes) {
  const auto found = std::find(codes.begin(), codes.end(), code);
  if (found == codes.end()) return std::nullopt;
  return found - codes.begin();
}

// Measurements and table writers let the first entry stand in for a code that is not listed.
inline size_t PositionOrFirst(uint8_t code, Bytes codes) {
  return PositionOf(code, codes).value_or(0);
}

}  // namespace kvcg::calibration
