// The first step of a conversion: a run of input pixels is brought into one form, whatever its
// layout, element size and scale. The kernels then only ever see 2 x 2 blocks of 8-bit colours.
#pragma once

#include <array>
#include <cstdint>

#include "engine/convert/band_source.h"
#include "engine/data/intermediate_data.h"

namespace kvcg {

// Component c in bits 8c to 8c + 7; components that the input lacks are 0.
using Color = uint32_t;

constexpr int Component(Color color, int c) { return color >> (8 * c) & 0xFF; }

// The first pixel of each component; null for those that the input lacks.
using ComponentLines = std::array<const uint8_t*, 4>;

// Columns per run: the pixels of a run and their inks stay in the first-level cache.
inline constexpr int kRunColumns = 512;

// Columns are the input's pixels, stretched to the output's width but never reduced.
inline int ColumnsPerPosition(const InputLayout& layout) {
  return IsReduction(layout.scale) ? 2 : 1;
}

struct PixelRun {
  int first = 0;  // column of the run's first pixel
  int size = 0;   // always even
  // What lies beyond `size` means nothing, but may be read.
  alignas(32) std::array<Color, kRunColumns> colors[2] = {};
  std::array<uint8_t, kRunColumns> intents[2] = {};
};

// Cuts a band into runs. An odd last column is doubled, which fills the spare position that every
// line of the band record has.
class PixelReader {
 public:
  explicit PixelReader(const BandSource& source);

  // Notes the band's output positions in the record; throws if it has no room for them.
  void MarkWrittenArea(IntermediateData& band) const;

  // False at the end of the band.
  bool Read(PixelRun& run);

 private:
  int first_column() const { return m_source.start << m_scale_bits; }
  int end_column() const { return m_source.end << m_scale_bits; }
  void ReadLine(int line, int first, int count, PixelRun& run) const;

  const BandSource& m_source;
  int m_scale_bits;
  int m_next;
};

}  // namespace kvcg
