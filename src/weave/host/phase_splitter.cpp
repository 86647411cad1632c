/*
 * Splits a line by table lookup instead of dot by dot. SetOffset builds a table for each phase and
 * each byte of an input group, from the byte's value to its output dots, and Split runs the
 * transform picked at construction over the tables of one phase. The tables depend on the offset,
 * so SetOffset has to come before Split, and again when the offset changes.
 */
#include "weave/host/phase_splitter.h"

#include <algorithm>

namespace kvcg::weave {
namespace {

constexpr int kErrTablesMemory = 5005;
constexpr int kErrUnsupportedPhases = 5006;

using ByteTable = PhaseSplitter::ByteTable;

// Each group of kRepeat input bytes makes one output byte.
template <size_t kRepeat>
void Gather(const ByteTable* tables, Bytes line, size_t skip, uint8_t* target) {
  // The low half of a lookup belongs to the next output byte. It is written after the last group
  // too, so the target needs one byte more than there are groups.
  uint8_t spill = 0;
  const auto take_group = [&](size_t first, size_t count) {
    unsigned dots = 0;
    for (size_t i = 0; i < count; ++i) dots |= tables[first + i][line[i]];
    *target++ = static_cast<uint8_t>(spill | dots >> 8);
    spill = static_cast<uint8_t>(dots);
    line = line.subspan(count);
  };
  // A line that starts inside a group uses the tables from `skip` on, as if blank bytes stood
  // before it.
  if (skip != 0) take_group(skip, std::min(kRepeat - skip, line.size()));
  while (line.size() >= kRepeat) take_group(0, kRepeat);
  if (!line.empty()) take_group(0, line.size());
  *target = spill;
}

constexpr auto RBM_Masking_RasterData_repeat1 = Gather<1>;
constexpr auto RBM_Masking_RasterData_repeat1_ol2 = Gather<1>;
constexpr auto RBM_Masking_RasterData_repeat1_ol4 = Gather<1>;
constexpr auto RBM_Masking_RasterData_repeat2 = Gather<2>;
constexpr auto RBM_Masking_RasterData_repeat2_ol4 = Gather<2>;
constexpr auto RBM_Masking_RasterData_repeat2_ol8 = Gather<2>;
constexpr auto RBM_Masking_RasterData_repeat4 = Gather<4>;
constexpr auto RBM_Masking_RasterData_repeat8 = Gather<8>;
constexpr auto RBM_Masking_RasterData_repeat16 = Gather<16>;

constexpr struct {
  int repeat;
  int phases;
  PhaseSplitter::Transform transform;
} kTransforms[] = {
    {1, 1, RBM_Masking_RasterData_repeat1},     {1, 2, RBM_Masking_RasterData_repeat1_ol2},
    {1, 4, RBM_Masking_RasterData_repeat1_ol4}, {2, 2, RBM_Masking_RasterData_repeat2},
    {2, 4, RBM_Masking_RasterData_repeat2_ol4}, {2, 8, RBM_Masking_RasterData_repeat2_ol8},
    {4, 4, RBM_Masking_RasterData_repeat4},     {8, 8, RBM_Masking_RasterData_repeat8},
    {16, 16, RBM_Masking_RasterData_repeat16},
};

PhaseSplitter::Transform ChooseTransform(int repeat, int phases, int bits_per_dot) {
  if (!IsOneOf(bits_per_dot, 1, 2)) throw kErrUnsupportedPhases;
  for (const auto& row : kTransforms) {
    if (row.repeat == repeat && row.phases == phases) return row.transform;
  }
  throw kErrUnsupportedPhases;
}

}  // namespace

// Without a head resolution the repeat is 0, which no row of kTransforms has, so this throws
// before the tables are made.
PhaseSplitter::PhaseSplitter(Heap& heap, const RasterBufferRecord& record)
    : m_repeat(record.head_resolution > 0 ? record.data_resolution / record.head_resolution : 0),
      m_phases(record.phase_count),
      m_bits_per_dot(record.bits_per_dot),
      m_transform(ChooseTransform(m_repeat, m_phases, m_bits_per_dot)),
      m_tables(MakeTable<ByteTable>(heap, m_phases * m_repeat, kErrTablesMemory)) {}

void PhaseSplitter::SetOffset(size_t bytes, int dots) {
  m_byte_offset = bytes;
  std::ranges::fill(m_tables, ByteTable{});
  const int bits = m_bits_per_dot;
  const int dots_per_byte = 8 / bits;
  // A group holds whole cycles of the phases for each row of kTransforms, so one set of tables
  // serves every group.
  for (int dot = 0; dot < m_repeat * dots_per_byte; ++dot) {
    const int phase = (dot + dots) % m_phases;
    const int from = 8 - bits * (dot % dots_per_byte + 1);
    // With one bit per dot, repeat 2, two phases and `dots` 1, input dot 15 has phase 0 and place
    // 8. `to` is then 7, the top bit of the spill.
    const int to = 16 - bits * ((dot + dots - phase) / m_repeat + 1);
    ByteTable& table = m_tables[phase * m_repeat + dot / dots_per_byte];
    for (unsigned value = 0; value < table.size(); ++value) {
      table[value] |= (value >> from & ((1u << bits) - 1)) << to;
    }
  }
}

void PhaseSplitter::Split(Bytes line, int phase, MutableBytes target) const {
  std::ranges::fill(target, 0);
  m_transform(&m_tables[phase * m_repeat], line, m_byte_offset % m_repeat,
              target.data() + m_byte_offset / m_repeat);
}

}  // namespace kvcg::weave
