// Dither switching: a page is cut into areas, each with dither matrices of its own.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/data/dither_data.h"
#include "platform/heap.h"

namespace kvcg {

inline constexpr int kErrTooManySwitchPositions = 8301;
inline constexpr int kErrSwitchPositionOrder = 8302;
inline constexpr int kErrSwitchPositionCount = 8303;

// A count, then the first line of each area but area 0. One word follows even a count of 0.
using SwitchList = const int32_t*;

struct RuntimeDither {
  const QRSL2DthDataMgr* manager = nullptr;
  std::optional<Vector<int32_t>> positions;
};

inline RuntimeDither DQMCreateRuntimeDither() { return {}; }
inline void DQMSetDthMgr(RuntimeDither& dither, const QRSL2DthDataMgr& manager) {
  dither.manager = &manager;
}

// A refused list throws and changes nothing.

// Sets a page's positions. Null keeps those of the page before.
void DQMCreatDthSwitchInfo(RuntimeDither& dither, SwitchList list, Heap& heap);
// Replaces them by as many others. The list is null exactly when there are none.
void DQMResetDthSwitchInfo(RuntimeDither& dither, SwitchList list);

// Null when the line's area has none for the ink.
const DthMatrix* DQMGetDthDataSingleInfo(const RuntimeDither& dither, int line, int output_index);
const DthOffset* DQMGetDthOffDataSingleInfo(const RuntimeDither& dither, int line,
                                            int output_index);

}  // namespace kvcg
