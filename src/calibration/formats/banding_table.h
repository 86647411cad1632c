// The banding-correction table: per table id, raster and ink, one tone curve.
//
// A header of 61 bytes is followed by four lists (inks, levels, table ids, table checksums) and the
// tables. Each table holds the rasters of the upper, the normal and the lower zone.
#pragma once

#include <array>
#include <span>

#include "calibration/curves/levels.h"
#include "platform/bytes.h"
#include "platform/heap.h"

namespace kvcg::calibration {

// The header does not say which form a table has.
enum class SampleForm {
  k16Bit,  // the corrected level in sixteenths
  k8Bit,   // the ratio r of the corrected level to the nominal one, as (r - 1) * 256 + 128
};

enum Zone { kUpperZone, kNormalZone, kLowerZone, kZoneCount };
using ZoneSizes = std::array<uint32_t, kZoneCount>;

inline uint64_t Total(const ZoneSizes& zones) {
  return uint64_t{zones[kUpperZone]} + zones[kNormalZone] + zones[kLowerZone];
}

struct BandingLayout {
  SampleForm form;
  uint8_t raster_divisor;  // vertical positions per raster
  ZoneSizes rasters;
  Bytes inks;
  Bytes levels;
  Bytes table_ids;
};

// Reading

// Views of a table that has passed its checks.
struct BandingTable {
  BandingLayout layout;
  Bytes head;  // the header and the lists
  Bytes samples;
};

// Throws the BRSCORE_ERR_* code of the first fault.
BandingTable CheckBandingTable(Bytes table, SampleForm form);

uint64_t ExpandedSize(const BandingTable& table);
// Turns an 8-bit table into the 16-bit form. `output` has ExpandedSize() bytes.
void ExpandBandingTable(const BandingTable& table, MutableBytes output);

// Writing

// The lists that `layout` shows must outlive the writer.
struct BRSDataFormatGenerator {
  BandingLayout layout;
  Vector<uint8_t> table;
};

uint64_t calcAllDataSize(const BandingLayout& layout);

// Throws Malformed for a layout that the format, or any sensible amount of memory, cannot hold.
BRSDataFormatGenerator CDGCreateBRSDataFormatGenerator(Heap& heap, const BandingLayout& layout);

// Takes one value, in sixteenths of a level, for each of the layout's levels. Rasters count from 1
// through all zones; one outside them throws Malformed. An unknown id or ink means the first.
void CDGSetBRSCorrectData(BRSDataFormatGenerator& writer, uint8_t table_id, uint64_t raster,
                          uint8_t ink, std::span<const double> values);

// The finished table, with its checksums.
Vector<uint8_t> CDGGetBRSFormatData(BRSDataFormatGenerator&& writer);

}  // namespace kvcg::calibration
