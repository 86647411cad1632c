// Finds an ink's tables for the operations on them.
#include "engine/data/sml_data_mgr.h"

#include "engine/data/error_slot.h"

namespace kvcg {
namespace {

int IndexOf(const QRSL2SmlDataMgr& manager, int ink_code) {
  // The mask reduces an upper colour's code to that of its ink, so both find the same table. The
  // index serves `data` and `weights` alike.
  const int index = manager.inks.Find(ink_code & kInkCodeMask);
  Require(index >= 0 && index < std::ssize(manager.data));
  return index;
}

SmlTable& MGZTTable(QRSL2SmlDataMgr& manager, int output_index) {
  // Without a monochrome photo `mgzt` is empty, so every index is refused here.
  Require(output_index >= 0 && output_index < std::ssize(manager.mgzt));
  return manager.mgzt[output_index];
}

}  // namespace

// Members are initialised in the order the struct declares them. `data` must stay first, since the
// weights and the allocator are taken from it and `tables` has been moved from by then.
QRSL2SmlDataMgr::QRSL2SmlDataMgr(QRSL2SmlData tables, const ClrMgr& colors)
    : data(std::move(tables)),
      weights(DQMCreateQRSL2SmlCorrectData(data)),
      mgzt(data.get_allocator()),
      inks(colors.output) {}

void DQMExecBrs(QRSL2SmlDataMgr& manager, const LevelCurve& curve, int ink_code) {
  DQMSetBrsExcutedInkWeight(manager.weights[IndexOf(manager, ink_code)], curve);
}

// Rates come from the uncorrected table, read at the positions that the corrected weights give.
void DQMGetSDMSmlTable(const QRSL2SmlDataMgr& manager, std::span<uint32_t> rates, int ink_code) {
  const int index = IndexOf(manager, ink_code);
  DQMGetSmlTable(manager.data[index], manager.weights[index], rates);
}

LevelCurve DQMGetSDMSmlIndexTable(const QRSL2SmlDataMgr& manager, int ink_code) {
  return DQMGetSmlIndexTable(manager.weights[IndexOf(manager, ink_code)]);
}

// Takes an output index and not an ink code, so no upper-colour bits are masked off here.
void DQMMergeLutInSml(QRSL2SmlDataMgr& manager, const SmlTable& source, const QRSL2LutMGZTData& lut,
                      int output_index, int lut_ink_count, int lut_index) {
  DQMGetQRSL2SmlMGZTMergeLut(MGZTTable(manager, output_index), source, lut, lut_ink_count,
                             lut_index);
}

void DQMExpandMGZTDrtSml(QRSL2SmlDataMgr& manager, const SmlTable& source, int output_index) {
  DQMGetQRSL2SmlMGZTExpand(MGZTTable(manager, output_index), source);
}

}  // namespace kvcg
