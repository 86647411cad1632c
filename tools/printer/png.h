// Saves pictures.
#pragma once

#include <string>

#include "tools/printer/image.h"

namespace kvcg::tools {

// For one or three channels. Throws std::runtime_error, and then leaves no half-written file.
void WritePng(const std::string& path, const Image& image);

}  // namespace kvcg::tools
