/*
 * Keeps a sliding window of full-resolution rows whose first row is sheet row m_top, and passes
 * rows to the sink strictly downwards. Reach moves the window: HandOn sends off the rows that have
 * fallen too far behind the furthest top, and Grow adds paper-coloured rows below. Both can move
 * the pixels, so a row must be fetched again after each Reach. Finish has to come last, since rows
 * still in the window reach the sink only through it.
 */
#include "tools/printer/sheet.h"

#include <algorithm>

#include "platform/arithmetic.h"

namespace kvcg::tools {
namespace {

// Rows of blank paper are handed on in strips of about this size.
constexpr int64_t kStripBytes = int64_t{4} << 20;

// Sides round up, so 5 columns with `across` 2 give 3, the last from one column alone. Each block
// thus holds at least one pixel and `count` is never 0. The mean is rounded down.
Image Averaged(const Image& fine, int across, int down) {
  if (across == 1 && down == 1) return fine;
  Image coarse =
      Image::Filled(CeilDiv(fine.width, across), CeilDiv(fine.height, down), fine.channels, 0);
  for (int y = 0; y < coarse.height; ++y) {
    for (size_t i = 0; i < coarse.pitch(); ++i) {
      const int x = i / fine.channels;
      const int channel = i % fine.channels;
      int sum = 0;
      int count = 0;
      for (int row = y * down; row < std::min(fine.height, (y + 1) * down); ++row) {
        for (int column = x * across; column < std::min(fine.width, (x + 1) * across); ++column) {
          sum += fine.Row(row)[column * fine.channels + channel];
          ++count;
        }
      }
      coarse.Row(y)[i] = sum / count;
    }
  }
  return coarse;
}

}  // namespace

Sheet::Sheet(int64_t width, int64_t height, int channels, uint8_t paper, RowSink sink, int across,
             int down)
    : m_width(width),
      m_height(height),
      m_channels(channels),
      m_paper(paper),
      m_sink(std::move(sink)),
      m_across(across),
      m_down(down),
      m_end(height),
      m_window(Image::Filled(width, 0, channels, paper)) {
  if (height > Image::kMaxSide) throw std::runtime_error("the page is too large to draw");
}

int64_t Sheet::drawn_width() const { return CeilDiv(m_width, m_across); }
int64_t Sheet::drawn_height() const { return CeilDiv(m_height, m_down); }

void Sheet::Limit(int64_t top, int64_t bottom) {
  m_first = m_top = m_furthest = top;
  m_end = std::min(m_height, bottom);
  // Keeping the whole band open means that Reach hands nothing on before Finish.
  m_keep = m_end - m_first;
  m_window.pixels.reserve((m_end - m_first) * m_window.pitch());
}

int64_t Sheet::BandRows(int64_t back, int64_t bytes) const {
  const int64_t pitch = std::max<int64_t>(1, m_window.pitch());
  if (back * pitch <= bytes) return std::max<int64_t>(1, m_height);
  // Rounded down to whole blocks but never below one: 1000 rows with m_down 3 become 999.
  return std::max<int64_t>(m_down, bytes / pitch / m_down * m_down);
}

Sheet::Rows Sheet::Reach(int64_t top, int64_t count) {
  const int64_t bottom = std::min(m_end, top + count);
  top = std::max(top, m_first);
  // A piece wholly outside the band returns here, before it can throw or move the window.
  if (bottom <= top) return {top, top};
  if (top < m_top) throw std::runtime_error("an image above rows that the paper has passed");
  m_furthest = std::max(m_furthest, top);
  // Averaged rows go in whole blocks, so the window keeps the block that its first row is in.
  const int64_t first = std::max<int64_t>(m_first, m_furthest - m_keep);
  // With m_keep 10, m_down 4 and the furthest top at 53, row 43 must stay, so rows up to 39 go.
  HandOn(first / m_down * m_down - m_top);
  if (bottom - m_top > m_window.height) Grow(bottom - m_top);
  return {top, bottom};
}

void Sheet::Finish() { HandOn(m_end - m_top); }

// Hands on the first `rows` rows from the window's top, blank paper where the window ends.
void Sheet::HandOn(int64_t rows) {
  if (rows <= 0) return;
  // A block that is averaged must not straddle the window's end.
  const int64_t held = std::min(rows, CeilDiv<int64_t>(m_window.height, m_down) * m_down);
  if (held > m_window.height) Grow(held);
  const int64_t strip = std::max<int64_t>(1, kStripBytes / std::max<size_t>(1, m_window.pitch()));
  const int64_t blank_strip = std::max<int64_t>(m_down, strip / m_down * m_down);
  // Rows drawn go in strips too, so that no second copy of the window is made at once.
  for (int64_t from = 0; from < held; from += blank_strip) {
    const int64_t count = std::min(held - from, blank_strip);
    Image done{m_window.width, static_cast<int>(count), m_channels, {}};
    const auto begin = m_window.pixels.begin() + from * m_window.pitch();
    done.pixels.assign(begin, begin + count * m_window.pitch());
    m_sink(Averaged(m_develop ? m_develop(done) : done, m_across, m_down));
  }
  if (held > 0) {
    m_window.pixels.erase(m_window.pixels.begin(),
                          m_window.pixels.begin() + held * m_window.pitch());
    m_window.height -= held;
  }
  for (int64_t blank = rows - held; blank > 0;) {
    const int64_t count = std::min(blank, blank_strip);
    const Image paper = Image::Filled(m_width, count, m_channels, m_paper);
    m_sink(Averaged(m_develop ? m_develop(paper) : paper, m_across, m_down));
    blank -= count;
  }
  // Counts the blank rows too; the window is empty whenever there were any, so its next row is
  // still m_top.
  m_top += rows;
}

void Sheet::Grow(int64_t rows) {
  if (rows * static_cast<int64_t>(m_window.pitch()) > Image::kMaxBytes) {
    throw std::runtime_error("the page is too large to draw");
  }
  m_window.pixels.resize(rows * m_window.pitch(), m_paper);
  m_window.height = rows;
}

}  // namespace kvcg::tools
