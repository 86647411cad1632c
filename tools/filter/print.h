// The filter's two ways of printing a request's images. Both throw std::runtime_error.
#pragma once

#include "tools/filter/output_file.h"
#include "tools/filter/request.h"

namespace kvcg::tools {

// The front end must have been started and given its options.
void PrintThroughFrontEnd(const Request& request, OutputFile& output);

void PrintThroughCore(const Request& request, OutputFile& output);

}  // namespace kvcg::tools
