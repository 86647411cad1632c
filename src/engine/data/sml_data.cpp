// Copies, compares and reshapes dot-size tables.
#include "engine/data/sml_data.h"

#include <algorithm>

#include "engine/data/error_slot.h"

namespace kvcg {
namespace {

// What a two-bit dot code can tell apart.
constexpr int kSizesPerPlane = 3;

const SmlTable& TableOf(const QRSL2SmlData& data, int output_index) {
  Require(output_index >= 0 && output_index < std::ssize(data));
  return data[output_index];
}

// Compares all weight slots, used or not. The length of `rates` is left out, since it may exceed
// what the table uses.
bool SameShape(const SmlTable& a, const SmlTable& b) {
  return a.gradation_count == b.gradation_count && a.dot_count == b.dot_count &&
         a.dot_weights == b.dot_weights;
}

}  // namespace

SmlTable DQMCopyQRSL2SmlDataEveryColor(const QRSL2SmlData& data, int output_index) {
  return TableOf(data, output_index);
}

QRSL2SmlData DQMCopyQRSL2SmlData(const QRSL2SmlData& data) {
  QRSL2SmlData copy = data;
  for (SmlTable& table : copy) std::ranges::fill(table.rates, 0);
  return copy;
}

void DQMCopyQRSL2SmlDotRate(const SmlTable& source, SmlTable& destination) {
  Require(SameShape(source, destination));
  // Equal shapes mean equal rate counts, so the destination has room. Spare entries behind them
  // stay as they were.
  std::copy_n(source.rates.begin(), source.rate_count(), destination.rates.begin());
}

void DQMResetQRSL2SmlDot(const QRSL2SmlData& data, SmlTable& table, int output_index) {
  const SmlTable& original = TableOf(data, output_index);
  // The dot count must be set before rate_count() is asked below, as it depends on it. Only shape
  // and room are restored: the rates keep what the split left and need filling anew.
  table.dot_count = original.dot_count;
  table.dot_weights = original.dot_weights;
  if (table.rates.size() < table.rate_count()) table.rates.resize(table.rate_count());
}

bool DQMCheckCoordinationQRSL2Sml(const QRSL2SmlData& a, const QRSL2SmlData& b) {
  return std::ranges::equal(a, b, SameShape);
}

bool DQMCheckSameQRSL2SmlDataEveryColor(const SmlTable& a, const SmlTable& b) {
  // Only the entries in use are compared, so a longer buffer makes no difference.
  return SameShape(a, b) &&
         std::equal(a.rates.begin(), a.rates.begin() + a.rate_count(), b.rates.begin());
}

void DQMAddRateQRSL2SmlDataEveryColor(SmlTable& table) {
  for (int level = 0; level < table.gradation_count; ++level) {
    uint32_t* row = table.Row(level);
    // Runs from the largest size down so that sums carry on: 1, 2, 3 becomes 6, 5, 3. The other
    // way round, the first would get only 3.
    for (int dot = table.dot_count - 1; dot > 0; --dot) row[dot - 1] += row[dot];
  }
}

void DQMSplitQRSL2SmlDataEveryColor(SmlTable& table, bool upper) {
  Require(table.dot_count <= kMaxDotSizes);
  if (table.dot_count <= kSizesPerPlane) return;

  const int first = upper ? 0 : kSizesPerPlane;
  auto kept = table.rates.begin();
  // Packs in place. Old rows are wider than three, so writing never overtakes reading. Of five
  // sizes, the upper half keeps the first three and the lower half the last two and a 0.
  for (int level = 0; level < table.gradation_count; ++level) {
    for (int dot = first; dot < first + kSizesPerPlane; ++dot) {
      *kept++ = dot < table.dot_count ? table.Row(level)[dot] : 0;
    }
  }
  // The weights come from the other half; they only serve to tell tables apart.
  const uint32_t* weights = &table.dot_weights[kSizesPerPlane - first];
  table.dot_weights = {weights[0], weights[1], weights[2]};
  // Changed only now, because the loop above still needs the old row width.
  table.dot_count = kSizesPerPlane;
}

void MakeLevelTable(SmlTable& table, bool upper) {
  // Adding must come before the cut, so that the upper half includes the larger sizes: 1, 2, 3, 4,
  // 5 becomes 15, 14, 12, 9, 5, split into 15, 14, 12 and 9, 5, 0.
  if (table.dot_count == 3 || table.dot_count == 5) DQMAddRateQRSL2SmlDataEveryColor(table);
  DQMSplitQRSL2SmlDataEveryColor(table, upper);
}

}  // namespace kvcg
