// A printer that does no weaving of its own: each line of an image goes to one nozzle of a head
// that stands where the feeds have put it. It knows the heads from the model's description, and
// nothing of its modes but the pitch.
#pragma once

#include <map>
#include <tuple>

#include "tools/printer/dot_page.h"
#include "tools/resource/weave_blocks.h"

namespace kvcg::test {

// The size of each dot, by the ink's printer colour code, raster and column.
using Dots = std::map<std::tuple<int, int64_t, int64_t>, int>;

// The lines of one "ESC i", and the head that it names (1 for the first, 0 where it names none).
struct HeadImage {
  tools::DotBlock block;
  int head_number = 0;
};
HeadImage ReadHeadImage(const tools::Command& command);

// Prints one page for the first unit and paper source. Throws when a dot is printed twice, the
// paper is fed backwards, or an image does not have a line for each nozzle.
Dots PrintWithHeads(const tools::WeaveModel& model, Bytes commands);

}  // namespace kvcg::test
