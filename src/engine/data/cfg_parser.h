// The configuration block: for each print mode, where in the printer's identification block the
// correction identifiers of each ink and dot size lie.
#pragma once

#include <array>
#include <string_view>

#include "engine/data/clr_mgr.h"
#include "platform/bytes.h"

namespace kvcg {

// It points into the block.
struct CfgResParser {
  Bytes block;
  uint32_t micro_names;  // offsets of the three lists
  uint32_t ink_set_names;
  uint32_t modes;
  int value_size;
};

CfgResParser DQMCreateCfgResParser(Bytes block);

// The bytes of one position in a correction block.
inline int DQMGetIdPosSize(const CfgResParser& config) { return config.value_size; }

// The correction block of the first mode that fits; empty when none does.
Bytes DQMSearchCorrectMode(const CfgResParser& config, int output_type, int bit_per_color,
                           std::string_view micro, std::string_view ink_set);

// The positions of the identifiers whose mean corrects one dot size.
struct CorrectOffsets {
  int count = 0;
  std::array<int, 4> values{};
};

constexpr int EmptyCorrectOffset(int value_size) { return value_size == 1 ? 0xFF : 0xFFFF; }

CorrectOffsets DQMGetCorrectOffset(Bytes correction, int ink_code, int dot, int value_size,
                                   const ClrMgr& colors);

}  // namespace kvcg
