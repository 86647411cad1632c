// The rows hold ink codes (resource/ink_code.h) as plain numbers, to stay one line each.
#include "engine/data/ink_tables.h"

#include <algorithm>
#include <mutex>

namespace kvcg {
namespace {

// In output order.
constexpr OutputTypeRow BaseOutputTable[] = {
    {0, {1, {0}}},
    {1, {4, {1, 2, 3, 0}}},
    {2, {3, {1, 2, 3}}},
    {3, {6, {1, 2, 3, 0, 4, 5}}},
    {4, {7, {1, 2, 3, 0, 4, 5, 6}}},
    {5, {4, {1, 2, 3, 0}}},
    {6, {7, {1, 2, 3, 0, 4, 5, 7}}},
    {7, {7, {1, 2, 3, 0, 8, 9, 10}}},
    {8, {6, {1, 2, 3, 0, 8, 9}}},
    {9, {8, {1, 2, 3, 0, 4, 5, 7, 11}}},
    {10, {8, {1, 2, 3, 12, 8, 9, 10, 13}}},
    {11, {4, {1, 2, 3, 0}}},
    {12, {7, {1, 2, 3, 0, 8, 14, 10}}},
    {13, {6, {1, 2, 3, 0, 8, 14}}},
    {14, {8, {1, 2, 3, 12, 8, 14, 10, 13}}},
    {15, {8, {1, 2, 3, 0, 4, 5, 14, 15}}},
    {16, {10, {1, 2, 3, 0, 4, 5, 7, 11, 14, 15}}},
    {17, {7, {1, 2, 3, 0, 15, 14, 10}}},
    {18, {5, {1, 2, 3, 12, 13}}},
    {19, {8, {1, 2, 3, 12, 15, 14, 10, 13}}},
    {20, {9, {1, 2, 3, 0, 4, 5, 14, 15, 16}}},
    {24, {5, {1, 2, 3, 0, 17}}},
    {25, {7, {1, 2, 3, 0, 4, 5, 17}}},
    {26, {5, {1, 2, 3, 0, 18}}},
    {27, {8, {1, 2, 3, 0, 8, 14, 9, 10}}},
    {28, {7, {1, 2, 3, 12, 4, 5, 13}}},
    {29, {8, {1, 2, 3, 0, 4, 5, 14, 7}}},
    {30, {9, {1, 2, 3, 0, 4, 5, 14, 7, 19}}},
    {31, {10, {1, 2, 3, 0, 4, 5, 14, 7, 16, 19}}},
    {33, {8, {1, 2, 3, 0, 15, 14, 10, 16}}},
    {34, {5, {1, 2, 3, 0, 16}}},
    {35, {6, {1, 2, 3, 0, 16, 10}}},
    {36, {7, {1, 2, 3, 0, 16, 20, 10}}},
    {37, {8, {1, 2, 3, 12, 4, 5, 7, 13}}},
    {38, {12, {1, 2, 3, 12, 4, 5, 7, 11, 14, 15, 9, 13}}},
    {39, {8, {1, 2, 3, 0, 4, 5, 7, 16}}},
    {40, {9, {1, 2, 3, 12, 4, 5, 7, 11, 13}}},
    {41, {10, {1, 2, 3, 12, 4, 5, 14, 15, 9, 13}}},
    {42, {10, {1, 2, 3, 12, 4, 5, 7, 21, 11, 13}}},
    {43, {6, {1, 2, 3, 0, 8, 7}}},
    {44, {6, {1, 2, 3, 0, 8, 7}}},
    {45, {8, {1, 2, 3, 0, 8, 14, 9, 7}}},
    {46, {6, {1, 2, 3, 0, 14, 15}}},
    {47, {7, {1, 2, 3, 0, 8, 15, 16}}},
    {48, {10, {1, 2, 3, 0, 4, 5, 7, 14, 8, 16}}},
    {49, {7, {1, 2, 3, 0, 4, 5, 22}}},
    {50, {12, {1, 2, 3, 0, 4, 5, 7, 11, 14, 15, 9, 23}}},
    {51, {11, {1, 2, 3, 12, 4, 5, 7, 11, 9, 13, 23}}},
    {52, {6, {1, 2, 3, 12, 21, 13}}},
};

// In the order of the LUT's planes.
constexpr OutputTypeRow LutTable[] = {
    {0, {1, {0}}},
    {1, {4, {1, 2, 3, 0}}},
    {2, {3, {1, 2, 3}}},
    {3, {6, {1, 4, 2, 5, 3, 0}}},
    {4, {7, {1, 4, 2, 5, 3, 0, 6}}},
    {5, {4, {1, 2, 3, 0}}},
    {6, {7, {1, 4, 2, 5, 3, 0, 7}}},
    {7, {7, {1, 8, 2, 9, 3, 0, 10}}},
    {8, {6, {1, 8, 2, 9, 3, 0}}},
    {9, {8, {1, 4, 2, 5, 3, 0, 7, 11}}},
    {10, {8, {1, 8, 2, 9, 3, 12, 10, 13}}},
    {11, {4, {1, 2, 3, 0}}},
    {12, {7, {1, 8, 2, 14, 3, 0, 10}}},
    {13, {6, {1, 8, 2, 14, 3, 0}}},
    {14, {8, {1, 8, 2, 14, 3, 12, 10, 13}}},
    {15, {8, {1, 4, 2, 5, 3, 0, 14, 15}}},
    {16, {10, {1, 4, 2, 5, 3, 0, 7, 11, 14, 15}}},
    {17, {7, {1, 15, 2, 14, 3, 0, 10}}},
    {18, {5, {1, 2, 3, 12, 13}}},
    {19, {8, {1, 15, 2, 14, 3, 12, 10, 13}}},
    {20, {9, {1, 4, 2, 5, 3, 0, 14, 15, 16}}},
    {24, {5, {1, 2, 3, 0, 17}}},
    {25, {5, {1, 2, 3, 0, 17}}},
    {26, {4, {1, 2, 3, 0}}},
    {27, {8, {1, 8, 2, 14, 3, 0, 9, 10}}},
    {28, {5, {1, 2, 3, 12, 13}}},
    {29, {8, {1, 4, 2, 5, 3, 0, 14, 7}}},
    {30, {9, {1, 4, 2, 5, 3, 0, 14, 7, 19}}},
    {31, {10, {1, 4, 2, 5, 3, 0, 14, 7, 16, 19}}},
    {33, {8, {1, 15, 2, 14, 3, 0, 10, 16}}},
    {34, {5, {1, 2, 3, 0, 16}}},
    {35, {6, {1, 2, 3, 0, 16, 10}}},
    {36, {7, {1, 2, 3, 0, 16, 20, 10}}},
    {37, {8, {1, 4, 2, 5, 3, 12, 7, 13}}},
    {38, {12, {1, 4, 2, 5, 3, 12, 7, 11, 14, 15, 9, 13}}},
    {39, {8, {1, 4, 2, 5, 3, 0, 7, 16}}},
    {40, {9, {1, 4, 2, 5, 3, 12, 7, 11, 13}}},
    {41, {10, {1, 4, 2, 5, 3, 12, 14, 15, 9, 13}}},
    {42, {10, {1, 4, 2, 5, 3, 12, 7, 21, 11, 13}}},
    {43, {6, {1, 8, 2, 7, 3, 0}}},
    {44, {6, {1, 8, 2, 7, 3, 0}}},
    {45, {8, {1, 8, 2, 14, 3, 0, 9, 7}}},
    {46, {6, {1, 14, 2, 15, 3, 0}}},
    {47, {7, {1, 8, 2, 15, 3, 0, 16}}},
    {48, {10, {1, 4, 2, 5, 3, 0, 7, 14, 8, 16}}},
    {49, {7, {1, 4, 2, 5, 3, 0, 22}}},
    {50, {12, {1, 4, 2, 5, 3, 0, 7, 11, 14, 15, 9, 23}}},
    {51, {11, {1, 4, 2, 5, 3, 12, 7, 11, 9, 13, 23}}},
    {52, {6, {1, 2, 3, 12, 21, 13}}},
};

// These types print the small sizes of cyan and magenta with the light inks.
constexpr OutputTypeRow SpecialOutputTable[] = {
    {11, {6, {1, 2, 3, 0, 4, 5}}},
    {44, {8, {1, 2, 3, 0, 4, 5, 8, 7}}},
};
// Matches SpecialOutputTable place by place: in type 11, places 4 and 5 hold inks 4 and 5 there,
// and here inks 1 and 2 marked with kUpperColorBit. A change to the order of one row needs the
// same change in the other.
constexpr OutputTypeRow SpecialHalftoneTable[] = {
    {11, {6, {1, 2, 3, 0, kUpperColorBit | 1, kUpperColorBit | 2}}},
    {44, {8, {1, 2, 3, 0, kUpperColorBit | 1, kUpperColorBit | 2, 8, 7}}},
};
// Each row is two entries shorter than the halftone row of its type, 4 against 6 and 6 against 8:
// the planes marked with kUpperColorBit have no entry of their own.
constexpr SpecialDotRow SpecialDotSizeTable[] = {
    {11, kTwoBitsSplit, {4, {5, 5, 3, 3}}},
    {44, kTwoBitsSplit, {6, {5, 5, 3, 3, 3, 3}}},
};

// Also bounds the duplicate check in Install, which compares each row with all rows.
constexpr size_t kMaxExtraRows = 100;

// The spans refer to rows owned by whoever installed them. Those arrays must stay alive and
// unchanged until a reset or a newer table takes their place, and as long as a row found in them
// is in use. An empty span is a table that is not installed; a search in it finds nothing.
struct Replacements {
  std::span<const OutputTypeRow> BaseOutputTableEx;
  std::span<const OutputTypeRow> SpecialOutputTableEx;
  std::span<const OutputTypeRow> SpecialHalftoneTableEx;
  std::span<const OutputTypeRow> LutTableEx;
  std::span<const SpecialDotRow> SpecialDotSizeTableEx;
  // One Bit() for each kind installed since the last reset. Installing a kind again leaves its bit
  // set.
  unsigned set_table_flag = 0;
};

// Deleting any instance resets them, possibly while another thread starts a job.
std::mutex replacements_lock;
// Guarded by `replacements_lock`; lookups read it through CurrentReplacements.
Replacements replacements;

// Returns a copy, so that a search runs without the lock and sees spans and flags of the same
// moment. The lock does not cover the rows behind the spans.
Replacements CurrentReplacements() {
  const std::lock_guard lock(replacements_lock);
  return replacements;
}

// The bit follows the order of InkTable: kBase gives 1, kLut gives 8.
constexpr unsigned Bit(InkTable kind) { return 1u << static_cast<int>(kind); }

// Searches by type, because the numbering has gaps (20 is followed by 24) and a row's place is
// therefore not its type. The result points into the table itself.
const InkRow* FindRow(std::span<const OutputTypeRow> table, int output_type) {
  const auto row = std::ranges::find(table, output_type, &OutputTypeRow::output_type);
  return row != table.end() ? &row->inks : nullptr;
}

// Both keys must match: type 11 with another depth than kTwoBitsSplit gives null in the built-in
// table.
const InkRow* FindRow(std::span<const SpecialDotRow> table, int output_type, int bit_per_color) {
  for (const SpecialDotRow& row : table) {
    if (row.output_type == output_type && row.bit_per_color == bit_per_color) {
      return &row.dot_levels;
    }
  }
  return nullptr;
}

// The count has to be tested first. Too large a count would take the scan past the row's storage,
// and with a count of 0 there would be no smallest element to read.
bool IsValid(const InkRow& row, int least_value) {
  return row.count >= 1 && row.count <= kMaxOutputInks &&
         *std::min_element(row.begin(), row.end()) >= least_value;
}
bool IsValid(const OutputTypeRow& row) { return IsValid(row.inks, 0); }
// Dot levels start at 1, whereas 0 is a valid ink code in the rows of the other form.
bool IsValid(const SpecialDotRow& row) {
  return row.bit_per_color >= 1 && IsValid(row.dot_levels, 1);
}

// Checks all rows before it changes anything, so a refused call leaves an earlier table and its
// flag in place. `slot` must be the span that belongs to `kind`, since the span is set through the
// one and the flag through the other.
template <class Row>
bool Install(InkTable kind, std::span<const Row> rows, std::span<const Row> Replacements::*slot) {
  if (rows.empty() || rows.size() > kMaxExtraRows) return false;
  for (const Row& row : rows) {
    if (row.output_type < 0 || !IsValid(row)) return false;
    // A row counts itself, so 1 means that there is no duplicate. Dot rows are compared by output
    // type alone too: two rows for one type are refused even if their depths differ.
    if (std::ranges::count(rows, row.output_type, &Row::output_type) != 1) return false;
  }
  // Span and flag change under one hold of the lock, so no copy shows one without the other.
  const std::lock_guard lock(replacements_lock);
  replacements.*slot = rows;
  replacements.set_table_flag |= Bit(kind);
  return true;
}

}  // namespace

const InkRow* DQMGetBaseOutputTable(int output_type) {
  return FindRow(BaseOutputTable, output_type);
}
const InkRow* DQMGetSpecialOutputTable(int output_type) {
  return FindRow(SpecialOutputTable, output_type);
}
const InkRow* DQMGetSpecialHalftoneTable(int output_type) {
  return FindRow(SpecialHalftoneTable, output_type);
}
const InkRow* DQMGetLutTable(int output_type) { return FindRow(LutTable, output_type); }
const InkRow* DQMGetSpecialDotTable(int output_type, int bit_per_color) {
  return FindRow(SpecialDotSizeTable, output_type, bit_per_color);
}

// The copied record is gone after this statement, but the result stays usable: it points into the
// installed rows, not into the copy.
const InkRow* DQMGetBaseOutputTableEx(int output_type) {
  return FindRow(CurrentReplacements().BaseOutputTableEx, output_type);
}
const InkRow* DQMGetSpecialOutputTableEx(int output_type) {
  return FindRow(CurrentReplacements().SpecialOutputTableEx, output_type);
}
const InkRow* DQMGetSpecialHalftoneTableEx(int output_type) {
  return FindRow(CurrentReplacements().SpecialHalftoneTableEx, output_type);
}
const InkRow* DQMGetLutTableEx(int output_type) {
  return FindRow(CurrentReplacements().LutTableEx, output_type);
}
const InkRow* DQMGetSpecialDotTableEx(int output_type, int bit_per_color) {
  return FindRow(CurrentReplacements().SpecialDotSizeTableEx, output_type, bit_per_color);
}

bool DQMSetExtraOutputTypeTable(InkTable kind, std::span<const OutputTypeRow> rows) {
  // In the order of InkTable, whose value is the index: kLut is 3 and selects LutTableEx.
  constexpr std::array kSlots = {&Replacements::BaseOutputTableEx,
                                 &Replacements::SpecialOutputTableEx,
                                 &Replacements::SpecialHalftoneTableEx, &Replacements::LutTableEx};
  // kSpecialDotSize is 4, past the last slot, and a negative value turns into a huge index, so
  // both are refused.
  const auto index = static_cast<size_t>(kind);
  return index < kSlots.size() && Install(kind, rows, kSlots[index]);
}

bool DQMSetExtraOutputTypeTable(InkTable kind, std::span<const SpecialDotRow> rows) {
  return kind == InkTable::kSpecialDotSize &&
         Install(kind, rows, &Replacements::SpecialDotSizeTableEx);
}

// Drops the spans and flags together and frees no rows, as those belong to the installer. Lookups
// in the replacements give null from then on.
void DQMResetExtraOutputTypeTable() {
  const std::lock_guard lock(replacements_lock);
  replacements = {};
}

// Compares the flags as a whole with the two permitted sets: base and LUT give 1 + 8 = 9, all five
// give 31. Adding only the special output table to the first pair gives 11, which is incomplete.
// Since each call installs one table, the state is also incomplete after the first call.
ExtraTables DQMCheckExtraOutputTypeTable() {
  constexpr unsigned kPlain = Bit(InkTable::kBase) | Bit(InkTable::kLut);
  constexpr unsigned kAll = kPlain | Bit(InkTable::kSpecialOutput) |
                            Bit(InkTable::kSpecialHalftone) | Bit(InkTable::kSpecialDotSize);
  const unsigned installed = CurrentReplacements().set_table_flag;
  if (installed == 0) return ExtraTables::kNone;
  return installed == kPlain || installed == kAll ? ExtraTables::kComplete
                                                  : ExtraTables::kIncomplete;
}

// The special output table in force decides. Type 11 gives 1 with the built-in tables, but 0 when
// only base and LUT are replaced, because the special output span is then empty. A type that no
// table lists gives 0 as well, not -1.
int DQMCheckV6(int output_type) {
  const ExtraTables extra = DQMCheckExtraOutputTypeTable();
  if (output_type < 0 || extra == ExtraTables::kIncomplete) return -1;
  return (extra == ExtraTables::kNone ? DQMGetSpecialOutputTable(output_type)
                                      : DQMGetSpecialOutputTableEx(output_type)) != nullptr;
}

}  // namespace kvcg
