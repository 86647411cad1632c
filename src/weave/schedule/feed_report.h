// The MIR record: the paper feeds of a page, section by section.
#pragma once

#include "weave/schedule/schedule.h"

namespace kvcg::weave {

struct MirSection {
  enum Kind { kTop = 1, kTopTransition = 2, kBody = 3, kTransfer = 5, kBottom = 6 };

  Kind kind;
  int64_t pass_count;
  Vector<int32_t> feeds;  // ahead of each pass, repeated as often as it takes
};

struct MirRecord {
  enum Positioning { kNone = 0, kTransferPositioning = 5, kFooterPositioning = 6 };

  Vector<MirSection> sections;
  Positioning positioning = kNone;
  int32_t head_step = 0;  // the feed with which it positions
};

}  // namespace kvcg::weave
