// Puts a colour manager together from the rows of its output type.
#include "engine/data/clr_mgr.h"

#include <algorithm>
#include <numeric>

#include "engine/data/error_slot.h"
#include "engine/data/ink_tables.h"

namespace kvcg {
namespace {

// The rows of one output type. A special row may be null, while DQMCreateClrMgr insists on base
// and lut.
struct Rows {
  const InkRow* base;
  const InkRow* special_output;
  const InkRow* special_halftone;
  const InkRow* lut;
  const InkRow* special_dots;
};

Rows FindRows(int type, int bits) {
  const ExtraTables extra = DQMCheckExtraOutputTypeTable();
  Require(extra != ExtraTables::kIncomplete);
  // All five rows come from the same family of tables, so built-in and extra rows are never mixed.
  if (extra == ExtraTables::kNone) {
    return {DQMGetBaseOutputTable(type), DQMGetSpecialOutputTable(type),
            DQMGetSpecialHalftoneTable(type), DQMGetLutTable(type),
            DQMGetSpecialDotTable(type, bits)};
  }
  return {DQMGetBaseOutputTableEx(type), DQMGetSpecialOutputTableEx(type),
          DQMGetSpecialHalftoneTableEx(type), DQMGetLutTableEx(type),
          DQMGetSpecialDotTableEx(type, bits)};
}

InkRow DotLevels(const Rows& rows, int bit_per_color) {
  if (bit_per_color & kVariantMask) {
    // Levels are matched to inks by position, so both rows need the same length.
    Require(rows.special_dots != nullptr && rows.special_dots->count == rows.base->count);
    return *rows.special_dots;
  }
  InkRow levels{rows.base->count};
  // Without a variant every ink has the same top level: 2 bits give (1 << 2) - 1 = 3.
  std::fill_n(levels.values.begin(), levels.count, (1 << (bit_per_color & kBitCountMask)) - 1);
  return levels;
}

// Ink sets begin with C, M, Y, K, and dither resources with K, C, M, Y.
InkRow DitherOffsetOrder(int ink_count) {
  InkRow order{ink_count};
  const auto first = order.values.begin();
  std::iota(first, first + ink_count, 0);
  // The index is the ink's place in the set and the value its place among the dither resources.
  // Six inks give 1, 2, 3, 0, 4, 5, so K, at index 3, comes first.
  if (ink_count >= 4) std::rotate(first, first + 1, first + 4);
  return order;
}

InkRow WithBlack(InkRow inks, int black_ink_code) {
  // std::replace needs both values to have one type, which the plus provides.
  std::replace(inks.values.begin(), inks.values.begin() + inks.count, +kInkBlack, black_ink_code);
  return inks;
}

}  // namespace

ClrMgr DQMCreateClrMgr(int output_type, int bit_per_color, int black_ink_code) {
  const Rows rows = FindRows(output_type, bit_per_color);
  // This has to come before DotLevels and DitherOffsetOrder, which read the base row without a
  // test.
  Require(rows.base != nullptr && rows.lut != nullptr && rows.lut->count <= rows.base->count);
  Require(rows.special_output == nullptr || (bit_per_color & kVariantMask));
  // Rows are copied, so the manager keeps no pointer into the tables. Only real_output gets the
  // actual black ink code.
  const auto special_or_base = [&](const InkRow* row) { return row ? *row : *rows.base; };
  return {
      .output = *rows.base,
      .dot_levels = DotLevels(rows, bit_per_color),
      .dither_offset_order = DitherOffsetOrder(rows.base->count),
      .real_output = WithBlack(special_or_base(rows.special_output), black_ink_code),
      .halftone = special_or_base(rows.special_halftone),
      .lut = *rows.lut,
  };
}

}  // namespace kvcg
