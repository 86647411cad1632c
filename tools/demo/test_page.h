// The page that the demo prints.
#pragma once

#include "tools/printer/image.h"

namespace kvcg::tools {

// A landscape, ramps, patches and fine lines, filling the print area of A4 on a roll at 300 dpi.
Image TestPage();

}  // namespace kvcg::tools
