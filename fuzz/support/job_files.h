// The files that a whole job reads.
#pragma once

#include "fuzz/support/edits.h"
#include "tools/resource/sample.h"

namespace kvcg::fuzz {

// Building the engine's three-dimensional LUT takes most of a small job's time. A print mode that
// turns colour jobs into monochrome photos needs none.
enum class Colors { kPhoto, kBlack, kFull };

// The sample resource file, with the optional link tables too, and with any link key that the edits
// give a value. Its engine blocks are unpacked.
tools::ResourceWriter JobResources(Colors colors, Edits& edits);

// Gives later jobs the sample printer's calibration files, edited, or takes them away.
void Calibrate(bool calibrated, Edits& edits);

}  // namespace kvcg::fuzz
