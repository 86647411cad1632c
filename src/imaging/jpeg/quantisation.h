// Quantisation steps, and the factors that the DCTs derive from them.
#pragma once

#include "imaging/jpeg/block.h"

namespace kvcg::jpeg {

using Steps = Block<int16_t>;

// The examples of T.81 Annex K.
extern const Steps kYQuantumT, kCQuantumT;
// By quality. Each step times 16 fits in a byte, as a 12-bit header needs.
extern const Steps kYQuantumT8, kCQuantumT8;
extern const Steps kYQuantumT10, kCQuantumT10;
extern const Steps kYQuantumT12, kCQuantumT12;
// For 16-bit AC coefficients, whatever the quality.
extern const Steps kYQuantumT10_16, kCQuantumT10_16;

// How much finer the steps of a "16-bit" coefficient are.
inline constexpr int kFineFactor = 16;

// Both kinds of factor also undo the scaling that the fast DCT leaves in its outputs.
struct FloatFactors {
  alignas(32) Block<float> reciprocal;
  alignas(32) Block<float> half_step;
};
using Divisors = Block<int16_t>;

FloatFactors MakeFloatFactors(const Steps& steps, bool fine_dc, bool fine_ac);
Divisors MakeDivisors(const Steps& steps);

// The nearest quotient, halves away from zero, for a positive divisor.
constexpr int DivideRounded(int value, int divisor) {
  return (value < 0 ? value - divisor / 2 : value + divisor / 2) / divisor;
}

}  // namespace kvcg::jpeg
