// Reads each dither that the switch block names, once.
#include "engine/data/dither_res_mgr.h"

#include <algorithm>

#include "engine/data/error_slot.h"

namespace kvcg {
namespace {

// Bounds the array in BlockOfMatrix; a 4 by 4 block just fits.
constexpr int kMaxBlockPlaces = 16;

// A resource that is not there is an error for all callers, so none of them has to test for it.
Bytes Fetch(ResMgr& resources, int number, ResourceKind kind) {
  const std::optional<Bytes> block = DQMGetResource(resources, number, kind);
  Require(block.has_value());
  return *block;
}

// A refusal is an answer here, not an error: the caller then takes the number as that of a dither.
std::optional<DthSwcResParser> TryAsSwitchBlock(Bytes block) try {
  return DQMCreateDthSwcResParser(block);
} catch (int) {
  return std::nullopt;
}

// The resource number of each area's and position's dither.
Vector<InkRow> ReadDitherNumbers(int switch_number, int ink_count, ResMgr& resources, Heap& heap) {
  // Without a switch block, `switch_number` is itself the number of a dither, which then serves
  // every ink in a single area.
  const auto switches =
      TryAsSwitchBlock(Fetch(resources, switch_number, ResourceKind::kDitherSwitch));
  Vector<InkRow> areas(switches ? DQMGetDthSwcResAreaNum(*switches) : 1, InkRow{ink_count}, heap);
  // A switch block may claim 0 areas; that ends here.
  Require(!areas.empty());
  for (int area = 0; area < std::ssize(areas); ++area) {
    for (int position = 0; position < ink_count; ++position) {
      areas[area].values[position] =
          switches ? DQMGetDthResNo(*switches, area, position) : switch_number;
    }
  }
  // Not being a switch block is no failure. Whatever was recorded before goes with that code.
  DQMSetErrorInfo(0);
  return areas;
}

// Turns the -1 of a failed lookup into an error, before it can serve as an index or a threshold.
int Checked(int value) {
  Require(value >= 0);
  return value;
}

// Gives a matrix the same answer as a stored UBEC block. The two results belong to different
// things: the threshold is the one at rank `entry` in ascending order, while the order is the rank
// of the place `entry`.
UBECEntry BlockOfMatrix(const DthResParser& dither, int block, int entry, int width, int height) {
  Require(width <= dither.shape.width && height <= dither.shape.height && block >= 0);
  Require(int64_t{width} * height <= kMaxBlockPlaces && entry >= 0 && entry < width * height);
  // At least 1, as the width was tested above, so the divisions by it hold.
  const int across = dither.shape.width / width;
  Require(block / across < dither.shape.height / height);

  std::array<int, kMaxBlockPlaces> thresholds{};
  for (int place = 0; place < width * height; ++place) {
    // With 4 by 2 blocks in a matrix 16 wide, block 5 starts at x = 4 and y = 2, and its place 6
    // is x = 6, y = 3.
    thresholds[place] = DQMGetDthThresh(dither, block % across * width + place % width,
                                        block / across * height + place / width);
  }
  // Must be read before nth_element moves the thresholds around.
  const int own = thresholds[entry];
  const auto end = thresholds.begin() + width * height;
  // Equal thresholds share the lowest rank. For places holding 7, 3, 9 and 3 the ranks are 2, 0, 3
  // and 0, and in the sorted row 3, 3, 7, 9 each rank leads back to the place's own threshold.
  const auto rank = std::count_if(thresholds.begin(), end, [&](int other) { return other < own; });
  std::nth_element(thresholds.begin(), thresholds.begin() + entry, end);
  return {thresholds[entry], static_cast<int>(rank)};
}

}  // namespace

// Goes from the ink code to the output index and on to the dither-offset position. An unknown ink
// gives -1 in the first step, which the second passes on to Checked.
int DthResMgr::PositionOf(int ink_code) const {
  return Checked(DQMGetOutputDthOffOrder(colors, DQMGetOutputColorOrder(colors, ink_code)));
}

// Here the rows of `areas` hold positions in `dithers`, no longer resource numbers. A single area
// does not answer for others, so the area must exist.
const DthResParser& DthResMgr::Dither(int area, int ink_code) const {
  Require(area >= 0 && area < std::ssize(areas));
  return dithers[areas[area].values[PositionOf(ink_code)]];
}

DthResMgr DQMCreateDthResMgr(int switch_number, int offset_number, const ClrMgr& colors,
                             ResMgr& resources, Heap& heap) {
  const int ink_count = DQMGetOutputColorNum(colors);
  Vector<InkRow> areas = ReadDitherNumbers(switch_number, ink_count, resources, heap);
  Vector<DthResParser> dithers(heap);
  Vector<int> numbers(heap);
  for (InkRow& area : areas) {
    // Replaces each resource number by the position of its dither. The numbers 40, 41, 40 become
    // 0, 1, 0, and 40 is parsed once. The number is copied first because its slot is overwritten.
    for (int32_t& slot : std::span(area.values).first(ink_count)) {
      const int number = slot;
      slot = static_cast<int32_t>(std::ranges::find(numbers, number) - numbers.begin());
      if (slot < std::ssize(numbers)) continue;
      // `numbers` and `dithers` must grow together, since a position found in one is used in the
      // other.
      numbers.push_back(number);
      dithers.push_back(DQMCreateDthResParser(Fetch(resources, number, ResourceKind::kDither)));
    }
  }
  const Bytes offsets = Fetch(resources, offset_number, ResourceKind::kDitherOffset);
  return {std::move(dithers), std::move(areas), DQMCreateDthOffResParser(offsets), colors};
}

int DQMGetDthResMgrOffsetH(const DthResMgr& manager, int area, int ink_code) {
  // The offset scales with the size of this area's dither, so one ink can have different offsets
  // in different areas.
  return DQMGetDthOffsetH(manager.offsets, manager.PositionOf(ink_code),
                          DQMGetDthResMgrSizeH(manager, area, ink_code));
}

int DQMGetDthResMgrOffsetV(const DthResMgr& manager, int area, int ink_code) {
  return DQMGetDthOffsetV(manager.offsets, manager.PositionOf(ink_code),
                          DQMGetDthResMgrSizeV(manager, area, ink_code));
}

int DQMGetDthResMgrThresh(const DthResMgr& manager, int area, int ink_code, int x, int y) {
  const DthResParser& dither = manager.Dither(area, ink_code);
  if (DQMGetDthResType(dither) == DthResType::kMatrix) {
    return Checked(DQMGetDthThresh(dither, x, y));
  }

  // For the UBEC form, only y must lie inside the dither; x wraps around at its width. In the
  // matrix form, an x beyond the width is an error.
  Require(x >= 0 && y >= 0 && y < dither.shape.height);
  // With 4 by 4 blocks, 4 across, x = 6 and y = 5 give block 5 and place 6.
  const int block = y / dither.block_height * dither.blocks_across +
                    x / dither.block_width % dither.blocks_across;
  const int place = y % dither.block_height * dither.block_width + x % dither.block_width;
  // Thresholds are stored sorted, so the place's order must be looked up first to find its entry.
  return Checked(DQMGetDthUBECThresh(dither, block, DQMGetDthUBECOrder(dither, block, place)));
}

UBECEntry DQMGetDthResMgrUBECThresh(const DthResMgr& manager, int area, int ink_code, int block,
                                    int entry, int block_width, int block_height) {
  const DthResParser& dither = manager.Dither(area, ink_code);
  Require(block_width > 0 && block_height > 0);
  if (DQMGetDthResType(dither) == DthResType::kMatrix) {
    return BlockOfMatrix(dither, block, entry, block_width, block_height);
  }
  // A stored block is sorted as a whole and is not cut again, so only its own shape is accepted.
  Require(block_width == dither.block_width && block_height == dither.block_height);
  // The checked threshold comes first and proves that the entry exists, so the order needs no
  // check.
  return {Checked(DQMGetDthUBECThresh(dither, block, entry)),
          DQMGetDthUBECOrder(dither, block, entry)};
}

}  // namespace kvcg
