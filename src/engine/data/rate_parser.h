// The rate block: per ink and dot size, the line that turns a correction identifier into a factor.
#pragma once

#include <optional>

#include "platform/bytes.h"

namespace kvcg {

// It points into the block.
struct RateResParser {
  Bytes block;
  int id_count;
  int entry_count;
  int column_count;
};

RateResParser DQMCreateRateResParser(Bytes block);

struct TwoPointLine {
  int x0;
  int y0;
  int x1;
  int y1;
};

std::optional<TwoPointLine> DQMGetRateData2Point(const RateResParser& rates, int ink_code, int dot);

// The factor in 16.16, y = 128 giving 1.0; -1 when the block has no line for the dot.
int DQMGetCorrectValue(const RateResParser& rates, int ink_code, int dot, int id);

}  // namespace kvcg
