// Fits the layers at the end of a page to the cycle of its body.
#pragma once

#include "weave/schedule/schedule.h"

namespace kvcg::weave {

// How one end section is moved. `rest` is what the page has beyond whole rounds of an alignment
// table, `fitted` the part of it that whole rows cover, and `shift` what the row reached adds.
struct SectionFit {
  int64_t rest = 0;
  int64_t fitted = 0;
  int64_t shift = 0;
};

struct Alignment {
  SectionFit bottom;
  SectionFit transfer;  // or the body switching
  int bottom_phase = 0;
  int transfer_phase = 0;
};

// Turns every layer's start and end into rasters of the page, and adjusts feeds where the mode asks
// for it.
Alignment AlignLayers(Schedule& schedule);

}  // namespace kvcg::weave
