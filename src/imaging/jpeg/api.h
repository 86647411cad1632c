// The JPEG encoder of language-3 image strips: sequential, Huffman-coded, 8 or 12 bits a sample.
#pragma once

#include <algorithm>

#include "imaging/jpeg/coder.h"

namespace kvcg {

// One object codes one stream:
//
//   send(Open(...));
//   for each MCU row:  SetData(...);  send(Compress(...)) until it reports kNoInput;
//   send(Close(...));
//
// The printer reads in 16-byte units. Given a capacity of whole units, so is every piece.
// A frame's width and height are 16-bit fields.
inline constexpr int kJpegMaxSide = 65535;

class CJpegAPI : public CJpegCoder {
 public:
  enum class Progress { kChunkFull = 0, kStripDone = 1, kNoInput = 3 };
  struct Chunk {
    Progress progress;
    size_t length;
  };

  CJpegAPI() { InitAPI(); }

  // Writes the header and returns its length. Sets the pattern's DCT to the floating-point one.
  size_t Open(MutableBytes out, int width, int height, SDataPattern& pattern, size_t pitch,
              Bytes application_data = {});

  // `rows` starts at the first pixel of the next MCU row, and lasts until that is done. `capacity`
  // is the length of the chunks that Compress fills.
  void SetData(Bytes rows, size_t capacity);

  Chunk Compress(MutableBytes out);

  // Writes the end of the stream and returns its length.
  size_t Close(MutableBytes out);

 private:
  static constexpr size_t kUnit = 16;

  bool IsGrey() const { return m_frame.components == 1; }
  int McuWidth() const { return m_frame.across * jpeg::kBlockSide; }
  int McuHeight() const { return m_frame.down * jpeg::kBlockSide; }
  // Of the MCU row that comes next.
  int RowLines() const { return std::min(McuHeight(), m_frame.height - m_lines_done); }
  size_t SpareBefore() const { return m_pattern.layout == SDataPattern::Layout::kSpareFirst; }

  void InitAPI();
  void SetUp(int width, int height);

  // api_header.cpp
  void WriteHeader(Bytes application_data);
  void InsertYuvToRGB();
  void InsertJpegOption();
  void InsertFiller();
  // Low byte first.
  void WriteWord(uint16_t value);
  void WriteDoubleWord(uint32_t value);

  // api_mcu.cpp. The drivers go on with the current MCU row; "lower" is a last row that lacks
  // lines.
  Progress Comp();
  Progress Comp_Lower();
  Progress Comp_Mono();
  Progress Comp_Mono_Lower();
  template <class CodeMcu>
  Progress WalkRow(CodeMcu code);
  void CompressPaddedColor(const uint8_t* pixels, int columns);
  void SelectCompressColor(const uint8_t* pixels, size_t pitch);
  void CompressUniformColor(jpeg::Rgb colour);
  jpeg::Block<int16_t> ReadGreyBlock(const uint8_t* samples, int columns) const;
  int WholeDc(jpeg::Component component, int level) const;
  void UniColor_Quick(jpeg::Rgb colour, int count);
  void UniColor_QuickMono(int grey, int count);
  void CodeUniformMcus(const jpeg::YCbCr<int>& dc, int count);

  jpeg::ColourSetup m_colour;
  jpeg::Converter<float> m_converter = nullptr;
  bool m_use_avx2 = false;
  int m_white_mcus = 0;  // added to every MCU row

  const uint8_t* m_rows = nullptr;
  size_t m_capacity = 0;
  size_t m_pitch;
  int m_next_mcu;
  int m_lines_done;
  bool m_input_consumed;
};

}  // namespace kvcg
