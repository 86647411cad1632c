// LUTs in the form in which conversion reads them.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/data/double_gamma.h"
#include "engine/data/lut_grid.h"
#include "platform/heap.h"
#include "resource/ink_code.h"

namespace kvcg {

// A node packs four inks into a word, in the byte order 0, 2, 1, 3: the mask 0x00FF00FF then
// yields two neighbouring inks, which can be added at once.

constexpr int DQMGetLutUnitSizeU32(int ink_count) { return (ink_count + 3) / 4; }

// The byte of a node that holds an ink; also the ink that a byte holds.
constexpr int DQMSortIndexLutResToRebuildLut(int ink) {
  return (ink & ~3) | (ink & 1) << 1 | (ink & 2) >> 1;
}

constexpr int NodeShift(int ink) { return 8 * DQMSortIndexLutResToRebuildLut(ink % 4); }

constexpr uint8_t NodeInk(const uint32_t* node, int ink) {
  return static_cast<uint8_t>(node[ink / 4] >> NodeShift(ink));
}

// Packs values of 0 to 255 and returns the number of words.
template <class Value>
constexpr int DQMRearrangeLut(uint32_t* node, const Value* inks, int ink_count) {
  const int words = DQMGetLutUnitSizeU32(ink_count);
  for (int word = 0; word < words; ++word) node[word] = 0;
  for (int ink = 0; ink < ink_count; ++ink) {
    node[ink / 4] |= static_cast<uint32_t>(inks[ink]) << NodeShift(ink);
  }
  return words;
}

// The 3D or 4D LUT of one intent.
struct QRSL2LutColorData {
  explicit QRSL2LutColorData(Heap& heap)
      : nodes(heap), resource_nodes(heap), gray_axis(heap), additional_lut(heap) {}

  Vector<uint32_t> nodes;  // on the fixed grid; the last component changes fastest
  PreTable pre_table{};
  DecodeTable decode{};
  EncodeTable encode{};
  std::array<uint32_t, kMaxOutputInks> pattern_dither_upper{};  // by LUT index

  // The rest serves the RH data only. Rows hold a byte per ink, padded to a multiple of 4.
  GridPosIndex grid_pos_index{};  // on the resource's grid
  int resource_grid_count = 0;
  Vector<uint8_t> resource_nodes;
  Vector<uint8_t> gray_axis;  // a row per point of the fixed grid, or empty
  Vector<uint8_t> additional_lut;
};

inline constexpr int kGrayLevels = 256;

// The monochrome-photo LUT: for each grey value, an 8.8 level per LUT ink.
struct QRSL2LutMGZTData {
  Vector<uint32_t> data;
  int grid_count = kGrayLevels;
};

// The user's colours: 256 nodes.
struct QRSL2LutUserData {
  Vector<uint32_t> nodes;
};

// One colour, exactly, from nodes on a grid of `grid_count` points that `index` belongs to. As
// many inks are written as `inks` holds, which must be the LUT's number.
void DQM8QRSL2LutInterpolate3D(MutableBytes inks, std::span<const uint8_t, 3> color,
                               const QRSL2LutColorData& lut, int grid_count,
                               const GridPosIndex& index);
void DQM8QRSL2LutInterpolate4D(MutableBytes inks, std::span<const uint8_t, 4> color,
                               const QRSL2LutColorData& lut, int grid_count,
                               const GridPosIndex& index);

}  // namespace kvcg
