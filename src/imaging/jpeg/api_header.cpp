// The header of a strip: the standard segments, and the maker's own that the printer reads.
#include <cstdlib>

#include "imaging/jpeg/api.h"
#include "platform/byte_writer.h"

namespace kvcg {

using namespace jpeg;

namespace {

// Both are sent with their terminating NUL.
constexpr std::string_view KelvoMarker = "KELVO M7QD215 ";
constexpr std::string_view VersonCoder = "Ver3.06";

constexpr int kMatrixSegment = 0;
constexpr int kOptionSegment = 1;

ByteWriter MakerSegment() {
  ByteWriter body;
  body.Text(KelvoMarker).U8(0);
  return body;
}

// One of R, G and B from samples of 0 to 255. The factor of Y is also the divisor.
struct MatrixRow {
  int y, cb, cr;

  // Centres Cb and Cr, and rounds.
  constexpr int Offset() const { return -128 * (cb + cr) + y / 2; }
};
constexpr MatrixRow kYuvToRgb[] = {{512, 0, 718}, {1024, -352, -730}, {512, 907, 0}};

}  // namespace

void CJpegAPI::WriteHeader(Bytes application_data) {
  WriteMarker(m_stream, Marker::kSoi);
  InsertYuvToRGB();
  InsertJpegOption();
  if (!application_data.empty()) {
    ByteWriter body = MakerSegment();
    if (body.Append(application_data).size() > kMaxSegmentBody) throw ERR::kBadArgument;
    WriteSegment(m_stream, Marker::kApp1, body.bytes());
  }
  WriteComment();

  const bool baseline = m_pattern.dc_16bit == 0 && m_pattern.ac_16bit == 0;
  WriteFrameHeader(baseline ? Marker::kSof0 : Marker::kSof1, FineDc() || FineAc() ? 12 : 8,
                   m_frame.width + m_white_mcus * McuWidth());
  WriteSteps(kLuma, m_steps[kLuma], m_pattern.dqt_multiplier);
  if (!IsGrey()) WriteSteps(kChroma, m_steps[kChroma], m_pattern.dqt_multiplier);
  WriteHuffmanTables();
  InsertFiller();
  WriteScanHeader();
}

// The printer knows the signs. Unlike the rest of the header, the values are little-endian.
void CJpegAPI::InsertYuvToRGB() {
  constexpr size_t kRowSize = 3 * sizeof(uint16_t) + sizeof(uint32_t);
  ByteWriter start = MakerSegment();
  start.U8(kMatrixSegment);
  StartSegment(m_stream, Marker::kApp14, start.size() + std::size(kYuvToRgb) * kRowSize);
  m_stream.CopyByte(start.bytes());
  for (const MatrixRow& row : kYuvToRgb) {
    for (const int factor : {row.y, row.cb, row.cr}) WriteWord(std::abs(factor));
  }
  for (const MatrixRow& row : kYuvToRgb) WriteDoubleWord(std::abs(row.Offset()));
}

void CJpegAPI::WriteWord(uint16_t value) {
  m_stream.SetByte(value & 0xFF);
  m_stream.SetByte(value >> 8);
}

void CJpegAPI::WriteDoubleWord(uint32_t value) {
  WriteWord(value & 0xFFFF);
  WriteWord(value >> 16);
}

void CJpegAPI::InsertJpegOption() {
  constexpr std::string_view kQualities[] = {"Q08", "Q10", "Q12"};
  constexpr std::string_view kDcts[] = {" QUICK", "NORMAL", "QUALTY"};
  constexpr std::string_view kSamplings = "1HW4M";

  ByteWriter body = MakerSegment();
  body.U8(kOptionSegment).Text(VersonCoder).U8(0);
  body.Text(kQualities[static_cast<int>(m_pattern.quality)]).Text("/");
  body.Text(kDcts[static_cast<int>(m_pattern.dct)]);
  body.U8(kSamplings[static_cast<int>(m_pattern.sampling)]).Text("/");
  body.Text("Col0").U8('0' + m_pattern.range_mode).Text("/");
  body.Fill(11).Text("/").Fill(9);
  WriteSegment(m_stream, Marker::kApp14, body.bytes());
}

// The printer reads entropy-coded data in 16-byte units, so the header is padded to one.
void CJpegAPI::InsertFiller() {
  constexpr size_t kMinSize = 6;
  constexpr std::array<uint8_t, kUnit + kMinSize> kZeros{};
  size_t size = kUnit - (m_stream.position() + m_stream.spilled() + ScanHeaderSize()) % kUnit;
  if (size < kMinSize) size += kUnit;
  WriteSegment(m_stream, Marker::kApp1, Bytes(kZeros).first(size - kSegmentOverhead));
}

}  // namespace kvcg
