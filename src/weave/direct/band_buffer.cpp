/*
 * Keeps one row of bytes per plane and line, together with the extent outside which the row is
 * zero. StartPage() sizes and empties the rows, and has to come before any other use of them.
 * Store() then trims the zeros around a line, shifts the rest to its place and clears just what
 * the row's earlier line left uncovered. Rows are reused band after band, so the extents have to
 * stay exact enough to cover every byte that is not zero.
 */
#include "weave/direct/band_buffer.h"

#include <algorithm>
#include <cstring>

namespace kvcg::weave {
namespace {

constexpr int kErrExtentsMemory = 7205;
constexpr int kErrBandMemory = 7225;

// memcpy allows a load from any address, aligned or not.
uint64_t LoadWord(const uint8_t* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof(word));
  return word;
}

// Writes one byte more than `dots` has.
void ShiftRight(Bytes dots, int bits, uint8_t* __restrict out) {
  // Eight bytes at a time, each made of its own upper bits and its left neighbour's lower ones.
  const uint64_t own_bits = 0x0101010101010101 * (0xFFu >> bits);
  const uint8_t* const in = dots.data();
  out[0] = in[0] >> bits;
  size_t i = 1;
  for (; i + sizeof(uint64_t) <= dots.size(); i += sizeof(uint64_t)) {
    const uint64_t word =
        (LoadWord(in + i) >> bits & own_bits) | (LoadWord(in + i - 1) << (8 - bits) & ~own_bits);
    std::memcpy(out + i, &word, sizeof(word));
  }
  for (; i < dots.size(); ++i) {
    out[i] = static_cast<uint8_t>(in[i - 1] << (8 - bits) | in[i] >> bits);
  }
  out[i] = static_cast<uint8_t>(in[i - 1] << (8 - bits));
}

}  // namespace

BandBuffer::BandBuffer(Platform& platform, int planes, int lines, size_t width)
    : m_platform(platform),
      m_lines(lines),
      m_width(width),
      m_extents(MakeTable<Extent>(platform, Slot(planes, 0), kErrExtentsMemory)),
      m_dots(platform) {}

void BandBuffer::StartPage(size_t unit, size_t shift) {
  m_shift = shift;
  // The shift is less than `unit` bytes and may spill into one more, so at least one zero byte is
  // left. With width 100, unit 4 and a shift of 30 bits, a line ends by byte 104 of 105.
  m_line_bytes = m_width + unit + 1;
  std::ranges::fill(m_extents, Extent{});
  AllocatingAs(kErrBandMemory, [&] { m_dots.assign(m_line_bytes * m_extents.size(), 0); });
}

void BandBuffer::Store(int plane, int line, const uint8_t* dots, bool keep_blank) {
  const size_t slot = Slot(plane, line);
  const size_t lead = m_platform.LeadingZeros({dots, m_width});
  if (lead >= m_width) {
    Clear(plane, line);
    // With `keep_blank` the extent becomes 0 to 1 over a row that is all zeros.
    m_extents[slot].end = keep_blank;
    return;
  }
  Bytes marked(dots + lead, m_width - lead);
  marked = marked.first(marked.size() - m_platform.TrailingZeros(marked));

  uint8_t* const out = &m_dots[slot * m_line_bytes];
  const size_t first = lead + m_shift / 8;
  size_t end = first + marked.size();
  if (m_shift % 8 == 0) {
    std::ranges::copy(marked, out + first);
  } else {
    ShiftRight(marked, static_cast<int>(m_shift % 8), out + first);
    // The spilled byte counts only if it has dots: 0x08 moved by 3 bits gives 01 00 and stays one
    // byte long, while 0x01 gives 00 20 and grows to two.
    end += out[end] != 0;
  }
  // Only what the line before this one has left around it needs clearing.
  const Extent old = std::exchange(m_extents[slot], {uint32_t(first), uint32_t(end)});
  if (old.first < first) std::fill(out + old.first, out + std::min<size_t>(old.end, first), 0);
  if (old.end > end) std::fill(out + std::max<size_t>(old.first, end), out + old.end, 0);
}

void BandBuffer::Clear(int plane, int line) {
  const size_t slot = Slot(plane, line);
  const Extent old = std::exchange(m_extents[slot], {});
  std::fill_n(&m_dots[slot * m_line_bytes + old.first], old.end - old.first, 0);
}

Extent BandBuffer::ExtentOfFirst(int plane, int lines) const {
  // Starts inside out, so that the first line with an extent sets both ends. If there is none, end
  // stays 0 and the result counts as empty.
  Extent all{UINT32_MAX, 0};
  for (const Extent& line : std::span(m_extents).subspan(Slot(plane, 0), lines)) {
    if (!line.empty()) all = {std::min(all.first, line.first), std::max(all.end, line.end)};
  }
  return all;
}

}  // namespace kvcg::weave
