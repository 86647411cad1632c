// Image objects as RHV2 objects of up to eight rows each.
#include <algorithm>

#include "commands/encode_buffer.h"
#include "imaging/pixel_format.h"
#include "imaging/rhv2/planes.h"
#include "platform/debug_log.h"
#include "printmode/print_info.h"

namespace kvcg {
namespace {

// These arrays must outlive every encode buffer, because m_picks keeps only a view of the one that
// was chosen.
constexpr uint8_t kFirstByte[] = {0};
constexpr uint8_t kFromRgbx[] = {0, 1, 2};
constexpr uint8_t kFromBgrx[] = {2, 1, 0};

struct Coding {
  Rhv2Kind kind;
  Bytes picks;
};

struct FormatRow {
  PixelFormat format;
  Coding colour;
  Coding monochrome;
};

// Empty picks let the codec read the caller's rows in place; the other rows of the table make
// SendRows repack the pixels first. The picks {2, 1, 0} turn the bytes B, G, R, x into R, G, B.
constexpr FormatRow kFormats[] = {
    {kPixelGray, {Rhv2Kind::kGrey, {}}, {Rhv2Kind::kGrey, {}}},
    {kPixelCmyk, {Rhv2Kind::kFourComponents, {}}, {Rhv2Kind::kGrey, kFirstByte}},
    {kPixelRgbx, {Rhv2Kind::kRgb, kFromRgbx}, {Rhv2Kind::kGrey, kFirstByte}},
    {kPixelBgrx, {Rhv2Kind::kRgb, kFromBgrx}, {Rhv2Kind::kGrey, kFirstByte}},
};

// A block only grows, and growing replaces it, so its old contents are lost. The size is compared
// again afterwards because the new block may have come out too small.
bool Reserve(MemBlock& block, size_t size) {
  if (size > block.size()) block = MemBlock(size);
  return size <= block.size();
}

}  // namespace

bool CEncodeRhv2Buffer::bInitEncodeBuffa(uint32_t denominator, int sInputBitmapFormat,
                                         int output_type, const tagPOINT&) {
  for (const FormatRow& row : kFormats) {
    if (row.format != sInputBitmapFormat) continue;
    const Coding& coding = output_type == kPrtFormatMono ? row.monochrome : row.colour;
    m_kind = coding.kind;
    m_picks = coding.picks;
    // The blank value follows the chosen kind, not the source format: CMYK gets 0 as four
    // components, where no ink is zero, but 0xFF when it is coded as grey.
    Accept(denominator, LayoutOf(row.format).size, m_kind == Rhv2Kind::kFourComponents ? 0 : 0xFF);
    return true;
  }
  return RefuseFormat("CEncodeRhv2Buffer::bInitJepgBuffa()");
}

void CEncodeRhv2Buffer::FreeRhv2() {
  m_packed = {};
  m_object = {};
  m_work = {};
}

// The object is ended even when some rows could not be coded.
bool CEncodeRhv2Buffer::bConvertAndSend(const Bitmap& bitmap, int bytes_per_row,
                                        const Target& target) try {
  StartObject(target);
  bool sent = true;
  // The counter has 64 bits so that adding a strip to a row near the top of the int range cannot
  // overflow.
  for (int64_t top = bitmap.rect.top; sent && top < bitmap.rect.bottom; top += kStripRows) {
    sent = SendRows(bitmap, bytes_per_row, static_cast<int>(top));
  }
  SendPiece(Piece::kLast, {});
  return sent;
} catch (const char* message) {
  _DEBUG_MESSAGE_X("CEncodeRhv2Buffer::bConvertAndSend", "%s", message);
  return false;
}

bool CEncodeRhv2Buffer::SendRows(const Bitmap& bitmap, int bytes_per_row, int top) {
  const uint32_t width = bitmap.rect.right - bitmap.rect.left;
  const int rows = std::min(kStripRows, bitmap.rect.bottom - top);
  // Zero when there are no picks, so the first Reserve then asks for nothing. Otherwise rows are
  // packed without gaps: 100 RGBx pixels take 300 bytes, and eight such rows 2400.
  const size_t packed_pitch = width * m_picks.size();
  if (!Reserve(m_packed, rows * packed_pitch) ||
      !Reserve(m_object, Rhv2GetRhv2BufSize(Rhv2Mode::kCompress, m_kind, width, rows, 0)) ||
      !Reserve(m_work, Rhv2GetWorkBufSize(m_kind, width, rows))) {
    // Gives back all three blocks, including those that could be had, since the strip cannot be
    // coded without the full set.
    FreeRhv2();
    return false;
  }

  Bytes pixels = RowsAt(bitmap, bytes_per_row, top, rows);
  uint32_t pitch = bytes_per_row;
  if (!m_picks.empty()) {
    // The caller's rows stay as they are: they go on to be halftoned.
    for (int y = 0; y < rows; ++y) {
      rhv2::PickBytes(RowsAt(bitmap, bytes_per_row, top + y, 1), m_picks,
                      m_packed.bytes().subspan(y * packed_pitch, packed_pitch));
    }
    // Pixels and pitch must change together, as the packed rows no longer have the caller's
    // spacing.
    pixels = m_packed.bytes();
    pitch = static_cast<uint32_t>(packed_pitch);
  }

  uint32_t size = 0;
  if (Rhv2CompDecomp(Rhv2Mode::kCompress, m_kind, width, rows, pitch, pixels, m_object.bytes(),
                     m_work.bytes(), size) != kRhv2Ok) {
    return false;
  }
  // Only the coded length goes out: m_object is sized before coding and may also be larger from an
  // earlier strip.
  SendPiece(Piece::kMore, m_object.bytes().first(size));
  return true;
}

}  // namespace kvcg
