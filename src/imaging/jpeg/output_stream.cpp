/*
 * Moves coded bytes into the caller's buffer and parks the excess in a spill area, which the next
 * InitStream drains first. Entropy-coded bytes gather unstuffed behind the packer until Commit
 * sends them through CopyByte. Markers go to CopyByte directly, so gathered data must be committed
 * before one is written.
 */
#include "imaging/jpeg/output_stream.h"

#include <algorithm>
#include <cstring>

#include "imaging/jpeg/errors.h"
#include "imaging/jpeg/segments.h"

namespace kvcg {

void COutputStream::InitStream(MutableBytes buffer) {
  m_buffer = buffer;
  // A buffer smaller than the spill takes what fits, and the rest moves up for the next.
  m_position = std::min(m_spilled, buffer.size());
  m_spilled -= m_position;
  std::copy_n(m_spill.data(), m_position, buffer.data());
  std::memmove(m_spill.data(), m_spill.data() + m_position, m_spilled);
}

void COutputStream::CopyByte(Bytes bytes) {
  const size_t fitting = std::min(bytes.size(), m_buffer.size() - m_position);
  std::copy_n(bytes.data(), fitting, m_buffer.data() + m_position);
  m_position += fitting;

  const Bytes overflow = bytes.subspan(fitting);
  if (overflow.size() > kSpillSize - m_spilled) throw ERR::kSpillExhausted;
  std::copy(overflow.begin(), overflow.end(), m_spill.data() + m_spilled);
  m_spilled += overflow.size();
}

void COutputStream::Commit() {
  std::string_view rest = AsText({m_gathered.data(), Gathered()});
  m_packer.next = m_gathered.data();
  // A zero after each 0xFF keeps it from being taken for a marker.
  for (size_t at; (at = rest.find('\xFF')) != rest.npos; rest.remove_prefix(at + 1)) {
    CopyByte(AsBytes(rest.substr(0, at + 1)));
    SetByte(0);
  }
  CopyByte(AsBytes(rest));
}

void COutputStream::SetDataAll() {
  // One to eight ones, to complete the last byte with.
  constexpr uint8_t kBitFullMaskT[] = {0x01, 0x03, 0x07, 0x0F, 0x1F, 0x3F, 0x7F, 0xFF};
  jpeg::BitPacker packer = Borrow();
  // With 3 bits pending, 5 are missing and 0x1F fills them; with none pending, nothing is added.
  const unsigned missing = 8 - packer.pending;
  if (missing < 8) packer.Put({kBitFullMaskT[missing - 1], missing});
  Return(packer);
  Commit();
  jpeg::WriteMarker(*this, jpeg::Marker::kEoi);
}

void COutputStream::HoldBackTail(size_t unit) {
  const size_t tail = m_position % unit;
  if (tail > kSpillSize - m_spilled) throw ERR::kSpillExhausted;
  m_position -= tail;
  // Spilled bytes come later in the stream than the tail, so they make room in front. At position
  // 1000 with a unit of 512, the tail is 488 bytes.
  std::memmove(m_spill.data() + tail, m_spill.data(), m_spilled);
  std::copy_n(m_buffer.data() + m_position, tail, m_spill.data());
  m_spilled += tail;
}

}  // namespace kvcg
