// The standard segments of a header, and the plain JFIF stream made of them.
#include "imaging/jpeg/coder.h"
#include "platform/byte_writer.h"

namespace kvcg {

using namespace jpeg;

void CJpegCoder::WriteComment() {
  if (m_comment.empty()) return;
  WriteSegment(m_stream, Marker::kCom, ByteWriter().Text(m_comment).U8(0).bytes());
}

// Component ids are the enum values 0, 1 and 2, and WriteScanHeader must repeat them. With 2 x 2
// sampling the luma byte is 0x22, while chroma stays at 0x11. With one component the loop writes
// nothing.
void CJpegCoder::WriteFrameHeader(Marker marker, int precision, int declared_width) {
  ByteWriter body;
  body.U8(precision).U16Be(m_frame.height).U16Be(declared_width).U8(m_frame.components);
  body.U8(kY).U8(m_frame.across << 4 | m_frame.down).U8(kLuma);
  for (int c = kCb; c < m_frame.components; ++c) body.U8(c).U8(0x11).U8(kChroma);
  WriteSegment(m_stream, marker, body.bytes());
}

// Steps come in natural order and leave in scan order: position 2 takes steps[8], the start of the
// second row. The multiplier spares the DC step, and each product must stay within 255 to fit its
// byte.
void CJpegCoder::WriteSteps(TableClass table_class, const Steps& steps, uint32_t ac_multiplier) {
  std::array<uint8_t, 1 + kBlockSize> body{static_cast<uint8_t>(table_class)};
  for (int i = 0; i < kBlockSize; ++i) {
    body[1 + i] = static_cast<uint8_t>(steps[kZigzag[i]] * (i == 0 ? 1 : ac_multiplier));
  }
  WriteSegment(m_stream, Marker::kDqt, body);
}

void CJpegCoder::WriteHuffmanTables() {
  for (const auto kind : {&HuffmanTables::dc, &HuffmanTables::ac}) {
    for (const TableClass table_class : {kLuma, kChroma}) {
      if (table_class == kChroma && m_frame.components == 1) continue;
      // This is the same choice as in ConvTable, so the decoder receives the tables that the
      // blocks are coded with.
      const HuffmanTables tables = SelectHuffmanTables(table_class, FineDc(), FineAc());
      WriteSegment(m_stream, Marker::kDht, (tables.*kind)->dht);
    }
  }
}

void CJpegCoder::WriteScanHeader() {
  ByteWriter body;
  // In the last byte the high nibble selects the DC table and the low one the AC table, which
  // gives 0x00 for luma and 0x11 for chroma.
  body.U8(m_frame.components).U8(kY).U8(kLuma << 4 | kLuma);
  for (int c = kCb; c < m_frame.components; ++c) body.U8(c).U8(kChroma << 4 | kChroma);
  body.U8(0).U8(kBlockSize - 1).U8(0);  // all coefficients, all their bits
  WriteSegment(m_stream, Marker::kSos, body.bytes());
}

void CJpegCoder::WriteHeader() {
  constexpr int kVersion = 0x0102, kDotsPerInch = 1, kDensity = 72;
  ByteWriter jfif;
  jfif.Text("JFIF").U8(0).U16Be(kVersion).U8(kDotsPerInch).U16Be(kDensity).U16Be(kDensity);
  jfif.U8(0).U8(0);  // no thumbnail

  WriteMarker(m_stream, Marker::kSoi);
  WriteSegment(m_stream, Marker::kApp0, jfif.bytes());
  WriteComment();
  WriteSteps(kLuma, kYQuantumT, 1);
  WriteSteps(kChroma, kCQuantumT, 1);
  WriteHuffmanTables();
  WriteFrameHeader(Marker::kSof0, 8, m_frame.width);
  WriteScanHeader();
}

size_t CJpegCoder::Open(MutableBytes out, int width, int height) {
  constexpr size_t kCapacity = 1024;
  if (out.size() < kCapacity) throw ERR::kBadArgument;
  m_comment = "this is test data";
  m_frame = {.width = width, .height = height, .components = 3, .across = 2, .down = 2};
  // The stream gets 1024 bytes however large the buffer is. With the plain Huffman tables the
  // header takes 645 of them.
  m_stream.InitStream(out.first(kCapacity));
  WriteHeader();
  ConvTable();
  // The length has to be read before the stream is given another buffer.
  const size_t length = m_stream.position();
  m_stream.InitStream({});  // whatever is coded now waits for Close
  return length;
}

size_t CJpegCoder::Close(MutableBytes out) {
  constexpr size_t kCapacity = 4096;
  if (out.size() < kCapacity) throw ERR::kBadArgument;
  m_stream.InitStream(out.first(kCapacity));
  m_stream.SetDataAll();
  // Comes last, because only after SetDataAll is it known whether everything fitted into the 4096
  // bytes.
  return WholeLength();
}

}  // namespace kvcg
