// The dot-size tables of one intent and kind, with their corrections.
#pragma once

#include "engine/data/clr_mgr.h"
#include "engine/data/sml_correct_data.h"
#include "engine/data/sml_data.h"
#include "engine/data/sml_mgzt_data.h"

namespace kvcg {

// Kind 0 serves lines that one pass prints, kind 1 lines that two passes share.
inline constexpr int kSmlKinds = 2;

struct QRSL2SmlDataMgr {
  // Uncorrected, with a table for each output ink.
  QRSL2SmlDataMgr(QRSL2SmlData tables, const ClrMgr& colors);

  QRSL2SmlData data;
  QRSL2SmlCorrectData weights;
  QRSL2SmlData mgzt;  // empty unless the job is a monochrome photo
  InkRow inks;
};

// Whatever below cannot be done throws. Ink codes may be those of upper colours.

inline const QRSL2SmlData& DQMGetSDMOrgSmlTable(const QRSL2SmlDataMgr& manager) {
  return manager.data;
}
inline const QRSL2SmlData& DQMGetSDMOrgMGZTSmlTable(const QRSL2SmlDataMgr& manager) {
  return manager.mgzt;
}
inline SmlTable DQMCopySDMSmlDataEveryColor(const QRSL2SmlDataMgr& manager, int output_index) {
  return DQMCopyQRSL2SmlDataEveryColor(manager.data, output_index);
}
inline SmlTable DQMCopySDMSmlMGZTDataEveryColor(const QRSL2SmlDataMgr& manager, int output_index) {
  return DQMCopyQRSL2SmlDataEveryColor(manager.mgzt, output_index);
}
inline QRSL2SmlData DQMCopySDMSmlData(const QRSL2SmlDataMgr& manager) {
  return DQMCopyQRSL2SmlData(manager.data);
}
inline void DQMResetQRSL2SmlMgrDot(const QRSL2SmlDataMgr& manager, SmlTable& table,
                                   int output_index) {
  DQMResetQRSL2SmlDot(manager.data, table, output_index);
}
// True when they agree.
inline bool DQMCheckSDMCoordinationSml(const QRSL2SmlDataMgr& a, const QRSL2SmlDataMgr& b) {
  return DQMCheckCoordinationQRSL2Sml(a.data, b.data);
}

inline void DQMExecMultyDutyFactor(QRSL2SmlDataMgr& manager, const DutyBlock& duty) {
  DQMControlInkWeightQRSL2SmlByRate(manager.weights, duty);
}
inline void DQMPrepareEveryLineCorrection(QRSL2SmlDataMgr& manager) {
  DQMPrepareFinalWeightTable(manager.weights);
}
// Once per ink after DQMPrepareEveryLineCorrection.
void DQMExecBrs(QRSL2SmlDataMgr& manager, const LevelCurve& curve, int ink_code);

// The ink's rates and levels with every correction now in force.
void DQMGetSDMSmlTable(const QRSL2SmlDataMgr& manager, std::span<uint32_t> rates, int ink_code);
LevelCurve DQMGetSDMSmlIndexTable(const QRSL2SmlDataMgr& manager, int ink_code);

// These write the ink's table in `mgzt`.
void DQMMergeLutInSml(QRSL2SmlDataMgr& manager, const SmlTable& source, const QRSL2LutMGZTData& lut,
                      int output_index, int lut_ink_count, int lut_index);
void DQMExpandMGZTDrtSml(QRSL2SmlDataMgr& manager, const SmlTable& source, int output_index);
inline void DQMExpandQRSL2SmlMgrMGZTDotRate(QRSL2SmlDataMgr& manager) {
  DQMQRSL2SmlMGZTExpandDotRate(manager.mgzt, manager.data);
}
inline void DQMResetQRSL2SmlMgrMGZTSml(QRSL2SmlDataMgr& manager, SmlTable& table,
                                       int output_index) {
  DQMResetQRSL2SmlMGZT(manager.mgzt, table, output_index);
}

}  // namespace kvcg
