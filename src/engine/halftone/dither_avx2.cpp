#include "engine/halftone/dither_avx2.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/cpu.h"

namespace kvcg {
namespace {

constexpr int kStepPixels = 32;
// Below this, packing the levels costs more than it saves.
constexpr int kFewestPixels = 128;

// A quantity's three levels in 16-bit lanes, so that one load fetches them.
using PackedLevels = std::array<uint64_t, 256>;

KVCG_AVX2 void Pack(const LevelRows<2>& rows, PackedLevels& packed) {
  for (size_t quantity = 0; quantity < packed.size(); ++quantity) {
    const uint32_t* const row = rows[quantity];
    packed[quantity] = (row[0] & 0xFFFF) | row[1] << 16 | uint64_t{row[2] & 0xFFFF} << 32;
  }
}

// Loads beat the gather instruction on most processors, and never lose by much.
KVCG_AVX2 inline __m256i LevelsOfFour(const PackedLevels& packed, const uint8_t* inks, int a, int b,
                                      int c, int d) {
  const __m256i low = _mm256_blend_epi32(_mm256_set1_epi64x(packed[inks[a]]),
                                         _mm256_set1_epi64x(packed[inks[b]]), 0x0C);
  const __m256i high = _mm256_blend_epi32(_mm256_set1_epi64x(packed[inks[c]]),
                                          _mm256_set1_epi64x(packed[inks[d]]), 0xC0);
  return _mm256_blend_epi32(low, high, 0xF0);
}

// The codes of 16 pixels, each in a 16-bit lane.
KVCG_AVX2 inline __m256i CodesOfSixteen(const PackedLevels& packed, const uint8_t* inks,
                                        const uint16_t* thresholds) {
  // Transposed into a vector per level; the pixels are picked so that they come out in order.
  const __m256i p0 = LevelsOfFour(packed, inks, 0, 2, 8, 10);
  const __m256i p1 = LevelsOfFour(packed, inks, 1, 3, 9, 11);
  const __m256i p2 = LevelsOfFour(packed, inks, 4, 6, 12, 14);
  const __m256i p3 = LevelsOfFour(packed, inks, 5, 7, 13, 15);
  const __m256i pixels01 = _mm256_unpacklo_epi16(p0, p1);
  const __m256i pixels23 = _mm256_unpackhi_epi16(p0, p1);
  const __m256i pixels45 = _mm256_unpacklo_epi16(p2, p3);
  const __m256i pixels67 = _mm256_unpackhi_epi16(p2, p3);
  const __m256i first = _mm256_unpacklo_epi32(pixels01, pixels23);
  const __m256i second = _mm256_unpacklo_epi32(pixels45, pixels67);
  const __m256i levels[] = {_mm256_unpacklo_epi64(first, second),
                            _mm256_unpackhi_epi64(first, second),
                            _mm256_unpacklo_epi64(_mm256_unpackhi_epi32(pixels01, pixels23),
                                                  _mm256_unpackhi_epi32(pixels45, pixels67))};

  const __m256i stored = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(thresholds));
  const __m256i borrow = _mm256_set1_epi16(1 << kBorrowBit);
  __m256i borrows = _mm256_setzero_si256();
  for (const __m256i& level : levels) {
    borrows = _mm256_add_epi16(borrows, _mm256_and_si256(_mm256_sub_epi16(stored, level), borrow));
  }
  return _mm256_srli_epi16(borrows, kBorrowBit);
}

// The eight dot bytes of 32 pixels; the groups that `blank` marks get no dots.
KVCG_AVX2 inline uint64_t DotsOfStep(const PackedLevels& packed, const uint8_t* inks,
                                     const uint16_t* thresholds, __m256i blank) {
  const __m256i mixed = _mm256_packus_epi16(CodesOfSixteen(packed, inks, thresholds),
                                            CodesOfSixteen(packed, inks + 16, thresholds + 16));
  const __m256i codes = _mm256_andnot_si256(blank, _mm256_permute4x64_epi64(mixed, 0xD8));
  const __m256i bytes = _mm256_madd_epi16(
      _mm256_maddubs_epi16(codes, _mm256_set1_epi32(0x01041040)), _mm256_set1_epi16(1));
  const __m256i packed_bytes = _mm256_shuffle_epi8(bytes, _mm256_set1_epi32(0x0C080400));
  return _mm_cvtsi128_si64(_mm_unpacklo_epi32(_mm256_castsi256_si128(packed_bytes),
                                              _mm256_extracti128_si256(packed_bytes, 1)));
}

}  // namespace

KVCG_AVX2 int Dither2BitAvx2(const LinePass& pass, const uint8_t* inks, int x, int end,
                             ThresholdWalk& walk, bool skip_blank_groups) {
  if (end - x < kFewestPixels) return x;
  end -= (end - x) % kStepPixels;
  PackedLevels packed;
  Pack(LevelRows<2>(pass.levels), packed);

  constexpr uint64_t kLowBits = 0x5555'5555'5555'5555;
  const __m256i skipped = _mm256_set1_epi32(skip_blank_groups ? -1 : 0);
  uint8_t* const line = pass.dots.data();
  // Dots are counted by the bits of their codes: a large one has both.
  uint32_t pixels = 0, small_or_large = 0, medium_or_large = 0, large = 0;
  alignas(32) std::array<uint16_t, kRunPixels> thresholds;
  while (x < end) {
    const int count = std::min(kRunPixels, end - x);
    walk.Read(std::span(thresholds).first(count));
    for (int i = 0; i < count; i += kStepPixels, x += kStepPixels) {
      const __m256i groups = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(inks + x));
      const __m256i blank =
          _mm256_and_si256(_mm256_cmpeq_epi32(groups, _mm256_setzero_si256()), skipped);
      const uint32_t dithered = ~static_cast<uint32_t>(_mm256_movemask_epi8(blank));
      const uint64_t dots = dithered == 0 ? 0 : DotsOfStep(packed, inks + x, &thresholds[i], blank);
      std::memcpy(line + x / 4, &dots, sizeof(dots));

      pixels += std::popcount(dithered);
      small_or_large += std::popcount(dots & kLowBits);
      medium_or_large += std::popcount(dots & ~kLowBits);
      large += std::popcount(dots & dots >> 1 & kLowBits);
    }
  }
  pass.counts[kNoDot] += pixels - (small_or_large + medium_or_large - large);
  pass.counts[kSmallDot] += small_or_large - large;
  pass.counts[kMediumDot] += medium_or_large - large;
  pass.counts[kLargeDot] += large;
  return x;
}

}  // namespace kvcg
