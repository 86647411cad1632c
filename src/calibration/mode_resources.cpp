/*
 * Finds the resources that belong to one print mode, for either raster calibration or IMS.
 * Construction does the two searches: the index text gives the micro name, the gamma pair and the
 * dot-size id, and the mode table gives the ids of further resources. The load methods then use
 * these stored results, so they need no mode.
 */
#include "calibration/mode_resources.h"

namespace kvcg::calibration {
namespace {

// These are added to the caller's code range: with a range of 6200, a mode without an index row
// fails with 6212.
constexpr int kNoIndex = 10;
constexpr int kNoIndexRow = 12;
constexpr int kNoModeTable = 20;
constexpr int kNoMicroTable = 30;
constexpr int kNoDutyTable = 40;

constexpr ResourceKey kIndexText{0, ResourceKind::kIndex};
constexpr ResourceKey kRCIndex{2000, ResourceKind::kRCIndex};
constexpr ResourceKey kRCMicroTable{2991, ResourceKind::kRCMicro};
constexpr ResourceKey kIMSIndex{3000, ResourceKind::kIMSIndex};
constexpr ResourceKey kIMSMicroTable{3991, ResourceKind::kIMSMicro};

// The ink set is part of this key, though not of the mode tables' keys. The order must be that of
// PrintModeKey, since the fields are filled by position.
PrintModeKey IndexKeyOf(const CDG_PRINT_MODE_INFO& mode) {
  const auto key = [](uint32_t word) { return static_cast<int>(word); };
  return {key(mode.output_type),  key(mode.media_type),    key(mode.color_correction),
          key(mode.sub_type),     key(mode.halftone_type), key(mode.h_resolution),
          key(mode.v_resolution), key(mode.output_bits)};
}

}  // namespace

ModeResources::ModeResources(ResourceManager& resources, const CDG_PRINT_MODE_INFO& mode,
                             Calibration calibration, int code_range)
    : m_resources(resources),
      m_raster(calibration == Calibration::kRaster),
      m_code_range(code_range) {
  // If no row matches, this throws before any mode table is loaded.
  FindIndexRow(mode);
  m_ids = m_raster ? getRCIndexInfo(mode) : getIMSIndexInfo(mode);
}

void ModeResources::FindIndexRow(const CDG_PRINT_MODE_INFO& mode) {
  const IndexResParser index = m_resources.Load(
      kIndexText, m_code_range + kNoIndex,
      [&](Bytes text) { return CDG_DQMCreateIndexResParser(text, m_resources.heap()); });
  const IndexMatch match = CDG_DQMSearchPrintMode(index, IndexKeyOf(mode), 1);
  if (match.row == nullptr) throw m_code_range + kNoIndexRow;
  CDG_DQMGetIndexString(match, IndexItem::kMicro).copy(m_micro_name.data(), m_micro_name.size());
  // The index and the match are local, so what later calls need is kept in members.
  m_gamma = {CDG_DQMGetIndexData(match, IndexItem::kDoubleGamma0),
             CDG_DQMGetIndexData(match, IndexItem::kDoubleGamma255)};
  m_dot_sizes_id = CDG_DQMGetIndexData(match, IndexItem::kSml);
}

RCIndexEntry ModeResources::getRCIndexInfo(const CDG_PRINT_MODE_INFO& mode) const {
  // Only a failed load uses the code range. A mode that is missing from the table throws
  // kErrModeNotInRCIndex, whatever the range.
  return CDG_GetRCIndexResSpecificData(
      m_resources.Load(kRCIndex, m_code_range + kNoModeTable, CDG_CreateRCIndexResParser), mode);
}

RCIndexEntry ModeResources::getIMSIndexInfo(const CDG_PRINT_MODE_INFO& mode) const {
  const ModeTable table =
      m_resources.Load(kIMSIndex, m_code_range + kNoModeTable, CDG_CreateIMSIndexResParser);
  // Takes the form of a raster entry so that both calibrations fill the same m_ids. Only duty_id
  // has a meaning here; the head-ratio id is 0 and the levels are empty.
  return {CDG_GetIMSIndexResDutyResID(table, mode), 0, {}};
}

MicroResParser ModeResources::LoadMicroTable() const {
  const ResourceKey key = m_raster ? kRCMicroTable : kIMSMicroTable;
  return m_resources.Load(key, m_code_range + kNoMicroTable, CDG_CreateMicroResParser);
}

// Takes the table as an argument, so one loaded table can serve more than one query. The name
// comes from the index row found at construction.
MicroInfo ModeResources::MicroInfoIn(const MicroResParser& table) const {
  return CDG_GetMicroResData(table, m_micro_name.data());
}

ModeDutyTable ModeResources::LoadDutyTable() const {
  // The id comes from the mode table and the kind from the calibration. The gamma pair from the
  // index row goes along with the table.
  const ResourceKey key{m_ids.duty_id, m_raster ? ResourceKind::kRCDuty : ResourceKind::kIMSDuty};
  return {m_resources.Load(key, m_code_range + kNoDutyTable, CDG_CreateDutyResParser), m_gamma};
}

}  // namespace kvcg::calibration
