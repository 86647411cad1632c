// Blocks hold bytes or little-endian 16-bit values.
#include "engine/rh_blocks.h"

#include "engine/data/error_slot.h"
#include "engine/data/sml_builder.h"
#include "engine/data/tetrahedron.h"

namespace kvcg {
namespace {

constexpr int kPreLutGridCount = 17;
constexpr int kRatesPerLevel = 3;
constexpr uint8_t kUnknownKind = 0xFF;

template <class Values>
void WriteWords(HeapByteWriter& out, const Values& values) {
  for (const auto value : values) out.U16(value);
}

void WritePreLutRH(HeapByteWriter& out, Bytes rows, RHInkOrder order) {
  uint8_t* next = out.Extend(rows.size()).data();
  for (size_t row = 0; row < rows.size(); row += order.size()) {
    for (const int ink : order) *next++ = rows[row + ink];
  }
}

bool IsUpper(int color, const ClrMgr& colors) {
  return DQMIsV6UpperColor(colors, DQMGetHalftoneColorCode(colors, color)) == 1;
}

}  // namespace

void DQMGetRHLut(HeapByteWriter& out, const QRSL2LutColorData& lut, RHInkOrder order) {
  uint8_t* next = out.Extend(std::span(lut.nodes).size_bytes()).data();
  for (size_t word = 0; word < lut.nodes.size(); word += order.size() / 4) {
    for (const int ink : order) *next++ = NodeInk(&lut.nodes[word], ink);
  }
}

void DQMGetRHPreLut(HeapByteWriter& out, const QRSL2LutColorData& lut, RHInkOrder order) {
  Require(lut.resource_grid_count == kPreLutGridCount);
  WritePreLutRH(out, lut.resource_nodes, order);
}

void DQMGetRHGrayData(HeapByteWriter& out, const QRSL2LutColorData& lut, RHInkOrder order) {
  WritePreLutRH(out, lut.gray_axis, order);
}

void DQMGetRHLutGridPosTable(HeapByteWriter& out, const QRSL2LutColorData& lut) {
  for (const uint8_t value : DQMGetRebuildGridPos(kRHGridCount, 3)) {
    const uint32_t position = lut.grid_pos_index[value];
    out.U8(position % kWholeCell).U8(position / kWholeCell);
  }
}

void DQMGetRHLutEncTable(HeapByteWriter& out, const QRSL2LutColorData& lut) {
  WriteWords(out, lut.encode);
}

void DQMGetRHLutDecTable(HeapByteWriter& out, const QRSL2LutColorData& lut) {
  WriteWords(out, lut.decode);
}

void DQMGetRHLutAdditionalLut(HeapByteWriter& out, const QRSL2LutColorData& lut) {
  out.Append(lut.additional_lut);
}

void DQMGetRHPrePos(HeapByteWriter& out, const QRSL2LutColorData& lut) {
  WriteWords(out, lut.pre_table);
}

void DQMGetRHLutMGZT(HeapByteWriter& out) { out.Append(DQMGetRebuildGridPos(kGrayLevels, 1)); }

void DQMGetDitherMaskData(HeapByteWriter& out, const DthMatrix& matrix) {
  WriteWords(out, matrix.thresholds);
}

SmlTable DQMGetRHSml(const QRSL2SmlDataMgr& sml, int color, const ClrMgr& colors) {
  SmlTable levels =
      DQMCopySDMSmlDataEveryColor(sml, DQMGetOutputColorOrderByHalftoneIndex(colors, color));
  MakeLevelTable(levels, IsUpper(color, colors));
  return levels;
}

SmlTable DQMGetRHMGZTSml(QRSL2SmlDataMgr& sml, const QRSL2LutMGZTData& lut, int color,
                         const ClrMgr& colors) {
  const int ink = DQMGetOutputColorOrderByHalftoneIndex(colors, color);
  DQMMergeLutInSml(sml, CorrectedSmlTable(sml, ink), lut, ink, DQMGetLutColorNum(colors),
                   DQMGetLutColorOrder(colors, DQMGetOutputColorCode(colors, ink)));
  SmlTable levels = DQMCopySDMSmlMGZTDataEveryColor(sml, ink);
  MakeLevelTable(levels, IsUpper(color, colors));
  return levels;
}

void WriteDotRateTable(HeapByteWriter& out, const SmlTable& levels) {
  if (levels.dot_count != 1 && levels.dot_count != kRatesPerLevel) return;
  for (int level = 0; level < levels.gradation_count; ++level) {
    for (int size = 0; size < kRatesPerLevel; ++size) {
      out.U16(levels.Row(level)[size % levels.dot_count]);
    }
  }
}

uint8_t DotRateKind(const SmlTable& levels) {
  if (levels.dot_count != kRatesPerLevel) return levels.dot_count == 1 ? 0 : kUnknownKind;
  std::array<uint64_t, kRatesPerLevel + 1> sums{};
  for (size_t i = 0; i < levels.rate_count(); ++i) sums[i % kRatesPerLevel] += levels.rates[i];
  for (uint8_t size = 1; size <= kRatesPerLevel; ++size) {
    if (sums[size - 1] != sums[size]) return size;
  }
  return 0;
}

void WriteCalTable(HeapByteWriter& out, const LevelCurve& positions) {
  for (const uint32_t position : positions) out.U16((position + 8) >> 4);
}

void DQMGetRHCalTable(HeapByteWriter& out, const QRSL2SmlDataMgr& sml, int ink_code) {
  WriteCalTable(out, DQMGetSDMSmlIndexTable(sml, ink_code));
}

void DQMGetRHMGZTCalTable(HeapByteWriter& out) {
  LevelCurve identity;
  for (uint32_t level = 0; level < identity.size(); ++level) identity[level] = level << 8;
  WriteCalTable(out, identity);
}

void DQMGetUBECEncTableData(HeapByteWriter& out, const UBECTables& set) { out.Append(set.encode); }

void DQMGetUBECPreDecTableData(HeapByteWriter& out, const UBECTables& set) {
  WriteWords(out, set.pre_decode);
}

void DQMGetUBECPostDecTableData(HeapByteWriter& out, const UBECTables& set) {
  for (const uint32_t dots : set.post_decode) out.U32(dots);
}

void DQMGetUBECOrderTableData(HeapByteWriter& out, const UBECTables& set) { out.Append(set.order); }

}  // namespace kvcg
