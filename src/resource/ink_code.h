// The numbers by which resources, engines and the printer name inks.
#pragma once

namespace kvcg {

// Tables may hold further codes that have no name.
enum InkCode : int {
  kInkBlack = 0,
  kInkCyan = 1,
  kInkMagenta = 2,
  kInkYellow = 3,
  kInkLightCyan = 4,
  kInkLightMagenta = 5,
  kInkDarkYellow = 6,
  kInkLightBlack = 7,
  kInkRed = 8,
  kInkViolet = 9,
  kInkClear = 10,
  kInkLightLightBlack = 11,
  kInkMatteBlack = 12,
  kInkPhotoBlack = 13,
  kInkOrange = 14,
  kInkGreen = 15,
  kInkWhite = 16,
};

// An ink with more than three dot sizes is halftoned as two planes; this bit marks the second.
inline constexpr int kUpperColorBit = 0x100;
inline constexpr int kInkCodeMask = 0xFF;

inline constexpr int kMaxOutputInks = 12;
inline constexpr int kMaxDotSizes = 6;
inline constexpr int kMaxHeads = 8;

// A bit_per_color is the number of bits and a variant.
inline constexpr int kBitCountMask = 0x0F;
inline constexpr int kVariantMask = 0xF0;

}  // namespace kvcg
