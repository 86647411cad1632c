// A job waits for up to a million nodes here. So the source is decoded once, two inks are mixed in
// each 64-bit multiplication, and encoding is a single table lookup.
#include "engine/data/lut_rebuild.h"

#include <algorithm>
#include <cmath>

#include "engine/data/tetrahedron.h"

namespace kvcg {
namespace {

// Resamples a source LUT on a new grid, working in linear 16-bit amounts and encoding them again
// at the end. The Rebuilder's constructor decodes the source into planes of ink pairs and
// tabulates the encoding; then one of its Rebuild functions runs, once. Each locates the new
// grid's points on the source axes beforehand, walks the cube in node order and lets Store mix and
// pack each node. Corrections such as the grey axis and the white node follow the mixing, because
// they overwrite its results.
constexpr size_t kAmounts = 0x10000;
// Size of the fixed AxisPoints arrays, so the new grid may have at most this many points.
constexpr size_t kMaxGridCount = 64;

// Linear amounts of two neighbouring inks, 32 bits each: wide enough for every weighted sum.
using InkPair = uint64_t;

using AxisPoints = std::array<AxisPoint, kMaxGridCount>;
using NodeInks = std::array<uint32_t, kMaxOutputInks>;

class Rebuilder {
 public:
  Rebuilder(const SourceLut& source, int grid_count, QRSL2LutColorData& lut)
      : m_source(source),
        m_lut(lut),
        m_grid(DQMGetRebuildGridPos(grid_count, source.dimension)),
        m_words(DQMGetLutUnitSizeU32(source.ink_count)),
        m_source_nodes(source.color.nodes.size() / source.ink_count),
        m_amounts(2 * m_words * m_source_nodes, lut.nodes.get_allocator()),
        m_ink_of_amount(kAmounts, lut.nodes.get_allocator()) {
    DecodeSource();
    // Encodes every possible 16-bit amount once, so that Store and SampleGray need only a lookup.
    for (uint32_t amount = 0; amount < kAmounts; ++amount) {
      m_ink_of_amount[amount] = static_cast<uint8_t>(DQMEncodeDoubleGamma(lut.encode, amount));
    }
  }

  void Rebuild3D() {
    m_lut.nodes.resize(Cube() * m_words);
    uint32_t* out = m_lut.nodes.data();
    ForEachCubePoint(1, [&](const Tetrahedron& around, const std::array<size_t, 3>&) {
      out = Store<kCellBits>(out, [&](auto amounts) { return Interpolate3D(around, amounts); });
    });
    // The order matters: the grey axis replaces the nodes on the cube's diagonal, white among
    // them, so the white node is cleared last.
    if (m_source.gray_axis) RebuildGrayAxis(*m_source.gray_axis);
    KeepInkOffWhite(Cube() - 1);
  }

  void Rebuild4D() {
    m_lut.nodes.resize(Cube() * m_grid.size() * m_words);
    // The fourth axis varies fastest in the source, hence stride 1 here and SourcePoints() for the
    // third axis below.
    const AxisPoints fourth = Axis(1);
    uint32_t* out = m_lut.nodes.data();
    ForEachCubePoint(
        SourcePoints(), [&](const Tetrahedron& around, const std::array<size_t, 3>& at) {
          const uint32_t excess = Excess(at[0]) + Excess(at[1]) + Excess(at[2]);
          for (size_t point = 0; point < m_grid.size(); ++point) {
            uint32_t* node = out;
            // Two interpolations multiply their weights, so the sums carry twice the fraction bits
            // of the 3D case.
            out = Store<2 * kCellBits>(
                out, [&](auto amounts) { return Interpolate4D(around, fourth[point], amounts); });
            if (excess + Excess(point) != 0) Boost(node, excess + Excess(point));
          }
        });
    // White is the first node here, while in the 3D cube it is the last.
    KeepInkOffWhite(0);
  }

 private:
  size_t Cube() const { return m_grid.size() * m_grid.size() * m_grid.size(); }
  uint32_t SourcePoints() const { return m_source.color.grid.size(); }

  // Each pair of inks gets a plane of its own.
  void DecodeSource() {
    const uint8_t* value = m_source.color.nodes.data();
    for (size_t node = 0; node < m_source_nodes; ++node) {
      for (int ink = 0; ink < m_source.ink_count; ++ink) {
        // Ink 3 goes to plane 1, upper half. The halves are joined with OR, which relies on
        // m_amounts starting at zero.
        m_amounts[ink / 2 * m_source_nodes + node] |= InkPair{m_lut.decode[*value++]}
                                                      << 32 * (ink % 2);
      }
    }
  }

  // The component at a point of the new grid, which a duty factor can push beyond 255.
  uint32_t Component(size_t point) const {
    return (m_grid[point] * m_source.grid_scale + DQM_DUTY_ONE / 2) / DQM_DUTY_ONE;
  }

  uint32_t Excess(size_t point) const {
    // Raising the component to at least 255 first keeps the unsigned subtraction from wrapping. A
    // component of 265 gives 10 * 10 = 100.
    const uint32_t beyond = std::max(Component(point), 255u) - 255;
    return beyond * beyond;
  }

  AxisPoints Axis(uint32_t stride) const {
    AxisPoints axis{};
    for (size_t point = 0; point < m_grid.size(); ++point) {
      // The source ends at 255, so points beyond it are located on its edge and Boost makes up the
      // difference.
      const auto value = static_cast<uint8_t>(std::min(Component(point), 255u));
      axis[point] = Locate(m_lut.grid_pos_index, value, SourcePoints(), stride);
    }
    return axis;
  }

