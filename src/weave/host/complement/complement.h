// The nozzle-loss complement: finds the rasters that lost nozzles would print, and who else can.
// Every job that weaves on the host has one, switched off.
#pragma once

#include "weave/host/complement/collector.h"
#include "weave/host/complement/pass_masks.h"
#include "weave/host/complement/selection.h"

namespace kvcg::weave {

class LossComplement {
 public:
  explicit LossComplement(Heap& heap);
  static Owned<LossComplement> LNC_Allocate(Heap& heap);

  // Both take the kComplement... bits.
  void LNC_SetOnOff(uint32_t modules);
  bool LNC_GetOnOff(uint32_t module) const;

  void LNC_SetLossNozzleMax(int count) { m_data->CCMN_SetLossNozzleMax(count); }
  // For a page whose schedule is built.
  void LNC_InitWorkArea(const ScheduleObject& schedule, const ComplementJob& job,
                        const IRACS_IGNORE_RASTER& ignored);
  void LNC_ExitWorkArea();
  void LNC_UpdateLossNozzleInfo() { m_data->CCMN_UpdateLossNozzleInfo(); }

  // Ahead of each pass: plans for the rasters that it is the first to reach.
  void LNC_Proc(const ComplementResource& resource, ScheduleObject& schedule);
  // After each pass, before the schedule moves on.
  void LNC_Next(ScheduleObject& schedule);

  // These act only while the pass masks are on.
  void LNC_SetMaskIndex(uint8_t index);
  uint8_t LNC_GetMaskIndex() const;
  void LNC_UpdatePassMaskInfo(ScheduleObject& schedule, const NozzleRow& row);
  PassMaskTable LNC_GetPOLMaskTable(const ComplementResource& resource) const;
  void LNC_ResetPassComplateInfo();
  bool LNC_IsSkipOlMaskProc(int ink, int virtual_nozzle) const;

  ComplementData& data() { return *m_data; }
  Table<ListedRaster> list() const { return m_collector->list(); }

 private:
  bool MasksPasses() const { return m_pass_masks->PMC_GetOnOff(); }
  // Returns the number of passes that it has looked at.
  int Search(const SelectionResource& selection, ScheduleObject& schedule);
  void SearchPass(const SelectionResource& selection, ScheduleObject& schedule, int pass, int ink);

  Owned<ComplementData> m_data;
  Owned<MethodSelection> m_selection;
  Owned<ComplementCollector> m_collector;
  Owned<PassMaskComplement> m_pass_masks;
};

}  // namespace kvcg::weave
