// Derives the fine tables of monochrome photos from the 256-level ones.
#include "engine/data/sml_mgzt_data.h"

#include <algorithm>
#include <numeric>

#include "engine/data/error_slot.h"

namespace kvcg {
namespace {

// Fills one row of per-dot rates for each level of a table, working from the rows of a coarser
// one. The merge, expand and doubling functions first use Reshape to take over the source's dot
// count and weights, then write their rows; the merge and the expansion share RatesAt for
// interpolating between neighbouring rows. Byte-row sampling has to follow the expansion, since it
// picks its rows out of the expanded table in place. Finished rates reach an ink's table by a swap
// of storage.
constexpr int kDoubledLevels = 2 * kInkLevels;
constexpr int kExpandedLevels = 65535;

// Storage grows but never shrinks, so rates may hold more than rate_count() entries. Old values
// stay until the caller writes the rows.
void Reshape(SmlTable& table, const SmlTable& like, int gradation_count) {
  table.gradation_count = gradation_count;
  table.dot_count = like.dot_count;
  table.dot_weights = like.dot_weights;
  if (table.rates.size() < table.rate_count()) table.rates.resize(table.rate_count());
}

// The rates at an 8.8 level, rounded away from those of the level below.
void RatesAt(const SmlTable& table, uint32_t level, uint32_t* rates) {
  const uint32_t last = table.gradation_count - 1;
  if (level >> 8 >= last) {
    std::copy_n(table.Row(last), table.dot_count, rates);
    return;
  }
  const uint32_t* below = table.Row(level >> 8);
  const uint32_t* above = below + table.dot_count;
  for (int dot = 0; dot < table.dot_count; ++dot) {
    // The difference is signed because a rate may fall from one row to the next. Halfway from 100
    // to 103, the step is 384 and (384 + 128) / 256 adds 2; from 100 to 97 it takes 2 away.
    const int64_t step = (int64_t{above[dot]} - below[dot]) * (level & 255);
    rates[dot] = static_cast<uint32_t>(below[dot] + (step + (step < 0 ? -128 : 128)) / 256);
  }
}

void DoubleLevels(SmlTable& doubled, const SmlTable& source) {
  const int dots = source.dot_count;
  for (int level = 0; level < kInkLevels; ++level) {
    const uint32_t* row = source.Row(level);
    const uint32_t* next = source.Row(std::min(level + 1, kInkLevels - 1));
    // copy_n returns the end of row 2 * level, which is where row 2 * level + 1 begins.
    uint32_t* between = std::copy_n(row, dots, doubled.Row(2 * level));
    for (int dot = 0; dot < dots; ++dot) between[dot] = (row[dot] + next[dot]) >> 1;
    // Rounding down must not leave fewer dots than the level before.
    if (std::reduce(between, between + dots) + 1 == std::reduce(row, row + dots)) {
      // Row {3, 4} and next {4, 3} average to {3, 3}, one short in total, so the row is repeated.
      std::copy_n(row, dots, between);
    }
  }
}

}  // namespace

QRSL2SmlData DQMCreateQRSL2SmlMGZTData(const QRSL2SmlData& data, bool need_lut) {
  QRSL2SmlData mgzt = DQMCopyQRSL2SmlData(data);
  for (SmlTable& table : mgzt) {
    if (!need_lut) Reshape(table, table, kExpandedLevels);
  }
  return mgzt;
}

void DQMGetQRSL2SmlMGZTMergeLut(SmlTable& merged, const SmlTable& source,
                                const QRSL2LutMGZTData& lut, int lut_ink_count, int lut_index) {
  Require(lut_index >= 0 && lut_index < lut_ink_count);
  // The LUT interleaves its inks: with 4 inks, grey 10 of ink 2 is entry 42.
  Require(std::ssize(lut.data) >= int64_t{source.gradation_count} * lut_ink_count);
  Reshape(merged, source, source.gradation_count);
  for (int gray = 0; gray < source.gradation_count; ++gray) {
    RatesAt(source, lut.data[gray * lut_ink_count + lut_index], merged.Row(gray));
  }
}

void DQMGetQRSL2SmlMGZTExpand(SmlTable& expanded, const SmlTable& source) {
  // Two levels at least, or top would be 0 and row top - 1 below would not exist. With 256 levels
  // top is 65280, and rows 65280 to 65534 repeat row 65279.
  Require(source.gradation_count >= 2 && source.gradation_count <= kInkLevels);
  Reshape(expanded, source, kExpandedLevels);
  const uint32_t top = (source.gradation_count - 1) << 8;
  for (uint32_t level = 0; level < top; ++level) RatesAt(source, level, expanded.Row(level));
  // Full ink is the darkest level, and no blank paper.
  for (uint32_t level = top; level < kExpandedLevels; ++level) {
    std::copy_n(expanded.Row(top - 1), source.dot_count, expanded.Row(level));
  }
}

void DQMSampleQRSL2SmlMGZTByteRows(SmlTable& expanded) {
  Require(expanded.gradation_count == kExpandedLevels);
  // Rows are read from 256 upwards and written up to 255, so none is overwritten before it is
  // read. Row 0 is already in place.
  for (int quantity = 1; quantity < kInkLevels; ++quantity) {
    std::copy_n(expanded.Row(quantity << 8), expanded.dot_count, expanded.Row(quantity));
  }
  expanded.gradation_count = kInkLevels;
}

void DQMQRSL2SmlMGZTExpandDotRate(QRSL2SmlData& mgzt, const QRSL2SmlData& data) {
  Require(mgzt.size() == data.size());
  for (size_t ink = 0; ink < data.size(); ++ink) {
    Reshape(mgzt[ink], data[ink], kDoubledLevels);
    if (data[ink].gradation_count == kInkLevels) {
      DoubleLevels(mgzt[ink], data[ink]);
    } else {
      DQMCopyQRSL2SmlDotRate(data[ink], mgzt[ink]);
    }
  }
}

void DQMResetQRSL2SmlMGZT(QRSL2SmlData& mgzt, SmlTable& table, int output_index) {
  Require(output_index >= 0 && output_index < std::ssize(mgzt));
  SmlTable& own = mgzt[output_index];
  // Only the vectors change places, not the level and dot counts, so each must be long enough for
  // the table that receives it.
  Require(own.rates.size() >= table.rate_count() && table.rates.size() >= own.rate_count());
  own.rates.swap(table.rates);
}

}  // namespace kvcg
