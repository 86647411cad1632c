// The way of one line through the tiles of a dither matrix.
#pragma once

#include <cstdint>
#include <span>

#include "engine/halftone/dot_line.h"

namespace kvcg {

// Kernels take a line in runs of this many pixels, whose thresholds they have side by side.
inline constexpr int kRunPixels = 1024;

class ThresholdWalk {
 public:
  // Begins at pixel `x` of the pass's line.
  ThresholdWalk(const LinePass& pass, int x);

  // Copies the thresholds of the next pixels.
  void Read(std::span<uint16_t> thresholds);

 private:
  const DthMatrix& m_matrix;
  int m_rows_per_tile;
  int m_column;
  int m_row;
};

}  // namespace kvcg
