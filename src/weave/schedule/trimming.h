// Ends a page with the last pass that still prints on it.
#pragma once

#include "weave/schedule/schedule.h"

namespace kvcg::weave {

void TrimPasses(Schedule& schedule, const PageColors& colors);

}  // namespace kvcg::weave
