// The fixed grids, and positions on any grid.
#include "engine/data/lut_grid.h"

#include <algorithm>
#include <numeric>

#include "engine/data/error_slot.h"

namespace kvcg {
namespace {

// The points crowd toward blank paper, where the eye sees the smallest steps.
constexpr uint8_t Rebuild3DGridPos32[] = {0,   8,   17,  26,  35,  44,  53,  62,  71,  80,  89,
                                          98,  107, 116, 125, 134, 143, 152, 161, 170, 179, 188,
                                          197, 206, 215, 224, 233, 239, 244, 248, 252, 255};
constexpr uint8_t Rebuild3DGridPos64[] = {
    0,   5,   10,  15,  20,  24,  28,  32,  37,  41,  45,  49,  54,  58,  62,  66,
    71,  75,  79,  83,  88,  92,  96,  100, 105, 109, 113, 117, 122, 126, 130, 134,
    139, 143, 147, 151, 156, 160, 164, 168, 173, 177, 181, 185, 190, 194, 198, 202,
    207, 211, 215, 219, 223, 227, 231, 234, 237, 240, 243, 246, 249, 251, 253, 255};
// Blank paper is at 0 in 4D, not at 255 as in 3D, so the small steps come first here.
constexpr uint8_t Rebuild4DGridPos32[] = {0,   4,   9,   15,  21,  28,  36,  44,  53,  61,  70,
                                          78,  87,  95,  104, 112, 121, 129, 138, 146, 155, 164,
                                          173, 182, 191, 200, 209, 218, 227, 236, 245, 255};
constexpr auto kEveryLevel = [] {
  std::array<uint8_t, 256> levels{};
  std::iota(levels.begin(), levels.end(), 0);
  return levels;
}();

// The positions are views of constants with static storage, so the view that a lookup returns
// stays valid.
constexpr struct {
  int dimension;
  GridPositions positions;
} kFixedGrids[] = {
    {1, kEveryLevel}, {3, Rebuild3DGridPos32}, {3, Rebuild3DGridPos64}, {4, Rebuild4DGridPos32}};

}  // namespace

GridPositions DQMGetRebuildGridPos(int grid_count, int dimension) {
  for (const auto& grid : kFixedGrids) {
    if (grid.dimension == dimension && std::ssize(grid.positions) == grid_count) {
      return grid.positions;
    }
  }
  throw kRefused;
}

// Fills each cell downward from its upper point, so a value on a point gets exactly 256 * point.
// On a grid of 0, 8, 17 the value 13 lies 4 below point 2: 512 - 1024 / 9 = 399. Entry 0 belongs
// to no cell and keeps its zero.
PreTable CalcPreTable(GridPositions grid) {
  PreTable table{};
  for (uint32_t point = 1; point < grid.size(); ++point) {
    const uint32_t width = grid[point] - grid[point - 1];
    for (uint32_t below = 0; below < width; ++below) {
      table[grid[point] - below] = 256 * point - 256 * below / width;
    }
  }
  return table;
}

PreTable DQMGetPreTable(int grid_count, int dimension) {
  Require(dimension != 1);
  return CalcPreTable(DQMGetRebuildGridPos(grid_count, dimension));
}

// Fills each cell upward from its lower point, rounding to nearest. On a grid of 0, 8, 17 the
// value 13 is step 5 of cell 1: 128 + (640 + 4) / 9 = 199. Widths of at most 255 keep the fraction
// below 128, so it never spills into the next cell.
GridPosIndex DQMGetSrcLutGridPosIndex(GridPositions grid) {
  GridPosIndex index{};
  if (grid.size() < 2) return index;
  const uint32_t cells = grid.size() - 1;
  for (uint32_t cell = 0; cell < cells; ++cell) {
    const int width = grid[cell + 1] - grid[cell];
    for (int step = 0; step < width; ++step) {
      index[grid[cell] + step] = 128 * cell + (128 * step + width / 2) / width;
    }
  }
  // The loops stop short of the last point, which is set here as the end of the last cell.
  index[grid.back()] = 128 * cells;
  return index;
}

bool IsValidGrid(GridPositions grid) {
  // Repeated positions pass, and the tables above skip such cells of zero width without dividing.
  // One point cannot be both 0 and 255, so a valid grid has at least two.
  return !grid.empty() && grid.front() == 0 && grid.back() == 255 && std::ranges::is_sorted(grid);
}

}  // namespace kvcg
