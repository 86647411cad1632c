// Reads each distinct dither as a matrix, as unit blocks, or as both.
#include "engine/data/dither_builder.h"

#include <algorithm>

#include "engine/data/error_slot.h"

namespace kvcg {
namespace {

using DataType = DthLayout::DataType;
using UBECBlock = DthLayout::UBECBlock;

// The dither of an area and an ink.
struct Place {
  // A Place only refers to the manager, so it must not outlive the call that was given the
  // resources.
  const DthResMgr& resources;
  int area;
  int ink_code;

  const DthResParser& dither() const { return resources.Dither(area, ink_code); }
};

// Collects the thresholds row by row, the order in which CreateDthData takes them. A UBEC dither
// is read through the resource manager, which finds the block and the sorted entry behind each x
// and y, so both stored forms end as the same kind of matrix.
DthMatrix ReadMatrix(const Place& place, const DthLayout& layout, Heap& heap) {
  const DthResParser& dither = place.dither();
  // The leading size_t keeps the product out of int, which sides of 65535 by 65535 would overflow.
  Vector<uint16_t> thresholds(size_t{1} * dither.shape.width * dither.shape.height, heap);
  auto next = thresholds.begin();
  for (int y = 0; y < dither.shape.height; ++y) {
    for (int x = 0; x < dither.shape.width; ++x) {
      *next++ = static_cast<uint16_t>(
          dither.type == DthResType::kMatrix
              ? DQMGetDthThresh(dither, x, y)
              : DQMGetDthResMgrThresh(place.resources, place.area, place.ink_code, x, y));
    }
  }
  return CreateDthData(dither.shape, thresholds, layout, heap);
}

// With kOfResource, a dither stored as a matrix has sides of -1, which CreateUBECDthData refuses.
// Such a dither can be cut only when the layout names a block shape.
std::pair<int, int> BlockSides(UBECBlock block, const DthResParser& dither) {
  switch (block) {
    case UBECBlock::k4x4:
      return {4, 4};
    case UBECBlock::k4x2:
      return {4, 2};
    case UBECBlock::k2x4:
      return {2, 4};
    default:
      return {dither.block_width, dither.block_height};
  }
}

// Nothing when the dither cannot be cut into such blocks.
std::optional<UBECDthData> CreateUBECDthData(const Place& place, const DthLayout& layout,
                                             Heap& heap) try {
  const DthShape& shape = place.dither().shape;
  const auto [width, height] = BlockSides(layout.ubec_block, place.dither());
  Require(layout.threshold_bytes == 2 && width > 0 && width <= shape.width &&
          height <= shape.height);
  UBECDthData blocks{width,         height,        shape.width / width,    shape.height / height,
                     shape.h_shift, shape.v_shift, Vector<uint32_t>(heap), Vector<uint32_t>(heap)};
  // A 16 by 8 dither in 4 by 2 blocks has 4 blocks across and 4 down, so 16 rounds of 8 entries.
  for (int block = 0; block < blocks.blocks_across * blocks.blocks_down; ++block) {
    for (int entry = 0; entry < width * height; ++entry) {
      const UBECEntry stored = DQMGetDthResMgrUBECThresh(
          place.resources, place.area, place.ink_code, block, entry, width, height);
      // These go in without the layout's threshold_addition, unlike the thresholds of a matrix.
      blocks.thresholds.push_back(stored.threshold);
      blocks.orders.push_back(stored.order);
    }
  }
  return blocks;
} catch (int) {
  return std::nullopt;
}

DthForms ReadForms(const Place& place, const DthLayout& layout, Heap& heap) {
  DthForms forms;
  if (layout.data_type != DataType::kUBEC) forms.matrix = ReadMatrix(place, layout, heap);
  if (layout.data_type != DataType::kMatrix) forms.ubec = CreateUBECDthData(place, layout, heap);
  // With kBoth the matrix is enough, and a dither that cannot be cut just lacks its UBEC form.
  // With kUBEC alone the same dither is an error.
  Require(forms.matrix || forms.ubec);
  return forms;
}

// Adds the area's new dithers to `dithers`; `sources` tells where each of those came from.
QRSL2DthData DQMCreateQRSL2DthData(const DthResMgr& resources, int area, const DthLayout& layout,
                                   Vector<DthForms>& dithers, Vector<Place>& sources) {
  // Slots past the last ink stay 0, which is also a real position, so readers must check the ink
  // against ink_count first.
  QRSL2DthData slots{};
  for (int ink = 0; ink < DQMGetOutputColorNum(resources.colors); ++ink) {
    const Place place{resources, area, DQMGetOutputColorCode(resources.colors, ink)};
    const auto same = std::ranges::find_if(sources, [&](const Place& earlier) {
      return DQMIsSameDth(resources, area, place.ink_code, earlier.area, earlier.ink_code);
    });
    // Without a match this is the size of `sources`, which is the position that the new dither is
    // about to get: with three dithers known, the fourth gets 3. It holds only while `sources` and
    // `dithers` grow together.
    slots[ink] = static_cast<int>(same - sources.begin());
    if (same != sources.end()) continue;
    sources.push_back(place);
    dithers.push_back(ReadForms(place, layout, dithers.get_allocator().heap()));
  }
  return slots;
}

// Offsets are kept for each ink even where inks share a dither, because they also depend on the
// ink's place in the offset block.
QRSL2DthOffData DQMCreateQRSL2DthOffData(const DthResMgr& resources, int area) {
  QRSL2DthOffData offsets;
  for (int ink = 0; ink < DQMGetOutputColorNum(resources.colors); ++ink) {
    const int code = DQMGetOutputColorCode(resources.colors, ink);
    offsets[ink] = {DQMGetDthResMgrOffsetH(resources, area, code),
                    DQMGetDthResMgrOffsetV(resources, area, code)};
  }
  return offsets;
}

}  // namespace

QRSL2DthDataMgr DQMCreateQRSL2DthDataMgr(const DthResMgr& resources, const DthLayout& layout,
                                         Heap& heap) {
  QRSL2DthDataMgr manager{Vector<DthForms>(heap), Vector<DthArea>(heap),
                          DQMGetOutputColorNum(resources.colors)};
  // Lives across all areas, so that a later area finds the dithers that an earlier one has already
  // read.
  Vector<Place> sources(heap);
  for (int area = 0; area < DQMGetDthResAreaNum(resources); ++area) {
    manager.areas.push_back(
        {DQMCreateQRSL2DthData(resources, area, layout, manager.dithers, sources),
         DQMCreateQRSL2DthOffData(resources, area)});
  }
  return manager;
}

}  // namespace kvcg
