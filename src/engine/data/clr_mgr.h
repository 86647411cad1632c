// The colour manager: which inks an output type has, in each of the orders that the engine uses.
#pragma once

#include <array>
#include <cstdint>

#include "resource/ink_code.h"

namespace kvcg {

// A bit_per_color of two bits, for ink sets with inks of five dot sizes.
inline constexpr int kTwoBitsSplit = 0x22;

// Up to twelve values, one per ink.
struct InkRow {
  int32_t count = 0;
  std::array<int32_t, kMaxOutputInks> values{};

  constexpr int At(int index, int beyond = -1) const {
    return index >= 0 && index < count ? values[index] : beyond;
  }
  constexpr int Find(int value) const {
    for (int i = 0; i < count; ++i) {
      if (values[i] == value) return i;
    }
    return -1;
  }
  constexpr const int32_t* begin() const { return values.data(); }
  constexpr const int32_t* end() const { return values.data() + count; }
};

struct ClrMgr {
  InkRow output;
  InkRow dot_levels;           // by output index
  InkRow dither_offset_order;  // by output index: the ink's place in dither resources
  InkRow real_output;          // the inks that get a dot line, with the print mode's own black
  InkRow halftone;             // the planes that are halftoned
  InkRow lut;                  // the planes of the LUT and of the band record
};

// Throws for an output type that is unknown or cannot have that many bits.
ClrMgr DQMCreateClrMgr(int output_type, int bit_per_color, int black_ink_code = kInkBlack);

// Codes and indexes that do not exist give -1.

inline int DQMGetOutputColorNum(const ClrMgr& colors) { return colors.output.count; }
inline int DQMGetOutputColorCode(const ClrMgr& colors, int index) {
  return colors.output.At(index);
}
inline int DQMGetOutputColorOrder(const ClrMgr& colors, int code) {
  return colors.output.Find(code & kInkCodeMask);
}
// 0 for an index that does not exist.
inline int DQMGetOutputDotNum(const ClrMgr& colors, int index) {
  return colors.dot_levels.At(index, 0);
}
inline int DQMGetOutputDthOffOrder(const ClrMgr& colors, int index) {
  return colors.dither_offset_order.At(index);
}
inline int DQMGetOutputColorOrderByDthOff(const ClrMgr& colors, int position) {
  return colors.dither_offset_order.Find(position);
}

inline int DQMGetLutColorNum(const ClrMgr& colors) { return colors.lut.count; }
inline int DQMGetLutColorCode(const ClrMgr& colors, int index) { return colors.lut.At(index); }
inline int DQMGetLutColorOrder(const ClrMgr& colors, int code) {
  return colors.lut.Find(code & kInkCodeMask);
}

inline int DQMGetRealOutputColorNum(const ClrMgr& colors) { return colors.real_output.count; }
inline int DQMGetRealOutputColorCode(const ClrMgr& colors, int index) {
  return colors.real_output.At(index);
}
inline int DQMGetRealOutputColorOrder(const ClrMgr& colors, int code) {
  return colors.real_output.Find(code & kInkCodeMask);
}

inline int DQMGetHalftoneColorNum(const ClrMgr& colors) { return colors.halftone.count; }
inline int DQMGetHalftoneColorCode(const ClrMgr& colors, int index) {
  return colors.halftone.At(index);
}
inline int DQMGetHalftoneColorOrder(const ClrMgr& colors, int code) {
  return colors.halftone.Find(code);
}
// 1 or 0; -1 for a code that is no halftone colour.
inline int DQMIsV6UpperColor(const ClrMgr& colors, int code) {
  return DQMGetHalftoneColorOrder(colors, code) < 0 ? -1 : (code & kUpperColorBit) != 0;
}
inline int DQMGetOutputColorOrderByHalftoneIndex(const ClrMgr& colors, int index) {
  const int code = DQMGetHalftoneColorCode(colors, index);
  return code < 0 ? -1 : DQMGetOutputColorOrder(colors, code);
}

}  // namespace kvcg
