#include "calibration/mode_resources.h"

namespace kvcg::calibration {
namespace {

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

constexpr int kMaxIndexLines = 3000;

PrintModeKey IndexKeyOf(const CDG_PRINT_MODE_INFO& mode) {
  const auto key = [](uint32_t word) { return static_cast<int>(word); };
  return {key(mode.output_type),  key(mode.media_type),    key(mode.color_correction),
          key(mode.sub_type),     key(mode.halftone_type), key(mode.h_resolution),
          key(mode.v_resolution), key(mode.output_bits)};
}

}  // namespace

IndexResParser CDG_DQMCreateIndexResParser(Bytes text, Heap& heap) {
  return DQMCreateIndexResParser(text, {kMaxIndexLines - 1, 1, 1, 1, 1, 1}, heap);
}

Vector<PrintModeListEntry> CDG_DQMGetPrintModeList(const IndexResParser& index, Heap& heap) {
  Vector<PrintModeListEntry> list(heap);
  for (const IndexRow& row : index.rows) {
    list.push_back({row.cmm_id, row.halftone, row.media, row.h_resolution, row.v_resolution,
                    row.color_doc_type, row.sub_type, row.out_bit});
  }
  return list;
}

ModeResources::ModeResources(ResourceManager& resources, const CDG_PRINT_MODE_INFO& mode,
                             Calibration calibration, int code_range)
    : m_resources(resources),
      m_raster(calibration == Calibration::kRaster),
      m_code_range(code_range) {
  FindIndexRow(mode);
  m_ids = m_raster ? getRCIndexInfo(mode) : getIMSIndexInfo(mode);
}

void ModeResources::FindIndexRow(const CDG_PRINT_MODE_INFO& mode) {
  const IndexResParser index = m_resources.Load(
      kIndexText, m_code_range + kNoIndex,
      [&](Bytes text) { return CDG_DQMCreateIndexResParser(text, m_resources.heap()); });
  const IndexMatch match = DQMSearchPrintMode(index, IndexKeyOf(mode));
  if (match.row == nullptr) throw m_code_range + kNoIndexRow;
  m_micro_name = match.row->micro;
  m_gamma = {DQMGetIndexData(match, IndexItem::kDoubleGamma0),
             DQMGetIndexData(match, IndexItem::kDoubleGamma255)};
  m_dot_sizes_id = DQMGetIndexData(match, IndexItem::kSml);
}

RCIndexEntry ModeResources::getRCIndexInfo(const CDG_PRINT_MODE_INFO& mode) const {
  return CDG_GetRCIndexResSpecificData(
      m_resources.Load(kRCIndex, m_code_range + kNoModeTable, CDG_CreateRCIndexResParser), mode);
}

RCIndexEntry ModeResources::getIMSIndexInfo(const CDG_PRINT_MODE_INFO& mode) const {
  const ModeTable table =
      m_resources.Load(kIMSIndex, m_code_range + kNoModeTable, CDG_CreateIMSIndexResParser);
  return {CDG_GetIMSIndexResDutyResID(table, mode), 0, {}};
}

InkSettings ModeResources::LoadInkSettings(Bytes inks) const {
  const MicroResParser micros =
      m_resources.Load(m_raster ? kRCMicroTable : kIMSMicroTable, m_code_range + kNoMicroTable,
                       CDG_CreateMicroResParser);
  const DutyResParser duties =
      m_resources.Load({m_ids.duty_id, m_raster ? ResourceKind::kRCDuty : ResourceKind::kIMSDuty},
                       m_code_range + kNoDutyTable, CDG_CreateDutyResParser);

  InkSettings settings{inks, CDG_GetMicroResData(micros, m_micro_name.data()), {}};
  for (size_t i = 0; i < inks.size(); ++i) {
    settings.duty[i] = CDG_GetDutyLimitInfoDG(duties, inks[i], m_gamma);
  }
  return settings;
}

}  // namespace kvcg::calibration
