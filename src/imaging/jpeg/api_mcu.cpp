// The drivers that walk a row of MCUs, and the short cuts for MCUs of one colour.
#include <algorithm>
#include <cstring>

#include "imaging/jpeg/api.h"
#include "imaging/jpeg/mcu_avx2.h"

namespace kvcg {

using namespace jpeg;

namespace {

constexpr int kMaxMcuSide = 2 * kBlockSide;
// The spare byte is left out, so pixels that differ only there count as equal.
constexpr size_t kColourBytes = 3;

bool IsUniform(const uint8_t* pixels, size_t pitch, size_t pixel_size, int width, int height) {
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (std::memcmp(pixels + y * pitch + x * pixel_size, pixels, kColourBytes) != 0) return false;
    }
  }
  return true;
}

}  // namespace

// `code` gets the first colour byte of an MCU, and how many of its columns the image has.
template <class CodeMcu>
CJpegAPI::Progress CJpegAPI::WalkRow(CodeMcu code) {
  const int mcu_width = McuWidth();
  // Starts where the last chunk stopped. A width of 40 with MCUs of 16 gives 16, 16 and 8 columns.
  for (int x = m_next_mcu * mcu_width; x < m_frame.width; x += mcu_width) {
    code(m_rows + SpareBefore() + x * m_colour.pixel_size, std::min(mcu_width, m_frame.width - x));
    // Counted before the test for a full chunk, or the next call would code this MCU twice.
    ++m_next_mcu;
    if (m_stream.IsFull()) return Progress::kChunkFull;
  }
  // Done once per row, after its last MCU: RowLines depends on `m_lines_done`, and the MCUs of a
  // row must all see the same height.
  m_lines_done += RowLines();
  m_input_consumed = true;
  return Progress::kStripDone;
}

CJpegAPI::Progress CJpegAPI::Comp() {
  return WalkRow([this](const uint8_t* pixels, int columns) {
    // A whole MCU is read in place from the caller's rows; one cut off at the right edge goes
    // through a padded copy.
    if (columns == McuWidth()) {
      SelectCompressColor(pixels, m_pitch);
    } else {
      CompressPaddedColor(pixels, columns);
    }
  });
}

CJpegAPI::Progress CJpegAPI::Comp_Lower() {
  return WalkRow(
      [this](const uint8_t* pixels, int columns) { CompressPaddedColor(pixels, columns); });
}

CJpegAPI::Progress CJpegAPI::Comp_Mono() {
  return WalkRow([this](const uint8_t* samples, int columns) {
    const Block<int16_t> block = ReadGreyBlock(samples, columns);
    // An edge block of middle grey equals its padding, but still takes the full path because it
    // lacks columns.
    if (columns == kBlockSide && std::count(block.begin(), block.end(), block[0]) == kBlockSize) {
      CodeHuffmanUniColor(kY, WholeDc(kY, block[0]));
    } else {
      Mono_YuvToHuffman(block);
    }
  });
}

CJpegAPI::Progress CJpegAPI::Comp_Mono_Lower() {
  return WalkRow([this](const uint8_t* samples, int columns) {
    Mono_YuvToHuffman(ReadGreyBlock(samples, columns));
  });
}

// What lies outside the image is middle grey.
Block<int16_t> CJpegAPI::ReadGreyBlock(const uint8_t* samples, int columns) const {
  // The zeros are the padding: samples are stored less 128, so 0 stands for 128.
  Block<int16_t> block{};
  for (int y = 0; y < RowLines(); ++y) {
    for (int x = 0; x < columns; ++x) {
      block[y * kBlockSide + x] = samples[y * m_pitch + x * m_colour.pixel_size] - 128;
    }
  }
  return block;
}

// What lies outside the image is black.
void CJpegAPI::CompressPaddedColor(const uint8_t* pixels, int columns) {
  constexpr size_t kPitch = kMaxMcuSide * 4;
  std::array<uint8_t, kMaxMcuSide * kPitch> padded{};
  // Stops after the colour bytes of the last pixel. Three columns of 4 bytes copy 2 * 4 + 3 = 11:
  // with the spare byte in front, a twelfth would lie beyond the pixel and perhaps beyond the
  // caller's buffer.
  const size_t length = (columns - 1) * m_colour.pixel_size + kColourBytes;
  for (int y = 0; y < RowLines(); ++y)
    std::copy_n(pixels + y * m_pitch, length, &padded[y * kPitch]);
  // The padded copy takes the same choice of paths, so a black MCU at the edge can still use the
  // short cut.
  SelectCompressColor(padded.data(), kPitch);
}

