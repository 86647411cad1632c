// Widens 24-bit RGB bands to the 32-bit pixels that the band processors work on.
#pragma once

#include <vector>

#include "imaging/pixel_format.h"
#include "kvcg/core.h"

namespace kvcg {

class CRGBtoRGBX {
 public:
  // The format in which Convert hands on bands of `format`: RGBX for RGB, else the same. The
  // samples of an RGB job must be described too when they are 16 bits wide or planar.
  int GetSrcFormat(int format, bool b16BitColorMode = false, bool bPlanarFormat = false);

  // `dst` becomes `src`, or its widened copy, which lasts until the next call. False when memory
  // runs out, or when the rows of an RGB band are missing or shorter than `width`.
  bool Convert(ULONG lines, ULONG width, const tagBANDBMP& src, tagBANDBMP& dst);
  // False when Convert would fail for a reason other than memory.
  bool Takes(ULONG lines, ULONG width, const tagBANDBMP& src) const;

  bool CreateBuf(ULONG lines, ULONG width);
  void End();

 private:
  bool AddSparePlane(ULONG lines, const tagBANDBMP& src, tagBANDBMP& dst);
  bool Reserve(uint64_t lines, uint64_t line_bytes);

  std::vector<uint8_t> m_buffer;
  ULONG m_line_bytes = 0;
  bool m_active = false;
  int m_sample_bytes = 1;
  bool m_planar = false;
  uint8_t* m_planes[4] = {};
};

// R, G, B become R, G, B, 0.
void WidenRgb(const uint8_t* rgb, uint8_t* rgbx, size_t pixels);
// Widens as many pixels as it can without reading past the line, and returns their number.
size_t WidenRgbAvx2(const uint8_t* rgb, uint8_t* rgbx, size_t pixels);

// A grey g becomes g, g, g, 0.
void WidenGray(const uint8_t* gray, uint8_t* rgbx, size_t pixels);

}  // namespace kvcg
