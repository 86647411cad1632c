// Draws a page from the top down, as the paper moves through the printer, holding only the rows
// that the pieces still to come may reach.
#pragma once

#include <functional>
#include <stdexcept>

#include "tools/printer/image.h"

namespace kvcg::tools {

// What a RowSink throws when it cannot keep the rows, such as a file that cannot be written. The
// readers of a stream pass it on without blaming a command.
struct OutputFailure : std::runtime_error {
  using runtime_error::runtime_error;
};

// Takes the finished rows of a page, in order, some at a time.
using RowSink = std::function<void(const Image& rows)>;

class Sheet {
 public:
  // Where `across` or `down` is above 1, blocks of that many pixels are averaged into one, and the
  // last blocks of a row or a column average what there is. Throws std::runtime_error for a sheet
  // too large to draw.
  Sheet(int64_t width, int64_t height, int channels, uint8_t paper, RowSink sink, int across = 1,
        int down = 1);

  int64_t width() const { return m_width; }
  int64_t height() const { return m_height; }
  int channels() const { return m_channels; }
  // Of the pixels handed on.
  int64_t drawn_width() const;
  int64_t drawn_height() const;

  // Makes rows `top` to `top` + `count` - 1, as far as the sheet goes, ready to draw on. The rows
  // above `top` are final from then on, so pieces must come in the order of their tops: a top
  // above a final row throws std::runtime_error.
  void Reach(int64_t top, int64_t count);
  // One of the rows made ready.
  MutableBytes Row(int64_t y) { return m_window.Row(static_cast<int>(y - m_top)); }

  // Hands on the rows not yet handed on.
  void Finish();

 private:
  void HandOn(int64_t rows);
  void Grow(int64_t rows);

  int64_t m_width;
  int64_t m_height;
  int m_channels;
  uint8_t m_paper;
  RowSink m_sink;
  int m_across;
  int m_down;
  int64_t m_top = 0;  // the sheet's row of the window's first
  Image m_window;
};

}  // namespace kvcg::tools
