// The tone curves of the colour adjustments, in integer arithmetic.
#pragma once

#include <array>

namespace kvcg {

// Values 0 to 255.
using ToneCurve = std::array<int, 256>;

// About 5000 ln n, for n from 1 to 511.
int LogInteger(int n);

// Settings run from -50 to 50.
void AdjustBrightness(ToneCurve& curve, int brightness);
void AdjustContrast(ToneCurve& curve, int contrast);

// Adds each curve's strength, and the difference that printing with `gamma` makes on a LUT made
// for `lut_gamma`.
void AdjustStrengthAndGamma(std::array<ToneCurve, 3>& curves, const std::array<int, 3>& strengths,
                            int gamma, int lut_gamma);

}  // namespace kvcg
