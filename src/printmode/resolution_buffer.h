// Converts between source and printer resolution, and holds the lines of dots of one engine call.
#pragma once

#include "kvcg/types.h"
#include "platform/memory.h"

namespace kvcg {

// The place of a line of dots, in printer dots.
struct DotLineGeometry {
  int left = 0;
  int width = 0;
  int left_in_byte = 0;   // left & 7
  int aligned_width = 0;  // the width counted from that boundary
  int leading_bits = 0;   // before the first dot
  int trailing_bits = 0;  // from the last dot to the next whole byte
  int plane_bits = 0;
  int plane_bytes = 0;  // one line of one ink
  int line_bytes = 0;   // one line of all inks
  int buffer_bytes = 0;
};

class COndelBuffer {
 public:
  // Throws kErrIllegalParameter or kErrOutOfMemory.
  COndelBuffer(int planes, int bits_per_dot, int source_left, int source_width,
               POINT source_resolution, POINT printer_resolution, int lines, bool allocate);
  virtual ~COndelBuffer() = default;

  // Source pixels to printer dots. `mode` is 1 for right edges and widths, 0 for left edges.
  // Like the next two, it saturates where the result would not fit.
  int GetHConversionValue(int x, int mode) const;
  // Source rows to printer rasters.
  int GetVRatioValue(int y) const;
  // Halves the rows, or the like, where the source is finer than the printer.
  int GetVConversionValue(int y) const;

  void ClearBuffer();

  // The constructor calls these with its resolutions; a later call leaves the geometry as it is.
  // They throw kErrIllegalParameter. Only the first refuses a source finer than the printer.
  void SetHExpansion(int source, int printer);
  void SetHConversion(int source, int printer);
  void SetVRatio(int source, int printer);

  POINT SourceResolution() const { return m_source_resolution; }
  POINT PrinterResolution() const { return m_printer_resolution; }
  int Planes() const { return m_planes; }
  int BitsPerDot() const { return m_bits_per_dot; }
  int SourceLeft() const { return m_source_left; }
  int SourceWidth() const { return m_source_width; }
  int Lines() const { return m_lines; }

  // A whole factor, or the reduced ratio as (source << 16) + printer.
  int HExpansion() const { return m_h_expansion; }
  // The factor less 1; negative for a reduction; above 255, (printer << 8) + source.
  int HConversionCode() const { return m_h_code; }
  int HConversionFactor() const { return m_h_factor; }
  // 0, or 1 less the factor where the source is finer than the printer.
  int VConversionFlag() const { return m_v_flag; }
  int VConversionFactor() const { return m_v_factor; }
  int VRatio() const { return m_v_ratio; }

  const DotLineGeometry& Geometry() const { return m_geometry; }
  // Null unless it was asked for.
  uint8_t* Buffer() const { return m_buffer.data(); }

 private:
  void SetGeometry();
  int64_t ToPrinterDots(int64_t x, int mode) const;

  POINT m_source_resolution;
  POINT m_printer_resolution;
  int m_planes;
  int m_bits_per_dot;
  int m_source_left;
  int m_source_width;
  int m_lines;
  int m_h_expansion = 0;
  int m_h_code = 0;
  int m_h_factor = 0;
  int m_v_flag = 0;
  int m_v_factor = 0;
  int m_v_ratio = 0;
  DotLineGeometry m_geometry;
  MemBlock m_buffer;
};

}  // namespace kvcg
