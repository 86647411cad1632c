// Puts the dots of language 2 back in their places.
#pragma once

#include <memory>
#include <vector>

#include "kvcg/types.h"
#include "tools/printer/held_pieces.h"
#include "tools/printer/image.h"
#include "tools/printer/sheet.h"
#include "tools/printer/stream.h"

namespace kvcg::tools {

// The dots of one "ESC i", or of a strip of its lines. Its lines are neighbouring rasters, as when
// the printer does the weaving.
struct DotBlock {
  size_t offset = 0;  // of its "ESC i" in the stream
  int color = 0;      // the printer's code for the ink
  int bits = 0;       // of a dot: 1 or 2
  int64_t x = 0;
  int64_t y = 0;
  int line_bytes = 0;
  int lines = 0;
  std::vector<uint8_t> packed;

  int width() const { return line_bytes * 8 / bits; }
  // 0 for no dot, else its size.
  int Dot(int column, int line) const;
};

// Places count from the top left corner of the print area.
struct DotPage {
  POINT resolution{};  // 0 where the stream names none
  int64_t width = 0;   // as far as the blocks reach
  int64_t height = 0;
  std::vector<DotBlock> blocks;
  POINT print_area{};  // 0 where the stream names no paper or page format
};

// Takes the dots of a stream as a DotReader finds them.
class DotSink {
 public:
  virtual ~DotSink() = default;
  // A block of more than kPieceStripRows lines comes in strips of that many from its top, one call
  // each, the last perhaps shorter, so that no block is ever held whole.
  virtual void Add(DotBlock block) = 0;
  // The page so far is done; `page` holds all but its blocks.
  virtual void Eject(const DotPage& page) = 0;
  // Whether the dots of a block with this head (and no dots) are wanted: those of one that is not
  // are not expanded, and it comes to Add no more.
  virtual bool Wants(const DotBlock& /*head*/) { return true; }
  // Where a reading draws one band of a page, the row below it: a block that reaches past it goes
  // on to Add only as far as the strip that reaches it, and is kept in Held(), where there is
  // one, for the next reading to go on with from that strip.
  virtual int64_t BandEnd() const { return HeldPieces::kNoBandEnd; }
  virtual HeldPieces* Held() const { return nullptr; }
};

// Follows the print head through the commands of language 2, one at a time. Take throws
// MalformedStream, also for what the sink throws.
class DotReader {
 public:
  explicit DotReader(DotSink& sink);
  ~DotReader();
  void Take(const Command& command);
  // Throws MalformedStream where dots lie on a page that no form feed ends.
  void Finish();

 private:
  class Printer;
  std::unique_ptr<Printer> m_printer;
};

// Whether the commands switch to a language that prints no dots, whose form feeds are no pages of
// dots either.
bool SwitchesLanguage(const Command& command);

// One page for each form feed of language 2, with each block whole. Throws MalformedStream, also
// for dots after the last.
std::vector<DotPage> ReadDotPages(const Stream& stream);

// One ink of the page, a byte for each dot: the sizes of all the dots printed there, added up, so
// that a place printed twice never looks like one printed once.
Image DotPlane(const DotPage& page, int color);

// The print area in RGB, as ink on white paper, grown to hold any dots of ink beyond it (blank
// padding does not count). Where the two resolutions differ, the finer is averaged down so that
// pixels are square.
Image Render(const DotPage& page);

// How far the dots of ink reach, right and down.
struct InkReach {
  int64_t width = 0;
  int64_t height = 0;

  void Fit(const DotBlock& block);
};

// Blank paper for the page with that reach of ink, which is drawn on a strip at a time.
Sheet BlankSheet(const DotPage& page, const InkReach& ink, RowSink sink);
// Puts the dots of a block on a sheet made for its page, as ink over the ink already there.
// Blocks come in the stream's order, on a sheet kept open as far as they go back up it
// (PieceOrder::back).
void Draw(const DotBlock& block, Sheet& sheet);

}  // namespace kvcg::tools
