// The strip logic and the commands that all encode buffers share.
#include "commands/encode_buffer.h"

#include <algorithm>
#include <cstring>

#include "commands/qrsl3_commands.h"
#include "commands/spooler.h"
#include "platform/debug_log.h"

namespace kvcg {

CEncodeBuffer::CEncodeBuffer(COndelSpooler& spooler, CQRSL3V1& commands, uint32_t page_height)
    : m_spooler(spooler), m_commands(commands), m_page_height(page_height) {
  _DEBUG_MESSAGE_X("CEncodeBuffer::CEncodeBuffer()", "Called\n");
}

CEncodeBuffer::~CEncodeBuffer() { _DEBUG_MESSAGE_X("CEncodeBuffer::~CEncodeBuffer()", "Called\n"); }

bool CEncodeBuffer::RefuseFormat(const char* caption) {
  _DEBUG_MESSAGE_X(caption, "illegal parameter sInputBitmapFormat");
  return false;
}

void CEncodeBuffer::Accept(uint32_t denominator, int pixel_size, uint8_t blank) {
  m_denominator = denominator;
  m_pixel_size = pixel_size;
  m_blank = blank;
}

bool CEncodeBuffer::bWriteENCODEBuff(Bitmap& bitmap, int bytes_per_row, Target& target,
                                     bool buffered) {
  if (!IsInside(bitmap, bytes_per_row)) return false;
  target.y += m_base_position;
  target.jpeg_position += m_base_position;
  const uint32_t reached = m_furthest_raster;
  m_next_raster = target.jpeg_position + target.rows_left;
  m_furthest_raster = std::max(m_furthest_raster, m_next_raster);
  if (!buffered) return bConvertAndSend(bitmap, bytes_per_row, target);

  if (ContinuesStrip(bitmap, target, reached)) {
    FillStrip(bitmap, bytes_per_row, target, reached);
    if (m_strip.rows < kStripRows) return true;
  }
  if (!bFlushENCODEBuff()) return false;
  HoldBackTail(bitmap, bytes_per_row, target, reached);
  return target.height == 0 || bConvertAndSend(bitmap, bytes_per_row, target);
}

// Rows that only fill a gap, above or below the others, are paper that needs no sending.
std::pair<int, int> CEncodeBuffer::ShownStripRows() const {
  int first = 0, end = m_strip.rows;
  while (first < end && (m_strip.filler & (1u << first))) ++first;
  while (end > first && (m_strip.filler & (1u << (end - 1)))) --end;
  return {first, end};
}

// Gap rows that another band may show part the strip into images of their own, so that they stay
// paper to it rather than white over that band's rows.
bool CEncodeBuffer::bFlushENCODEBuff() {
  if (m_strip.rows == 0) return true;
  const auto [first, end] = ShownStripRows();
  const auto covered = [&](int row) { return (m_strip.covered >> row & 1) != 0; };
  for (int start = first; start < end;) {
    int stop = start;
    while (stop < end && !covered(stop)) ++stop;
    if (!SendStripRows(start, stop)) return false;
    for (start = stop; start < end && covered(start);) ++start;
  }
  m_strip.rows = 0;
  return true;
}

bool CEncodeBuffer::SendStripRows(int first, int end) {
  const auto filler = [&](int row) { return (m_strip.filler >> row & 1) != 0; };
  while (first < end && filler(first)) ++first;
  while (end > first && filler(end - 1)) --end;
  if (first == end) return true;
  const Bitmap bitmap{
      m_strip.bytes.data(), m_strip.bytes.size(), {m_strip.left, 0, m_strip.right, end}};
  const auto rows = static_cast<uint32_t>(end);
  const Target target{m_strip.x, m_strip.y + first, m_strip.width, rows - first, m_strip.y, rows};
  return bConvertAndSend(bitmap, m_strip.pitch, target);
}

void CEncodeBuffer::ForgetPage() {
  m_strip.rows = 0;
  m_next_raster = m_furthest_raster = m_page_write_end = 0;
  m_page_sent = false;
}

bool CEncodeBuffer::MovePageDown(uint32_t rows) {
  if (m_page_sent) return false;
  m_strip.y += rows;
  if (m_next_raster > 0) m_next_raster += rows;
  if (m_furthest_raster > 0) m_furthest_raster += rows;
  return true;
}

uint32_t CEncodeBuffer::ulGetLastWritePos() const {
  const uint32_t end = PageWriteEnd();
  return end == 0 ? m_last_write_position : end;
}

uint32_t CEncodeBuffer::PageWriteEnd() const {
  const auto [first, end] = ShownStripRows();
  if (first == end) return m_page_write_end;
  return std::max<uint32_t>(m_page_write_end, m_strip.y + end);
}

bool CEncodeBuffer::bOutBunnerObject() {
  constexpr int kWidth = 8;
  // Only rows below all that has been drawn, in whatever order it came, may be white.
  const uint64_t end = uint64_t{m_base_position} + m_page_height;
  const uint32_t drawn = PageWriteEnd();
  if (m_page_height == 0 || drawn >= end) return true;
  const auto rows = static_cast<uint32_t>(std::min<uint64_t>(end - drawn, kStripRows));
  const uint32_t y = m_page_height - rows;

  const std::vector<uint8_t> blank(kWidth * m_pixel_size * rows, m_blank);
  Bitmap bitmap{blank.data(), blank.size(), {0, 0, kWidth, static_cast<LONG>(rows)}};
  Target target{.x = 0, .y = y, .width = kWidth, .height = rows, .jpeg_position = y};
  return bWriteENCODEBuff(bitmap, kWidth * m_pixel_size, target, false);
}

bool CEncodeBuffer::IsInside(const Bitmap& bitmap, int bytes_per_row) const {
  const tagRECT& rect = bitmap.rect;
  return m_pixel_size > 0 && bytes_per_row > 0 && 0 <= rect.left && rect.left <= rect.right &&
         rect.right <= bytes_per_row / m_pixel_size && 0 <= rect.top && rect.top <= rect.bottom &&
         static_cast<size_t>(rect.bottom) <= bitmap.size / bytes_per_row;
}

// The band must start within the strip, and its columns must lie on the page as the strip's do.
// Bands may come in any order, so each row goes to its own place: a band may take rows that only
// fill a gap, but no row that holds another's, and a gap is filled white only where no band has
// been yet. Nor may the strip widen over columns where other bands have drawn its rows, as the
// bands of a rotated page do.
bool CEncodeBuffer::ContinuesStrip(const Bitmap& bitmap, const Target& target,
                                   uint32_t reached) const {
  if (m_strip.rows == 0 || target.jpeg_position < m_strip.y ||
      target.jpeg_position - m_strip.y >= kStripRows ||
      target.x - bitmap.rect.left != m_strip.x - m_strip.left) {
    return false;
  }
  if (m_strip.shared && (target.x != m_strip.x || target.width != m_strip.width ||
                         bitmap.rect.left != m_strip.left || bitmap.rect.right != m_strip.right)) {
    return false;
  }
  const int first = static_cast<int>(target.jpeg_position - m_strip.y);
  if (first > m_strip.rows) return reached <= m_strip.y + m_strip.rows;
  const int taken = std::min(m_strip.rows, first + bitmap.rect.bottom - bitmap.rect.top);
  for (int row = first; row < taken; ++row) {
    if (!(m_strip.filler & (1u << row))) return false;
  }
  return true;
}

void CEncodeBuffer::FillStrip(Bitmap& bitmap, int bytes_per_row, Target& target, uint32_t reached) {
  if (bytes_per_row > m_strip.pitch) SetStripPitch(bytes_per_row);
  int at = static_cast<int>(target.jpeg_position - m_strip.y);
  while (m_strip.rows < at) PutInStrip(m_strip.rows, {}, reached);

  // The strip shows all its rows, so a row above the band's clip is paper there.
  for (; at < kStripRows && bitmap.rect.top < bitmap.rect.bottom; ++at) {
    const Bytes row = WholeRow(bitmap, bytes_per_row, bitmap.rect.top++);
    const bool shown = target.y == target.jpeg_position && target.height > 0;
    PutInStrip(at, bitmap, shown ? row : Bytes{}, reached);
    if (shown) {
      ++target.y;
      --target.height;
    }
    ++target.jpeg_position;
    if (target.rows_left > 0) --target.rows_left;
  }
  WidenStrip(bitmap, target);
}

void CEncodeBuffer::WidenStrip(const Bitmap& bitmap, const Target& target) {
  m_strip.left = std::min(m_strip.left, bitmap.rect.left);
  m_strip.right = std::max(m_strip.right, bitmap.rect.right);
  const uint32_t end = std::max(m_strip.x + m_strip.width, target.x + target.width);
  m_strip.x = std::min(m_strip.x, target.x);
  m_strip.width = end - m_strip.x;
}

// Starts a strip with the rows that fill no group of eight, if the next band can follow on them.
void CEncodeBuffer::HoldBackTail(Bitmap& bitmap, int bytes_per_row, Target& target,
                                 uint32_t reached) {
  tagRECT& rect = bitmap.rect;
  const int tail = target.rows_left % kStripRows;
  if (tail == 0 || target.rows_left != static_cast<uint32_t>(rect.bottom - rect.top)) return;

  SetStripPitch(bytes_per_row);
  rect.bottom -= tail;
  m_strip.filler = m_strip.covered = 0;
  const uint32_t tail_top = target.jpeg_position + target.rows_left - tail;
  m_strip.y = tail_top;
  for (int i = 0; i < tail; ++i) {
    const bool shown = tail_top + i >= target.y && tail_top + i < target.y + target.height;
    PutInStrip(i, bitmap, shown ? WholeRow(bitmap, bytes_per_row, rect.bottom + i) : Bytes{},
               reached);
  }
  target.rows_left -= tail;
  target.height -= std::min<uint32_t>(target.height, tail);

  m_strip.left = rect.left;
  m_strip.right = rect.right;
  m_strip.x = target.x;
  m_strip.width = target.width;
  m_strip.y = target.jpeg_position + target.rows_left;
  m_strip.shared = reached > m_strip.y;
}

// Held rows move apart, from the last one up; with rows held the pitch only grows.
void CEncodeBuffer::SetStripPitch(int pitch) {
  const size_t old_pitch = m_strip.pitch, new_pitch = pitch;
  m_strip.bytes.resize(std::max(m_strip.bytes.size(), kStripRows * new_pitch));
  for (size_t y = m_strip.rows; y-- > 0;) {
    uint8_t* row = &m_strip.bytes[y * new_pitch];
    std::memmove(row, &m_strip.bytes[y * old_pitch], old_pitch);
    std::fill(row + old_pitch, row + new_pitch, m_blank);
  }
  m_strip.pitch = pitch;
}

// The strip's columns may widen to those of another band, which the row must not show.
void CEncodeBuffer::PutInStrip(int at, const Bitmap& bitmap, Bytes row, uint32_t reached) {
  PutInStrip(at, row, reached);
  if (row.empty()) return;
  const MutableBytes place =
      MutableBytes(m_strip.bytes).subspan(at * size_t{1} * m_strip.pitch, row.size());
  const size_t left = size_t{1} * bitmap.rect.left * m_pixel_size;
  const size_t right = size_t{1} * bitmap.rect.right * m_pixel_size;
  std::fill(place.begin(), place.begin() + left, m_blank);
  std::fill(place.begin() + right, place.end(), m_blank);
}

void CEncodeBuffer::PutInStrip(int at, Bytes row, uint32_t reached) {
  const size_t pitch = m_strip.pitch;
  const MutableBytes place = MutableBytes(m_strip.bytes).subspan(at * pitch, pitch);
  std::fill(std::copy(row.begin(), row.end(), place.begin()), place.end(), m_blank);
  const auto bit = static_cast<uint8_t>(1u << at);
  m_strip.filler = row.empty() ? m_strip.filler | bit : m_strip.filler & ~bit;
  const bool covered = row.empty() && reached > m_strip.y + at;
  m_strip.covered = covered ? m_strip.covered | bit : m_strip.covered & ~bit;
  m_strip.rows = std::max(m_strip.rows, at + 1);
}

const uint8_t* CEncodeBuffer::pvPixelToAddress(const uint8_t* base, int x, int y, int pixel_size,
                                               int bytes_per_row) const {
  return base + ptrdiff_t{x} * pixel_size + ptrdiff_t{y} * bytes_per_row;
}

Bytes CEncodeBuffer::WholeRow(const Bitmap& bitmap, int bytes_per_row, int y) const {
  return {pvPixelToAddress(bitmap.data, 0, y, m_pixel_size, bytes_per_row),
          static_cast<size_t>(bytes_per_row)};
}

Bytes CEncodeBuffer::RowsAt(const Bitmap& bitmap, int bytes_per_row, int top, int rows) const {
  const tagRECT& rect = bitmap.rect;
  const size_t rows_before_last = std::min(rows, rect.bottom - top) - 1;
  return {pvPixelToAddress(bitmap.data, rect.left, top, m_pixel_size, bytes_per_row),
          rows_before_last * bytes_per_row + (rect.right - rect.left) * m_pixel_size};
}

void CEncodeBuffer::StartObject(const Target& target) {
  m_page_sent = true;
  m_page_write_end = std::max(m_page_write_end, target.y + target.height);
  m_last_write_position = m_page_write_end;
  m_commands.vSetmkimObjectNumber(0);
  m_commands.vSetmkimDenominator(static_cast<uint16_t>(m_denominator));
  m_commands.vSetmkimHorizontalPosition(target.x);
  m_commands.vSetmkimVerticalPosition(target.y);
  m_commands.vSetmkimVerticalJpegPosition(target.jpeg_position);
  m_commands.vSetmkimPrintingAreaWidth(target.width);
  m_commands.vSetmkimPrintingAreaHeight(target.height);
  m_spooler.SendData(m_commands.pvGet_MakeImageObject());
  m_spooler.SendData(m_commands.pvGet_Proceed());
}

void CEncodeBuffer::SendPiece(Piece piece, Bytes data) {
  m_commands.vSetdsndObjectNumber(0);
  m_commands.vSetdsndStatus(static_cast<uint16_t>(piece));
  m_commands.vSetdsndDataLength(static_cast<uint32_t>(data.size()));
  m_spooler.SendData(m_commands.pvGet_SendData());
  m_spooler.SendData(data);
  if (piece == Piece::kLast) m_spooler.Flush();
}

}  // namespace kvcg