void CJpegAPI::SelectCompressColor(const uint8_t* pixels, size_t pitch) {
  if (m_use_avx2 ? IsUniformAvx2(pixels, pitch)
                 : IsUniform(pixels, pitch, m_colour.pixel_size, McuWidth(), McuHeight())) {
    CompressUniformColor(m_colour.Read(pixels, m_pattern.order));
  } else if (m_use_avx2) {
    CodeMcuAvx2(pixels, pitch, m_pattern.order, m_coders, m_stream);
  } else {
    YuvToHuffman_Float(m_converter(m_colour, pixels, pitch));
  }
}

// This rounds differently from the DCT, so the short cut is part of the format of our strips.
void CJpegAPI::CompressUniformColor(Rgb colour) {
  YCbCr<int> dc;
  if (m_colour.float_transform) {
    const YCbCr<float> level = FloatTransform(colour, kLevelShift);
    for (const Component c : {kY, kCb, kCr}) {
      // The sum of a uniform block is its level times the number of samples, which is all the DC
      // needs; the other coefficients are 0.
      const float quantised = level[c] * kBlockSize * m_coders[c].factors->reciprocal[0];
      // The cast cuts towards zero, so half is added away from zero: 2.5 becomes 3 and -2.5
      // becomes -3.
      dc[c] = static_cast<int>(quantised > 0 ? quantised + 0.5f : quantised - 0.5f);
    }
  } else {
    const YCbCr<int> level = FixedTransform(colour);
    for (const Component c : {kY, kCb, kCr}) dc[c] = WholeDc(c, level[c]);
  }
  CodeUniformMcus(dc, 1);
}

int CJpegAPI::WholeDc(Component component, int level) const {
  // A uniform block has a DC of 8 times its level: level 100 with step 16 gives 800 / 16 = 50. The
  // fine factor is applied after rounding.
  return DivideRounded(8 * level, DcStep(component)) * (FineDc() ? kFineFactor : 1);
}

// Each value is pushed a little outward, so that white is sure to decode as white.
void CJpegAPI::UniColor_Quick(Rgb colour, int count) {
  constexpr int kPush = 4, kMaxDc = 1023;
  const RangeTable& range = m_colour.range;
  YCbCr<int> dc = m_colour.WholeTransform({range[colour.r], range[colour.g], range[colour.b]});
  for (const Component c : {kY, kCb, kCr}) {
    int value = dc[c] * 8 / DcStep(c);
    // Chroma of 0 stays 0, so neutral colours get no tint, while a luma of 0 moves to -4. A level
    // of 127 with step 10 gives 101, then 105.
    if (value != 0 || c == kY) value += value > 0 ? kPush : -kPush;
    // The limit holds for the value before the fine factor.
    dc[c] = std::clamp(value, -kMaxDc, kMaxDc) * (FineDc() ? kFineFactor : 1);
  }
  CodeUniformMcus(dc, count);
}

void CJpegAPI::UniColor_QuickMono(int grey, int count) {
  const int dc = (m_colour.range[grey] - 128) * 8 / DcStep(kY);
  CodeUniformMcus({dc * (FineDc() ? kFineFactor : 1)}, count);
}

void CJpegAPI::CodeUniformMcus(const YCbCr<int>& dc, int count) {
  // Both passes below must visit the blocks in the order of the scan: all Y blocks of the MCU,
  // then Cb and Cr.
  const auto for_each_block = [this](auto visit) {
    for (int i = 0; i < m_frame.across * m_frame.down; ++i) visit(kY);
    if (IsGrey()) return;
    visit(kCb);
    visit(kCr);
  };
  if (count == 0) return;
  // The first MCU is coded in full, since its DC may differ from that of the MCU before it.
  for_each_block([&](Component c) { CodeHuffmanUniColor(c, dc[c]); });
  if (count == 1) return;

  // All further MCUs differ by nothing from the one before: the same code of at most 32 bits.
  Code repeat;
  for_each_block([&](Component c) {
    for (const Code code :
         {m_coders[c].tables.dc->codes[0], m_coders[c].tables.ac->codes[kEobPosIdx]}) {
      // Each code is appended below the bits so far: 00 followed by 1010 gives 001010, of length
      // 6.
      repeat = {repeat.bits << code.length | code.bits, repeat.length + code.length};
    }
  });
  constexpr int kPerBurst = COutputStream::kMaxBurst / sizeof repeat.bits;
  // `left` may drop below 0 on the last round. With 10 repeats and 4 per burst, the bursts hold 4,
  // 4 and 2.
  for (int left = count - 1; left > 0; left -= kPerBurst) {
    BitPacker packer = m_stream.Borrow();
    for (int i = std::min(left, kPerBurst); i > 0; --i) packer.Put(repeat);
    // The packer holds the bit position while it is borrowed, so it must go back before the stream
    // is used again.
    m_stream.Return(packer);
  }
}

}  // namespace kvcg
