// An intent's LUT, of whichever type.
#pragma once

#include <optional>

#include "engine/data/lut_data.h"

namespace kvcg {

enum class LutType { kNone = 0, k3D = 3, k4D = 4, kMGZT = 17 };

// QRSL2LutSlc{LutType::k3D, std::move(lut)}, or {LutType::kMGZT, std::nullopt, std::move(lut)}.
struct QRSL2LutSlc {
  LutType type = LutType::kNone;
  std::optional<QRSL2LutColorData> color = std::nullopt;
  std::optional<QRSL2LutMGZTData> mgzt = std::nullopt;
};

// Each gives null for a slice of another type.

inline const QRSL2LutColorData* DQMGetQRSL2Lut3DColor(const QRSL2LutSlc& slice) {
  return slice.type == LutType::k3D ? &*slice.color : nullptr;
}
inline const QRSL2LutColorData* DQMGetQRSL2Lut4DColor(const QRSL2LutSlc& slice) {
  return slice.type == LutType::k4D ? &*slice.color : nullptr;
}
inline const QRSL2LutMGZTData* DQMGetQRSL2LutMGZT(const QRSL2LutSlc& slice) {
  return slice.type == LutType::kMGZT ? &*slice.mgzt : nullptr;
}
inline const EncodeTable* DQMGetQRSL2LutDbgEncTable(const QRSL2LutSlc& slice) {
  return slice.color ? &slice.color->encode : nullptr;
}
inline const DecodeTable* DQMGetQRSL2LutDbgDecTable(const QRSL2LutSlc& slice) {
  return slice.color ? &slice.color->decode : nullptr;
}
inline const GridPosIndex* DQMGetQRSL2LutGridPosTable(const QRSL2LutSlc& slice) {
  return slice.color ? &slice.color->grid_pos_index : nullptr;
}

// False for a slice without a colour LUT, or an index that no LUT has.
inline bool DQMSetQRSL2LUTSlcPatternDitherUpperValue(QRSL2LutSlc& slice, uint32_t value,
                                                     int lut_index) {
  if (!slice.color || lut_index < 0 || lut_index >= kMaxOutputInks) return false;
  slice.color->pattern_dither_upper[lut_index] = value;
  return true;
}

}  // namespace kvcg
