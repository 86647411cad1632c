// The run-length coder on masks of 64 bytes.
#include <immintrin.h>

#include "platform/cpu.h"
#include "weave/run_length_coder.h"

namespace kvcg::weave {
namespace {

struct VectorWindow {
  static constexpr size_t kWidth = 64;

  KVCG_AVX2 static uint64_t Equals(const uint8_t* bytes) {
    return Half(bytes) | Half(bytes + 32) << 32;
  }

  KVCG_AVX2 static uint64_t Half(const uint8_t* bytes) {
    const __m256i left = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
    const __m256i right = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 1));
    return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(left, right)));
  }
};

}  // namespace

// Flattened, so that the whole coder is compiled for these instructions.
[[gnu::flatten]] KVCG_AVX2 size_t EncodeRunsAvx2(Bytes line, uint8_t* code, RunLengthRule rule) {
  return EncodeRuns<VectorWindow>(line, code, rule);
}

}  // namespace kvcg::weave
