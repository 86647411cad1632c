// How much of a page each ink and dot size covers: as printed, and as the sample's tables ask.
#pragma once

#include <array>
#include <vector>

#include "kvcg/types.h"
#include "tools/printer/dot_page.h"

namespace kvcg::test {

// By ink (C, M, Y, K) and dot size, from the smallest.
using DotCounts = std::array<std::array<double, 3>, 4>;

// `area` is in pixels of `picture`, each of which becomes `scale` dots across and down.
DotCounts DotsAskedFor(const tools::Image& picture, const RECT& area, POINT scale, int bits);

class PrintedDots {
 public:
  explicit PrintedDots(const tools::DotPage& page);

  DotCounts Within(const RECT& area, POINT scale) const;
  DotCounts All() const { return Within({0, 0, INT32_MAX, INT32_MAX}, {1, 1}); }

 private:
  std::vector<tools::DotBlock> m_blocks;
};

}  // namespace kvcg::test
