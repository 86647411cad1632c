// The filter's two ways of printing a request's images. They throw std::runtime_error.
#pragma once

#include "tools/cli/output_file.h"
#include "tools/filter/request.h"

namespace kvcg::tools {

// The front end must have been started and given its options, for all of these.

void PrintThroughFrontEnd(const Request& request, OutputFile& output);

// The print area, in pixels, that the front end's options give. Nothing is printed.
POINT MeasurePage(const Request& request);

void PrintThroughCore(const Request& request, OutputFile& output);

// The print areas of the smallest and the largest custom page, in pixels. They bound the pages of
// every language.
struct PageLimits {
  POINT smallest;
  POINT largest;
};
PageLimits MeasurePageLimits(const Request& request);
// "the largest page, custom.1097x21600mm, prints 12887 x 255048 pixels", of its print area.
std::string LargestPage(POINT area);

}  // namespace kvcg::tools