  // Walks the first three axes in node order; `stride` is the third's in the source.
  template <class Visit>
  void ForEachCubePoint(uint32_t stride, Visit&& visit) const {
    const AxisPoints first = Axis(stride * SourcePoints() * SourcePoints());
    const AxisPoints second = Axis(stride * SourcePoints());
    const AxisPoints third = Axis(stride);
    const size_t points = m_grid.size();
    for (size_t a = 0; a < points; ++a) {
      for (size_t b = 0; b < points; ++b) {
        for (size_t c = 0; c < points; ++c) {
          visit(EnclosingTetrahedron(first[a], second[b], third[c]), {a, b, c});
        }
      }
    }
  }

  // Writes one node and returns the next. `mix` gives sums with kWeightBits fraction bits.
  template <int kWeightBits, class Mix>
  uint32_t* Store(uint32_t* out, Mix&& mix) const {
    // A pair fills bytes 0 and 2 of the word, and the second pair is shifted into bytes 1 and 3.
    // From the lowest byte up, a word therefore holds inks 0, 2, 1, 3.
    const auto lanes = [&](size_t pair) {
      const InkPair* plane = &m_amounts[pair * m_source_nodes];
      const InkPair sums = mix([plane](uint32_t node) { return plane[node]; });
      return uint32_t{m_ink_of_amount[static_cast<uint32_t>(sums) >> kWeightBits]} |
             uint32_t{m_ink_of_amount[sums >> (32 + kWeightBits)]} << 16;
    };
    for (size_t word = 0; word < m_words; ++word) {
      *out++ = lanes(2 * word) | lanes(2 * word + 1) << 8;
    }
    return out;
  }

  // Beyond the table's edge the full-strength inks go on rising with the distance from it.
  void Boost(uint32_t* node, uint32_t squared_distance) const {
    constexpr unsigned kDarkOfSixInks = 0b110101;  // C, M, Y and K of C c M m Y K
    const unsigned boosted = m_source.ink_count == 4 ? 0b1111 : kDarkOfSixInks;
    const auto distance = static_cast<uint32_t>(std::sqrt(squared_distance));
    NodeInks inks;
    for (int ink = 0; ink < m_source.ink_count; ++ink) {
      inks[ink] = NodeInk(node, ink);
      // Ink 200 at distance 10 becomes 200 * 265 / 255 = 207. An ink of 0 stays 0.
      if (boosted >> ink & 1) inks[ink] = std::min(inks[ink] * (255 + distance) / 255, 255u);
    }
    DQMRearrangeLut(node, inks.data(), m_source.ink_count);
  }

  void RebuildGrayAxis(const SourceTable& gray) {
    const size_t points = m_grid.size();
    const size_t row_size = 4 * m_words;
    m_lut.gray_axis.resize(points * row_size);
    for (size_t point = 0; point < points; ++point) {
      uint8_t* row = &m_lut.gray_axis[point * row_size];
      SampleGray(gray, m_grid[point], row);
      // All three coordinates are equal on the diagonal: point 2 of 33 is node (2 * 33 + 2) * 33 +
      // 2 = 2246.
      const size_t diagonal = (point * points + point) * points + point;
      DQMRearrangeLut(&m_lut.nodes[diagonal * m_words], row, m_source.ink_count);
    }
  }

  void SampleGray(const SourceTable& gray, uint32_t value, uint8_t* inks) const {
    const int count = m_source.ink_count;
    // The grey grid must reach up to the value, since `above` is read without a check for the end.
    const auto above = std::ranges::lower_bound(gray.grid, value);
    const uint8_t* upper = &gray.nodes[(above - gray.grid.begin()) * count];
    // An exact hit needs no mixing, and on the first grid position there would be no row below to
    // mix with.
    if (*above == value) {
      std::copy_n(upper, count, inks);
      return;
    }
    for (int ink = 0; ink < count; ++ink) {
      // Each row is weighted by the distance to the other one: between 64 and 96, value 72 takes
      // 24 parts of the lower row and 8 of the upper.
      const uint32_t sum = m_lut.decode[upper[ink - count]] * (*above - value) +
                           m_lut.decode[upper[ink]] * (value - above[-1]);
      inks[ink] = m_ink_of_amount[sum / (*above - above[-1])];
    }
  }

  void KeepInkOffWhite(size_t white_node) {
    const int ink = m_source.ink_off_white;
    if (ink >= 0) m_lut.nodes[white_node * m_words + ink / 4] &= ~(0xFFu << NodeShift(ink));
  }

  const SourceLut& m_source;
  QRSL2LutColorData& m_lut;
  const GridPositions m_grid;
  // This and m_source_nodes must stay declared before m_amounts, whose size is computed from them.
  const size_t m_words;
  const size_t m_source_nodes;
  Vector<InkPair> m_amounts;
  Vector<uint8_t> m_ink_of_amount;
};

}  // namespace

void DQMRebuildLut(const SourceLut& source, int grid_count, QRSL2LutColorData& lut) {
  Rebuilder rebuilder(source, grid_count, lut);
  if (source.dimension == 3) {
    rebuilder.Rebuild3D();
  } else {
    rebuilder.Rebuild4D();
  }
}

}  // namespace kvcg
