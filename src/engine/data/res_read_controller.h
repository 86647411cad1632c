// Finds a job's print modes in the index and reads all that they name. It lives for one job start;
// the data sets copy what they keep.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "engine/data/cfg_parser.h"
#include "engine/data/color_cvt_param.h"
#include "engine/data/dither_res_mgr.h"
#include "engine/data/lut_parser.h"
#include "engine/data/rate_parser.h"
#include "engine/data/res_mgr.h"
#include "engine/data/sml_data_mgr.h"
#include "resource/index_parser.h"
#include "resource/sml_parser.h"

namespace kvcg {

// What an index row says for one output type. Optional resources are numbered -1 when absent.
struct IndexInfo {
  int lut;
  int rate;
  std::array<int, kSmlKinds> sml;
  int dither_switch;
  int dither_offset;
  std::string_view ink_set;  // in the index
  std::string_view micro;
  int black_ink_code;
  DoubleGamma double_gamma;
};

int DQMGetMatchedPrintMode(const IndexResParser& index, const DQM_HALFTONE_INFO& halftone);

// Of the n-th matching row, counted from 1. Throws when there is none.
IndexInfo DQMCreateIndexInfo(const IndexResParser& index, const DQM_HALFTONE_INFO& halftone, int n);

// Whether the second intent may have a resource of that kind of its own.
bool DQMCheckSwitchResource(ResourceKind kind);

struct IntentResources {
  IndexInfo mode;
  LutResParser lut{};
  std::array<std::optional<SmlResParser>, kSmlKinds> sml{};
  std::optional<RateResParser> rate{};
};

struct ResReadController {
  ResMgr resources;
  IndexResParser index;
  Vector<IntentResources> intents;
  std::optional<DthResMgr> dither{};  // these two serve both intents
  std::optional<CfgResParser> config{};
};

// The three steps, in their order. Each throws a code that tells what failed.
ResReadController DQMCreateResReadController(const DQM_CALLBACK_FUNC& callbacks, Heap& heap);
void DQMFindPrintMode(ResReadController& reader, DQM_HALFTONE_INFO halftone,
                      const ColorCvtParam& param);
void DQMReadAllResource(ResReadController& reader, const ClrMgr& colors);

inline int DQMGetIntentNum(const ResReadController& reader) {
  return static_cast<int>(reader.intents.size());
}
// The ink that stands for black; -1 without an intent.
inline int DQMGetBlackInkCode(const ResReadController& reader) {
  return reader.intents.empty() ? -1 : reader.intents[0].mode.black_ink_code;
}

// These are for after the reading, and for intents that exist.

inline const LutResParser& DQMGetLutParser(const ResReadController& reader, int intent) {
  return reader.intents.at(intent).lut;
}
inline const std::optional<SmlResParser>& DQMGetSmlParser(const ResReadController& reader,
                                                          int intent, int kind) {
  return reader.intents.at(intent).sml.at(kind);
}
inline const std::optional<RateResParser>& DQMGetRateParser(const ResReadController& reader,
                                                            int intent) {
  return reader.intents.at(intent).rate;
}
inline const std::optional<CfgResParser>& DQMGetCfgRateParser(const ResReadController& reader) {
  return reader.config;
}
inline const DthResMgr& DQMGetDthResMgr(const ResReadController& reader) {
  return reader.dither.value();
}
inline int DQMGetDthResMgrAreaNum(const ResReadController& reader) {
  return DQMGetDthResAreaNum(DQMGetDthResMgr(reader));
}
inline std::string_view DQMGetInkSetStr(const ResReadController& reader, int intent) {
  return reader.intents.at(intent).mode.ink_set;
}
inline std::string_view DQMGetMicroStr(const ResReadController& reader, int intent) {
  return reader.intents.at(intent).mode.micro;
}
inline int DQMGetDblGamma0(const ResReadController& reader, int intent) {
  return reader.intents.at(intent).mode.double_gamma.at_0;
}
inline int DQMGetDblGamma255(const ResReadController& reader, int intent) {
  return reader.intents.at(intent).mode.double_gamma.at_255;
}

}  // namespace kvcg
