// The sizes that several steps of a job derive from its print mode, in source dots.
#pragma once

#include "printmode/print_mode.h"
#include "printmode/resolution_buffer.h"

namespace kvcg {

// Far beyond any paper, and small enough for sums of a few lengths to fit in an int.
inline constexpr int kMaxWidth = 1 << 20;
inline constexpr int kMaxLength = 1 << 26;

bool HasSaneGeometry(const PRTSTRUCT3& prt);
bool IsSaneBand(const RECT& band);

// The raster that the caller delivers for a page.
POINT PrintArea(const CPrtMode& mode);
// The same with the gap that precedes it on the sheet.
POINT PageArea(const CPrtMode& mode);

// The trim record, if the job is borderless.
const TRIMINFO* BorderlessTrim(const CPrtMode& mode);
// What the weave engine takes for the page.
POINT WeaveArea(const CPrtMode& mode);
// The rows for which banding correction answers. They include the gap on a borderless page too,
// because the image moves down by it and a row beyond them fails its band.
int BandingLength(const CPrtMode& mode);

// The paper's edges within a borderless raster, in printer dots; -1 for an edge that has a margin.
struct Border {
  static constexpr int kLeftAndRight = 0x3;
  static constexpr int kAllEdges = 0xF;

  RECT edges = {-1, -1, -1, -1};
  int flags = 0;
};
Border SetBorderInfo(const CPrtMode& mode, const COndelBuffer& resolution);

}  // namespace kvcg
