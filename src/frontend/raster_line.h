// What the steps of the raster path share: a page's shape, a line, and the next step.
#pragma once

#include <algorithm>
#include <functional>

#include "kvcg/types.h"
#include "platform/bytes.h"

namespace kvcg::frontend {

inline constexpr uint8_t kWhite = 0xFF;

// Moves the image right and down inside a larger white page.
struct OffsetSettings {
  bool enabled = false;
  int top_lines = 0;
  int left_bytes = 0;
  int width = 0;       // of the lines that are passed on, in pixels
  int line_count = 0;  // lines of the image that are passed on
};

// Keeps only the printable ring of a disc label.
struct DiscSettings {
  bool enabled = false;
  int inner_diameter_mm = 0;
  POINT shift{};  // of the ring's centre from the label's, in pixels
};

struct RasterInfo {
  POINT resolution{};
  int bytes_per_pixel = 0;
  int width = 0;
  int height = 0;
  int top_skip = 0;
  OffsetSettings offset;
  DiscSettings disc;

  size_t BytesOf(int pixels) const { return static_cast<size_t>(pixels) * bytes_per_pixel; }
};

struct RasterLine {
  Bytes bytes;
  int width = 0;  // in pixels

  bool EndsPage() const { return bytes.data() == nullptr; }
};
inline constexpr RasterLine kEndOfPage;

// Takes a line and returns a front-end code.
using LineSink = std::function<int(const RasterLine&)>;

// Fills `target` with as much of `source` as fits, and the rest with white.
inline void CopyOnWhite(Bytes source, MutableBytes target) {
  const auto end =
      std::copy_n(source.begin(), std::min(source.size(), target.size()), target.begin());
  std::fill(end, target.end(), kWhite);
}

}  // namespace kvcg::frontend
