#include "tools/printer/drawing.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "platform/arithmetic.h"
#include "tools/filter/progress.h"
#include "tools/printer/png.h"

namespace kvcg::tools {
namespace {

// Four channels are the inks C, M, Y and K.
Image AsLight(const Image& image) {
  Image rgb = Image::Filled(image.width, image.height, 3, 0);
  for (size_t i = 0; i < rgb.pixels.size(); ++i) {
    const uint8_t* inks = &image.pixels[i / 3 * 4];
    rgb.pixels[i] = (255 - inks[i % 3]) * (255 - inks[3]) / 255;
  }
  return rgb;
}

// The output's own failures are no fault of the stream.
template <class Work>
void AsOutputFailure(Work work) {
  try {
    work();
  } catch (const OutputFailure&) {
    throw;
  } catch (const std::runtime_error& problem) {
    throw OutputFailure(problem.what());
  }
}

// Gives each command to the readers that it concerns.
void Read(CommandReader& reader, PageSink& pages, DotSink& dots, Layout* layout, bool dots_wanted) {
  PageReader page_reader(pages);
  DotReader dot_reader(dots);
  while (const Command* command = reader.Next()) {
    page_reader.Take(*command);
    // A command in parts is one command.
    if (layout && !command->more) {
      ++layout->commands;
      layout->page_language |= command->name == "PAGE";
      if (SwitchesLanguage(*command)) dots_wanted = layout->dots = false;
    }
    if (dots_wanted) dot_reader.Take(*command);
  }
  page_reader.Finish();
  if (dots_wanted) dot_reader.Finish();
}

// Draws each page into its file, a strip at a time, as a further reading finds its pieces. A page
// whose pieces go far back up the sheet is drawn a band at a time, one reading for each band, so
// that no page is ever held whole.
class Drawing : public PageSink, public DotSink {
 public:
  Drawing(const Layout& layout, const std::function<std::string(int)>& file,
          std::span<const std::string> inputs, std::ostream& report, int64_t band_bytes)
      : m_layout(layout),
        m_file(file),
        m_inputs(inputs),
        m_report(report),
        m_band_bytes(band_bytes),
        m_held(std::make_unique<HeldPieces>(Sheet::kBandBytes)) {}

  int count() const { return m_count; }
  // Readings that the pages need so far: another is due while this exceeds the readings made.
  int64_t passes() const { return m_passes; }

  // Before each reading.
  void Start(int64_t pass) {
    m_pass = pass;
    m_count = 0;
    m_pages = m_dot_pages = 0;
    m_held->Next();
  }

  void Open(int64_t, int64_t) override {
    const PageLayout& page = m_layout.pages.at(m_pages++);
    if (page.end != PageEnd::kSkipped) Begin(BlankSheet(page.size, {}), page.order);
  }
  // A tall object comes a strip at a time, drawn before its last data is read: sound, since the
  // layout's reading found every object of the stream whole.
  void Add(ImageObject object) override {
    if (m_sheet) tools::Draw(object, *m_sheet);
  }
  void Close(PageEnd) override {
    if (m_begun) End();
  }
  bool Wants(int64_t top, int64_t rows) const override {
    return m_sheet && top < m_sheet->end() && top + rows > m_sheet->first();
  }
  // Pieces that reach below the band being drawn go on in the next reading where they stopped.
  int64_t BandEnd() const override { return m_sheet ? m_sheet->end() : HeldPieces::kNoBandEnd; }
  HeldPieces* Held() const override { return m_held.get(); }

  bool Wants(const DotBlock& head) override {
    if (!m_begun) BeginDots();
    return Wants(head.y, head.lines);
  }
  void Add(DotBlock block) override {
    if (!m_begun) BeginDots();
    if (m_sheet) tools::Draw(block, *m_sheet);
  }
  void Eject(const DotPage&) override {
    if (!m_begun) BeginDots();
    End();
    ++m_dot_pages;
  }

 private:
  // A page's file, open from its first band to its last.
  struct Output {
    Output(const std::string& path, std::span<const std::string> inputs, const Sheet& sheet,
           int number)
        : path(path), file(path, inputs) {
      png.emplace(file, sheet.drawn_width(), sheet.drawn_height(),
                  sheet.drawn_channels() == 1 ? 1 : 3);
      progress.emplace(number, sheet.drawn_height());
    }

    std::string path;
    OutputFile file;
    std::optional<PngWriter> png;
    std::optional<Progress> progress;
    int rows = 0;
  };

  RowSink Sink(Output& output) {
    return [&output](const Image& rows) {
      if (rows.channels == 4) {
        output.png->Write(AsLight(rows));
      } else {
        output.png->Write(rows);
      }
      output.progress->Reached(output.rows += rows.height);
    };
  }

