/*
 * Supplies the quantisation tables and turns one of them into the factors of a DCT path: floats to
 * multiply by, or integers to divide by. Both kinds take in the scale that the fast DCT leaves on
 * each output, so quantising and unscaling happen together. Tables and factors alike run row by
 * row, not in zigzag order.
 */
#include "imaging/jpeg/quantisation.h"

namespace kvcg::jpeg {

// clang-format off
constexpr Steps kYQuantumT = {
     16,  11,  10,  16,  24,  40,  51,  61,
     12,  12,  14,  19,  26,  58,  60,  55,
     14,  13,  16,  24,  40,  57,  69,  56,
     14,  17,  22,  29,  51,  87,  80,  62,
     18,  22,  37,  56,  68, 109, 103,  77,
     24,  35,  55,  64,  81, 104, 113,  92,
     49,  64,  78,  87, 103, 121, 120, 101,
     72,  92,  95,  98, 112, 100, 103,  99};

constexpr Steps kCQuantumT = {
    17, 18, 24, 47, 99, 99, 99, 99,
    18, 21, 26, 66, 99, 99, 99, 99,
    24, 26, 56, 99, 99, 99, 99, 99,
    47, 66, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99};

constexpr Steps kYQuantumT8 = {
     2,  2,  2,  2,  3,  4,  5,  6,
     2,  2,  2,  2,  3,  4,  5,  6,
     2,  2,  2,  2,  4,  5,  7,  9,
     2,  2,  2,  4,  5,  7,  9, 12,
     3,  3,  4,  5,  8, 10, 12, 12,
     4,  4,  5,  7, 10, 12, 12, 12,
     5,  5,  7,  9, 12, 12, 12, 12,
     6,  6,  9, 12, 12, 12, 12, 12};

// 15 is the largest step of the T8 pair: 15 * 16 = 240 still fits in a byte, where 16 * 16 would
// not.
constexpr Steps kCQuantumT8 = {
     3,  3,  5,  9, 13, 15, 15, 15,
     3,  4,  6, 10, 14, 12, 12, 12,
     5,  6,  9, 14, 12, 12, 12, 12,
     9, 10, 14, 12, 12, 12, 12, 12,
    13, 14, 12, 12, 12, 12, 12, 12,
    15, 12, 12, 12, 12, 12, 12, 12,
    15, 12, 12, 12, 12, 12, 12, 12,
    15, 12, 12, 12, 12, 12, 12, 12};

constexpr Steps kYQuantumT10 = {
    1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 2,
    1, 1, 1, 1, 1, 1, 2, 2,
    1, 1, 1, 1, 1, 2, 2, 3,
    1, 1, 1, 1, 2, 2, 3, 3,
    1, 1, 1, 2, 2, 3, 3, 3,
    1, 1, 2, 2, 3, 3, 3, 3};

constexpr Steps kCQuantumT10 = {
    1, 1, 1, 1, 2, 3, 3, 3,
    1, 1, 1, 2, 3, 3, 3, 3,
    1, 1, 1, 3, 3, 3, 3, 3,
    1, 2, 3, 3, 3, 3, 3, 3,
    2, 3, 3, 3, 3, 3, 3, 3,
    3, 3, 3, 3, 3, 3, 3, 3,
    3, 3, 3, 3, 3, 3, 3, 3,
    3, 3, 3, 3, 3, 3, 3, 3};

constexpr Steps kYQuantumT10_16 = {
    1, 1, 1, 1, 1, 2, 3, 3,
    1, 1, 1, 1, 1, 3, 3, 3,
    1, 1, 1, 1, 2, 3, 4, 3,
    1, 1, 1, 1, 3, 5, 5, 3,
    1, 1, 2, 3, 4, 6, 6, 4,
    1, 2, 3, 4, 5, 6, 7, 5,
    3, 4, 4, 5, 6, 7, 7, 6,
    4, 5, 5, 6, 7, 6, 6, 6};

constexpr Steps kCQuantumT10_16 = {
    1, 1, 1, 2, 6, 6, 6, 6,
    1, 1, 1, 4, 6, 6, 6, 6,
    1, 1, 3, 6, 6, 6, 6, 6,
    2, 4, 6, 6, 6, 6, 6, 6,
    6, 6, 6, 6, 6, 6, 6, 6,
    6, 6, 6, 6, 6, 6, 6, 6,
    6, 6, 6, 6, 6, 6, 6, 6,
    6, 6, 6, 6, 6, 6, 6, 6};
// clang-format on

constexpr Steps kYQuantumT12 = kYQuantumT10;
// Equal to kYQuantumT12, so chroma is quantised as finely as luma here.
constexpr Steps kCQuantumT12 = kYQuantumT10;

namespace {

// The fast DCT's output (i, j) is 8 s(i) s(j) times the true coefficient.
constexpr double aanscalefactor[kBlockSide] = {1.0, 1.387039845, 1.306562965, 1.175875602,
                                               1.0, 0.785694958, 0.5411961,   0.275899379};

// s(i) s(j) with 14 fractional bits.
constexpr auto aanscales = [] {
  Block<int> scales{};
  for (int k = 0; k < kBlockSize; ++k) {
    const double scale = aanscalefactor[k / kBlockSide] * aanscalefactor[k % kBlockSide];
    // Adding 0.5 rounds these positive scales to the nearest: at k = 1, 22725.26 is stored as
    // 22725.
    scales[k] = static_cast<int>(16384 * scale + 0.5);
  }
  return scales;
}();

}  // namespace

FloatFactors MakeFloatFactors(const Steps& steps, bool fine_dc, bool fine_ac) {
  FloatFactors factors;
  for (int k = 0; k < kBlockSize; ++k) {
    const double fineness = (k == 0 ? fine_dc : fine_ac) ? kFineFactor : 1;
    const double step =
        steps[k] * aanscalefactor[k / kBlockSide] * aanscalefactor[k % kBlockSide] * 8;
    // A step of 16 at k = 0 makes step 16 * 1 * 1 * 8 = 128, so the reciprocal is 1/128 and
    // half_step 64. With fine_dc they become 1/8 and 4. No entry of steps may be 0.
    factors.reciprocal[k] = static_cast<float>(fineness / step);
    // Derived from the reciprocal, so it includes the fineness and is in units of the DCT's
    // output, to which it is added before the multiplication.
    factors.half_step[k] = 1 / factors.reciprocal[k] * 0.5f;
  }
  return factors;
}

Divisors MakeDivisors(const Steps& steps) {
  Divisors divisors;
  for (int k = 0; k < kBlockSize; ++k) {
    // Dropping 11 of the 14 fractional bits leaves the factor of 8. A step of 11 at k = 1 gives
    // (22725 * 11 + 1024) >> 11 = 122. Even a step of 1 at k = 63, the smallest scale, gives (1247
    // + 1024) >> 11 = 1, so a positive step never yields a divisor of 0.
    divisors[k] = static_cast<int16_t>((aanscales[k] * steps[k] + 1024) >> 11);
  }
  return divisors;
}

}  // namespace kvcg::jpeg
