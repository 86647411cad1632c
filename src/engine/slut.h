// The printer-side table block: all that a printer needs to convert colour and halftone by itself.
#pragma once

#include "engine/data/qrsl2_builder.h"

namespace kvcg {

// Sections of a 32-bit id, a 32-bit size and a body padded to 4 bytes, ended by an empty one.
struct SLUT {
  Vector<uint8_t> block;
};

// Takes the LUTs and dithers from `data_set`, or builds them when that is null.
SLUT DQMCreateQRSL3Data(const JobSources& job, const DataNeeds& needs, const QRSL2Data* data_set);

inline MutableBytes DQMGetSlut(SLUT& tables) { return tables.block; }

}  // namespace kvcg
