// The bit stream of packed resources: LZ77 over a 16 KiB window, with an adaptive Huffman code.
#pragma once

#include <array>
#include <cstdint>

#include "platform/bytes.h"

namespace kvcg {

enum class UnpackResult { kComplete, kEndMarker, kOutputFull, kCutShort };

// What a stream is taken to go on with after its last byte. With nothing, a stream whose codes
// need bits from there is cut short.
enum class PastTheEnd { kZeros, kNothing };

// The decoder is its own work area (about 10 KiB), and starts afresh with every stream.
class PackedStreamDecoder {
 public:
  // Decodes `size` bytes into `output`.
  UnpackResult Decode(Bytes bits, size_t size, MutableBytes output, PastTheEnd past_end);

 private:
  static constexpr int kSymbols = 392;
  static constexpr int kMaxCodeLength = 12;

  void Restart();
  // Builds the code from the counts, and resets them.
  void makecode_r();

  std::array<uint16_t, 1 << kMaxCodeLength> m_symbol_of_prefix;
  std::array<uint8_t, kSymbols> m_code_length;
  std::array<uint16_t, kSymbols> m_count;
  int m_count_total;
};

// Whether so few bytes can stand for so many. To be asked before the output is allocated.
constexpr bool IsPlausibleUnpackedSize(uint64_t size, uint64_t coded_size) {
  // One bit stands for a longest match at best. The rest allows for trailing zeros left out.
  return size <= coded_size * 8 * 257 + 65536;
}

}  // namespace kvcg
