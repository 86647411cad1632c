// Shares the raster of a lost nozzle out among the other passes over it, by giving their nozzles
// other masks.
#pragma once

#include "weave/host/complement/common_data.h"

namespace kvcg::weave {

// A mask value is a row of the model's mask table.
constexpr int16_t kNoMaskValue = -1;

struct PassMaskEntry {
  int virtual_nozzle = 0;
  int16_t first = kNoMaskValue;
  int16_t second = kNoMaskValue;  // for the other nozzle of a head joint
};

struct PassMaskTable {
  int columns = 0;
  int rows = 0;
  Bytes masks;
};

// The nozzles of one colour of one head, as the pass is drawn.
struct NozzleRow {
  int ink = 0;
  int head = 0;
  uint8_t color = 0;
  MutableBytes kinds;
  std::span<int16_t> values;  // as many as kinds
};

class PassMaskComplement {
 public:
  explicit PassMaskComplement(Heap& heap) : m_heap(heap), m_counts(heap), m_entries(heap) {}
  static Owned<PassMaskComplement> PMC_Allocate(Heap& heap);

  void PMC_SetOnOff(bool on) { m_on = on; }
  bool PMC_GetOnOff() const { return m_on; }
  void PMC_InitWorkArea(const ComplementData& data);
  void PMC_ExitWorkArea();
  // What marks a nozzle's kind when its mask is one of this module's.
  void PMC_SetMaskIndex(uint8_t index) { m_mask_index = index; }
  uint8_t PMC_GetMaskIndex() const { return m_mask_index; }
  static PassMaskTable PMC_GetPOLMaskTable(const PassMaskResource& resource);

  // Plans the masks for the rasters that the search found in its `passes`. With `selected`, only
  // for those whose method says so.
  void PMC_Proc(ComplementData& data, const PassMaskResource& resource, ScheduleObject& schedule,
                int passes, bool selected);
  void PMC_SetPMCInfo(const ComplementData& data, const PassMaskResource& resource,
                      const ScheduleObject& schedule, RasterId raster);
  // A nozzle keeps the first entry that it gets.
  void PMC_SetPassComplateInfo(int pass, int ink, const PassMaskEntry& entry);
  void PMC_ResetPassComplateInfo() { std::ranges::fill(m_counts, 0); }

  // The current pass.
  void PMC_UpdatePassMaskInfo(ComplementData& data, ScheduleObject& schedule,
                              const NozzleRow& row) const;
  bool PMC_IsSkipOlMaskProc(int ink, int virtual_nozzle) const;
  void PMC_Next();

 private:
  size_t ListIndex(int pass, int ink) const { return (m_current + pass) % m_passes * m_inks + ink; }
  Table<PassMaskEntry> EntriesOf(int pass, int ink) const;

  Heap& m_heap;
  bool m_on = false;
  uint8_t m_mask_index = 0;
  // A ring of passes, with a list of entries for each ink.
  size_t m_passes = 0;
  size_t m_inks = 0;
  size_t m_capacity = 0;
  size_t m_current = 0;
  Vector<uint32_t> m_counts;
  Vector<PassMaskEntry> m_entries;
};

}  // namespace kvcg::weave
