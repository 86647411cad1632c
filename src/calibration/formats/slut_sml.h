// One ink's dot-size resource for command language 3, with its optional correction tables.
#pragma once

#include <array>
#include <optional>

#include "calibration/curves/levels.h"
#include "platform/bytes.h"

namespace kvcg::calibration {

// For each level, the position that the printer's own tables have it at.
struct ChangeTable {
  uint16_t gradations;
  uint8_t bits;
  Bytes values;  // 256 of 16 bits
};

struct SlutSmlResParser {
  uint16_t max_value = 0;
  size_t rate_width = 0;
  size_t gradations = 0;
  size_t dot_count = 0;
  std::array<uint16_t, kMaxDotSizes> dot_weights{};
  Bytes rates;  // by gradation, then by dot size

  size_t merge_count = 0;  // correction ids that are averaged for each dot size
  size_t id_offset_width = 0;
  Bytes id_offsets;

  bool coefficient_lines = false;  // two points for each dot size, instead of 256 values
  Bytes coefficients;

  std::optional<ChangeTable> change;
};

// Every table that the block names lies inside it.
SlutSmlResParser CDG_DQMCreateSlutSmlResParser(Bytes block);

// These two answer 0 outside their tables.
int CDG_DQMGetSlutSmlDotWeight(const SlutSmlResParser& sml, size_t dot);
int CDG_DQMGetSlutSmlGenerateRate(const SlutSmlResParser& sml, size_t dot, size_t gradation);

std::array<uint32_t, kLevels> CDG_DQMGetSlutSMLChgData(const ChangeTable& change);

// Which of the printer's correction ids is the n-th of a dot size.
std::optional<size_t> CDG_DQMGetSlutCorrectIdOffset(const SlutSmlResParser& sml, size_t n,
                                                    size_t dot);

// The factor on a dot size's rate that a correction id stands for: 1 without a table, and 0 for a
// dot size that does not exist. Throws Malformed for a line whose two points share an id.
double CDG_DQMGetSlutCorrectCoeff(const SlutSmlResParser& sml, size_t dot, uint8_t id);

}  // namespace kvcg::calibration
