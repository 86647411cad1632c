// Dot-size (SML) tables: how often each dot size is printed at each level of an ink.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/heap.h"
#include "resource/ink_code.h"

namespace kvcg {

// The rate of a dot on every pixel; the rates of a row add up to no more.
inline constexpr uint32_t kFullDotRate = 4080;

// The levels of an 8-bit ink quantity.
inline constexpr int kInkLevels = 256;

// The table of one ink.
struct SmlTable {
  int gradation_count;
  int dot_count;
  std::array<uint32_t, kMaxDotSizes> dot_weights;  // the ink in one dot of each size
  Vector<uint32_t> rates;  // a row per level; may be longer than the table now is

  size_t rate_count() const { return static_cast<size_t>(gradation_count) * dot_count; }
  uint32_t* Row(size_t level) { return &rates[level * dot_count]; }
  const uint32_t* Row(size_t level) const { return &rates[level * dot_count]; }
};

// By output index.
using QRSL2SmlData = Vector<SmlTable>;

// Whatever below cannot be done throws.

SmlTable DQMCopyQRSL2SmlDataEveryColor(const QRSL2SmlData& data, int output_index);
// Tables of the same shapes, with all rates 0.
QRSL2SmlData DQMCopyQRSL2SmlData(const QRSL2SmlData& data);
// Between tables of the same shape.
void DQMCopyQRSL2SmlDotRate(const SmlTable& source, SmlTable& destination);
// Undoes a split: gives `table` the ink's dot count and weights again.
void DQMResetQRSL2SmlDot(const QRSL2SmlData& data, SmlTable& table, int output_index);

// Whether the tables agree in all but their rates.
bool DQMCheckCoordinationQRSL2Sml(const QRSL2SmlData& a, const QRSL2SmlData& b);
// Whether they agree in everything.
bool DQMCheckSameQRSL2SmlDataEveryColor(const SmlTable& a, const SmlTable& b);

// Adds to each rate those of the larger sizes.
void DQMAddRateQRSL2SmlDataEveryColor(SmlTable& table);
// Cuts a table of four to six sizes to three: the first three for an upper colour, else the rest.
void DQMSplitQRSL2SmlDataEveryColor(SmlTable& table, bool upper);
// Both, as thresholds are compared with the result. Only three or five sizes are added up.
void MakeLevelTable(SmlTable& table, bool upper);

}  // namespace kvcg
