// Lists the rasters of lost nozzles that are left to the caller to make up for.
#pragma once

#include "weave/host/complement/common_data.h"

namespace kvcg::weave {

struct ListedRaster {
  const LossRecord* loss = nullptr;
  int32_t raster = 0;  // of the caller's page
  uint8_t stack_slot = 0;
  uint8_t phase = 0;
  uint8_t color = 0;
};

class ComplementCollector {
 public:
  explicit ComplementCollector(Heap& heap) : m_list(heap) {}
  static Owned<ComplementCollector> NHC_Allocate(Heap& heap);

  void NHC_SetOnOff(bool on) { m_on = on; }
  bool NHC_GetOnOff() const { return m_on; }
  void NHC_InitWorkArea(const ComplementData& data);
  void NHC_ExitWorkArea() { m_list = Vector<ListedRaster>(m_list.get_allocator()); }

  // With `selected`, takes only the rasters whose method says so.
  void NHC_Proc(const ComplementData& data, const ScheduleObject& schedule, bool selected);

  // What the last run has found.
  Table<ListedRaster> list() const { return m_list; }

 private:
  bool m_on = false;
  Vector<ListedRaster> m_list;
};

}  // namespace kvcg::weave
