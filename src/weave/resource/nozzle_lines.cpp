#include "weave/resource/nozzle_lines.h"

namespace kvcg::weave {
namespace {

// Thrown as plain ints that tell which table or check failed. Some memory codes serve twice: 8058
// stands for the module itself and for its table of kinds.
constexpr int kErrSlantMemory = 8012;
constexpr int kErrHeadColumnsMemory = 8046;
constexpr int kErrCorrectionMemory = 8051;
constexpr int kErrCorrectionColorsMemory = 8052;
constexpr int kErrOffsetsMemory = 8053;
constexpr int kErrCorrectionTooFewColors = 8054;
constexpr int kErrCorrectionNoGroups = 8055;
constexpr int kErrCorrectionTooManyColors = 8056;
constexpr int kErrCorrectionValues = 8057;
constexpr int kErrKindsMemory = 8058;
constexpr int kErrShiftsMemory = 8060;
constexpr int kErrKindsColorsMemory = 8061;
constexpr int kErrKindsTooFewColors = 8062;
constexpr int kErrKindsNoGroups = 8063;
constexpr int kErrKindsTooManyColors = 8064;
constexpr int kErrChipNumber = 8065;
constexpr int kErrTimingKindsMemory = 8068;
constexpr int kErrAreasMemory = 8069;
constexpr int kErrAreaMemory = 8070;
constexpr int kErrTimingColorsMemory = 8072;
constexpr int kErrTimingTooFewColors = 8073;
constexpr int kErrTimingNoGroups = 8074;
constexpr int kErrTimingTooManyColors = 8075;

// Values in the tables of kinds, and also the chip numbers: a chip's head range stands in m_chips
// at its number minus 1.
constexpr int kFirstKind = 1;
constexpr int kSecondKind = 2;

}  // namespace

void LineColors::Prepare(int lines, int memory_code) {
  m_codes = MakeTable<uint8_t>(m_codes.get_allocator().heap(), lines, memory_code);
}

void LineColors::SetPlain(Bytes codes, int too_few_code) {
  // Surplus codes are allowed. The copy starts at the back, so three lines given the codes 5, 6,
  // 7, 8 get 8, 7, 6.
  if (m_codes.size() > codes.size()) throw too_few_code;
  std::copy_n(codes.rbegin(), m_codes.size(), m_codes.begin());
}

void LineColors::SetSplit(int groups, int group_size, Bytes codes, int no_groups_code,
                          int too_many_code) {
  if (m_codes.empty()) return;
  if (groups == 0) throw no_groups_code;
  if (groups * group_size > count()) throw too_many_code;
  for (int line = 0; line < groups * group_size; ++line) {
    const int group = groups - 1 - line / group_size;
    m_codes[line] = EntryOrZero(codes, group * group_size + line % group_size);
  }
}

Owned<NozzleLineKinds> NozzleLineKinds::NLM_Allocate(Heap& heap) {
  return MakeModule<NozzleLineKinds>(kErrKindsMemory, heap, heap);
}

void NozzleLineKinds::NLM_PrepareBeforeLoadingResource(int heads, int lines, bool present) {
  m_heads = heads;
  NLM_SetArrayOfHeadKindOfNozzleLineExistence(present);
  m_kinds = MakeTable<uint16_t>(m_heap, lines, kErrKindsMemory);
  m_colors.Prepare(lines, kErrKindsColorsMemory);
}

void NozzleLineKinds::NLM_LoadHeadKindOfNozzleLine(ByteReader& in) {
  // A resource without this table has no bytes for it, so reading here would misplace the cursor
  // for what follows.
  if (!m_present) return;
  for (uint16_t& kind : m_kinds) kind = in.U16();
}

Table<uint16_t> NozzleLineKinds::NLM_GetHeadKindOfNozzleLinePointer() const {
  return m_present ? Table<uint16_t>(m_kinds) : Table<uint16_t>();
}

void NozzleLineKinds::NLM_SetQrslColorCodeInOrderOfNozzleLine(Bytes codes) {
  m_colors.SetPlain(codes, kErrKindsTooFewColors);
}

void NozzleLineKinds::NLM_SetQrslColorCodeInOrderOfNozzleLineForSplit(int groups, int group_size,
                                                                      Bytes codes) {
  m_colors.SetSplit(groups, group_size, codes, kErrKindsNoGroups, kErrKindsTooManyColors);
}

void NozzleLineKinds::NLM_SetChipUsed(int chip, Table<int16_t> heads) {
  if (chip != kFirstKind && chip != kSecondKind) throw kErrChipNumber;
  if (m_shifts.empty()) m_shifts = MakeTable<int16_t>(m_heap, m_kinds.size(), kErrShiftsMemory);
  // The range takes the ends of the list as given, so the list must be in order; the shift below
  // looks for the largest head itself.
  m_chips[chip - 1] = heads.empty() ? HeadRange{} : HeadRange{heads.front(), heads.back()};
  // With 4 heads and the list 0, 1, 2 the shift is 4 - 1 - 2 = 1; it is 0 once the last head is in
  // use.
  const int shift = heads.empty() ? 0 : m_heads - 1 - std::ranges::max(heads);
  // Kind 2 is the base as soon as one line has it, otherwise kind 1. The kinds must therefore be
  // loaded before this call.
  const int base_kind = IndexOf(m_kinds, kSecondKind) >= 0 ? kSecondKind : kFirstKind;
  for (int line = 0; line < m_colors.count(); ++line) {
    if (m_kinds[line] != chip) continue;
    m_shifts[line] = static_cast<int16_t>(shift);
    // Lines of one kind share their shift, so it does not matter that the last of them stays as
    // the base.
    if (chip == base_kind) m_base_line = line;
  }
  m_shifts_set = true;
}

HeadRange NozzleLineKinds::NLM_GetUseHeadRange(uint8_t color) const {
  // The comparison is the index: kind 2 picks entry 1, anything else entry 0.
  return m_chips[EntryOrZero(std::span(m_kinds), m_colors.LineOf(color)) == kSecondKind];
}

int NozzleLineKinds::NLM_GetHeadVerticalShiftAmount(uint8_t color) const {
  return EntryOrZero(std::span(m_shifts), m_colors.LineOf(color));
}

int NozzleLineKinds::NLM_GetBaseHeadVerticalShiftAmount() const {
  return EntryOrZero(std::span(m_shifts), m_base_line);
}

int NozzleLineKinds::NLM_GetHeadTopShiftAmount(uint8_t color) const {
  // Relative to the base kind: if its shift is 2 and the other kind's is 0, colours of the other
  // kind get 2 and those of the base kind 0.
  return NLM_GetBaseHeadVerticalShiftAmount() - NLM_GetHeadVerticalShiftAmount(color);
}

Owned<DischargeTiming> DischargeTiming::RLS_Allocate(Heap& heap) {
  return MakeModule<DischargeTiming>(kErrTimingKindsMemory, heap, heap);
}

// Replaces both tables, so the kinds and colour codes must be set after this call.
void DischargeTiming::RLS_SetNozzleLineNum(int lines) {
  m_kinds = MakeTable<uint16_t>(m_heap, lines, kErrTimingKindsMemory);
  m_colors.Prepare(lines, kErrTimingColorsMemory);
}

void DischargeTiming::RLS_PrepareBeforeLoadingModelResource(int lines, bool present) {
  RLS_SetNozzleLineNum(lines);
  m_present = present;
}

void DischargeTiming::RLS_CopyHeadKindOfNozzleLine(Table<uint16_t> kinds) {
  // The shorter table sets the length, so an empty one changes nothing.
  std::copy_n(kinds.begin(), std::min(kinds.size(), m_kinds.size()), m_kinds.begin());
}

void DischargeTiming::RLS_SetQrslColorCodeInOrderOfNozzleLine(Bytes codes) {
  m_colors.SetPlain(codes, kErrTimingTooFewColors);
}

void DischargeTiming::RLS_SetQrslColorCodeInOrderOfNozzleLineForSplit(int groups, int group_size,
                                                                      Bytes codes) {
  m_colors.SetSplit(groups, group_size, codes, kErrTimingNoGroups, kErrTimingTooManyColors);
}

void DischargeTiming::RLS_LoadNozzleAreaOfEachDischargeTiming(ResourceReader& in) {
  if (!m_has_areas) return;
  // Each list begins with its own 16-bit count, hence at least 2 bytes per record. The first list
  // belongs to timing 1, the second to timing 2.
  m_areas = in.Records<Table<int16_t>>(kErrAreasMemory, in.Count(), 2, [](ResourceReader& area) {
    return area.Values<int16_t>(kErrAreaMemory, area.Count());
  });
}

void DischargeTiming::RLS_SetDischargeTiming(int timing) {
  m_timing = timing;
  m_timing_set = true;
}

bool DischargeTiming::RLS_JudgedDisableNozzleArea(uint8_t color, int nozzle) const {
  if (m_timing != 1 && m_timing != 2) return false;
  if (EntryOrZero(std::span(m_kinds), m_colors.LineOf(color)) != kSecondKind) return false;
  // The list names single nozzles that may print, not the ends of a range. Without a list for the
  // timing, every nozzle of a kind 2 line is barred.
  return IndexOf(EntryOrZero(m_areas, m_timing - 1), nozzle) < 0;
}

Owned<SlantShift> SlantShift::SSS_Allocate(Heap& heap) {
  return MakeModule<SlantShift>(kErrSlantMemory, heap);
}

void SlantShift::SSS_LoadFromResource(ResourceReader& in) {
  // The switch must be set before loading, since it decides whether the reader moves at all.
  if (!m_on) return;
  m_resolution = in.I16();
  m_shifts = in.Values<int16_t>(kErrSlantMemory, in.Count());
}

Owned<ColorPositionCorrection> ColorPositionCorrection::YDS_Allocate(Heap& heap) {
  return MakeModule<ColorPositionCorrection>(kErrHeadColumnsMemory, heap, heap);
}

void ColorPositionCorrection::YDS_PrepareBeforeLoadingResource(int lines, bool has_resolution,
                                                               bool has_head_columns) {
  m_has_resolution = has_resolution;
  m_has_head_columns = has_head_columns;
  m_head_columns = MakeTable<int16_t>(m_heap, lines, kErrHeadColumnsMemory);
  m_colors.Prepare(lines, kErrCorrectionColorsMemory);
}

void ColorPositionCorrection::YDS_LoadResolutionBetweenNozzles(ByteReader& in) {
  if (m_has_resolution) m_resolution = in.I16();
}

void ColorPositionCorrection::YDS_LoadHeadColumnOfNozzleLine(ByteReader& in) {
  if (!m_has_head_columns) return;
  for (int16_t& column : m_head_columns) column = in.I16();
}

void ColorPositionCorrection::YDS_SetQrslColorCodeInOrderOfNozzleLine(Bytes codes) {
  m_colors.SetPlain(codes, kErrCorrectionTooFewColors);
}

void ColorPositionCorrection::YDS_SetQrslColorCodeInOrderOfNozzleLineForSplit(int groups,
                                                                              int group_size,
                                                                              Bytes codes) {
  // Must run once, after the resolution is loaded and before YDS_SetCorrectionArray, which
  // multiplies by it. A resolution of 300 with groups of 2 becomes 600.
  m_resolution = static_cast<int16_t>(m_resolution * group_size);
  m_colors.SetSplit(groups, group_size, codes, kErrCorrectionNoGroups, kErrCorrectionTooManyColors);
}

void ColorPositionCorrection::YDS_SetCorrectionArray(int rows, int columns,
                                                     const int16_t* const* numerators,
                                                     const int16_t* const* denominators) {
  // An empty array is accepted: later queries return 0, yet the correction counts as set.
  if (rows < 1 || columns < 1) columns = 0;
  if (columns > 0 && (numerators == nullptr || denominators == nullptr)) throw kErrCorrectionValues;
  // Filled aside and moved in at the end, so a throw leaves the former shifts in place.
  auto shifts = MakeTable<int16_t>(m_heap, m_head_columns.size() * columns, kErrCorrectionMemory);
  auto shift = shifts.begin();
  for (const int row : m_head_columns) {
    for (int column = 0; column < columns; ++column) {
      // The line's head column picks the row. Multiplying before dividing keeps precision, and the
      // result is cut toward zero: at resolution 600, 3/400 gives 1800 / 400 = 4.
      if (row < 0 || row >= rows || denominators[row][column] == 0) throw kErrCorrectionValues;
      *shift++ =
          static_cast<int16_t>(m_resolution * numerators[row][column] / denominators[row][column]);
    }
  }
  m_shifts = std::move(shifts);
  m_columns = columns;
  m_correction_set = true;
}

int ColorPositionCorrection::YDS_GetShiftAmount(uint8_t color, int column) const {
  if (column < 0 || column >= m_columns) return 0;
  return EntryOrZero(std::span(m_shifts), m_colors.LineOf(color) * m_columns + column);
}

void ColorPositionCorrection::YDS_SetCorrectionArrayOfColorPosOffset(Bytes colors,
                                                                     Table<int16_t> offsets) {
  if (colors.empty()) return;
  AllocatingAs(kErrOffsetsMemory, [&] {
    // The colours are copied first but moved in last, so running out of memory keeps the old pair
    // together.
    Vector<uint8_t> new_colors(colors.begin(), colors.end(), m_heap);
    m_offsets = Vector<int16_t>(offsets.begin(), offsets.end(), m_heap);
    m_offset_colors = std::move(new_colors);
  });
}

int ColorPositionCorrection::YDS_GetShiftAmountOfColorPosOffset(uint8_t color) const {
  return EntryOrZero(std::span(m_offsets), IndexOf(m_offset_colors, color));
}

}  // namespace kvcg::weave
