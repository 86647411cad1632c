// Puts the pages of language 3 and of the raster language together again.
#pragma once

#include <memory>
#include <vector>

#include "tools/printer/held_pieces.h"
#include "tools/printer/image.h"
#include "tools/printer/sheet.h"
#include "tools/printer/stream.h"

namespace kvcg::tools {

// A piece of a page: an image object of language 3, or one line of the raster language.
struct ImageObject {
  size_t offset;  // of the command that announced it
  int64_t x;
  int64_t y;
  Image image;  // the rows that are printed
};

enum class PageEnd {
  kEjected,
  kKept,  // the sheet stays in the printer
  kAborted,
  kSkipped,  // opened, left blank and never ended
};

struct Page {
  int64_t width = 0;   // of the print area
  int64_t height = 0;  // 0 for a banner sheet, whose length is open
  PageEnd end = PageEnd::kSkipped;
  std::vector<ImageObject> objects;
};

// Takes the pages of a stream as a PageReader finds them.
class PageSink {
 public:
  virtual ~PageSink() = default;
  // A page with that print area begins. A page that begins again before anything was put on it
  // was skipped.
  virtual void Open(int64_t width, int64_t height) = 0;
  // An image object taller than kPieceStripRows comes in strips of that many rows from its top,
  // each with the object's offset and x and its own y, as its data is decoded.
  virtual void Add(ImageObject object) = 0;
  virtual void Close(PageEnd end) = 0;
  // Whether an object on rows `top` to `top` + `rows` - 1 is wanted; one that is not comes to Add
  // without pixels, undecoded.
  virtual bool Wants(int64_t /*top*/, int64_t /*rows*/) const { return true; }
  // Whether the objects wanted need their pixels; without them they come with their size and
  // channels alone, checked line by line but never held.
  virtual bool WantsPixels() const { return true; }
  // Where a reading draws one band of a page, the row below it: an object that reaches past it is
  // decoded only so far, comes without a last strip, and is kept in Held(), where there is one,
  // for the next reading to decode on.
  virtual int64_t BandEnd() const { return HeldPieces::kNoBandEnd; }
  virtual HeldPieces* Held() const { return nullptr; }
};

// Follows the pages of language 3 and of the raster language through the commands, one at a time,
// and hands each piece, or each strip of a tall one, on as soon as it is decoded. Take and Finish
// throw MalformedStream for commands out of order and for image data that does not decode, and also
// blame the command at hand for what the sink throws.
class PageReader {
 public:
  explicit PageReader(PageSink& sink);
  ~PageReader();
  void Take(const Command& command);
  void Finish();

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

// With each object whole, as the stream sent it.
std::vector<Page> ReadPages(const Stream& stream);
// For a piece of language 3 that has no page around it.
std::vector<ImageObject> ReadImageObjects(const Stream& stream);

// The print area with the objects on it, grown to hold any that reach beyond it. Blank paper is
// white, or no ink when the pixels have four channels. Where objects cover the same pixels, the
// later one in the stream shows, as a printer lays it over the earlier.
Image Render(const Page& page);

// How large a page is drawn: its print area, grown to hold the objects on it.
struct PageSize {
  int64_t width = 0;
  int64_t height = 0;
  int channels = 3;  // those of its objects

  void Fit(const ImageObject& object);
};

// Blank paper of that size, which is drawn on a strip at a time.
Sheet BlankSheet(const PageSize& size, RowSink sink);
// Puts an object on a sheet made for its page, over whatever the objects before it put there.
// Objects come in the stream's order, on a sheet kept open as far as they go back up it
// (PieceOrder::back).
void Draw(const ImageObject& object, Sheet& sheet);

}  // namespace kvcg::tools
