// Layered propagation: the overlap layers act on rasters, not on passes of their own section.
#pragma once

#include "weave/schedule/schedule.h"

namespace kvcg::weave {

// Fills the extension of every layer, once the passes are counted.
void ResolveExtensions(Schedule& schedule, int lowest_offset);

}  // namespace kvcg::weave
