#include "tools/printer/strip_decoder.h"

namespace kvcg::tools {

Strip DecodeStrip(Bytes data, int width) {
  const bool jpeg = AsText(data).starts_with("\xFF\xD8");
  return jpeg ? DecodeJpegStrip(data, width) : DecodeRhv2Strip(data, width);
}

}  // namespace kvcg::tools
