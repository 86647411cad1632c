// Where the body switches to other passes before the bottom, some rasters are left half printed by
// the one or the other. The bottom passes start earlier to finish them.
#pragma once

#include "weave/schedule/schedule.h"

namespace kvcg::weave {

void CorrectForSwitching(Schedule& schedule, int passes_per_cycle);

}  // namespace kvcg::weave
