// The colour corrections and halftone types that a page asks for and the resource file is keyed by.
#pragma once

namespace kvcg {

// Values of `color_correction`. The engine knows all but the last two by the same numbers.
inline constexpr int kCorrectionPhoto = 0;
inline constexpr int kCorrectionGraphics = 2;
inline constexpr int kCorrectionNone = 4;
inline constexpr int kCorrectionEnhancedPhoto = 5;
inline constexpr int kCorrectionExtendedRgb = 6;
// By each pixel's attribute: photo, or enhanced photo, for pictures and graphics for the rest.
inline constexpr int kCorrectionAuto = 10;
inline constexpr int kCorrectionAuto2 = 11;

// Values of `halftone_type`.
inline constexpr int kErrorDiffusion = 1;
inline constexpr int kDispersedDither = 3;

}  // namespace kvcg
