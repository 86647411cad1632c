// The inks of one LUT node or one pixel, four to a word, and the arithmetic on them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/data/lut_data.h"

namespace kvcg {

inline constexpr int kInksPerWord = 4;
inline constexpr int kMaxNodeWords = DQMGetLutUnitSizeU32(kMaxOutputInks);

template <int kWords>
using Node = std::array<uint32_t, kWords>;

constexpr void SetInk(std::span<uint32_t> node, int ink, uint32_t value) {
  uint32_t& word = node[ink / kInksPerWord];
  word = (word & ~(0xFFu << NodeShift(ink))) | (value & 0xFF) << NodeShift(ink);
}

template <int kWords>
Node<kWords> LoadNode(const uint32_t* table, size_t index) {
  Node<kWords> node;
  for (int w = 0; w < kWords; ++w) node[w] = table[index * kWords + w];
  return node;
}

// Adds up the bytes of words in four 16-bit lanes, so that one addition serves four inks.
class ByteSums {
 public:
  explicit constexpr ByteSums(uint32_t start) : m_lanes(start * kOnes) {}

  constexpr void Add(uint32_t word) { m_lanes += (word | uint64_t{word} << 24) & kLowBytes; }

  // `count` is a power of two, and every quotient fits a byte.
  constexpr uint32_t DividedBy(size_t count) const {
    const uint64_t lanes = m_lanes / count & kLowBytes;
    return static_cast<uint32_t>(lanes | lanes >> 24);
  }

 private:
  static constexpr uint64_t kOnes = 0x0001'0001'0001'0001;
  static constexpr uint64_t kLowBytes = kOnes * 0xFF;

  uint64_t m_lanes;
};

// (sum + rounding) / count for every ink.
template <size_t kWords, size_t kCount>
std::array<uint32_t, kWords> Mean(const std::array<std::array<uint32_t, kWords>, kCount>& nodes,
                                  uint32_t rounding) {
  if constexpr (kCount == 1) return nodes[0];
  std::array<uint32_t, kWords> mean;
  for (size_t w = 0; w < kWords; ++w) {
    ByteSums sums(rounding);
    for (const auto& node : nodes) sums.Add(node[w]);
    mean[w] = sums.DividedBy(kCount);
  }
  return mean;
}

}  // namespace kvcg
