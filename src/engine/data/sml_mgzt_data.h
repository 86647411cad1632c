// Dot-size tables for monochrome photos, whose levels are finer than 8 bits.
#pragma once

#include "engine/data/lut_data.h"
#include "engine/data/sml_data.h"

namespace kvcg {

// Empty tables for the inks of `data`: by grey value behind a LUT, else by 16-bit quantity.
QRSL2SmlData DQMCreateQRSL2SmlMGZTData(const QRSL2SmlData& data, bool need_lut);

// For each grey value, the rates of `source` at the level that the LUT gives the ink.
void DQMGetQRSL2SmlMGZTMergeLut(SmlTable& merged, const SmlTable& source,
                                const QRSL2LutMGZTData& lut, int lut_ink_count, int lut_index);

// `source` with 256 levels in place of each one. The levels beyond its last one take that one's.
void DQMGetQRSL2SmlMGZTExpand(SmlTable& expanded, const SmlTable& source);

// Makes an expanded table one for 8-bit quantities: row q takes the rates of row q << 8.
void DQMSampleQRSL2SmlMGZTByteRows(SmlTable& expanded);

// Fills `mgzt` with the tables of `data` at 512 levels.
void DQMQRSL2SmlMGZTExpandDotRate(QRSL2SmlData& mgzt, const QRSL2SmlData& data);

// Exchanges the rates of `table` and of the ink's table.
void DQMResetQRSL2SmlMGZT(QRSL2SmlData& mgzt, SmlTable& table, int output_index);

}  // namespace kvcg