  void BeginDots() {
    const DotLayout& dots = m_layout.dot_pages.at(m_dot_pages);
    Begin(BlankSheet(dots.page, dots.ink, {}), dots.order);
  }

  void Begin(Sheet sheet, const PieceOrder& order) {
    m_begun = true;
    const int number = ++m_count;
    // A blank page of unknown size still gets a file, so that the numbers stay those of the pages.
    if (sheet.drawn_width() == 0 || sheet.drawn_height() == 0) sheet = Sheet(1, 1, 1, 0xFF, {});
    const int64_t band = sheet.BandRows(order.back, m_band_bytes);
    const int64_t bands = CeilDiv(sheet.height(), band);
    m_passes = std::max(m_passes, bands);
    if (m_pass >= bands) return;
    if (m_pass == 0) {
      AsOutputFailure([&] {
        m_outputs[number] = std::make_unique<Output>(m_file(number), m_inputs, sheet, number);
      });
    }
    Output& output = *m_outputs.at(number);
    sheet.SetSink(Sink(output));
    if (bands == 1) {
      sheet.KeepOpen(order.back);
    } else {
      sheet.Limit(m_pass * band, (m_pass + 1) * band);
    }
    m_last_band = m_pass + 1 == bands;
    m_sheet.emplace(std::move(sheet));
    m_number = number;
  }

  void End() {
    m_begun = false;
    if (!m_sheet) return;
    m_sheet->Finish();
    if (std::exchange(m_last_band, false)) {
      Output& output = *m_outputs.at(m_number);
      output.png->Finish();
      output.png.reset();
      AsOutputFailure([&] { output.file.Commit(); });
      output.progress.reset();
      // Standard output has a picture to carry.
      const bool standard = output.path == "-";
      m_told[m_number] = {standard, "page " + std::to_string(m_number) + ": " +
                                        std::to_string(m_sheet->drawn_width()) + " x " +
                                        std::to_string(m_sheet->drawn_height()) + " pixels " +
                                        (standard ? "to standard output" : "in " + output.path) +
                                        '\n'};
      m_outputs.erase(m_number);
      Tell();
    }
    m_sheet.reset();
  }

  // A page that needs fewer readings than one before it may be done first: pages are told in
  // their order.
  void Tell() {
    for (auto next = m_told.begin(); next != m_told.end() && next->first == m_next_told;
         next = m_told.erase(next), ++m_next_told) {
      (next->second.standard ? std::cerr : m_report) << next->second.line;
    }
  }

  const Layout& m_layout;
  const std::function<std::string(int)>& m_file;
  std::span<const std::string> m_inputs;
  std::ostream& m_report;
  int64_t m_band_bytes;
  int64_t m_pass = 0;
  int64_t m_passes = 1;
  int m_count = 0;
  size_t m_pages = 0;
  size_t m_dot_pages = 0;
  bool m_begun = false;  // a page is open in this reading, drawn in it or not
  bool m_last_band = false;
  int m_number = 0;  // of the page being drawn
  std::optional<Sheet> m_sheet;
  std::map<int, std::unique_ptr<Output>> m_outputs;  // pages still to be finished
  struct Told {
    bool standard;  // drawn to standard output
    std::string line;
  };
  std::map<int, Told> m_told;  // pages done but not yet told
  int m_next_told = 1;
  std::unique_ptr<HeldPieces> m_held;  // of a band, for the next
};

}  // namespace

CommandReader::Source FileSource(FILE* file) {
  std::rewind(file);
  return [file](MutableBytes into) {
    const size_t count = std::fread(into.data(), 1, into.size(), file);
    if (count == 0 && std::ferror(file)) throw std::runtime_error(std::strerror(errno));
    return count;
  };
}

Layout Measure(CommandReader::Source source) {
  CommandReader reader(std::move(source));
  return Measure(reader);
}

Layout Measure(CommandReader& reader) {
  Layout layout;
  Read(reader, layout, layout, &layout, true);
  if (!layout.dots) layout.dot_pages.clear();
  return layout;
}

int Draw(const std::function<CommandReader::Source()>& open, const Layout& layout,
         const std::function<std::string(int)>& file, std::span<const std::string> inputs,
         std::ostream& report, int64_t band_bytes) {
  Drawing drawing(layout, file, inputs, report, band_bytes);
  for (int64_t pass = 0; pass < drawing.passes(); ++pass) {
    drawing.Start(pass);
    CommandReader reader(open());
    Read(reader, drawing, drawing, nullptr, layout.dots);
  }
  return drawing.count();
}

size_t PagesToDraw(const Layout& layout) {
  return layout.dot_pages.size() + std::ranges::count_if(layout.pages, [](const PageLayout& page) {
           return page.end != PageEnd::kSkipped;
         });
}

}  // namespace kvcg::tools
