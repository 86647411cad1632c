// Image objects as JPEG streams.
#include "commands/encode_buffer.h"
#include "imaging/jpeg/api.h"
#include "imaging/pixel_format.h"
#include "platform/debug_log.h"

namespace kvcg {
namespace {

// Also the figure passed to SetData with each strip, beside being the size of m_output, from which
// every piece is cut with first(length).
constexpr size_t kChunkSize = 32768;

}  // namespace

bool CEncodeBuffer::bInitEncodeBuffa(uint32_t denominator, int sInputBitmapFormat, int,
                                     const tagPOINT&) {
  return SetUpJpeg("CEncodeBuffer::bInitEncodeBuffa()", denominator, sInputBitmapFormat, true);
}

bool CEncodeJpegPlusBuffer::bInitEncodeBuffa(uint32_t denominator, int sInputBitmapFormat, int,
                                             const tagPOINT&) {
  return SetUpJpeg("CEncodeJpegPlusBuffer::bInitJepgBuffa()", denominator, sInputBitmapFormat,
                   true);
}

bool CEncodeJpegBuffer::bInitEncodeBuffa(uint32_t denominator, int sInputBitmapFormat, int,
                                         const tagPOINT&) {
  return SetUpJpeg("CEncodeJpegBuffer::bInitJepgBuffa()", denominator, sInputBitmapFormat, false);
}

bool CEncodeBuffer::SetUpJpeg(const char* caption, uint32_t denominator, int format,
                              bool twelve_bits) {
  if (format != kPixelGray && format != kPixelRgbx && format != kPixelBgrx) {
    return RefuseFormat(caption);
  }
  // The pattern stays in force for each object until the next call. Only BGRx changes the byte
  // order; grey rows are read in RGB order. With twelve_bits the multiplier is 16 because 12 - 8 =
  // 4 extra bits, and 1 << 4 = 16.
  m_pattern = {
      .order = format == kPixelBgrx ? SDataPattern::Order::kBgr : SDataPattern::Order::kRgb,
      .layout = SDataPattern::Layout::kSpareLast,
      .sampling = SDataPattern::Sampling::k1x1,
      .quality = SDataPattern::Quality::kQ10,
      .dct = SDataPattern::Dct::kFloat,
      .range_mode = 1,
      .dc_16bit = twelve_bits,
      .float_transform = true,
      .ac_16bit = false,
      // AC values keep 8-bit precision; the declared steps scale them to the 12-bit frame.
      .dqt_multiplier = twelve_bits ? 16u : 1u,
  };
  // The pixel size is that of RGBx for all three formats, so grey input must already have been
  // widened to it. Bare paper is 0xFF in each byte.
  Accept(denominator, LayoutOf(kPixelRgbx).size, 0xFF);
  return true;
}

// The caller has to keep to this width: bConvertAndSend splits an image by rows, never by columns.
uint32_t CEncodeBuffer::MaxObjectWidth() const { return kJpegMaxSide; }

// A frame is at most 65535 rows high, so taller rows go out as several objects, each of whole
// strips and each placed where its rows lie. Those of them that show no row are left out.
bool CEncodeBuffer::bConvertAndSend(const Bitmap& bitmap, int bytes_per_row, const Target& target) {
  // 65535 / 8 * 8 = 65528, so a cut always falls between two strips and only the last part can end
  // in a short one.
  constexpr int kMostRows = kJpegMaxSide / kStripRows * kStripRows;
  const tagRECT& rect = bitmap.rect;
  if (rect.bottom - rect.top <= kMostRows) return SendJpegObject(bitmap, bytes_per_row, target);
  const int64_t shown_end = int64_t{target.y} + target.height;
  for (int top = rect.top; top < rect.bottom; top += kMostRows) {
    // The data pointer is not moved. Only the rectangle narrows, and its rows still count from row
    // 0 of the bitmap.
    Bitmap part = bitmap;
    part.rect.top = top;
    part.rect.bottom = std::min(rect.bottom, top + kMostRows);
    Target placed = target;
    placed.jpeg_position = target.jpeg_position + (top - rect.top);
    // Intersects the part with the rows to be shown, in 64 bits so that the sums cannot wrap. With
    // 70000 rows at position 100, all shown, the second part lies at 65628 and has 4472 rows, so y
    // is 65628 and the height 70100 - 65628 = 4472.
    const int64_t first = std::max<int64_t>(target.y, placed.jpeg_position);
    const int64_t end =
        std::min<int64_t>(shown_end, int64_t{placed.jpeg_position} + (part.rect.bottom - top));
    if (first >= end) continue;
    placed.y = static_cast<uint32_t>(first);
    placed.height = static_cast<uint32_t>(end - first);
    if (!SendJpegObject(part, bytes_per_row, placed)) return false;
  }
  return true;
}

bool CEncodeBuffer::SendJpegObject(const Bitmap& bitmap, int bytes_per_row,
                                   const Target& target) try {
  const tagRECT& rect = bitmap.rect;
  m_output.resize(kChunkSize);
  const auto send = [this](Piece piece, size_t length) {
    SendPiece(piece, Bytes(m_output).first(length));
  };

  // The encoder refuses an image before the printer has been told to expect it.
  CJpegAPI encoder;
  // Open, Compress and Close all write to the start of m_output, so each result has to go to
  // SendPiece before the next of these calls.
  const size_t header_length = encoder.Open(m_output, rect.right - rect.left,
                                            rect.bottom - rect.top, m_pattern, bytes_per_row);
  StartObject(target);
  send(Piece::kMore, header_length);
  for (int row = 0; row < rect.bottom - rect.top; row += kStripRows) {
    // RowsAt cuts the last strip to the rows that remain: 20 rows go in as 8, 8 and 4.
    encoder.SetData(RowsAt(bitmap, bytes_per_row, rect.top + row, kStripRows), kChunkSize);
    // One strip may yield several chunks or none, so the encoder is drained until it asks for
    // input; that last answer carries nothing to send.
    for (;;) {
      const CJpegAPI::Chunk chunk = encoder.Compress(m_output);
      if (chunk.progress == CJpegAPI::Progress::kNoInput) break;
      send(Piece::kMore, chunk.length);
    }
  }
  send(Piece::kLast, encoder.Close(m_output));
  return true;
} catch (const char* message) {
  _DEBUG_MESSAGE_X("CEncodeBuffer::bConvertAndSend", "%s", message);
  return false;
}

}  // namespace kvcg
