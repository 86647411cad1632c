/*
 * Turns a band's input lines into runs of packed colours and intents, two lines at a time. Read
 * fixes the run's columns, ReadLine fetches the unscaled pixels, and Stretch then widens them in
 * place. MarkWrittenArea uses the same column bounds, counted in output positions.
 */
#include "engine/convert/pixel_run.h"

#include <algorithm>
#include <bit>

#include "engine/convert/convert_avx2.h"
#include "engine/data/error_slot.h"
#include "platform/cpu.h"

namespace kvcg {
namespace {

// Of a 16-bit component only the upper byte counts.
int UpperByte(int element_size) {
  // The upper byte comes last in a little-endian element and first in a big-endian one; a
  // single-byte element gives 0 either way.
  return std::endian::native == std::endian::little ? element_size - 1 : 0;
}

template <int kComponents>
void Gather(const ComponentLines& lines, size_t step, int count, Color* colors) {
  for (int i = 0; i < count; ++i) {
    Color color = 0;
    for (int c = 0; c < kComponents; ++c) color |= Color{lines[c][i * step]} << (8 * c);
    colors[i] = color;
  }
}

// Repeats each of the first values 2^bits times in place, until there are `count`.
template <class T>
void Stretch(T* values, int count, int bits) {
  if (bits == 0) return;
  // Going backwards keeps each source value until it has been read, since i >> bits is below i.
  // With bits = 1 and count = 4, a b becomes a a b b.
  for (int i = count - 1; i > 0; --i) values[i] = values[i >> bits];
}

}  // namespace

// m_next is set through first_column(), which needs m_source and m_scale_bits, so those must stay
// declared before it. A reduction keeps a shift of 0 because its pixels are merged only after the
// lookup.
PixelReader::PixelReader(const BandSource& source)
    : m_source(source),
      m_scale_bits(IsReduction(source.layout.scale)
                       ? 0
                       : std::countr_zero(static_cast<unsigned>(source.layout.scale))),
      m_next(first_column()) {}

void PixelReader::MarkWrittenArea(IntermediateData& band) const {
  const int columns = ColumnsPerPosition(m_source.layout);
  Require(DQMSetWritingArea(band, first_column() / columns, end_column() / columns));
}

bool PixelReader::Read(PixelRun& run) {
  const int count = std::min(kRunColumns, end_column() - m_next);
  if (count <= 0) return false;
  run.first = m_next;
  run.size = count + count % 2;
  for (int line = 0; line < 2; ++line) {
    // Columns become input pixels here: at a scale of 4, 512 columns need 128 pixels.
    ReadLine(line, m_next >> m_scale_bits, count >> m_scale_bits, run);
    Stretch(run.colors[line].data(), count, m_scale_bits);
    if (m_source.layout.has_intents()) Stretch(run.intents[line].data(), count, m_scale_bits);
    // This doubles an odd last column; for an even count it changes nothing.
    run.colors[line][run.size - 1] = run.colors[line][count - 1];
    run.intents[line][run.size - 1] = run.intents[line][count - 1];
  }
  m_next += count;
  return true;
}

void PixelReader::ReadLine(int line, int first, int count, PixelRun& run) const {
  const InputLayout& layout = m_source.layout;
  const size_t step = static_cast<size_t>(layout.pixel_offset) * layout.element_size;
  ComponentLines lines{};
  for (int c = 0; c < m_source.components; ++c) {
    lines[c] = m_source.lines[line][c] + first * step + UpperByte(layout.element_size);
  }

  Color* colors = run.colors[line].data();
  const int done = UseAvx2() ? GatherInterleavedAvx2(lines, step, count, colors) : 0;
  // Only the lines in use move on, as the others are null.
  for (int c = 0; c < m_source.components; ++c) lines[c] += done * step;
  const auto gather = m_source.components == 3 ? Gather<3> : Gather<4>;
  gather(lines, step, count - done, colors + done);

  if (!layout.has_intents()) return;
  const size_t intent_step = layout.intent_offset;
  for (int i = 0; i < count; ++i) {
    run.intents[line][i] = m_source.intents[line][(first + i) * intent_step];
  }
}

}  // namespace kvcg
