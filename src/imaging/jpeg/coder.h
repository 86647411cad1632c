// The part of the JPEG encoder that turns blocks of samples into entropy-coded data.
#pragma once

#include <array>
#include <string_view>

#include "imaging/jpeg/colour.h"
#include "imaging/jpeg/data_pattern.h"
#include "imaging/jpeg/entropy.h"
#include "imaging/jpeg/output_stream.h"
#include "imaging/jpeg/segments.h"

namespace kvcg {

// Codes one stream. Failures are thrown as ERR or COMP_ERR, and leave the object to be destroyed.
class CJpegCoder {
 public:
  CJpegCoder() { InitCoder(); }
  virtual ~CJpegCoder() = default;

  // Start and end of a plain JFIF stream with 2 x 2 sampling. Both return the bytes written; their
  // buffers hold at least 1024 and 4096.
  size_t Open(MutableBytes out, int width, int height);
  size_t Close(MutableBytes out);

  // Steps are positive. They take effect with ConvTable, which every Open calls.
  void SetJpegQuality(const jpeg::Steps& luma, const jpeg::Steps& chroma);
  void ConvTable();

  // Transform, quantise and code one MCU.
  void YuvToHuffman_Float(const jpeg::Mcu<float>& mcu);
  void YuvToHuffman(const jpeg::Mcu<int16_t>& mcu);
  void Mono_YuvToHuffman(const jpeg::Block<int16_t>& samples);

  // Code one quantised block; the second, one that has only a DC value.
  void FirstCodeHuffman(jpeg::Component component, const jpeg::Coefficients& block);
  void CodeHuffmanUniColor(jpeg::Component component, int dc);

 protected:
  struct Frame {
    int width = 0;
    int height = 0;
    int components = 3;
    int across = 1;  // luma blocks in an MCU
    int down = 1;
  };

  bool FineDc() const { return m_pattern.dc_16bit == 1; }
  bool FineAc() const { return m_pattern.ac_16bit == 1; }
  int DcStep(jpeg::Component component) const { return m_steps[jpeg::ClassOf(component)][0]; }

  // Segments of the header.
  void WriteComment();
  void WriteFrameHeader(jpeg::Marker marker, int precision, int declared_width);
  void WriteSteps(jpeg::TableClass table_class, const jpeg::Steps& steps, uint32_t ac_multiplier);
  void WriteHuffmanTables();
  void WriteScanHeader();
  size_t ScanHeaderSize() const { return jpeg::kSegmentOverhead + 4 + 2 * m_frame.components; }

  // Throws unless all bytes went into the buffer; returns their number.
  size_t WholeLength() const;

  SDataPattern m_pattern;
  Frame m_frame;
  std::string_view m_comment;
  std::array<jpeg::Steps, 2> m_steps;
  jpeg::YCbCr<jpeg::ComponentCoder> m_coders;
  COutputStream m_stream;

 private:
  void InitCoder();
  void WriteHeader();

  std::array<jpeg::FloatFactors, 2> m_factors;
  std::array<jpeg::Divisors, 2> m_divisors;
};

}  // namespace kvcg
