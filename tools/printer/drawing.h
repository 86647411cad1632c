// Draws the pages of a stream into picture files, a strip at a time, so that the memory it takes
// does not grow with the length of a sheet.
#pragma once

#include <cstdio>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "tools/printer/dot_page.h"
#include "tools/printer/pages.h"

namespace kvcg::tools {

struct PageLayout {
  PageSize size;
  PageEnd end = PageEnd::kSkipped;
  PieceOrder order;
};

struct DotLayout {
  DotPage page;  // without its blocks
  InkReach ink;
  PieceOrder order;
};

// What a first reading finds out before anything is drawn: that the stream is sound, and the size
// of each page.
class Layout : public PageSink, public DotSink {
 public:
  size_t commands = 0;
  bool page_language = false;
  bool dots = true;  // the stream prints dots, if any, and no other image
  std::vector<PageLayout> pages;
  std::vector<DotLayout> dot_pages;

  void Open(int64_t width, int64_t height) override {
    pages.push_back({{width, height}, PageEnd::kSkipped, {}});
  }
  void Add(ImageObject object) override {
    pages.back().size.Fit(object);
    pages.back().order.Fit(object.y);
  }
  void Close(PageEnd end) override { pages.back().end = end; }
  bool WantsPixels() const override { return false; }
  void Add(DotBlock block) override {
    m_ink.Fit(block);
    m_order.Fit(block.y);
  }
  void Eject(const DotPage& page) override {
    dot_pages.push_back({page, std::exchange(m_ink, {}), std::exchange(m_order, {})});
  }

 private:
  InkReach m_ink;
  PieceOrder m_order;
};

// Reads `file` from its start. The source throws std::runtime_error.
CommandReader::Source FileSource(FILE* file);

// Reads the whole stream. Throws MalformedStream.
Layout Measure(CommandReader::Source source);
Layout Measure(CommandReader& reader);

// Draws the pages of the layout as `open`, the same stream read from its start, gives their pieces
// again, once or more: page n
// (from 1) to the PNG file `file`(n), which may be "-" for standard output but none of `inputs`
// (as OutputFile takes them). Each page is reported on a line of `report`, or of standard error
// for standard output. A page whose pieces go back up the sheet by more than `band_bytes` of rows
// is drawn in bands of that size. Returns the number of pages drawn. Throws std::runtime_error.
int Draw(const std::function<CommandReader::Source()>& open, const Layout& layout,
         const std::function<std::string(int)>& file, std::span<const std::string> inputs,
         std::ostream& report, int64_t band_bytes = Sheet::kBandBytes);

// The pages that Draw draws.
size_t PagesToDraw(const Layout& layout);

}  // namespace kvcg::tools
