// The JPEG encoder's bytes on their way into the caller's buffers.
#pragma once

#include <array>

#include "imaging/jpeg/bit_packer.h"
#include "platform/bytes.h"

namespace kvcg {

// Bytes that overflow one buffer wait in a spill area and open the next, so that no MCU is ever
// coded twice. Entropy-coded bytes are first gathered as they are, and stuffed in batches.
class COutputStream {
 public:
  // The most that one borrower of the packer may write: six blocks of the longest codes.
  static constexpr size_t kMaxBurst = 6 * 256;

  COutputStream() = default;
  COutputStream(const COutputStream&) = delete;
  COutputStream& operator=(const COutputStream&) = delete;

  // Starts a new buffer with the bytes that spilled.
  void InitStream(MutableBytes buffer);

  // Both throw ERR when the spill area is exhausted.
  void SetByte(uint8_t byte) { CopyByte({&byte, 1}); }
  void CopyByte(Bytes bytes);

  // Lends the packer for one burst of codes; Return takes it back.
  jpeg::BitPacker Borrow() {
    if (Gathered() > kBatch) Commit();
    return m_packer;
  }
  void Return(const jpeg::BitPacker& packer) { m_packer = packer; }

  // Writes every whole byte of entropy-coded data.
  void Commit();

  // Whether everything coded so far fills the buffer. Stuffing at most doubles the gathered bytes,
  // so they can stay where they are until the end is near.
  bool IsFull() {
    if (m_position + 2 * Gathered() < m_buffer.size()) return false;
    Commit();
    return m_position == m_buffer.size();
  }

  // Ends the entropy-coded data, and the image.
  void SetDataAll();

  // Moves what follows the last whole `unit` of the buffer to the front of the spill area.
  void HoldBackTail(size_t unit);

  size_t position() const { return m_position; }
  size_t spilled() const { return m_spilled; }

 private:
  static constexpr size_t kBatch = 2048;
  static constexpr size_t kSpillSize = 9216;

  size_t Gathered() const { return m_packer.next - m_gathered.data(); }

  MutableBytes m_buffer;
  size_t m_position = 0;
  size_t m_spilled = 0;
  std::array<uint8_t, kSpillSize> m_spill;
  std::array<uint8_t, kBatch + kMaxBurst + sizeof(uint64_t)> m_gathered;
  jpeg::BitPacker m_packer{m_gathered.data()};
};

}  // namespace kvcg
