// Decides which nozzles the transfer and bottom passes print.
#pragma once

#include "weave/schedule/schedule.h"

namespace kvcg::weave {

// Builds the footer positioning record, the transfer table and the footer table, as far as the
// unit and the mode ask for them.
void BuildPageEnd(Schedule& schedule, const ScheduleData& data, int lowest_offset);

}  // namespace kvcg::weave
