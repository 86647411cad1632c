// Weave models that are designed to print every dot once. The named ones have pitch 4 and a body
// feed of 7, and between them they use every layer role; a family gives the plainer roles at any
// pitch and feed.
#pragma once

#include <ostream>
#include <string>

#include "tools/resource/weave_blocks.h"

namespace kvcg::test {

// The body alone, from above the page.
tools::WeaveModel PlainModel();
// Four top passes from raster 0, the body from raster 4, and four bottom passes 22 to 28 rasters
// before the end.
tools::WeaveModel ZonedModel();
// Nine nozzles, of which two at either end print through mask 0.
tools::WeaveModel OverlapModel();
// Fourteen nozzles, and each raster in two horizontal phases.
tools::WeaveModel TwoPhaseModel();
// Five and four nozzles, two of them shared through mask 0.
tools::WeaveModel TwoHeadModel();
// Eight and three nozzles, joined inside the overlap with the next pass: one of them has two masks.
tools::WeaveModel JointInOverlapModel();
// The overlap mode with `passes` passes of a second section ahead of the body, which has an
// overlap of its own.
tools::WeaveModel TransitionModel(int passes = 4);
// An overlap mode on heads of eight and three nozzles, which share two of them through mask 0.
tools::WeaveModel OnTwoHeads(tools::WeaveModel model);
// Four passes of feed 3 between the body and the bottom; in the second, with narrowing masks.
tools::WeaveModel TransferModel();
tools::WeaveModel MaskedTransferModel();
// Every raster through both masks, in four zones.
tools::WeaveModel PropagationModel();
// From `distance` rasters before the end, the body gives way to passes that stand one nozzle
// higher, and so share a raster with it.
tools::WeaveModel SwitchingModel(int distance);

struct NamedModel {
  std::string name;
  tools::WeaveModel model;
  int shortest_page;
  bool takes_color_offsets = true;  // false where the bottom reaches no further than its own end
};

inline void PrintTo(const NamedModel& model, std::ostream* out) { *out << model.name; }

// The above and their variants.
std::vector<NamedModel> AllModels();

// A family of modes for any pitch and any feed that has no factor in common with it: each raster
// is passed over `rounds` times, once in each horizontal phase, by the body's nozzles.
struct WeaveFamily {
  int pitch = 4;
  int feed = 7;
  int rounds = 1;
  int overlap = 0;     // nozzles that a pass shares through masks with the pass `rounds` cycles on
  bool zoned = false;  // top passes from raster 0, and bottom passes that the body hands over to
  int shared = 0;      // nozzles that a second head shares with the first; 0: one head
  int first_head = 0;  // nozzles of the first head, with two
  int repeat = 1;      // input dots to each dot that a head prints; at most `rounds`
};

// The number of nozzles of the family's heads together.
int NozzlesOf(const WeaveFamily& family);
NamedModel FamilyModel(const WeaveFamily& family);

}  // namespace kvcg::test
