// Where the head stands in one pass and what each of its nozzles does. Nozzles are counted along
// the combined column of all heads.
#pragma once

#include <optional>

#include "weave/resource/layered_halftone.h"
#include "weave/schedule/schedule.h"

namespace kvcg::weave {

enum NozzleState : uint8_t {
  kNozzleIdle = 0,
  kNozzlePrints = 1,
  kNozzleFirstMask = 2,
  kNozzleSecondMask = 3,
  kNozzleCovered = 5,  // prints half; a pass of another section prints the rest
  kNozzleSwitchingFirstMask = 6,
  kNozzleSwitchingSecondMask = 7,
};

// What the layer that placed a nozzle says about it.
struct NozzleMark {
  int32_t position = 0;  // within the layer's range
  uint16_t head = 0;
  uint16_t mask = kNoMask;
};

struct Head {
  int nozzles = 0;
  int offset = 0;  // of its nozzle 0
  // A mask for each nozzle that it shares with the head before it.
  std::span<uint16_t> joint_masks;
  // Of the current pass:
  Identifiers identifiers;
  NozzleRange joint;  // where it prints together with the head before it
  int used_nozzles = 0;
};

// The passes' numbers within the patterns of the first and the second mask, where the pass has
// one. Passes ahead of the body count back from -1.
struct OverlapPassNumbers {
  std::optional<int64_t> first;
  std::optional<int64_t> second;
};

struct HeadTable {
  HeadTable(Heap& heap, const HeadGeometry& geometry);

  // Sizes the arrays for a schedule; building a pass then allocates nothing.
  void Allocate(int nozzle_span, bool with_halftone_flags);
  void Release();

  int span() const { return static_cast<int>(states.size()); }
  // A head that the model lacks has no nozzles.
  Head HeadAt(int head) const { return EntryOrZero(heads, head); }
  int column_length() const { return heads.back().offset + heads.back().nozzles; }

  TableStore tables;
  std::span<Head> heads;  // at least one
  int64_t head_top = 0;   // the raster under nozzle 0
  NozzleRange used;
  int cyclic_shift = 0;  // nozzles between the pass that was built and the one that was asked for
  int mask_parity = 0;
  OverlapPassNumbers pass_numbers;
  Vector<uint8_t> states;
  Vector<NozzleMark> marks;
  Vector<uint8_t> halftone_flags;
};

// What a pass is built from.
struct PassSources {
  const Schedule& schedule;
  int passes_per_cycle;
  LayeredHalftone& halftone;
  Table<int16_t> halftone_arrays;  // per ink of the page
};

// False when the page has no such pass, or a cyclic mode's pass does not fall on whole nozzles.
bool MakeHeadTable(HeadTable& table, const PassSources& sources, int64_t pass);

}  // namespace kvcg::weave
