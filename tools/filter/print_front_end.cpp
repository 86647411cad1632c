// Printing through the front end: the calls that a print filter makes, in their order.
#include <kvcg/frontend.h>

#include <algorithm>

#include "tools/filter/image_source.h"
#include "tools/filter/print.h"
#include "tools/filter/progress.h"

namespace kvcg::tools {
namespace {

// The print-stream callback has no argument to carry it.
OutputFile* g_output = nullptr;

int WriteToOutput(const unsigned char* bytes, int count) {
  return g_output->Write({bytes, static_cast<size_t>(count)}) ? count : -1;
}

void Check(int code, const std::string& step) {
  if (code == KVCG_OK) return;
  if (g_output != nullptr) g_output->ThrowIfFailed();
  throw std::runtime_error("cannot " + step + ": driver code " + std::to_string(code));
}

void StartJob(const Request& request, KVCG_PRINT_STREAM print_stream) {
  Check(kvcgSetResource(KVCG_RESOURCE_FILE, request.resource_path.c_str()), "name the resources");
  const int code = kvcgStartJob(print_stream, "1");
  if (code == KVCG_ERR_ARGUMENT) {
    throw UsageError(
        "a custom page size reads like custom.210x297mm, and lies between "
        "107x153mm and 1097x21600mm");
  }
  Check(code, "start a job with " + request.resource_path + " as the resource file");
}

int PageAttribute(int kind) {
  int value = 0;
  Check(kvcgGetPageAttribute(kind, &value), "measure the page");
  return value;
}

void PrintPage(ImageSource& image, int page_number, bool gray) {
  const int lines = std::min(image.height(), PageAttribute(KVCG_PAGE_HEIGHT));

  Progress progress(page_number, lines);
  Check(kvcgStartPage(), "start a page");
  for (int y = 0; y < lines; ++y) {
    // The library fits each line to the page's width.
    const std::span<const uint8_t> line = image.NextLine(gray);
    Check(kvcgRasterOut(line.data(), static_cast<int>(line.size()), 0), "print a line");
    progress.Reached(y + 1);
  }
  Check(kvcgEndPage(0), "end a page");
}

}  // namespace

void PrintThroughFrontEnd(const Request& request, OutputFile& output) {
  g_output = &output;
  // An image that cannot be read should fail before the first byte is out.
  std::unique_ptr<ImageSource> image = ImageSource::Open(request.operands.front());
  StartJob(request, WriteToOutput);

  for (size_t page = 0; page < request.operands.size(); ++page) {
    if (page > 0) image = ImageSource::Open(request.operands[page]);
    PrintPage(*image, page + 1, request.Chose("ColorModel", "Gray"));
  }
  Check(kvcgEndJob(), "end the job");
}

// Only a job that has started knows its page.
POINT MeasurePage(const Request& request) {
  StartJob(request, [](const unsigned char*, int count) { return count; });
  const POINT area{PageAttribute(KVCG_PAGE_WIDTH), PageAttribute(KVCG_PAGE_HEIGHT)};
  Check(kvcgEndJob(), "measure the page");
  return area;
}

}  // namespace kvcg::tools
