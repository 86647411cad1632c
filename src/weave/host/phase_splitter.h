// Deals the dots of a line out to its horizontal phases. Dot x, counted from the aligned left
// offset, goes to phase x mod n, and there to the place that the head passes at x: (x - phase) / r,
// for n phases and data that is r times as fine as the head prints.
#pragma once

#include <array>

#include "weave/platform.h"
#include "weave/resource/records.h"

namespace kvcg::weave {

class PhaseSplitter {
 public:
  static constexpr int kMaxPhases = 16;

  // Throws for a record that no transform serves.
  PhaseSplitter(Heap& heap, const RasterBufferRecord& record);

  int repeat() const { return m_repeat; }
  int phases() const { return m_phases; }
  int bits_per_dot() const { return m_bits_per_dot; }

  // Lines begin this many bytes and further dots to the right of the aligned offset.
  void SetOffset(size_t bytes, int dots);

  // Writes all of `target`.
  void Split(Bytes line, int phase, MutableBytes target) const;

  // For each value of an input byte, its dots in one output byte and what spills into the next.
  using ByteTable = std::array<uint16_t, 256>;
  // `tables` has one for each byte of a group; `line` starts `skip` bytes into its first group.
  using Transform = void (*)(const ByteTable* tables, Bytes line, size_t skip, uint8_t* target);

 private:
  int m_repeat;
  int m_phases;
  int m_bits_per_dot;
  Transform m_transform;
  Vector<ByteTable> m_tables;  // phases x repeat
  size_t m_byte_offset = 0;
};

}  // namespace kvcg::weave
