// Tetrahedral interpolation: a colour is mixed from the four nodes around it, along the path that
// takes the axes in the order of their fractions.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/data/lut_grid.h"

namespace kvcg {

// Fractions from a grid-position index have this many bits.
inline constexpr int kCellBits = 7;
inline constexpr uint32_t kWholeCell = 1 << kCellBits;

// Where a component lies on its axis, counted in nodes.
struct AxisPoint {
  uint32_t node;      // of the cell's lower end
  uint32_t stride;    // to its upper end
  uint32_t fraction;  // at most 255
};

// The last grid point is taken as the top of the last cell.
inline AxisPoint Locate(const GridPosIndex& index, uint8_t value, uint32_t grid_count,
                        uint32_t stride) {
  const uint32_t cell = std::min(index[value] >> kCellBits, grid_count - 2);
  return {cell * stride, stride, index[value] - (cell << kCellBits)};
}

struct Tetrahedron {
  std::array<uint32_t, 4> nodes;
  std::array<uint32_t, 4> weights;  // they add up to the whole cell
};

inline Tetrahedron EnclosingTetrahedron(AxisPoint a, AxisPoint b, AxisPoint c,
                                        uint32_t whole = kWholeCell) {
  // With the fraction above the stride, minimum and maximum sort the axes without a branch. Ties
  // may fall either way, as the corner between them has no weight.
  constexpr int kStrideBits = 24;
  const auto key = [](AxisPoint axis) { return axis.fraction << kStrideBits | axis.stride; };
  const auto fraction = [](uint32_t axis) { return axis >> kStrideBits; };
  const auto stride = [](uint32_t axis) { return axis & ((1u << kStrideBits) - 1); };
  const uint32_t first = std::max(std::max(key(a), key(b)), key(c));
  const uint32_t third = std::min(std::min(key(a), key(b)), key(c));
  const uint32_t second = key(a) ^ key(b) ^ key(c) ^ first ^ third;

  const uint32_t base = a.node + b.node + c.node;
  const uint32_t top = base + a.stride + b.stride + c.stride;
  return {{base, base + stride(first), top - stride(third), top},
          {whole - fraction(first), fraction(first) - fraction(second),
           fraction(second) - fraction(third), fraction(third)}};
}

// The weighted sum of `value_at(node)`, not yet divided by the whole cell.
template <class ValueAt>
auto Interpolate3D(const Tetrahedron& t, ValueAt&& value_at) {
  return value_at(t.nodes[0]) * t.weights[0] + value_at(t.nodes[1]) * t.weights[1] +
         value_at(t.nodes[2]) * t.weights[2] + value_at(t.nodes[3]) * t.weights[3];
}

// The same at both ends of the fourth axis' cell, mixed linearly: to be divided twice.
template <class ValueAt>
auto Interpolate4D(const Tetrahedron& t, AxisPoint fourth, ValueAt&& value_at) {
  const auto slice = [&](uint32_t offset) {
    return Interpolate3D(t, [&](uint32_t node) { return value_at(node + offset); });
  };
  return slice(fourth.node) * (kWholeCell - fourth.fraction) +
         slice(fourth.node + fourth.stride) * fourth.fraction;
}

}  // namespace kvcg
