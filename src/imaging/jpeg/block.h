// The 8 x 8 block, and the order in which it is scanned.
#pragma once

#include <array>
#include <cstdint>

namespace kvcg::jpeg {

inline constexpr int kBlockSide = 8;
inline constexpr int kBlockSize = kBlockSide * kBlockSide;

// In natural order: row after row.
template <class T>
using Block = std::array<T, kBlockSize>;

// The place of each scan position (T.81 Figure A.6).
inline constexpr Block<uint8_t> kZigzag = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

enum Component { kY, kCb, kCr };

// Cb and Cr share their quantisation and Huffman tables.
enum TableClass { kLuma, kChroma };

constexpr TableClass ClassOf(Component component) { return component == kY ? kLuma : kChroma; }

}  // namespace kvcg::jpeg
