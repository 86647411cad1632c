// Random words that depend on a line number alone, so that a line is the same whenever it is made.
#pragma once

#include <array>
#include <cstdint>

namespace kvcg {

// The words of the latest derivation; nothing carries over to the next.
struct RandNum {
  std::array<uint32_t, 4> words{};
};

constexpr RandNum DQMCreateRandNum() { return {}; }

// Derives the four words from `n` and returns the last.
constexpr uint32_t DQMGetRandNum(RandNum& state, uint32_t n) {
  const uint32_t a = n + 1 + n / 3;
  const uint32_t b = 1 + n / 3 + n / 9;
  const uint32_t w0 = a * 0xC02BB292;
  const uint32_t w1 = a * 0x18372D95;
  const uint32_t w2 = (n + 1) * 0x3A439ADF;
  const uint32_t w3 = (b * 0xD8417564 | w0 >> 31) ^ (w1 * 2 | w2 >> 31);
  state.words = {w0, w1, w2, w3};
  return w3;
}

// The linear congruential step that carries a line's word along the line.
inline constexpr uint32_t kSeedMultiplier = 69069;
inline constexpr uint32_t kSeedIncrement = 62003;
constexpr uint32_t NextSeed(uint32_t seed) { return seed * kSeedMultiplier + kSeedIncrement; }

}  // namespace kvcg
