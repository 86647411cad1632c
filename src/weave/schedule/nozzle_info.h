// What one head prints of one ink in a pass. Nozzles are counted within that head.
#pragma once

#include "weave/schedule/head_table.h"

namespace kvcg::weave {

// Nozzles whose rasters a neighbouring head prints too.
struct HeadJoint {
  NozzleRange range;
  Table<uint16_t> masks;  // from range.first on

  uint16_t MaskOf(int nozzle) const { return EntryOrZero(masks, nozzle - range.first); }
};

// Its tables last until the next head table is built; with layered halftoning `states` lasts only
// until the next record is asked for.
struct NozzleInfo {
  int head = 0;  // the one described, which the nozzle-line kinds may have shifted
  int nozzle_count = 0;
  HeadJoint previous;
  HeadJoint next;
  int pitch = 0;
  Identifiers identifiers;
  int mask_parity = 0;
  int64_t raster = 0;  // under nozzle 0, without the head shift
  int head_shift = 0;  // the colour-position correction, in nozzles
  NozzleRange range;   // from the first nozzle that prints on the page to the last
  // One entry for each nozzle of `range`.
  Table<NozzleMark> marks;
  Table<uint8_t> states;
  Table<int16_t> layers;
  Table<int16_t> halftone_indices;
  int used_nozzles = 0;
  bool footer_positioning = false;
  FooterPositioning::Kind footer_positioning_kind = FooterPositioning::kWideOverlap;
  int footer_positioning_offset = 0;

  int64_t RasterOf(int nozzle) const { return raster + int64_t{pitch} * (head_shift + nozzle); }
  // A nozzle outside `range` is idle.
  uint8_t StateOf(int nozzle) const { return EntryOrZero(states, nozzle - range.first); }
  NozzleMark MarkOf(int nozzle) const { return EntryOrZero(marks, nozzle - range.first); }
  // Null for a nozzle that no other head shares.
  const HeadJoint* JointAt(int nozzle) const {
    if (previous.range.Contains(nozzle)) return &previous;
    return next.range.Contains(nozzle) ? &next : nullptr;
  }
  int HalftoneIndexOf(int nozzle) const {
    return EntryOrZero(halftone_indices, nozzle - range.first);
  }
};

}  // namespace kvcg::weave
