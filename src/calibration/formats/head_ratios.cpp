/*
 * Parses the block into views and checks every table once, so that later lookups can compute
 * percentages without checking their sum. An ink leads to its table through a stored offset, which
 * is matched against the start of each table. PercentagesAt serves both the check and the later
 * reads.
 */
#include "calibration/formats/head_ratios.h"

#include "calibration/formats/block.h"

namespace kvcg::calibration {
namespace {

Bytes Table(const HeadRatios& ratios, size_t id) {
  return ratios.tables.subspan(id * ratios.table_size(), ratios.table_size());
}

}  // namespace

void ReadHeadRatioTables(ByteReader& in, HeadRatios& ratios) {
  // This comes before table_size(), where heads - 1 would wrap around for 0 heads.
  Expect(ratios.heads >= 1 && ratios.heads <= kMaxHeads);
  ratios.tables_offset = in.position();
  ratios.tables = in.Take(ratios.table_count, ratios.table_size());
  // A single head stores no bytes, whatever the row counts say. Returning here also avoids looping
  // over rows that no data backs.
  if (ratios.tables.empty()) return;
  for (size_t id = 0; id < ratios.table_count; ++id) {
    for (size_t row = 0; row < Total(ratios.rows); ++row) {
      for (size_t point = 0; point < ratios.levels.size(); ++point) {
        // With three heads, stored shares of 70 and 40 would leave -10 for the last one, and the
        // block is refused.
        Expect(PercentagesAt(ratios, Table(ratios, id), row, point)[ratios.heads - 1] >= 0);
      }
    }
  }
}

HeadRatios CDG_CreateRCHeadResParser(Bytes block) {
  ByteReader in = OpenBlock(block, "TDRH");
  HeadRatios ratios{};
  const size_t inks = AtMost(kMaxOutputInks, in.U8());
  const size_t levels = AtMost(kLevels, in.U16());
  ratios.table_count = in.U8();
  ratios.heads = in.U8();
  ratios.row_pitch = in.U16();
  for (uint32_t& rows : ratios.rows) rows = in.U32();
  ratios.inks = in.Take(inks);
  ratios.levels = in.Take(levels);
  ratios.ink_offsets = in.Take(inks, sizeof(uint32_t));
  ReadHeadRatioTables(in, ratios);
  return ratios;
}

size_t CDG_GetRCHeadResTableID(const HeadRatios& ratios, uint8_t ink, int no_ink_code) {
  const auto position = PositionOf(ink, ratios.inks);
  if (!position) throw no_ink_code;
  const uint32_t offset = ByteReader(ratios.ink_offsets).At(*position * sizeof(offset)).U32();
  for (size_t id = 0; id < ratios.table_count; ++id) {
    // An offset into the middle of a table matches nothing.
    if (ratios.tables_offset + id * ratios.table_size() == offset) return id;
  }
  throw no_ink_code + 1;
}

Bytes CDG_GetRCHeadResData(const HeadRatios& ratios, uint8_t ink, int no_ink_code) {
  return Table(ratios, CDG_GetRCHeadResTableID(ratios, ink, no_ink_code));
}

HeadPercentages PercentagesAt(const HeadRatios& ratios, Bytes table, size_t row, size_t point) {
  HeadPercentages percent{};
  int& rest = percent[ratios.heads - 1] = 100;
  for (size_t head = 0; head + 1 < ratios.heads; ++head) {
    // With 10 rows in all and 5 levels, head 1, row 2, point 3 is at (1 * 10 + 2) * 5 + 3 = 63.
    percent[head] = table[(head * Total(ratios.rows) + row) * ratios.levels.size() + point];
    rest -= percent[head];
  }
  return percent;
}

}  // namespace kvcg::calibration
