/*
 * Keeps the mask patterns of a job and finds the one for a nozzle. Build fills a table of entry
 * numbers from the unit's set indices, marks the entries it names, gives transfer passes rows and
 * entries of their own, and then makes the patterns that are missing; the steps rely on this
 * order. Entries outlast a build, which is how a pattern can serve several pages. EntryAt looks
 * entries up in that table, while phase words and reading shifts come from small arrays beside it.
 */
#include "weave/host/overlap_masks.h"

#include <bit>

namespace kvcg::weave {
namespace {

constexpr int kErrCrpmMemory = 1037;
constexpr int kErrEntriesMemory = 1058;
constexpr int kErrSeveralWords = 1082;
constexpr int kErrNozzleOutsidePass = 1083;
constexpr int kErrMaskValueId = 7007;

constexpr uint16_t kNoSet = 0xFFFF;
// For all patterns together. Real ones take a few hundred kilobytes.
constexpr size_t kMaxPatternBytes = 64 << 20;
constexpr int kBytesPerReadingPosition = 4;

// Whether the sets give the same pattern for the same number of passes.
bool AreAlike(const MaskSet& one, const MaskSet& other) {
  const auto matrix = [](const MaskSet& set) { return set.threshold ? set.threshold->matrix : 0; };
  return one.kind == other.kind && one.level_range == other.level_range &&
         matrix(one) == matrix(other) && one.table == other.table;
}

}  // namespace

int64_t MaskEntry::AlignedRow(MaskHalf half, int position, int used_nozzles) const {
  const bool is_longer = used_nozzles >= 1 && used_nozzles < pattern.rows;
  // A second half of 10 rows over an overlap of 6 nozzles starts at row 4, so that position 5
  // takes the last row, 9. The first half starts at row 0 and loses its end instead.
  const bool advances = half == kSecondHalf && Is(kMaskTable) && is_longer;
  return int64_t{position} + (advances ? pattern.rows - used_nozzles : 0);
}

OverlapMasks::OverlapMasks(Heap& heap, const NormalModeData& data)
    : m_heap(heap), m_data(data), m_entries(heap), m_crpm(heap) {}

void OverlapMasks::PMM_Alloc_POLMaskWork() {
  const auto set = std::ranges::find_if(
      m_data.mask_sets, [](const MaskSet& listed) { return (listed.kind & kMaskWord) != 0; });
  if (set != m_data.mask_sets.end()) {
    if (set->pass_count > 1) throw kErrSeveralWords;
    // Without levels the word stays 0xFF, which gives the first half every dot and the second
    // none.
    if (!set->levels.empty()) m_word = static_cast<uint8_t>(set->levels.front());
  }
  PMM_ShiftPOLMaskPattern(1, 0);
}

void OverlapMasks::PMM_ShiftPOLMaskPattern(int repeat, int dots) {
  for (int phase = 0; phase < std::ssize(m_words); ++phase) {
    // Dots are dealt out to the phases in turn: with 3 dots and a repeat of 2, phase 0 moves by 2
    // and phase 1 by 1. `repeat` must not be 0.
    const int shift = dots / repeat + (phase < dots % repeat);
    // Turned from the unshifted word, so that calls do not add up. The byte repeats along the
    // line, so dots that leave at one end come in at the other.
    const uint8_t word = std::rotr(m_word, shift * m_data.bits_per_dot);
    m_words[phase] = {word, static_cast<uint8_t>(~word)};
  }
}

void OverlapMasks::PMM_Alloc_POLMaskPattern(ScheduleObject& schedule) {
  // No colours are needed, because without masks per page the table has a single column for all
  // planes.
  if (m_data.mask_rows > 0 && !IsPerPage()) Build({}, schedule);
}

void OverlapMasks::PMM_ReAlloc_POLMaskPattern(const PlaneTable& planes, ScheduleObject& schedule) {
  // Build divides by the number of mask rows, so it must not be reached without any.
  if (m_data.mask_rows == 0) return;
  SetColumnPhases(planes, schedule);
  // Transfer passes come from the schedule, so their patterns are looked up again after it was
  // built, even where colours do not matter.
  if (IsPerPage() || schedule.MLE_GetFtransCalcPassNum() > 0) {
    Build(planes.plane_colors(), schedule);
  }
}

// All heads share a column's phase: two of them may print the halves of one raster.
void OverlapMasks::SetColumnPhases(const PlaneTable& planes, const ScheduleObject& schedule) {
  const Bytes listed = m_data.index_nozzle_phases;
  auto phase = m_column_phases.begin();
  for (const Column& column : planes.columns()) {
    // The plane in the first slot speaks for the whole column. An index past the end of the list
    // takes its last phase.
    const size_t index_nozzle = schedule.MLE_GetIndexNozzle(column.slots.front().plane);
    *phase++ = static_cast<int8_t>(
        listed.empty() ? column.color_index : listed[std::min(index_nozzle, listed.size() - 1)]);
  }
}

void OverlapMasks::Build(Bytes plane_colors, ScheduleObject& schedule) {
  PMM_Alloc_CRPMTable(plane_colors, schedule);
  AllocatingAs(kErrEntriesMemory, [&] {
    PMM_Alloc_DisPOLMask();
    PMM_SetInfo_FtransPOLMask(schedule);
  });
  PMM_Make_POLMaskPattern();
}

// Each transfer pass after the first gets a row of its own, behind the unit's.
void OverlapMasks::PMM_Alloc_CRPMTable(Bytes plane_colors, ScheduleObject& schedule) {
  const int transfers = schedule.MLE_GetFtransCalcPassNum();
  // An index equal to the number of mask rows stands for no transfer row:
  // PMM_SetInfo_FtransPOLMask returns on it.
  if (transfers > 0) schedule.MLE_SetFtransCalcPOLIndex(static_cast<uint16_t>(m_data.mask_rows));
  // The first transfer pass uses one of the unit's rows, so 10 mask rows and 3 transfers make 12
  // rows.
  const size_t rows = m_data.mask_rows + std::max(transfers - 1, 0);
  m_crpm.clear();
  m_width = IsPerPage() ? plane_colors.size() : 1;
  AllocatingAs(kErrCrpmMemory, [&] { m_crpm.assign(rows * m_width, kNoEntry); });

  const Bytes colors = m_data.functions.Has(Function::kAreaColors)
                           ? m_data.head_connection.inks
                           : m_data.head_colors.first(m_data.color_count);
  const size_t stored_width = m_data.set_indices.size() / m_data.mask_rows;
  for (int row = 0; row < m_data.mask_rows; ++row) {
    if (!schedule.MLE_FindPOLIndex(static_cast<uint16_t>(row))) continue;
    for (size_t plane = 0; plane < m_width; ++plane) {
      const int color = IsPerPage() ? IndexOf(colors, plane_colors[plane]) : 0;
      // The place of the colour in the list picks the column of the stored indices. A colour that
      // the list lacks has no set, and its cell keeps kNoEntry.
      const uint16_t set = color < 0 ? kNoSet : m_data.set_indices[row * stored_width + color];
      if (set == kNoSet) continue;
      if (set >= m_data.mask_sets.size()) throw kErrMalformedResource;
      // A set number serves as an entry number, because PMM_Alloc_DisPOLMask puts the unit's sets
      // first and in the same order.
      CrpmRow(row)[plane] = set;
    }
  }
}

void OverlapMasks::PMM_Alloc_DisPOLMask() {
  if (m_entries.empty()) {
    m_entries.reserve(m_data.mask_sets.size());
    for (const MaskSet& set : m_data.mask_sets) {
      m_entries.push_back({&set, set.pass_count, MaskPattern(m_heap)});
    }
  }
  // The marks are worked out afresh from the new table, so that patterns which it no longer names
  // can be dropped.
  for (MaskEntry& entry : m_entries) entry.used = false;
  for (const int32_t entry : m_crpm) {
    if (entry != kNoEntry) m_entries[entry].used = true;
  }
}

// The overlap of every transfer pass has its own width, and so needs its own pattern.
void OverlapMasks::PMM_SetInfo_FtransPOLMask(const ScheduleObject& schedule) {
  const int first_row = schedule.MLE_GetFtransCalcPOLIndex();
  if (first_row >= m_data.mask_rows) return;
  for (size_t plane = 0; plane < m_width; ++plane) {
    // Read before the loop, whose first round overwrites this very cell with an entry number that
    // may lie past the unit's sets.
    const int32_t set = CrpmRow(first_row)[plane];
    if (set == kNoEntry) continue;
    for (int pass = 0; pass < schedule.MLE_GetFtransCalcPassNum(); ++pass) {
      // With 10 mask rows, passes 0, 1 and 2 go to `first_row`, 10 and 11.
      const auto row = static_cast<uint16_t>(pass == 0 ? first_row : m_data.mask_rows + pass - 1);
      CrpmRow(row)[plane] = TransferEntryFor(set, schedule.MLE_GetFtransCalcPOL(row));
    }
  }
}

int32_t OverlapMasks::TransferEntryFor(int32_t set_index, int passes) {
  const MaskSet& set = m_data.mask_sets[set_index];
  auto entry = std::ranges::find_if(m_entries, [&](const MaskEntry& known) {
    // The set's own entry may be taken up again even when unused, while the entry of a similar set
    // must be in use.
    return known.passes == passes &&
           (known.set == &set || (known.used && AreAlike(*known.set, set)));
  });
  if (entry == m_entries.end()) {
    // A set with a pass count of its own keeps it, whatever length the transfer pass asks for.
    if (set.pass_count != 0) return set_index;
    // Growing may move the entries, so the table stores numbers, and pointers from EntryAt must
    // not be held across a build.
    entry = m_entries.insert(entry, {&set, passes, MaskPattern(m_heap)});
  }
  // The marks were set before the table named this entry. Unmarked, it would be emptied and passed
  // over by PMM_Make_POLMaskPattern.
  entry->used = true;
  return static_cast<int32_t>(entry - m_entries.begin());
}

// Patterns that are still in use are kept.
void OverlapMasks::PMM_Make_POLMaskPattern() {
  size_t bytes = 0;
  // Unused patterns go first, so that their bytes no longer count against the limit when new ones
  // are made.
  for (MaskEntry& entry : m_entries) {
    if (!entry.used) entry.pattern = MaskPattern(m_heap);
    bytes += entry.pattern.bytes.size();
  }
  for (MaskEntry& entry : m_entries) {
    // A set without a pass count gets its length from transfer passes and has no pattern under its
    // own entry. Rows above 0 show that a pattern is already there.
    if (!entry.used || entry.passes < 1 || entry.pattern.rows > 0) continue;
    entry.pattern = MakeMaskPattern(m_heap, m_data.mask_tables, *entry.set, entry.passes,
                                    m_data.bits_per_dot, kMaxPatternBytes - bytes);
    bytes += entry.pattern.bytes.size();
  }
}

const MaskEntry* OverlapMasks::EntryAt(uint16_t mask_row, int plane) const {
  const size_t cell = mask_row * m_width + CyclePosition(plane, m_width);
  // As a size_t, kNoEntry is larger than any entry number, so the one comparison catches empty
  // cells too.
  if (cell >= m_crpm.size() || static_cast<size_t>(m_crpm[cell]) >= m_entries.size()) {
    return nullptr;
  }
  return &m_entries[m_crpm[cell]];
}

// The result is a view of m_words, so a later shift shows through it.
Bytes OverlapMasks::WordOf(int phase, MaskHalf half) const { return {&m_words[phase][half], 1}; }

int OverlapMasks::ReadingShift(int column, int64_t pass_number) const {
  const Table<int8_t> positions = ReadingPositions(m_data.mask_tables);
  // A column of phase 2 in pass 31 comes to 33, which is index 1 in a cycle of 32. The computed
  // table holds 25 there, for a shift of 100 bytes.
  const int index = CyclePosition(m_column_phases[column] + pass_number, positions.size());
  return static_cast<uint16_t>(kBytesPerReadingPosition * positions[index]);
}

void OverlapMasks::PMM_GetValue(int id, MaskSetValue& value) const {
  if (id != kMaskValueId) throw kErrMaskValueId;
  const MaskEntry* entry = EntryAt(static_cast<uint16_t>(value.mask_row), value.column);
  const MaskTable* table = entry != nullptr ? entry->pattern.table : nullptr;
  // A row without a set answers 0 rows and no boundaries instead of failing.
  value.rows = entry != nullptr ? entry->pattern.rows : 0;
  value.boundaries = table != nullptr ? table->boundaries : Table<uint32_t>();
}

// Only table masks store grades; those of the others are 0.
MaskGrade OverlapMasks::PMM_GetPOLMaskGradInfo(ScheduleObject& schedule, int plane, int head,
                                               int nozzle) const {
  const NozzleInfo info = schedule.MLE_GetNozzleInfo(head, plane);
  if (!info.range.Contains(nozzle)) throw kErrNozzleOutsidePass;
  const uint8_t state = info.StateOf(nozzle);
  if (!IsOneOf(state, kNozzleFirstMask, kNozzleSecondMask)) return {state};

  const HeadJoint* joint = info.JointAt(nozzle);
  const NozzleMark mark = info.MarkOf(nozzle);
  const MaskEntry* entry = EntryAt(joint != nullptr ? joint->MaskOf(nozzle) : mark.mask, plane);
  if (entry == nullptr || entry->pattern.table == nullptr) return {state};

  // At a head joint the side decides, not the state: the joint with the previous head takes the
  // first half. Positions there count from the start of the joint and are not aligned to the end
  // of the mask.
  const bool is_first = joint != nullptr ? joint == &info.previous : state == kNozzleFirstMask;
  const MaskHalf half = is_first ? kFirstHalf : kSecondHalf;
  const int64_t position = joint != nullptr
                               ? nozzle - joint->range.first
                               : entry->AlignedRow(half, mark.position, info.used_nozzles);
  const MaskTable& table = *entry->pattern.table;
  // Grades are stored in the layout of the table, not of the pattern: with 20 table rows, position
  // 3 of the second half reads row 13.
  const int row = half * (table.row_count / 2) + CyclePosition(position, entry->pattern.rows);
  return {state, EntryOrZero(table.row_values[0], row), EntryOrZero(table.row_values[1], row)};
}

}  // namespace kvcg::weave
