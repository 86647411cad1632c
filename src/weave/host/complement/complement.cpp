/*
 * Looks ahead over the coming passes for the rasters that lost nozzles would have printed and lets
 * the switched-on modules plan for them. LNC_SetOnOff has to come before LNC_InitWorkArea, because
 * the pass masks allocate nothing while they are off. For each pass LNC_Proc fixes a window of
 * rasters per ink, Search fills the shared ComplementData, and the collector and the pass masks
 * then work from that data. LNC_Next moves the window on, so that successive calls of LNC_Proc
 * don't plan the same rasters again.
 */
#include "weave/host/complement/complement.h"

namespace kvcg::weave {
namespace {

constexpr int kErrComplementMemory = 8013;
constexpr int kErrSearchTooLong = 8037;

}  // namespace

LossComplement::LossComplement(Heap& heap)
    : m_data(ComplementData::CCMN_Allocate(heap)),
      m_selection(MethodSelection::CMS_Allocate(heap)),
      m_collector(ComplementCollector::NHC_Allocate(heap)),
      m_pass_masks(PassMaskComplement::PMC_Allocate(heap)) {}

Owned<LossComplement> LossComplement::LNC_Allocate(Heap& heap) {
  // The first heap is for MakeModule itself, the second is the constructor's argument.
  return MakeModule<LossComplement>(kErrComplementMemory, heap, heap);
}

// Replaces the whole setting: a module whose bit is missing is switched off, and 0 switches off
// all three together with the shared data.
void LossComplement::LNC_SetOnOff(uint32_t modules) {
  m_selection->CMS_SetOnOff((modules & kComplementSelection) != 0);
  m_collector->NHC_SetOnOff((modules & kComplementCollector) != 0);
  m_pass_masks->PMC_SetOnOff((modules & kComplementPassMask) != 0);
  m_data->CCMN_SetOnOff(m_selection->CMS_GetOnOff() || m_collector->NHC_GetOnOff() ||
                        MasksPasses());
}

// Expects a single bit. A combination that matches none of the cases gives false, even if its
// modules are on.
bool LossComplement::LNC_GetOnOff(uint32_t module) const {
  switch (module) {
    case kComplementFacade:
      return m_data->CCMN_GetOnOff();
    case kComplementPassMask:
      return MasksPasses();
    case kComplementCollector:
      return m_collector->NHC_GetOnOff();
    case kComplementSelection:
      return m_selection->CMS_GetOnOff();
    default:
      return false;
  }
}

void LossComplement::LNC_InitWorkArea(const ScheduleObject& schedule, const ComplementJob& job,
                                      const IRACS_IGNORE_RASTER& ignored) {
  // The shared data comes first, since the pass masks take their ink, pass and nozzle counts from
  // it.
  m_data->CCMN_InitWorkArea(schedule, job);
  m_data->CCMN_SetIgnoreRaster(ignored);
  m_selection->CMS_InitWorkArea();
  m_pass_masks->PMC_InitWorkArea(*m_data);
  m_collector->NHC_InitWorkArea(*m_data);
}

void LossComplement::LNC_ExitWorkArea() {
  m_pass_masks->PMC_ExitWorkArea();
  m_collector->NHC_ExitWorkArea();
  m_selection->CMS_ExitWorkArea();
  m_data->CCMN_ExitWorkArea();
}

void LossComplement::LNC_Proc(const ComplementResource& resource, ScheduleObject& schedule) {
  ComplementData& data = *m_data;
  // Without lost nozzles the schedule is left as it is, so the head table needs no rebuilding
  // either.
  if (data.CCMN_GetLossNozzleNumTotal() == 0) return;
  schedule.MLE_MakeHeadTable();
  // The window runs from the first raster not yet planned to the last that the nozzles reach now,
  // and has to be set before the head table moves in Search.
  for (int ink = 0; ink < data.ink_count(); ++ink) {
    data.CCMN_SetSearchArea(ink,
                            {data.CCMN_GetBaseRaster(ink), schedule.MLE_GetNozzleEndPosition(ink)});
  }
  data.CCMN_ResetComplateRasterInfo();
  // The count bounds the passes that the pass masks survey again, so the search has to be complete
  // before either module runs.
  const int passes = Search(resource.selection, schedule);
  const bool selected = m_selection->CMS_GetOnOff();
  if (m_collector->NHC_GetOnOff()) m_collector->NHC_Proc(data, schedule, selected);
  if (MasksPasses()) m_pass_masks->PMC_Proc(data, resource.pass_mask, schedule, passes, selected);
  // Looking ahead has moved the head table away from the pass that is to be drawn.
  schedule.MLE_MakeHeadTable();
}

int LossComplement::Search(const SelectionResource& selection, ScheduleObject& schedule) {
  ComplementData& data = *m_data;
  for (int pass = 0;; ++pass) {
    const std::optional<HeadPosition> position = schedule.MLE_GetHeadPosAfterPass(pass);
    if (!position || data.CCMN_JudgeSearchLoopEnd(schedule, position->head_top)) return pass;
    // Tested before the position is stored, so that index stays below the maximum. With a maximum
    // of 4, passes 0 to 3 are searched; a search that ends at pass 4 returns 4, one that would go
    // on throws.
    if (pass == data.CCMN_GetComplatePassNumMax()) throw kErrSearchTooLong;
    data.CCMN_SetVirtualHeadPos(pass, position->head_top);
    for (int ink = 0; ink < data.ink_count(); ++ink) {
      if (data.CCMN_GetLossNozzleNum(ink) > 0) SearchPass(selection, schedule, pass, ink);
    }
  }
}

void LossComplement::SearchPass(const SelectionResource& selection, ScheduleObject& schedule,
                                int pass, int ink) {
  ComplementData& data = *m_data;
  // The head info read in the loop belongs to one ink and one pass, so it is collected anew on
  // each call.
  data.CCMN_CollectHeadInfo(schedule, ink);
  const SearchArea area = data.CCMN_GetSearchArea(ink);
  // Summed in 64 bits, so that a head position near the end of the 32-bit range cannot overflow.
  const int64_t top =
      int64_t{data.CCMN_GetVirtualHeadPos(pass)} + schedule.MLE_GetOffsetNozzle(ink);
  for (int loss = 0; loss < data.CCMN_GetLossNozzleNum(ink); ++loss) {
    const int64_t reached = top + data.CCMN_GetLossNozzleOffset(ink, loss);
    // The later of the two starts counts. With a window of 100 to 199, a start of 120 for this
    // nozzle and a top of 90, offset 20 gives raster 110 and is passed over, while offset 40 gives
    // 130 and is kept.
    if (reached < std::max(area.start, data.CCMN_GetComplateStartRaster(ink, loss)) ||
        reached > area.end) {
      continue;
    }
    const auto raster = static_cast<int32_t>(reached);
    const std::optional<int> virtual_nozzle =
        data.CCMN_CalcVirtualNozzleNo(schedule, ink, pass, raster);
    if (!virtual_nozzle) continue;
    const int head = data.CCMN_GetLossNozzleHead(ink, loss);
    const HeadInfo& info = data.CCMN_GetHeadInfo(head);
    // Virtual nozzles count through all heads: number 430 on a head with offset 400 is its nozzle
    // 30.
    const int nozzle = *virtual_nozzle - info.offset;
    // An idle nozzle would print nothing in this pass, so its loss costs no raster here.
    if (info.nozzles.StateOf(nozzle) == kNozzleIdle) continue;

    const std::optional<RasterId> id = data.CCMN_SetComplateRasterInfo(
        ink, loss, {raster, data.CCMN_GetHorizontalPos(head)}, kComplementNone);
    if (!id) continue;
    data.CCMN_SetLossNozzleStackNo(*id, static_cast<uint8_t>(info.nozzles.HalftoneIndexOf(nozzle)));
    // Done inside the loop, while the schedule still stands at the pass whose mask grade is asked
    // for.
    if (m_selection->CMS_GetOnOff()) {
      m_selection->CMS_Proc(data, selection, schedule, *id, head, nozzle);
    }
  }
}

void LossComplement::LNC_Next(ScheduleObject& schedule) {
  if (MasksPasses()) m_pass_masks->PMC_Next();
  for (int ink = 0; ink < m_data->ink_count(); ++ink) {
    const int32_t end = schedule.MLE_GetNozzleEndPosition(ink);
    // The base never moves back, even if the nozzles now end above it.
    if (m_data->CCMN_GetBaseRaster(ink) > end) continue;
    // An end of 199 makes 200 the next base. INT32_MAX is kept because adding 1 would overflow,
    // and 0 is kept so that raster 0 stays in the next window.
    m_data->CCMN_SetBaseRaster(ink, end == 0 || end == INT32_MAX ? end : end + 1);
  }
}

void LossComplement::LNC_SetMaskIndex(uint8_t index) {
  if (MasksPasses()) m_pass_masks->PMC_SetMaskIndex(index);
}

uint8_t LossComplement::LNC_GetMaskIndex() const {
  return MasksPasses() ? m_pass_masks->PMC_GetMaskIndex() : 0;
}

void LossComplement::LNC_UpdatePassMaskInfo(ScheduleObject& schedule, const NozzleRow& row) {
  if (MasksPasses()) m_pass_masks->PMC_UpdatePassMaskInfo(*m_data, schedule, row);
}

PassMaskTable LossComplement::LNC_GetPOLMaskTable(const ComplementResource& resource) const {
  if (!MasksPasses()) return {};
  return PassMaskComplement::PMC_GetPOLMaskTable(resource.pass_mask);
}

void LossComplement::LNC_ResetPassComplateInfo() {
  if (MasksPasses()) m_pass_masks->PMC_ResetPassComplateInfo();
}

bool LossComplement::LNC_IsSkipOlMaskProc(int ink, int virtual_nozzle) const {
  return MasksPasses() && m_pass_masks->PMC_IsSkipOlMaskProc(ink, virtual_nozzle);
}

}  // namespace kvcg::weave
