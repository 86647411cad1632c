// The lines of the band that the direct driver is collecting, moved to the page's left offset.
#pragma once

#include "weave/platform.h"

namespace kvcg::weave {

// The bytes of a line, or of several, outside which all are zero.
struct Extent {
  uint32_t first = 0;
  uint32_t end = 0;

  bool empty() const { return end == 0; }
};

class BandBuffer {
 public:
  // `width` is that of an ink plane as it is given, in bytes.
  BandBuffer(Platform& platform, int planes, int lines, size_t width);

  // Empties the band. Lines will be moved right by `shift` bits, which is less than `unit` bytes.
  void StartPage(size_t unit, size_t shift);

  size_t band_bytes() const { return m_line_bytes * m_lines; }

  // A blank line has no extent, unless `keep_blank` gives it one of a byte.
  void Store(int plane, int line, const uint8_t* dots, bool keep_blank);
  void Clear(int plane, int line);

  // Zeros follow the extent for at least one byte.
  const uint8_t* Line(int plane, int line) const {
    return &m_dots[Slot(plane, line) * m_line_bytes];
  }
  Extent ExtentOf(int plane, int line) const { return m_extents[Slot(plane, line)]; }
  Extent ExtentOfFirst(int plane, int lines) const;

 private:
  size_t Slot(int plane, int line) const { return static_cast<size_t>(plane) * m_lines + line; }

  Platform& m_platform;
  int m_lines;
  size_t m_width;
  size_t m_line_bytes = 0;
  size_t m_shift = 0;
  Vector<Extent> m_extents;
  Vector<uint8_t> m_dots;
};

}  // namespace kvcg::weave
