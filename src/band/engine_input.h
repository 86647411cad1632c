// Turns source rows into the lines that the colour and halftone engine reads.
#pragma once

#include <memory>
#include <vector>

#include "band/band_bitmap.h"
#include "band/halftone_setup.h"
#include "imaging/bmp_format.h"

namespace kvcg {

inline constexpr int kMaxGroupRows = 4;

// Interleaved 8-bit pixels, in the caller's band or in a LineBuffer.
struct EngineLine {
  const uint8_t* pixels = nullptr;
  const uint8_t* attributes = nullptr;
};

// The rows of one engine call.
struct LineGroup {
  std::array<EngineLine, kMaxGroupRows> lines;
  int rows = 0;

  void Add(const EngineLine& line) { lines[rows++] = line; }
};

// Room for a line that had to be converted or kept. It grows on first use.
struct LineBuffer {
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> attributes;
};

// Component c of a group's row k is entry k * components + c.
using ComponentTable = std::array<const void*, kMaxGroupRows * kMaxComponents>;

class EngineInput {
 public:
  // Throws kErrIllegalSetup for a format that the engine does not take.
  EngineInput(const tagHTINITSTRUCT& setup, int line_width);

  const SourceFormat& source() const { return m_source; }
  int input_type() const { return m_input_type; }
  int pixel_offset() const { return m_nPixOffset; }
  bool IsInkPlanes() const { return m_input_type > kPixelInks; }
  bool IsCompositeBlack() const { return m_composite_black; }
  bool HasPixelAttributes() const { return m_pixel_attributes; }

  // The first `width` pixels of a row, which stays as it is. Plain rows are used where they lie.
  EngineLine Prepare(const PlaneRows& row, int width, LineBuffer& buffer);

  // A whole line of blank paper. Throws kErrIllegalSetup for a source made of inks.
  EngineLine White();

  // A copy of pixels `left` up to `right` of a line, white elsewhere. `buffer` may hold the line.
  EngineLine Shown(const EngineLine& line, int left, int right, LineBuffer& buffer);
  // A copy of `width` pixels of a line, white from there on, that outlasts its band.
  EngineLine Keep(const EngineLine& line, int width, LineBuffer& buffer);

  // The engine converts a line that it is given twice only once, and by another method. Composite
  // black is converted row by row, so there a repeated line becomes a copy of its `width` pixels.
  LineGroup SeparateRepeats(LineGroup group, int width);

  ComponentTable Components(const LineGroup& group) const;

  // Makes room for a whole line ahead of its use.
  void Grow(LineBuffer& buffer) const;

 private:
  void MakeCompositeLines();
  EngineLine Finish(LineBuffer& buffer, int width) const;

  int m_line_width;
  int m_engine_format;
  bool m_composite_black;
  bool m_pixel_attributes;  // each pixel's fourth byte says what it belongs to
  bool m_keeps_attributes;
  SourceFormat m_source;
  int m_input_type;
  std::unique_ptr<CBMPFormat> m_converter;
  bool m_two_level;
  bool m_gray_as_ink;  // composite black for an engine that reads inks: the grey's darkness
  bool m_converts;
  int m_nPixOffset;
  std::vector<uint8_t> m_offsets;  // of the engine's components within a pixel
  std::vector<uint8_t> m_no_black;
  std::array<std::vector<uint8_t>, kMaxGroupRows> m_composite_lines;
  LineBuffer m_white;
};

// The converter that takes `source` pixels to those that an engine set to `kind` is given, and
// their format.
struct ConverterChoice {
  std::unique_ptr<CBMPFormat> converter;
  PixelLayout result;
};
ConverterChoice CreateCBMPFormat(const PixelLayout& source, int kind, bool composite_black);

// Fills a line with blank paper and its attribute bytes, if any, with 0. False for ink formats.
bool ClearRasterBuf(MutableBytes line, MutableBytes attributes, int format);

}  // namespace kvcg
