#include "engine/halftone/threshold_walk.h"

#include <algorithm>

#include "platform/arithmetic.h"

namespace kvcg {
namespace {

// Where `along` falls on one axis of a tile, when each whole tile that `across` has passed on the
// other axis has moved it by `shift`.
int PlaceInTile(int64_t along, int size, int64_t across, int across_size, int shift) {
  const int64_t tiles = (across - FloorMod(across, across_size)) / across_size;
  return static_cast<int>(FloorMod(FloorMod(tiles, size) * shift + along, size));
}

}  // namespace

ThresholdWalk::ThresholdWalk(const LinePass& pass, int x)
    : m_matrix(pass.matrix), m_rows_per_tile(FloorMod(m_matrix.v_shift, m_matrix.height)) {
  const int64_t across = int64_t{x} + pass.offset.horizontal;
  const int64_t down = int64_t{pass.position} + pass.offset.vertical;
  m_column = PlaceInTile(across, m_matrix.width, down, m_matrix.height, m_matrix.h_shift);
  m_row = PlaceInTile(down, m_matrix.height, across, m_matrix.width, m_matrix.v_shift);
}

void ThresholdWalk::Read(std::span<uint16_t> thresholds) {
  while (!thresholds.empty()) {
    const int count = std::min<int>(thresholds.size(), m_matrix.width - m_column);
    const size_t first = static_cast<size_t>(m_row) * m_matrix.pitch + m_column;
    std::copy_n(&m_matrix.thresholds[first], count, thresholds.begin());
    thresholds = thresholds.subspan(count);
    m_column += count;
    if (m_column == m_matrix.width) {
      m_column = 0;
      m_row += m_rows_per_tile - (m_rows_per_tile >= m_matrix.height - m_row ? m_matrix.height : 0);
    }
  }
}

}  // namespace kvcg
