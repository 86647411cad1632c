// Chooses how a raster of a lost nozzle is made up for, by how much of it that nozzle would print.
#pragma once

#include "weave/host/complement/common_data.h"

namespace kvcg::weave {

class MethodSelection {
 public:
  static Owned<MethodSelection> CMS_Allocate(Heap& heap);

  void CMS_SetOnOff(bool on) { m_on = on; }
  bool CMS_GetOnOff() const { return m_on; }
  // It needs no work area.
  void CMS_InitWorkArea() {}
  void CMS_ExitWorkArea() {}

  // For a raster under that nozzle of that head, in the pass that the schedule has built last.
  void CMS_Proc(ComplementData& data, const SelectionResource& resource, ScheduleObject& schedule,
                RasterId raster, int head, int nozzle) const;

 private:
  bool m_on = false;
};

}  // namespace kvcg::weave
