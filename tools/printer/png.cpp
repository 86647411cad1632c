#include "tools/printer/png.h"

#include <png.h>

#include <stdexcept>

namespace kvcg::tools {

void WritePng(const Image& image, OutputFile& output) {
  if (image.channels != 1 && image.channels != 3) {
    throw std::runtime_error(output.name() + ": the pixels are neither grey nor RGB");
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = image.width;
  png.height = image.height;
  png.format = image.channels == 1 ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB;
  png.flags = PNG_IMAGE_FLAG_FAST;
  if (!png_image_write_to_stdio(&png, output.file(), 0, image.pixels.data(), 0, nullptr)) {
    throw std::runtime_error(output.name() + ": " + png.message);
  }
}

}  // namespace kvcg::tools
