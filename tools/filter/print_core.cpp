// Printing through the core interface, in the languages that the front end does not use.
#include <algorithm>

#include "tools/filter/cuts.h"
#include "tools/filter/failure.h"
#include "tools/filter/image_source.h"
#include "tools/filter/print.h"
#include "tools/filter/progress.h"

namespace kvcg::tools {
namespace {

constexpr const char* kCoreOptions[] = {"ColorModel", "Mode", "PageSize"};
constexpr int kBandLines = 64;

// Paper cut to the image, within the pages that the library knows.
POINT AreaThatFits(const ImageSource& image, const PageLimits& limits) {
  return {std::clamp(image.width(), limits.smallest.x, limits.largest.x),
          std::clamp(image.height(), limits.smallest.y, limits.largest.y)};
}

CoreRecords RecordsFor(const Request& request, POINT area) {
  CoreRecords records = MakeCoreRecords(*request.core_language, area);
  if (request.Chose("Mode", "Adobe")) records.page.color_correction = 6;
  if (request.Chose("Mode", "NoCMM")) records.page.color_correction = 4;
  if (request.Chose("ColorModel", "Gray")) MakeMonochrome(records);
  return records;
}

class CorePrinter {
 public:
  CorePrinter(const Request& request, OutputFile& output)
      : m_request(request),
        m_output(output),
        m_job(request.resource_path, [&](auto bytes) { return output.Write(bytes); }) {
    if (request.Sets("PageSize")) m_chosen_area = MeasurePage(request);
    m_limits = MeasurePageLimits(request);
  }

  void PrintPage(const std::string& path, ImageSource& image, int page_number) {
    const POINT area = m_chosen_area.value_or(AreaThatFits(image, m_limits));
    m_cuts.Note(page_number, path, {image.width(), image.height()}, area);
    const CoreRecords records = RecordsFor(m_request, area);
    // A page of another size begins a new document.
    Check(page_number == 1 ? m_job.Start(records.job) : m_job.Reset(records.job),
          "start a job with " + m_request.resource_path + " as the resource file");
    m_output.FlushOrThrow();
    Check(m_job.StartPage(records.page), "start a page");
    m_page_open = true;

    const bool gray = records.job.src_format == 0;
    const int width = std::min(image.width(), area.x);
    const int height = std::min(image.height(), area.y);
    Progress progress(page_number, height);
    std::vector<uint8_t> band;
    for (int top = 0; top < height; top += kBandLines) {
      const int lines = std::min(kBandLines, height - top);
      band.clear();
      for (int y = 0; y < lines; ++y) {
        const std::span<const uint8_t> line = image.NextLine(gray).first(gray ? width : 3 * width);
        band.insert(band.end(), line.begin(), line.end());
      }
      Check(m_job.PrintBand(band, width, top, lines), "print a band");
      progress.Reached(top + lines);
    }
    m_page_open = false;
    Check(m_job.EndPage(), "end a page");
  }

  // The stream still ends as a whole job, without the page that was cut.
  [[noreturn]] void EndEarly(const std::runtime_error& problem, int whole) {
    if (m_job.handle() == nullptr) throw problem;
    if (m_page_open) m_job.EndPage(true);
    m_job.End();
    throw std::runtime_error(EndedEarly(problem.what(), whole, m_page_open,
                                        *m_request.core_language != PrinterLanguage::kRaster,
                                        m_output.appears_whole()));
  }

  void Finish() {
    Check(m_job.End(), "end the job");
    if (m_cuts.empty()) return;
    if (m_cuts.largest().x > m_limits.largest.x || m_cuts.largest().y > m_limits.largest.y) {
      m_cuts.AdviseNone(LargestPage(m_limits.largest));
    } else {
      m_cuts.Advise("paper that fits the image, without -o PageSize,");
    }
  }

 private:
  void Check(ERR_CODE code, const std::string& step) const {
    if (code == 0) return;
    m_output.ThrowIfFailed();
    throw std::runtime_error("cannot " + step + ": " + CoreFailure(code));
  }

  const Request& m_request;
  OutputFile& m_output;
  CoreJob m_job;
  std::optional<POINT> m_chosen_area;
  PageLimits m_limits;
  Cuts m_cuts;
  bool m_page_open = false;
};

}  // namespace

void PrintThroughCore(const Request& request, OutputFile& output) {
  for (const OptionChoice& made : request.choices) {
    const auto is_made = [&](const char* option) { return SameName(made.option, option); };
    if (std::ranges::none_of(kCoreOptions, is_made)) {
      throw UsageError(made.option + " applies to language 3 only");
    }
  }
  CorePrinter printer(request, output);
  int whole = 0;
  for (const std::string& path : request.operands) {
    try {
      printer.PrintPage(path, *ImageSource::Open(path), whole + 1);
    } catch (const std::runtime_error& problem) {
      printer.EndEarly(problem, whole);
    }
    ++whole;
  }
  printer.Finish();
}

}  // namespace kvcg::tools
