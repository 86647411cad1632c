// Fixed-point positions on an ascending table: the value at a position, and the position of a
// value. Results are unsigned and 32 bits wide; an empty table answers 0. Measured curves can dip,
// so values can also be read from a table that falls.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>

namespace kvcg {

// At most 65536 entries.
using CurveTable = std::span<const uint32_t>;

// A position is 16 bits wide. These are the ones that the entry number leaves for the fraction.
constexpr int DQM_GetUnderDecimalBit(size_t entries) {
  return 16 - static_cast<int>(std::bit_width(entries - 1));
}

// Eight times the rise per entry just before the table levels off at its end. A table that levels
// off within eight entries is taken to be flat ahead of its start. 0 for one that falls there.
constexpr uint32_t DQM_GetSlope(CurveTable table) {
  if (table.empty()) return 0;
  const uint32_t top = table.back();
  size_t first_at_top = table.size() - 1;
  while (first_at_top > 0 && table[first_at_top - 1] == top) --first_at_top;
  const auto rise = [&](size_t span) {
    return int64_t{top} - table[first_at_top - std::min(span, first_at_top)];
  };
  return static_cast<uint32_t>(std::max<int64_t>(rise(8) + 6 * rise(4) + 32 * rise(2), 0) / 12);
}

// The value at `position`, rounded. Beyond the last entry the table goes on with its end slope.
constexpr uint32_t DQM_Interpolation(CurveTable table, uint32_t position) {
  if (table.empty()) return 0;
  const int bits = DQM_GetUnderDecimalBit(table.size());
  const uint32_t last = static_cast<uint32_t>(table.size() - 1);
  const uint32_t entry = position >> bits;
  const uint32_t fraction = position - (entry << bits);
  if (entry < last) {
    const uint32_t half = (1u << bits) >> 1;
    const int64_t rise = int64_t{table[entry + 1]} - table[entry];
    return static_cast<uint32_t>(table[entry] + ((rise * fraction + half) >> bits));
  }
  if (entry >> 31 != 0) return 0;
  const uint32_t slope = DQM_GetSlope(table);
  return table[last] + ((slope * fraction) >> (bits + 3)) + (((entry - last) * slope) >> 3);
}

// The position of `value`, searched from entry `hint` (negative for none). A value above the table
// stops at the last entry, unless the search starts there: then it follows the end slope.
constexpr uint32_t DQM_GetSmlIndex(CurveTable table, uint32_t value, int32_t hint) {
  if (table.empty()) return 0;
  const int bits = DQM_GetUnderDecimalBit(table.size());
  const uint32_t last = static_cast<uint32_t>(table.size() - 1);
  uint32_t entry = std::min(static_cast<uint32_t>(std::max(hint, 0)), last);

  if (entry == last && value >= table[last]) {
    const uint32_t slope = DQM_GetSlope(table);
    if (slope == 0) return last << bits;
    const uint32_t excess = 8 * (value - table[last]);
    return ((last + excess / slope) << bits) + ((excess % slope) << bits) / slope;
  }

  while (value > table[entry]) {
    if (entry++ == last) return last << bits;
  }
  while (entry > 0 && value <= table[entry - 1]) --entry;
  if (entry == 0) return 0;
  return (entry << bits) - ((table[entry] - value) << bits) / (table[entry] - table[entry - 1]);
}

// For a table whose values are positions themselves.
inline constexpr auto& DQM_ConvertSmlIndex = DQM_Interpolation;

// The colour and halftone engine's forms. Its positions are signed.
inline constexpr auto& GetSlope = DQM_GetSlope;
inline constexpr auto& GetSmlIndex = DQM_GetSmlIndex;
constexpr uint32_t Interpolation(CurveTable table, int32_t position) {
  return position < 0 ? 0 : DQM_Interpolation(table, static_cast<uint32_t>(position));
}

}  // namespace kvcg
