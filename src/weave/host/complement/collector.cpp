/*
 * Turns the complement rasters in ComplementData into a list in the caller's terms.
 * NHC_InitWorkArea reserves the room, and each NHC_Proc run replaces the previous list.
 */
#include "weave/host/complement/collector.h"

#include "platform/arithmetic.h"

namespace kvcg::weave {
namespace {

constexpr int kErrCollectorMemory = 8041;
constexpr int kErrListMemory = 8042;

ListedRaster Describe(const ComplementData& data, const ScheduleObject& schedule, RasterId id) {
  const LossRecord& loss = data.CCMN_GetLossNozzleInfo(id);
  const RasterPlace place = data.CCMN_GetComplateRasterPos(id);
  // The entry points into the loss table of `data`, so it is valid only as long as that work area.
  // The ignored top rasters are added back, and the phase changes from counting from 1 to counting
  // from 0.
  ListedRaster listed{&loss,
                      Saturate<int32_t>(int64_t{place.raster} + data.CCMN_GetIgnoreRasterTopNum()),
                      data.CCMN_GetLossNozzleStackNo(id),
                      static_cast<uint8_t>(place.horizontal_position - 1), loss.nozzle.color};
  if (schedule.MLE_IsNozzleAreaInkAssign()) {
    // The caller knows each stack as an ink of its own.
    listed.color = schedule.MLE_GetStackedHTAreaColorCode(listed.stack_slot, listed.color);
    listed.stack_slot = 0;
  }
  return listed;
}

}  // namespace

Owned<ComplementCollector> ComplementCollector::NHC_Allocate(Heap& heap) {
  return MakeModule<ComplementCollector>(kErrCollectorMemory, heap, heap);
}

void ComplementCollector::NHC_InitWorkArea(const ComplementData& data) {
  m_list.clear();
  // Enough for a full run: 10 losses over 4 inks give 2 rasters per ink, 8 in all.
  if (m_on) AllocatingAs(kErrListMemory, [&] { m_list.reserve(data.CCMN_GetLossNozzleMax()); });
}

void ComplementCollector::NHC_Proc(const ComplementData& data, const ScheduleObject& schedule,
                                   bool selected) {
  m_list.clear();
  data.ForEachRaster([&](RasterId id) {
    if (selected && data.CCMN_GetCMSComplateType(id) != kComplementByList) return;
    AllocatingAs(kErrListMemory, [&] { m_list.push_back(Describe(data, schedule, id)); });
  });
}

}  // namespace kvcg::weave
