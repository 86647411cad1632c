// Widens eight RGB pixels at a time.
#include <immintrin.h>

#include "imaging/widener.h"
#include "platform/cpu.h"

namespace kvcg {

KVCG_AVX2 size_t WidenRgbAvx2(const uint8_t* rgb, uint8_t* rgbx, size_t pixels) {
  // The upper half is loaded 8 bytes on, not 12, so that it ends with the eighth pixel.
  const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                          4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
  size_t x = 0;
  for (; x + 8 <= pixels; x += 8) {
    const __m256i packed = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(rgb + 3 * x + 8),
                                               reinterpret_cast<const __m128i*>(rgb + 3 * x));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(rgbx + 4 * x),
                        _mm256_shuffle_epi8(packed, spread));
  }
  return x;
}

}  // namespace kvcg
