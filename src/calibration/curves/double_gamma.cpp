/*
 * Evaluates the double-gamma curve directly and inverts it through a table.
 * CDGCreateDblGammaInterpolation fills that table in one upward walk over the whole values, and
 * CDGInvDblGamma interpolates between two neighbouring entries. The two directions round
 * differently, so one undoes the other only approximately.
 */
#include "calibration/curves/double_gamma.h"

#include <cmath>

#include "calibration/curves/interpolation.h"

namespace kvcg::calibration {
namespace {

// The forward curve with a whole-number divisor, which is what the stored duty limits assume.
double CoarseValue(DoubleGamma gamma, int level) {
  // For a = 200, b = 100 and level 128, bend is 100 * 127 * 127 + 1 = 1612901, the divisor (6325 +
  // 25500) / 100 = 318, and the value 32640 / 318, about 102.6.
  const int64_t distance = kTopLevel - level;
  const int64_t bend = (int64_t{gamma.a} - gamma.b) * distance * distance + 1;
  const int64_t divisor = (bend / kTopLevel + kTopLevel * int64_t{gamma.b}) / 100;
  if (divisor == 0) throw kErrNoInverseGamma;
  return level * kTopLevel / static_cast<double>(divisor);
}

}  // namespace

double CDGDblGamma(double a, double b, double level) {
  if (std::abs(a - b) < kEpsilon) return level;
  constexpr double kSquare = kTopLevel * kTopLevel;
  const double distance = kTopLevel - level;
  return level * (100 * kSquare) / ((a - b) * (distance * distance) + kSquare * b + 1);
}

DblGammaInterpolation CDGCreateDblGammaInterpolation(DoubleGamma gamma) {
  DblGammaInterpolation inverse{};
  int level = 0;
  double below = 0;  // the values at `level` - 1 and at `level`
  double above = 0;
  for (int value = 1; value <= kLevels; ++value) {
    // Stops with `below` < value <= `above`, which keeps the divisor further down above 0, or at
    // the top level, which takes all values that are left.
    while (level < kTopLevel && value > above) {
      below = above;
      if (++level < kTopLevel) above = CoarseValue(gamma, level);
    }
    inverse.level_of[value] =
        level == kTopLevel
            ? kTopLevel
            : (level * (value - below) + (level - 1) * (above - value)) / (above - below);
  }
  return inverse;
}

int CDGInvDblGamma(const DblGammaInterpolation& inverse, double value) {
  // Written as a negation so that NaN gives 0 too.
  if (!(value >= 0)) return 0;
  if (value > kTopLevel) return Round<int>(inverse.level_of[kTopLevel]);
  const double cut = std::trunc(value * 10000) / 10000;
  const int below = static_cast<int>(cut);
  // For the value 255 this is 256, the reason why the table has one entry more than there are
  // levels.
  const int above = below + 1;
  return Round<int>((cut - below) * inverse.level_of[above] +
                    (above - cut) * inverse.level_of[below]);
}

}  // namespace kvcg::calibration
