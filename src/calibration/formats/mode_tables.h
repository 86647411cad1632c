// The "RCID" and "ICID" resources: which further resources calibrate a print mode.
#pragma once

#include "kvcg/cdg.h"
#include "platform/bytes.h"

namespace kvcg::calibration {

// Entries of one size, each beginning with the keys of a print mode. The ink set is no key.
struct ModeTable {
  Bytes entries;
  size_t entry_size;
};

ModeTable CDG_CreateRCIndexResParser(Bytes block);
ModeTable CDG_CreateIMSIndexResParser(Bytes block);

struct RCIndexEntry {
  uint16_t duty_id;
  uint16_t head_ratio_id;
  Bytes levels;  // of a banding-correction table in the 8-bit form
};

constexpr int kErrNoSuchRCEntry = 2001;
constexpr int kErrModeNotInRCIndex = 2010;
constexpr int kErrNoSuchIMSEntry = 2501;
constexpr int kErrModeNotInIMSIndex = 2510;

// From the first entry with the mode's keys. They throw kErrModeNotIn...
RCIndexEntry CDG_GetRCIndexResSpecificData(const ModeTable& table, const CDG_PRINT_MODE_INFO& mode);
uint16_t CDG_GetIMSIndexResDutyResID(const ModeTable& table, const CDG_PRINT_MODE_INFO& mode);

size_t EntryCount(const ModeTable& table);
inline constexpr auto& CDG_GetRCIndexResPrintModeNum = EntryCount;
inline constexpr auto& CDG_GetIMSIndexResPrintModeNum = EntryCount;

// The keys of an entry. They throw kErrNoSuch...
CDG_PRINT_MODE_INFO CDG_GetRCIndexResPrintMode(const ModeTable& table, size_t index);
CDG_PRINT_MODE_INFO CDG_GetIMSIndexResPrintMode(const ModeTable& table, size_t index);

}  // namespace kvcg::calibration
