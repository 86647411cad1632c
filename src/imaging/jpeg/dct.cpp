/*
 * Transforms blocks of samples into quantised coefficients by two routes. The float and 10-bit
 * forms share the AAN flow, rows before columns, and quantise with prepared factors or divisors.
 * The 12-bit form runs its own pass over columns before rows and divides by the plain steps, with
 * the gain of its passes included. Intermediate rounding makes the order of passes part of the
 * result.
 */
#include "imaging/jpeg/dct.h"

#include <cmath>

#include "imaging/jpeg/aan.h"

namespace kvcg::jpeg {
namespace {

// A fixed-point factor whose products are rounded back to whole numbers.
template <int kBits>
struct Fixed {
  // The factor times 2 to the power kBits: at 10 bits, 724 stands for about 0.707.
  int scaled;

  // Adding half before the shift sends ties upwards: at 10 bits, 1536 gives 2 and -1536 gives -1.
  static constexpr int Round(int product) { return (product + (1 << (kBits - 1))) >> kBits; }
  friend constexpr int operator*(int value, Fixed factor) { return Round(value * factor.scaled); }
};

constexpr AanFactors<Fixed<10>> kAanFixed = {{724}, {392}, {554}, {1338}};

template <class Value, class Factor>
void AanDct(Block<Value>& block, const AanFactors<Factor>& factors) {
  for (int row = 0; row < kBlockSide; ++row) AanPass(&block[row * kBlockSide], 1, factors);
  // Columns start at the first row and step by a whole row, so the same pass serves both
  // directions in place.
  for (int column = 0; column < kBlockSide; ++column) AanPass(&block[column], kBlockSide, factors);
}

int Fineness(int place, JPEG_DC_ACCURACY accuracy) {
  return place == 0 && accuracy == JPEG_DC_ACCURACY::k16Bit ? kFineFactor : 1;
}

template <bool kRounds>
Coefficients IntegerDct(Block<int16_t>& block, const Divisors& divisors,
                        JPEG_DC_ACCURACY accuracy) {
  AanDct(block, kAanFixed);
  Coefficients out;
  for (int k = 0; k < kBlockSize; ++k) {
    // Half a divisor, added away from zero, turns the truncating division into rounding. For an AC
    // divisor of 16, 24 gives 32 / 16 = 2 and -24 gives -2; the quick form gives 1 and -1.
    const int half = kRounds ? divisors[k] / 2 : 0;
    out[k] =
        (block[k] < 0 ? block[k] - half : block[k] + half) * Fineness(k, accuracy) / divisors[k];
  }
  return out;
}

// Chen's flow, whose outputs are the square root of 8 times the true ones.
void UnscaledPass(int16_t* d, size_t stride) {
  using Fixed12 = Fixed<12>;
  constexpr Fixed12 kRootHalf{2896};
  // The square root of 2 times cos(n pi / 16).
  constexpr int kC1 = 5681, kC2 = 5352, kC3 = 4816, kC5 = 3218, kC6 = 2217, kC7 = 1130;
  // The cast loses nothing for level-shifted input: a pass enlarges the peak at most eightfold, so
  // 128 grows to 1024 and then to 8192.
  const auto store = [&](int i, int value) { d[i * stride] = static_cast<int16_t>(value); };

  int sum[4], difference[4];
  for (int i = 0; i < 4; ++i) {
    sum[i] = d[i * stride] + d[(7 - i) * stride];
    difference[i] = d[i * stride] - d[(7 - i) * stride];
  }
  // Sums of mirrored samples yield the even outputs, and differences the odd ones.
  const int outer = sum[0] - sum[3], inner = sum[1] - sum[2];
  store(0, sum[0] + sum[3] + sum[1] + sum[2]);
  store(4, sum[0] + sum[3] - sum[1] - sum[2]);
  store(2, Fixed12::Round(kC2 * outer + kC6 * inner));
  store(6, Fixed12::Round(kC6 * outer - kC2 * inner));

  // Each product is rounded to a whole number here, before p and q enter the second
  // multiplication. Merging the two steps would change results.
  const int p = (difference[1] - difference[2]) * kRootHalf;
  const int q = (difference[1] + difference[2]) * kRootHalf;
  store(1, Fixed12::Round(kC1 * (difference[0] + q) + kC7 * (difference[3] + p)));
  store(7, Fixed12::Round(kC7 * (difference[0] + q) - kC1 * (difference[3] + p)));
  store(3, Fixed12::Round(kC3 * (difference[0] - q) - kC5 * (difference[3] - p)));
  store(5, Fixed12::Round(kC5 * (difference[0] - q) + kC3 * (difference[3] - p)));
}

}  // namespace

Coefficients DctAndQtiz_Chen_Float(Block<float> samples, const FloatFactors& factors) {
  AanDct(samples, kAanFloat);
  Coefficients out;
  for (int k = 0; k < kBlockSize; ++k) {
    // The half step takes the sign of the sample, so the truncation below rounds to nearest with
    // ties away from zero, for both signs.
    const float away_from_zero = samples[k] + std::copysign(factors.half_step[k], samples[k]);
    out[k] = static_cast<int32_t>(away_from_zero * factors.reciprocal[k]);
  }
  return out;
}

Coefficients DctAndQtiz_Chen(Block<int16_t> samples, const Divisors& divisors,
                             JPEG_DC_ACCURACY accuracy) {
  return IntegerDct<true>(samples, divisors, accuracy);
}

Coefficients DctAndQtiz_Chen_Quick(Block<int16_t> samples, const Divisors& divisors,
                                   JPEG_DC_ACCURACY accuracy) {
  return IntegerDct<false>(samples, divisors, accuracy);
}

void DctAndQtiz_ESD2(Block<int16_t>& block, const Steps& steps, JPEG_DC_ACCURACY accuracy) {
  for (int column = 0; column < kBlockSide; ++column) UnscaledPass(&block[column], kBlockSide);
  for (int row = 0; row < kBlockSide; ++row) UnscaledPass(&block[row * kBlockSide], 1);
  for (int k = 0; k < kBlockSize; ++k) {
    // Two passes, each with a gain of the square root of 8, leave a factor of 8 to divide out. A
    // flat block of 10 reaches a DC of 640, and a step of 16 makes that 640 / 128 = 5. The finer
    // DC is multiplied as an int, since it can exceed 16 bits.
    block[k] = static_cast<int16_t>(DivideRounded(block[k] * Fineness(k, accuracy), 8 * steps[k]));
  }
}

}  // namespace kvcg::jpeg
