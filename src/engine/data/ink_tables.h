// The ink sets of the output types: built-in tables, and process-wide replacements for them.
#pragma once

#include <span>

#include "engine/data/clr_mgr.h"

namespace kvcg {

struct OutputTypeRow {
  int32_t output_type;
  InkRow inks;
};

struct SpecialDotRow {
  int32_t output_type;
  int32_t bit_per_color;
  InkRow dot_levels;
};

enum class InkTable { kBase, kSpecialOutput, kSpecialHalftone, kLut, kSpecialDotSize };

// Each gives null for an output type without a row.
const InkRow* DQMGetBaseOutputTable(int output_type);
const InkRow* DQMGetSpecialOutputTable(int output_type);
const InkRow* DQMGetSpecialHalftoneTable(int output_type);
const InkRow* DQMGetLutTable(int output_type);
const InkRow* DQMGetSpecialDotTable(int output_type, int bit_per_color);

// The same from the replacements.
const InkRow* DQMGetBaseOutputTableEx(int output_type);
const InkRow* DQMGetSpecialOutputTableEx(int output_type);
const InkRow* DQMGetSpecialHalftoneTableEx(int output_type);
const InkRow* DQMGetLutTableEx(int output_type);
const InkRow* DQMGetSpecialDotTableEx(int output_type, int bit_per_color);

// Installs 1 to 100 rows, which are not copied. False when they are invalid or of the wrong form.
bool DQMSetExtraOutputTypeTable(InkTable kind, std::span<const OutputTypeRow> rows);
bool DQMSetExtraOutputTypeTable(InkTable kind, std::span<const SpecialDotRow> rows);
void DQMResetExtraOutputTypeTable();

// Replacements come as the base and LUT tables alone, or as all five.
enum class ExtraTables { kIncomplete = -1, kNone = 0, kComplete = 1 };
ExtraTables DQMCheckExtraOutputTypeTable();

// 1 when the output type halftones some inks as two planes, 0 when not, -1 when that is unknown.
int DQMCheckV6(int output_type);

}  // namespace kvcg
