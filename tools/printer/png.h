// Saves pictures.
#pragma once

#include "tools/cli/output_file.h"
#include "tools/printer/image.h"

namespace kvcg::tools {

// For one or three channels. Throws std::runtime_error; the output is then not to be committed.
void WritePng(const Image& image, OutputFile& output);

}  // namespace kvcg::tools
