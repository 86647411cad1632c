// The double-gamma curve, which bends the levels of the dot-size tables, and its inverse.
#pragma once

#include <array>
#include <cstdint>

#include "calibration/curves/levels.h"

namespace kvcg::calibration {

// The curve's slope is about 100 / a at level 0, and it ends at about 255 * 100 / b.
struct DoubleGamma {
  int32_t a;
  int32_t b;
};

// Equal parameters give the identity here, whatever their value; in the inverse only 100 does.
double CDGDblGamma(double a, double b, double level);

struct DblGammaInterpolation {
  std::array<double, kLevels + 1> level_of;  // the fractional level that has each whole value
};

constexpr int kErrNoInverseGamma = 1520;

// Throws kErrNoInverseGamma when the curve has a pole on a level.
DblGammaInterpolation CDGCreateDblGammaInterpolation(DoubleGamma gamma);

// The nearest whole level.
int CDGInvDblGamma(const DblGammaInterpolation& inverse, double value);

}  // namespace kvcg::calibration
