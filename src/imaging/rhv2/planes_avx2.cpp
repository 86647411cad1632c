// Both kernels take eight pixels at a time, four in each 128-bit lane.
#include <immintrin.h>

#include "imaging/rhv2/planes.h"

namespace kvcg::rhv2 {
namespace {

KVCG_AVX2 inline __m128i LoadLane(const uint8_t* from) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
}

template <size_t kComponents>
KVCG_AVX2 size_t Split(Bytes pixels, MutableBytes planes) {
  // Gathers each component's four bytes of a lane into one word: 0 3 6 9, then 1 4 7 10, then 2 5
  // 8 11 for three components. Their fourth word is a by-product that is not stored.
  uint8_t by_component[16];
  for (size_t i = 0; i < 16; ++i) by_component[i] = i % 4 * kComponents + i / 4;
  const __m256i within_lanes = _mm256_broadcastsi128_si256(LoadLane(by_component));
  // Puts matching words of both lanes side by side, so each 64-bit element holds eight bytes of
  // one component.
  const __m256i across_lanes = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);

  const size_t width = pixels.size() / kComponents;
  size_t x = 0;
  // Each load takes 16 bytes, even where four pixels have only 12. With three components the first
  // step needs 28 bytes, so a row of 9 pixels is left to the portable loop.
  for (; (x + 4) * kComponents + 16 <= pixels.size(); x += 8) {
    const __m256i eight = _mm256_set_m128i(LoadLane(&pixels[(x + 4) * kComponents]),
                                           LoadLane(&pixels[x * kComponents]));
    const __m256i split =
        _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(eight, within_lanes), across_lanes);
    for (size_t c = 0; c < kComponents; ++c) StoreLe<uint64_t>(&planes[c * width + x], split[c]);
  }
  return x;
}

}  // namespace

KVCG_AVX2 size_t SplitPlanesAvx2(Bytes pixels, size_t components, MutableBytes planes) {
  return components == 3   ? Split<3>(pixels, planes)
         : components == 4 ? Split<4>(pixels, planes)
                           : 0;
}

KVCG_AVX2 size_t PickBytesAvx2(Bytes pixels, Bytes picks, MutableBytes picked) {
  const size_t count = picks.size();
  uint8_t bytes[16] = {};
  // Picks 2 1 0 give 2 1 0, 6 5 4, 10 9 8, 14 13 12.
  for (size_t i = 0; i < 4 * count; ++i) bytes[i] = i / count * 4 + picks[i % count];
  const __m256i within_lanes = _mm256_broadcastsi128_si256(LoadLane(bytes));
  // Each lane now starts with `count` 32-bit words; close the gap between them.
  const __m256i words = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  // For three picks the word order becomes 0 1 2 4 5 6; what follows is surplus.
  const __m256i behind_gap = _mm256_cmpgt_epi32(words, _mm256_set1_epi32(count - 1));
  const __m256i across_lanes = _mm256_add_epi32(words, behind_gap & _mm256_set1_epi32(4 - count));

  const size_t length = pixels.size() / 4 * count;
  size_t x = 0;
  // A store writes 32 bytes, though only 8 * count are results. The next step or the portable loop
  // overwrites the surplus, and the bound keeps it within the row.
  for (; x * count + sizeof(__m256i) <= length; x += 8) {
    const __m256i eight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&pixels[x * 4]));
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(&picked[x * count]),
        _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(eight, within_lanes), across_lanes));
  }
  return x;
}

}  // namespace kvcg::rhv2
