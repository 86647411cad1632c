#include "tools/printer/drawing.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>
#include <utility>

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
    if (layout) {
      ++layout->commands;
      layout->page_language |= command->name == "PAGE";
      if (SwitchesLanguage(*command)) dots_wanted = layout->dots = false;
    }
    if (dots_wanted) dot_reader.Take(*command);
  }
  page_reader.Finish();
  if (dots_wanted) dot_reader.Finish();
}

// Draws each page into its file, a strip at a time, as a second reading finds its pieces.
class Drawing : public PageSink, public DotSink {
 public:
  Drawing(const Layout& layout, const std::function<std::string(int)>& file,
          std::span<const std::string> inputs, std::ostream& report)
      : m_layout(layout), m_file(file), m_inputs(inputs), m_report(report) {}

  int count() const { return m_count; }

  void Open(int64_t, int64_t) override {
    const PageLayout& page = m_layout.pages.at(m_pages++);
    if (page.end != PageEnd::kSkipped) Begin(BlankSheet(page.size, Sink()), page.order);
  }
  void Add(ImageObject object) override {
    if (m_sheet) tools::Draw(object, *m_sheet);
  }
  void Close(PageEnd) override {
    if (m_sheet) End();
  }

  void Add(DotBlock block) override {
    if (!m_sheet) BeginDots();
    tools::Draw(block, *m_sheet);
  }
  void Eject(const DotPage&) override {
    if (!m_sheet) BeginDots();
    End();
    ++m_dot_pages;
  }

 private:
  RowSink Sink() {
    return [this](const Image& rows) {
      if (rows.channels == 4) {
        m_png->Write(AsLight(rows));
      } else {
        m_png->Write(rows);
      }
      m_progress->Reached(m_rows += rows.height);
    };
  }

  void BeginDots() {
    const DotLayout& dots = m_layout.dot_pages.at(m_dot_pages);
    Begin(BlankSheet(dots.page, dots.ink, Sink()), dots.order);
  }

  void Begin(Sheet sheet, const PieceOrder& order) {
    sheet.KeepOpen(order.back);
    m_path = m_file(++m_count);
    // A blank page of unknown size still gets a file, so that the numbers stay those of the pages.
    if (sheet.drawn_width() == 0 || sheet.drawn_height() == 0) {
      sheet = Sheet(1, 1, 1, 0xFF, Sink());
    }
    m_sheet.emplace(std::move(sheet));
    AsOutputFailure([&] { m_output.emplace(m_path, m_inputs); });
    m_png.emplace(*m_output, m_sheet->drawn_width(), m_sheet->drawn_height(),
                  m_sheet->channels() == 1 ? 1 : 3);
    m_progress.emplace(m_count, m_sheet->drawn_height());
    m_rows = 0;
  }

  void End() {
    m_sheet->Finish();
    m_png->Finish();
    m_png.reset();
    AsOutputFailure([&] { m_output->Commit(); });
    m_progress.reset();
    // Standard output has a picture to carry.
    const bool standard = m_path == "-";
    (standard ? std::cerr : m_report)
        << "page " << m_count << ": " << m_sheet->drawn_width() << " x " << m_sheet->drawn_height()
        << " pixels " << (standard ? "to standard output" : "in " + m_path) << '\n';
    m_sheet.reset();
    m_output.reset();
  }

  const Layout& m_layout;
  const std::function<std::string(int)>& m_file;
  std::span<const std::string> m_inputs;
  std::ostream& m_report;
  int m_count = 0;
  size_t m_pages = 0;
  size_t m_dot_pages = 0;
  std::string m_path;
  std::optional<Sheet> m_sheet;
  std::optional<OutputFile> m_output;
  std::optional<PngWriter> m_png;
  std::optional<Progress> m_progress;
  int m_rows = 0;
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

int Draw(CommandReader::Source source, const Layout& layout,
         const std::function<std::string(int)>& file, std::span<const std::string> inputs,
         std::ostream& report) {
  Drawing drawing(layout, file, inputs, report);
  CommandReader reader(std::move(source));
  Read(reader, drawing, drawing, nullptr, layout.dots);
  return drawing.count();
}

size_t PagesToDraw(const Layout& layout) {
  return layout.dot_pages.size() + std::ranges::count_if(layout.pages, [](const PageLayout& page) {
           return page.end != PageEnd::kSkipped;
         });
}

}  // namespace kvcg::tools
