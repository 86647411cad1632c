// The masks of a job. The schedule names a mask row for each nozzle in an overlap; the CRPM table
// gives that row's mask set for each plane.
#pragma once

#include "weave/host/mask_pattern.h"
#include "weave/host/phase_splitter.h"
#include "weave/host/plane_table.h"
#include "weave/schedule/schedule_object.h"

namespace kvcg::weave {

// A mask set at one length of its cycle.
struct MaskEntry {
  const MaskSet* set;
  int passes;
  MaskPattern pattern;
  bool used = false;

  bool Is(uint16_t kinds) const { return (set->kind & kinds) != 0; }
  // The row of a nozzle at `position` of an overlap. A table mask that is longer than the overlap
  // ends with it.
  int64_t AlignedRow(MaskHalf half, int position, int used_nozzles) const;
};

// What the nozzle-loss complement asks about a nozzle's mask.
struct MaskGrade {
  uint8_t state = kNozzleIdle;
  uint8_t gradation = 0;
  uint8_t level = 0;
};

class OverlapMasks final : public MaskSetSource {
 public:
  OverlapMasks(Heap& heap, const NormalModeData& data);

  // At job start: the phase word, then the patterns unless they depend on the page's inks.
  void PMM_Alloc_POLMaskWork();
  void PMM_Alloc_POLMaskPattern(ScheduleObject& schedule);
  // After every build of the schedule.
  void PMM_ReAlloc_POLMaskPattern(const PlaneTable& planes, ScheduleObject& schedule);
  // Moves the phase words along with lines that begin `dots` into a byte.
  void PMM_ShiftPOLMaskPattern(int repeat, int dots);

  // Null for a row without a set.
  const MaskEntry* EntryAt(uint16_t mask_row, int plane) const;
  // The one byte that a phase's word repeats.
  Bytes WordOf(int phase, MaskHalf half) const;
  // How many bytes into its rows a column reads in the pass of that number.
  int ReadingShift(int column, int64_t pass_number) const;

  void PMM_GetValue(int id, MaskSetValue& value) const override;
  MaskGrade PMM_GetPOLMaskGradInfo(ScheduleObject& schedule, int plane, int head, int nozzle) const;
  // The sets cannot be listed.
  static int PMM_CountPOLMaskSetNum() { return -1; }

 private:
  static constexpr int32_t kNoEntry = -1;

  bool IsPerPage() const { return m_data.functions.Has(Function::kMasksPerPage); }
  std::span<int32_t> CrpmRow(size_t row) {
    return std::span(m_crpm).subspan(row * m_width, m_width);
  }
  void SetColumnPhases(const PlaneTable& planes, const ScheduleObject& schedule);
  void Build(Bytes plane_colors, ScheduleObject& schedule);
  void PMM_Alloc_CRPMTable(Bytes plane_colors, ScheduleObject& schedule);
  void PMM_Alloc_DisPOLMask();
  void PMM_SetInfo_FtransPOLMask(const ScheduleObject& schedule);
  int32_t TransferEntryFor(int32_t set_index, int passes);
  void PMM_Make_POLMaskPattern();

  Heap& m_heap;
  const NormalModeData& m_data;
  // One for each of the unit's sets; then those that transfer passes have needed.
  Vector<MaskEntry> m_entries;
  size_t m_width = 1;
  Vector<int32_t> m_crpm;  // mask rows x width entries
  // Without a phase-word set, the first of two passes prints everything.
  uint8_t m_word = 0xFF;
  std::array<std::array<uint8_t, 2>, PhaseSplitter::kMaxPhases> m_words{};
  std::array<int8_t, IRACD_MAX_INKS> m_column_phases{};
};

}  // namespace kvcg::weave
