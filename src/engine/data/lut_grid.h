// The grids of LUTs, and the tables that place a component value on one.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/bytes.h"

namespace kvcg {

// The component value of each point of an axis, rising from 0 to 255.
using GridPositions = Bytes;

// Component value to cell and fraction: 8.8 for the pre table, cell * 128 + fraction for the index.
using PreTable = std::array<uint32_t, 256>;
using GridPosIndex = std::array<uint32_t, 256>;

// The fixed grid that LUTs are rebuilt on: 32 or 64 points in 3D, 32 in 4D, 256 in 1D. Throws for
// any other.
GridPositions DQMGetRebuildGridPos(int grid_count, int dimension);

PreTable CalcPreTable(GridPositions grid);
// The pre table of a fixed 3D or 4D grid.
PreTable DQMGetPreTable(int grid_count, int dimension);

GridPosIndex DQMGetSrcLutGridPosIndex(GridPositions grid);

// Whether the positions start at 0, end at 255 and never fall.
bool IsValidGrid(GridPositions grid);

}  // namespace kvcg
