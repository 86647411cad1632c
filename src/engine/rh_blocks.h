// The single blocks of the RH data. Each function appends one.
#pragma once

#include "engine/data/qrsl2_data.h"
#include "platform/byte_writer.h"

namespace kvcg {

inline constexpr int kRHGridCount = 64;

// For each byte of a LUT entry, the LUT index of its ink.
using RHInkOrder = std::span<const int>;

void DQMGetRHLut(HeapByteWriter& out, const QRSL2LutColorData& lut, RHInkOrder order);
// Throws unless the resource's grid has 17 points.
void DQMGetRHPreLut(HeapByteWriter& out, const QRSL2LutColorData& lut, RHInkOrder order);
void DQMGetRHGrayData(HeapByteWriter& out, const QRSL2LutColorData& lut, RHInkOrder order);
void DQMGetRHLutGridPosTable(HeapByteWriter& out, const QRSL2LutColorData& lut);
void DQMGetRHLutEncTable(HeapByteWriter& out, const QRSL2LutColorData& lut);
void DQMGetRHLutDecTable(HeapByteWriter& out, const QRSL2LutColorData& lut);
void DQMGetRHLutAdditionalLut(HeapByteWriter& out, const QRSL2LutColorData& lut);
void DQMGetRHPrePos(HeapByteWriter& out, const QRSL2LutColorData& lut);
// The identity: for photos the LUT is merged into the dot rates.
void DQMGetRHLutMGZT(HeapByteWriter& out);

// Of a matrix without padding or addition.
void DQMGetDitherMaskData(HeapByteWriter& out, const DthMatrix& matrix);

// A halftone colour's level table: as in the resource, or by grey value and corrected.
SmlTable DQMGetRHSml(const QRSL2SmlDataMgr& sml, int color, const ClrMgr& colors);
SmlTable DQMGetRHMGZTSml(QRSL2SmlDataMgr& sml, const QRSL2LutMGZTData& lut, int color,
                         const ClrMgr& colors);

// Nothing for a table of neither one size nor three.
void WriteDotRateTable(HeapByteWriter& out, const SmlTable& levels);
// The smallest of three sizes that is ever printed, from 1; 0 for none or a single size.
uint8_t DotRateKind(const SmlTable& levels);

// Positions on the level curve, 8.8, rounded to sixteenths of a level.
void WriteCalTable(HeapByteWriter& out, const LevelCurve& positions);
void DQMGetRHCalTable(HeapByteWriter& out, const QRSL2SmlDataMgr& sml, int ink_code);
void DQMGetRHMGZTCalTable(HeapByteWriter& out);

void DQMGetUBECEncTableData(HeapByteWriter& out, const UBECTables& set);
void DQMGetUBECPreDecTableData(HeapByteWriter& out, const UBECTables& set);
void DQMGetUBECPostDecTableData(HeapByteWriter& out, const UBECTables& set);
void DQMGetUBECOrderTableData(HeapByteWriter& out, const UBECTables& set);

}  // namespace kvcg
