// The Huffman tables, as the header declares them and as the coder uses them. All are built when
// the library is compiled.
#pragma once

#include <array>
#include <bit>

#include "imaging/jpeg/bit_packer.h"
#include "imaging/jpeg/block.h"
#include "platform/bytes.h"

namespace kvcg::jpeg {

// A code table is indexed by symbol, so these two lie alike in every AC table.
inline constexpr int kEobPosIdx = 0x00;  // end of block
inline constexpr int kZrlPosIdx = 0xF0;  // sixteen zeros
inline constexpr int kRuns = 16;

// The size category of a coefficient or a DC difference. Signs are too random to branch on.
constexpr unsigned SizeOf(int value) {
  const int64_t sign = value >> 31;
  return std::bit_width(static_cast<uint64_t>(2 * ((value ^ sign) - sign) + 1)) - 1;
}

struct SHuffmanCodeTable {
  // The code of the symbol for `run` zeros and a value of that size, with the value's own bits.
  constexpr Code WithAmplitude(int run, int value) const {
    const unsigned size = SizeOf(value);
    const Code symbol = codes[run << 4 | size];
    const uint32_t amplitude = (value - (value < 0)) & ((1 << size) - 1);
    return {symbol.bits << size | amplitude, symbol.length + size};
  }

  Bytes dht;  // the body of its header segment
  unsigned max_size = 0;
  std::array<Code, 256> codes{};  // by symbol
};

// WithAmplitude looked up, for the runs and AC values that nearly all coefficients have. It has a
// place for every other one too, so that the coder needs a single test.
class CombinedTable {
 public:
  // Values lie strictly within this, either side of 0. Larger ones saturate in a byte.
  static constexpr int kCoeffRange = INT8_MAX;
  static constexpr unsigned kMaxBitLen = 25;

  constexpr void Set(size_t run, int8_t value, Code code) {
    m_codes[run][static_cast<uint8_t>(value)] = code.bits << kLengthBits | code.length;
  }

  // Of length 0 unless it was set.
  Code Find(size_t run, int8_t value) const {
    const uint32_t packed = m_codes[run][static_cast<uint8_t>(value)];
    return {packed >> kLengthBits, packed % (1 << kLengthBits)};
  }

 private:
  static constexpr int kLengthBits = 6;

  uint32_t m_codes[kBlockSize - 1][UINT8_MAX + 1]{};
};

struct HuffmanTables {
  const SHuffmanCodeTable* dc;
  const SHuffmanCodeTable* ac;
  const CombinedTable* combined;
};

// The examples of T.81 Annex K or, for 16-bit coefficients, their extensions to size 15.
HuffmanTables SelectHuffmanTables(TableClass table_class, bool dc_16bit, bool ac_16bit);

}  // namespace kvcg::jpeg
