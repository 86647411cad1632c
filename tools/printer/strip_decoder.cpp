#include "tools/printer/strip_decoder.h"

namespace kvcg::tools {

Strip DecodeStrip(Bytes data, int width, bool keep_pixels) {
  if (!AsText(data).starts_with("\xFF\xD8")) return DecodeRhv2Strip(data, width, keep_pixels);
  // A JPEG stream has at most 65535 lines, so it is decoded whole either way.
  Strip strip = DecodeJpegStrip(data, width);
  if (!keep_pixels) strip.pixels = {};
  return strip;
}

}  // namespace kvcg::tools
