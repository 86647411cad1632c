// The weave models that the tests know to work, with optional parts and edited fields.
#pragma once

#include "fuzz/support/edits.h"
#include "tools/resource/weave_blocks.h"

namespace kvcg::fuzz {

int WeaveModelCount();

// Unedited, each has paper source 1, takes inks 0 to 2 and weaves a page of kWeavePageLength.
tools::WeaveModel EditedWeaveModel(int number, Edits& edits);

inline constexpr int kWeavePageLength = 120;

}  // namespace kvcg::fuzz
