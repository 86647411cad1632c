// The halftone data set: all that conversion and halftoning read, band after band.
#pragma once

#include <array>
#include <optional>

#include "engine/data/color_cvt_param.h"
#include "engine/data/dither_data.h"
#include "engine/data/lut_slice.h"
#include "engine/data/sml_data_mgr.h"
#include "engine/data/ubec_data.h"

namespace kvcg {

struct QRSL2IntentData {
  QRSL2LutSlc lut;
  std::array<std::optional<QRSL2SmlDataMgr>, kSmlKinds> sml;
  std::optional<QRSL2DthDataMgr> dither;
  std::optional<QRSL2UBECDataMgr> ubec;
};

// Readers fall back to intent 0 for what intent 1 lacks. They keep pointers, so it must not move.
struct QRSL2Data {
  std::array<QRSL2IntentData, kMaxIntents> intents;
  std::optional<QRSL2LutUserData> user_colors;
};

template <class Optional>
auto PointerTo(Optional& value) {
  return value ? &*value : nullptr;
}

// Each gives null for what the set lacks; `intent` and `kind` are 0 or 1.

inline const QRSL2LutColorData* DQMGetLut3DData(const QRSL2Data& data, int intent) {
  return DQMGetQRSL2Lut3DColor(data.intents.at(intent).lut);
}
inline const QRSL2LutColorData* DQMGetLut4DData(const QRSL2Data& data, int intent) {
  return DQMGetQRSL2Lut4DColor(data.intents.at(intent).lut);
}
inline const QRSL2LutMGZTData* DQMGetLutMGZTData(const QRSL2Data& data, int intent) {
  return DQMGetQRSL2LutMGZT(data.intents.at(intent).lut);
}
inline const QRSL2LutUserData* DQMGetLutUserData(const QRSL2Data& data) {
  return PointerTo(data.user_colors);
}
inline QRSL2SmlDataMgr* DQMGetSmlDataMgr(QRSL2Data& data, int intent, int kind) {
  return PointerTo(data.intents.at(intent).sml.at(kind));
}
inline const QRSL2DthDataMgr* DQMGetDthDataMgr(const QRSL2Data& data, int intent) {
  return PointerTo(data.intents.at(intent).dither);
}
inline const QRSL2UBECDataMgr* DQMGetUBECDataMgr(const QRSL2Data& data, int intent) {
  return PointerTo(data.intents.at(intent).ubec);
}

// True when the intent has no tables of kind 1, or they have the shapes of those of kind 0.
inline bool DQMCheckCoordinationSml(const QRSL2Data& data, int intent) {
  const auto& kinds = data.intents.at(intent).sml;
  return !kinds[1] || (kinds[0] && DQMCheckSDMCoordinationSml(*kinds[0], *kinds[1]));
}

}  // namespace kvcg
