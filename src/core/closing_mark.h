// The band that closes a banner sheet in page-gap mode: blank but for a faint dot in its first
// corner, which makes the printer feed through the last gap.
#pragma once

#include <array>
#include <vector>

#include "imaging/pixel_format.h"
#include "kvcg/core.h"

namespace kvcg {

class ClosingMark {
 public:
  struct Format {
    int src_format;  // after widening
    bool wide_samples;
    bool planar;
    bool monochrome;
    int resolution;
  };

  // `frame` is the border that the job's bands carry around the print area.
  ClosingMark(const Format& format, int print_width, int frame);
  ClosingMark(const ClosingMark&) = delete;
  ClosingMark& operator=(const ClosingMark&) = delete;

  RECT clip;
  RECT band;
  tagBANDBMP bitmap{};
  tagOSDEP3 os_dep{};

 private:
  std::vector<uint8_t> m_pixels;
  std::array<uint8_t*, kMaxComponents> m_planes{};
};

}  // namespace kvcg
