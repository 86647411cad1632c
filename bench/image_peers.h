// General-purpose image coders, at the settings nearest to our strips. Each codes a page of RGBX
// pixels as one image, and drops the bytes.
#pragma once

#include "tools/printer/image.h"

namespace kvcg::bench {

// Quality 98, 4:4:4, the accurate integer DCT. It takes RGB too.
void EncodeWithLibjpeg(const tools::Image& page);

// Level 1, the Sub filter.
void EncodeWithLibpng(const tools::Image& page);

}  // namespace kvcg::bench
