// The sample's share for the weave engine: one small head that knows every named ink, at any
// resolution and for pages from eight rasters on, with a lower zone for banding correction.
#pragma once

#include "tools/resource/weave_blocks.h"

namespace kvcg::tools {

// What the link tables must hand over: this as the first weave unit, the other three unset, and an
// interface version from 1.0 to 1.5. The unit has paper sources 1 and 3.
inline constexpr int kSampleWeaveUnit = 1;

WeaveModel SampleWeaveModel();
DirectMode SampleDirectMode();

void AddSampleWeaveResources(ResourceWriter& file);

}  // namespace kvcg::tools
