// The scale of tone curves: one value for each of 256 levels, in sixteenths of a level.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>

#include "platform/arithmetic.h"
#include "resource/ink_code.h"

namespace kvcg::calibration {

constexpr int kLevels = 256;
constexpr int kTopLevel = kLevels - 1;
constexpr int kLevelUnit = 16;
constexpr int kFullScale = kTopLevel * kLevelUnit;

using ToneCurve = std::array<double, kLevels>;

// Halves go up; what the field cannot hold becomes its nearest value.
template <std::integral Field>
constexpr Field Round(double value) {
  return Saturate<Field>(value + 0.5);
}

}  // namespace kvcg::calibration
