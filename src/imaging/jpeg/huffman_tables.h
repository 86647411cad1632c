// The Huffman tables, as the header declares them and as the coder uses them. All are built when
// the library is compiled.
#pragma once

#include <array>
#include <bit>

#include "imaging/jpeg/block.h"
#include "platform/bytes.h"

namespace kvcg::jpeg {

inline constexpr int kEob = 0x00;  // end of block
inline constexpr int kZrl = 0xF0;  // sixteen zeros
inline constexpr int kRuns = 16;

struct Code {
  uint32_t bits = 0;
  unsigned length = 0;
};

// The size category of a coefficient or a DC difference.
constexpr unsigned SizeOf(int value) {
  return std::bit_width(value < 0 ? -static_cast<unsigned>(value) : value);
}

struct SHuffmanCodeTable {
  // The code of the symbol for `run` zeros and a value of that size, with the value's own bits.
  constexpr Code WithAmplitude(int run, int value) const {
    const unsigned size = SizeOf(value);
    const Code symbol = codes[run << 4 | size];
    const uint32_t amplitude = (value < 0 ? value - 1 : value) & ((1 << size) - 1);
    return {symbol.bits << size | amplitude, symbol.length + size};
  }

  Bytes dht;  // the body of its header segment
  unsigned max_size = 0;
  std::array<Code, 256> codes{};  // by symbol
};

// WithAmplitude looked up, for the AC values that nearly all coefficients have.
struct CombinedTable {
  static constexpr int kCoeffRange = 256;
  static constexpr int kLengthBits = 5;
  static constexpr unsigned kMaxBitLen = 25;

  static constexpr bool Covers(int value) { return value >= -kCoeffRange && value < kCoeffRange; }

  constexpr Code Find(size_t run, ptrdiff_t value) const {
    const uint32_t entry = entries[value + kCoeffRange][run];
    return {entry >> kLengthBits, entry % (1 << kLengthBits)};
  }

  // A value's entries share one cache line.
  alignas(64) uint32_t entries[2 * kCoeffRange][kRuns]{};
};

struct HuffmanTables {
  const SHuffmanCodeTable* dc;
  const SHuffmanCodeTable* ac;
  const CombinedTable* combined;
};

// The examples of T.81 Annex K or, for 16-bit coefficients, their extensions to size 15.
HuffmanTables SelectHuffmanTables(TableClass table_class, bool dc_16bit, bool ac_16bit);

}  // namespace kvcg::jpeg
