// Draws a page from the top down, as the paper moves through the printer, holding only the rows
// that the pieces still to come may reach.
#pragma once

#include <algorithm>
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
// Turns rows as drawn into the pixels they show, before they are averaged and handed on.
using Develop = std::function<Image(const Image& rows)>;

// How far the pieces of a page go back up the sheet: the most rows by which a piece's top lies
// above the furthest top before it.
struct PieceOrder {
  int64_t furthest = 0;
  int64_t back = 0;

  void Fit(int64_t top) {
    back = std::max(back, furthest - top);
    furthest = std::max(furthest, top);
  }
};

// A piece taller than this is handed on by its reader in strips of this many rows from its top (the
// last may be shorter), so that neither the piece nor the rows of the sheet that it reaches are
// ever held whole.
constexpr int kPieceStripRows = 64;

class Sheet {
 public:
  // Where `across` or `down` is above 1, blocks of that many pixels are averaged into one, and the
  // last blocks of a row or a column average what there is. Throws std::runtime_error for a sheet
  // too large to draw.
  Sheet(int64_t width, int64_t height, int channels, uint8_t paper, RowSink sink, int across = 1,
        int down = 1);

  // Rows go through `develop` first, where one is set.
  void SetDevelop(Develop develop) { m_develop = std::move(develop); }
  void SetSink(RowSink sink) { m_sink = std::move(sink); }

  int64_t width() const { return m_width; }
  int64_t height() const { return m_height; }
  // Of the pixels drawn, before they are developed.
  int channels() const { return m_channels; }
  // Of the pixels handed on.
  int drawn_channels() const { return m_develop ? 3 : m_channels; }
  uint8_t paper() const { return m_paper; }
  int across() const { return m_across; }
  int down() const { return m_down; }
  // The rows drawn: all of the sheet, or its band.
  int64_t first() const { return m_first; }
  int64_t end() const { return m_end; }
  // Of the pixels handed on.
  int64_t drawn_width() const;
  int64_t drawn_height() const;

  // Keeps that many rows above the furthest top so far open, for pieces that go back up the sheet
  // (PieceOrder::back). None by default.
  void KeepOpen(int64_t rows) { m_keep = rows; }
  // Draws only rows `top` to `bottom` - 1, all of them kept open, for a page whose pieces go so far
  // back up the sheet that it is drawn a band at a time, reading its pieces once for each band.
  // `top` starts a block of averaged rows. Before anything is drawn.
  void Limit(int64_t top, int64_t bottom);
  // How many rows to a band of a page drawn in bands of about `bytes`, whole blocks of averaged
  // rows; the whole sheet where pieces that go `back` rows up it fit in that.
  int64_t BandRows(int64_t back, int64_t bytes = kBandBytes) const;

  // A page whose pieces go further back up the sheet than this would keep is drawn in bands of it.
  static constexpr int64_t kBandBytes = int64_t{16} << 20;

  struct Rows {
    int64_t first = 0;
    int64_t end = 0;
  };
  // Makes rows `top` to `top` + `count` - 1, as far as the sheet (or its band) goes, ready to draw
  // on, and returns those rows. Rows more than the rows kept open above the furthest top are final
  // from then on: a top among them throws std::runtime_error.
  Rows Reach(int64_t top, int64_t count);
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
  Develop m_develop;
  int m_across;
  int m_down;
  int64_t m_keep = 0;
  int64_t m_first = 0;  // the rows drawn, m_first to m_end - 1
  int64_t m_end;
  int64_t m_furthest = 0;  // the furthest top so far
  int64_t m_top = 0;       // the sheet's row of the window's first
  Image m_window;
};

}  // namespace kvcg::tools
