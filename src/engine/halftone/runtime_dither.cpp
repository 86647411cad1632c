/*
 * Finds the dither matrix and offset of a line and ink by turning the line into an area number and
 * asking the manager. The areas come from sorted switch positions, which are checked against the
 * manager's area count before they are stored, so the manager must be set before a list is given.
 */
#include "engine/halftone/runtime_dither.h"

#include <algorithm>
#include <span>

#include "engine/data/error_slot.h"

namespace kvcg {
namespace {

// A negative count means no positions.
int CountOf(SwitchList list) { return std::max(list[0], 0); }

std::span<const int32_t> CheckedPositions(const RuntimeDither& dither, SwitchList list) {
  // A single area answers for all, so it takes any list.
  const int areas = dither.manager != nullptr ? DQMGetQRSL2DthAreaNum(*dither.manager) : -1;
  // Without a manager `areas` is -1 and the list is refused. Otherwise n positions make n + 1
  // areas, so two positions need at least three.
  RequireOrRecord(areas == 1 || CountOf(list) < areas, kErrTooManySwitchPositions);
  const std::span<const int32_t> positions(list + 1, CountOf(list));
  // In a sorted list the first position is the least, so its sign answers for the rest. Equal
  // positions pass and leave an area without lines.
  RequireOrRecord(list[1] >= 0 && std::is_sorted(positions.begin(), positions.end()),
                  kErrSwitchPositionOrder);
  return positions;
}

int AreaOf(const RuntimeDither& dither, int line) {
  if (!dither.positions) return 0;
  const auto first = dither.positions->begin();
  return static_cast<int>(std::upper_bound(first, dither.positions->end(), line) - first);
}

}  // namespace

void DQMCreatDthSwitchInfo(RuntimeDither& dither, SwitchList list, Heap& heap) {
  if (list == nullptr) return;
  const auto positions = CheckedPositions(dither, list);
  dither.positions = Vector<int32_t>(positions.begin(), positions.end(), heap);
}

void DQMResetDthSwitchInfo(RuntimeDither& dither, SwitchList list) {
  // A stored list of no positions still counts as present, so it too must be replaced by a list
  // and not by null.
  Require(dither.positions.has_value() == (list != nullptr));
  if (list == nullptr) return;
  RequireOrRecord(CountOf(list) == std::ssize(*dither.positions), kErrSwitchPositionCount);
  const auto positions = CheckedPositions(dither, list);
  std::copy(positions.begin(), positions.end(), dither.positions->begin());
}

const DthMatrix* DQMGetDthDataSingleInfo(const RuntimeDither& dither, int line, int output_index) {
  if (dither.manager == nullptr) return nullptr;
  return DQMGetQRSL2DthDataMgrDthSingleInfo(*dither.manager, AreaOf(dither, line), output_index);
}

const DthOffset* DQMGetDthOffDataSingleInfo(const RuntimeDither& dither, int line,
                                            int output_index) {
  if (dither.manager == nullptr) return nullptr;
  return DQMGetQRSL2DthDataMgrDthOffSingleInfo(*dither.manager, AreaOf(dither, line), output_index);
}

}  // namespace kvcg
