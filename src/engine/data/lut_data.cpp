// Exact conversion of single colours.
#include "engine/data/lut_data.h"

#include "engine/data/tetrahedron.h"

namespace kvcg {
namespace {

// The linear amount of one ink, by node.
auto AmountsOf(const QRSL2LutColorData& lut, int ink, size_t ink_count) {
  const size_t words = DQMGetLutUnitSizeU32(static_cast<int>(ink_count));
  // The returned function refers to `lut`, so it must not outlive it. Decoding each node here
  // means that blending is done on linear amounts, not on the stored codes.
  return [&lut, ink, words](uint32_t node) {
    return lut.decode[NodeInk(&lut.nodes[node * words], ink)];
  };
}

// `stride` is the node distance along the third component. It is 1 in 3D but `points` in 4D, where
// the fourth component changes fastest: with 32 points the strides are 32768, 1024 and 32.
Tetrahedron Around(Bytes color, const GridPosIndex& index, uint32_t points, uint32_t stride) {
  return EnclosingTetrahedron(Locate(index, color[0], points, stride * points * points),
                              Locate(index, color[1], points, stride * points),
                              Locate(index, color[2], points, stride));
}

}  // namespace

void DQM8QRSL2LutInterpolate3D(MutableBytes inks, std::span<const uint8_t, 3> color,
                               const QRSL2LutColorData& lut, int grid_count,
                               const GridPosIndex& index) {
  const Tetrahedron around = Around(color, index, grid_count, 1);
  for (int ink = 0; ink < std::ssize(inks); ++ink) {
    // The size of `inks` also sets the node width, so a span of 4 on a 5-ink LUT would step by one
    // word instead of two.
    const uint32_t sum = Interpolate3D(around, AmountsOf(lut, ink, inks.size()));
    inks[ink] = static_cast<uint8_t>(DQMEncodeDoubleGamma(lut.encode, sum >> kCellBits));
  }
}

void DQM8QRSL2LutInterpolate4D(MutableBytes inks, std::span<const uint8_t, 4> color,
                               const QRSL2LutColorData& lut, int grid_count,
                               const GridPosIndex& index) {
  const Tetrahedron around = Around(color, index, grid_count, grid_count);
  const AxisPoint fourth = Locate(index, color[3], grid_count, 1);
  for (int ink = 0; ink < std::ssize(inks); ++ink) {
    const uint32_t sum = Interpolate4D(around, fourth, AmountsOf(lut, ink, inks.size()));
    // The two blends each scale the sum by 1 << kCellBits, so twice the shift is needed.
    inks[ink] = static_cast<uint8_t>(DQMEncodeDoubleGamma(lut.encode, sum >> 2 * kCellBits));
  }
}

}  // namespace kvcg
