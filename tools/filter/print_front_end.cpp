// Printing through the front end: the calls that a print filter makes, in their order.
#include <kvcg/frontend.h>

#include <algorithm>
#include <optional>

#include "tools/filter/cuts.h"
#include "tools/filter/failure.h"
#include "tools/filter/image_source.h"
#include "tools/filter/print.h"
#include "tools/filter/progress.h"

namespace kvcg::tools {
namespace {

// The custom page sizes that the library takes, in millimetres.
constexpr POINT kSmallestCustomPage{107, 153};
constexpr POINT kLargestCustomPage{1097, 21600};

// The print area of A4 at 300 dpi, in pixels.
constexpr POINT kA4Area{2410, 3438};

// The print-stream callback has no argument to carry it.
OutputFile* g_output = nullptr;

int WriteToOutput(const unsigned char* bytes, int count) {
  return g_output->Write({bytes, static_cast<size_t>(count)}) ? count : -1;
}

int Discard(const unsigned char*, int count) { return count; }

void Check(int code, const std::string& step) {
  if (code == KVCG_OK) return;
  if (g_output != nullptr) g_output->ThrowIfFailed();
  throw std::runtime_error("cannot " + step + ": " + DriverFailure(code));
}

// The front end has one code for all that stops a job, so a job through the core interface on the
// same file asks for the reason. The front end then fails once more, for its debug log to tell.
std::string WhyNoJobStarts(const Request& request) {
  ERR_CODE core_code = 0;
  {
    CoreJob job(request.resource_path, [](auto) { return true; });
    core_code = job.Start(MakeCoreRecords(PrinterLanguage::kLanguage3, kA4Area).job);
  }
  if (kvcgStartJob(Discard, "1") == KVCG_OK) kvcgEndJob();
  return core_code != 0 ? CoreFailure(core_code) : DriverFailure(KVCG_ERR_FAILED);
}

void StartJob(const Request& request, KVCG_PRINT_STREAM print_stream) {
  Check(kvcgSetResource(KVCG_RESOURCE_FILE, request.resource_path.c_str()), "name the resources");
  const int code = kvcgStartJob(print_stream, "1");
  if (code == KVCG_OK) return;
  if (code == KVCG_ERR_ARGUMENT) {
    throw UsageError("a custom page size reads like custom.210x297mm, and lies between " +
                     std::to_string(kSmallestCustomPage.x) + "x" +
                     std::to_string(kSmallestCustomPage.y) + "mm and " +
                     std::to_string(kLargestCustomPage.x) + "x" +
                     std::to_string(kLargestCustomPage.y) + "mm");
  }
  if (g_output != nullptr) g_output->ThrowIfFailed();
  const std::string reason =
      code == KVCG_ERR_FAILED ? WhyNoJobStarts(request) : DriverFailure(code);
  throw std::runtime_error("cannot start a job with " + request.resource_path +
                           " as the resource file: " + reason);
}

int PageAttribute(int kind) {
  int value = 0;
  Check(kvcgGetPageAttribute(kind, &value), "measure the page");
  return value;
}

POINT PrintArea() { return {PageAttribute(KVCG_PAGE_WIDTH), PageAttribute(KVCG_PAGE_HEIGHT)}; }

void PrintPage(const std::string& path, ImageSource& image, int page_number, bool gray, Cuts& cuts,
               bool& page_open) {
  const POINT area = PrintArea();
  cuts.Note(page_number, path, {image.width(), image.height()}, area);
  const int lines = std::min(image.height(), area.y);

  Progress progress(page_number, lines);
  // An output that failed takes no further page.
  g_output->FlushOrThrow();
  Check(kvcgStartPage(), "start a page");
  page_open = true;
  for (int y = 0; y < lines; ++y) {
    // The library fits each line to the page's width.
    const std::span<const uint8_t> line = image.NextLine(gray);
    Check(kvcgRasterOut(line.data(), static_cast<int>(line.size()), 0), "print a line");
    progress.Reached(y + 1);
  }
  page_open = false;
  Check(kvcgEndPage(0), "end a page");
}

std::string CustomPage(POINT millimetres) {
  return "custom." + std::to_string(millimetres.x) + "x" + std::to_string(millimetres.y) + "mm";
}

POINT MeasureCustomPage(const Request& request, POINT millimetres) {
  Check(kvcgSetPrintOption("PageSize", CustomPage(millimetres).c_str()), "choose a page size");
  return MeasurePage(request);
}

// Names the smallest custom page, in whole millimetres, that holds every image. Each
// measure is a job, and the print area grows with the page, so each side is found by halving.
// Leaves that page chosen.
void AdviseSize(const Request& request, const Cuts& cuts) {
  const POINT image = cuts.largest();
  POINT small = kSmallestCustomPage;
  POINT large = kLargestCustomPage;
  const POINT largest = MeasureCustomPage(request, large);
  if (largest.x < image.x || largest.y < image.y) return cuts.AdviseNone(LargestPage(largest));
  while (small.x < large.x || small.y < large.y) {
    const POINT middle{(small.x + large.x) / 2, (small.y + large.y) / 2};
    const POINT area = MeasureCustomPage(request, middle);
    if (area.x >= image.x) {
      large.x = middle.x;
    } else {
      small.x = middle.x + 1;
    }
    if (area.y >= image.y) {
      large.y = middle.y;
    } else {
      small.y = middle.y + 1;
    }
  }
  cuts.Advise("-o PageSize=" + CustomPage(large));
}

}  // namespace

void PrintThroughFrontEnd(const Request& request, OutputFile& output) {
  g_output = &output;
  // An image that cannot be read should fail before the first byte is out.
  std::unique_ptr<ImageSource> image = ImageSource::Open(request.operands.front());
  StartJob(request, WriteToOutput);

  Cuts cuts;
  int page = 0;
  bool page_open = false;
  try {
    for (; page < static_cast<int>(request.operands.size()); ++page) {
      if (page > 0) image = ImageSource::Open(request.operands[page]);
      PrintPage(request.operands[page], *image, page + 1, request.Chose("ColorModel", "Gray"), cuts,
                page_open);
    }
  } catch (const std::runtime_error& problem) {
    // The stream still ends as a whole job, without the page that was cut.
    if (page_open) kvcgEndPage(1);
    kvcgEndJob();
    g_output = nullptr;
    throw std::runtime_error(
        EndedEarly(problem.what(), page, page_open, true, output.appears_whole()));
  }
  Check(kvcgEndJob(), "end the job");
  g_output = nullptr;
  if (!cuts.empty()) AdviseSize(request, cuts);
}

PageLimits MeasurePageLimits(const Request& request) {
  return {MeasureCustomPage(request, kSmallestCustomPage),
          MeasureCustomPage(request, kLargestCustomPage)};
}

std::string LargestPage(POINT area) {
  return "the largest page, " + CustomPage(kLargestCustomPage) + ", prints " +
         std::to_string(area.x) + " x " + std::to_string(area.y) + " pixels";
}

// Only a job that has started knows its page.
POINT MeasurePage(const Request& request) {
  StartJob(request, Discard);
  const POINT area = PrintArea();
  Check(kvcgEndJob(), "measure the page");
  return area;
}

}  // namespace kvcg::tools
