// Printing through the core interface, in the languages that the front end does not use.
#include <algorithm>

#include "tools/filter/image_source.h"
#include "tools/filter/print.h"
#include "tools/filter/progress.h"

namespace kvcg::tools {
namespace {

constexpr int kBandLines = 64;

CoreRecords RecordsFor(const Request& request, const ImageSource& image) {
  CoreRecords records = MakeCoreRecords(*request.core_language, {image.width(), image.height()});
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
        m_job(request.resource_path, [&](auto bytes) { return output.Write(bytes); }) {}

  void PrintPage(ImageSource& image, int page_number) {
    const CoreRecords records = RecordsFor(m_request, image);
    // A page of another size begins a new document.
    Check(page_number == 1 ? m_job.Start(records.job) : m_job.Reset(records.job),
          "start a job with " + m_request.resource_path);
    Check(m_job.StartPage(records.page), "start a page");

    Progress progress(page_number, image.height());
    std::vector<uint8_t> band;
    for (int top = 0; top < image.height(); top += kBandLines) {
      const int lines = std::min(kBandLines, image.height() - top);
      band.clear();
      for (int y = 0; y < lines; ++y) {
        const std::span<const uint8_t> line = image.NextLine(records.job.src_format == 0);
        band.insert(band.end(), line.begin(), line.end());
      }
      Check(m_job.PrintBand(band, image.width(), top, lines), "print a band");
      progress.Reached(top + lines);
    }
    Check(m_job.EndPage(), "end a page");
  }

  void Finish() { Check(m_job.End(), "end the job"); }

 private:
  void Check(ERR_CODE code, const std::string& step) const {
    if (code == 0) return;
    m_output.ThrowIfFailed();
    throw std::runtime_error("cannot " + step + ": core code " + std::to_string(code));
  }

  const Request& m_request;
  OutputFile& m_output;
  CoreJob m_job;
};

}  // namespace

void PrintThroughCore(const Request& request, OutputFile& output) {
  for (const OptionChoice& made : request.choices) {
    if (!SameName(made.option, "ColorModel") && !SameName(made.option, "Mode")) {
      throw UsageError(made.option + " applies to language 3 only");
    }
  }
  CorePrinter printer(request, output);
  int page_number = 0;
  for (const std::string& path : request.operands) {
    printer.PrintPage(*ImageSource::Open(path), ++page_number);
  }
  printer.Finish();
}

}  // namespace kvcg::tools
