// The "TDRH" resource: the percentage of a row's dots that each print head lays.
#pragma once

#include <array>

#include "calibration/formats/banding_table.h"
#include "platform/byte_reader.h"

namespace kvcg::calibration {

// Also what a stored raster-calibration section holds.
struct HeadRatios {
  Bytes inks;
  Bytes levels;  // at which the ratios are given
  size_t table_count;
  size_t heads;
  uint16_t row_pitch;  // rasters per row
  ZoneSizes rows;
  Bytes ink_offsets;     // of each ink's table, 32 bits each; inks may share one
  size_t tables_offset;  // of the first table
  Bytes tables;          // by table, head, row and level; the last head lays what is left of 100

  uint64_t table_size() const { return (heads - 1) * Total(rows) * levels.size(); }
};

// Reads the tables that the other fields describe. Throws unless there are 1 to 8 heads, and no
// row asks for more than 100 percent.
void ReadHeadRatioTables(ByteReader& in, HeadRatios& ratios);

HeadRatios CDG_CreateRCHeadResParser(Bytes block);

// The code for an ink that is not listed. The next one is for an ink whose offset is no table's.
constexpr int kErrNoHeadRatioInk = 2110;

size_t CDG_GetRCHeadResTableID(const HeadRatios& ratios, uint8_t ink,
                               int no_ink_code = kErrNoHeadRatioInk);
Bytes CDG_GetRCHeadResData(const HeadRatios& ratios, uint8_t ink,
                           int no_ink_code = kErrNoHeadRatioInk);

using HeadPercentages = std::array<int, kMaxHeads>;

// One row and level of an ink's table. Heads that do not exist get 0.
HeadPercentages PercentagesAt(const HeadRatios& ratios, Bytes table, size_t row, size_t point);

}  // namespace kvcg::calibration
