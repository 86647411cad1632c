// The blocks that a caller hands in with the options: the printer's correction identifiers, a
// calibration table and user colours.
#pragma once

#include <algorithm>
#include <span>

#include "kvcg/dqm.h"
#include "platform/bytes.h"
#include "platform/heap.h"

namespace kvcg {

// An absent block is empty.
struct OptionBlocks {
  Vector<uint8_t> printer_id;
  Vector<uint8_t> calib_table;
  Vector<uint8_t> user_spec_color;
};

// Copies the blocks, each at the length that it states.
OptionBlocks DQMSetOptonInfo(const DQM_OPTION_INFO& option, Heap& heap);

// The parsers point into their blocks.

struct CrctIdParser {
  Bytes ids;
};

// Without identifiers for a block that is refused.
CrctIdParser DQMCreateCrctIdParser(Bytes printer_id);

inline bool DQMIsCrctIdAllZero(const CrctIdParser& parser) {
  return std::ranges::all_of(parser.ids, [](uint8_t id) { return id == 0; });
}
// -1 for an identifier that the block lacks.
inline int DQMGetCrctId(const CrctIdParser& parser, size_t index) {
  return index < parser.ids.size() ? parser.ids[index] : -1;
}

struct ClbTblParser {
  Bytes block;
  int table_count = 0;
};

// Without tables for a block that is refused; the error slot tells why.
ClbTblParser DQMCreateClbTblParser(Bytes calib_table);

// Empty for an ink without a table.
Bytes DQMSearchCalibTable(const ClbTblParser& parser, int ink_code);

// The level, in 8.8, at which `level` is to be printed; -1 for a level that the table lacks.
int DQMGetCalibData(Bytes table, int level);

inline constexpr int kMaxUserColors = 256;

struct UserLutParser {
  int ink_count = 0;
  int entry_count = 0;
  Bytes entries;
};

// Without inks for a block that is refused.
UserLutParser DQMCreateUserLutParser(Bytes user_spec_color);

// A value per ink; empty for an entry that the table lacks.
Bytes DQMGetUserLutData(const UserLutParser& parser, int entry);

}  // namespace kvcg
