// Ink values are stored bent by a "double gamma" curve; they are mixed in their linear form.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace kvcg {

// The curve's steepness at levels 0 and 255, in percent; -1 when unknown.
struct DoubleGamma {
  int at_0 = -1;
  int at_255 = -1;

  bool operator==(const DoubleGamma&) const = default;
};

// Ink value to linear amount in 8.8, at most 65280.
using DecodeTable = std::array<uint32_t, 256>;
// Each 256th of the linear range to an ink value in 1/32 steps; the last entry is a repeat.
using EncodeTable = std::array<uint32_t, 257>;

// Both throw unless at_0 >= at_255 >= 100.
DecodeTable DQMGetDbgDecTable(DoubleGamma gamma);
EncodeTable DQMGetDbgEncTable(DoubleGamma gamma);

// An amount beyond 16 bits saturates.
constexpr uint32_t DQMEncodeDoubleGamma(const EncodeTable& encode, uint32_t amount) {
  amount = std::min(amount, 0xFFFFu);
  const uint32_t low = encode[amount >> 8];
  const uint32_t high = encode[(amount >> 8) + 1];
  return (low + (((amount & 255) * (high - low)) >> 8) + 16) >> 5;
}

// The ink value of the mean of two linear amounts, each decoded by its own table.
constexpr uint32_t DQMGetMeanInkValueDecodeEncode(uint32_t a, uint32_t b,
                                                  const DecodeTable& decode_a,
                                                  const DecodeTable& decode_b,
                                                  const EncodeTable& encode) {
  return DQMEncodeDoubleGamma(encode, (decode_a[a] + decode_b[b]) >> 1);
}

}  // namespace kvcg
