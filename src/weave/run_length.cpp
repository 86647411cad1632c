/*
 * Codes raster lines as repeats and literals. Both coders and the size query share one path, which
 * turns the parameter into a rule and picks the AVX2 or the portable scan at run time; zeros are
 * coded without a scan.
 */
#include "weave/run_length.h"

#include <cstdlib>

#include "platform/cpu.h"
#include "weave/run_length_coder.h"

namespace kvcg::weave {
namespace {

struct WordWindow {
  static constexpr size_t kWidth = 16;

  static uint64_t Equals(const uint8_t* bytes) { return Half(bytes) | Half(bytes + 8) << 8; }

  static uint64_t Half(const uint8_t* bytes) {
    constexpr uint64_t kLowBits = 0x7F7F7F7F7F7F7F7F;
    constexpr uint64_t kGatherTopBits = 0x0002040810204081;
    const uint64_t difference = LoadLe<uint64_t>(bytes) ^ LoadLe<uint64_t>(bytes + 1);
    // Leaves the top bit set in each byte that equals its successor; the sum cannot carry into the
    // next byte. The product gathers these bits, byte 0 in bit 0.
    const uint64_t zero_bytes = ~(((difference & kLowBits) + kLowBits) | difference | kLowBits);
    return zero_bytes * kGatherTopBits >> 56;
  }
};

// At least 1, because with 0 the loop in EncodeZeros would never end.
size_t ShortestRun(int8_t parameter) { return std::max(std::abs(parameter), 1); }

size_t Encode(Bytes line, uint8_t* code, int8_t parameter, bool long_literals) {
  const RunLengthRule rule{ShortestRun(parameter), long_literals};
  return UseAvx2() ? EncodeRunsAvx2(line, code, rule) : EncodeRuns<WordWindow>(line, code, rule);
}

}  // namespace

size_t KVC_RunLengthEncoding_Plus(Bytes line, uint8_t* code, int8_t parameter) {
  return Encode(line, code, parameter, true);
}

size_t KVC_RunLengthEncoding_Minus(Bytes line, uint8_t* code, int8_t parameter) {
  return Encode(line, code, parameter, false);
}

size_t RunLengthSize(Bytes line, int8_t parameter) {
  return Encode(line, nullptr, parameter, parameter > 0);
}

size_t EncodeZeros(size_t count, uint8_t* code, int8_t parameter) {
  uint8_t* out = code;
  while (count >= ShortestRun(parameter)) {
    const size_t length = std::min(count, kLongestRepeat);
    *out++ = static_cast<uint8_t>(1 - length);
    *out++ = 0;
    count -= length;
  }
  // Too few for a repeat: 2 zeros with parameter 3 become 1, 0, 0.
  if (count > 0) {
    *out++ = static_cast<uint8_t>(count - 1);
    out = std::fill_n(out, count, 0);
  }
  return out - code;
}

}  // namespace kvcg::weave
