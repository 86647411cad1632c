/*
 * Plans replacement masks some passes ahead and applies them when each pass comes up. PMC_Proc
 * first surveys every pass over the found rasters, noting in ComplementData which passes reach
 * them and with which slot, and PMC_SetPMCInfo then turns those notes into entries. The entries
 * wait in a ring of passes, where index 0 is the pass about to be drawn. PMC_UpdatePassMaskInfo
 * writes the entries of that pass into a nozzle row, and PMC_Next drops them and turns the ring,
 * so an entry planned for pass 3 is due after three calls.
 */
#include "weave/host/complement/pass_masks.h"

namespace kvcg::weave {
namespace {

constexpr int kErrModuleMemory = 8031;
constexpr int kErrEntriesMemory = 8033;
constexpr int kErrNozzleBeyondRow = 8034;
constexpr int kErrNoMaskTable = 8035;
constexpr int kErrSlotOrPass = 8036;

constexpr int kMaskIndexShift = 5;
constexpr int kKindFirstTables = 1;
constexpr int kKindSecondTables = 2;

// The mask values for the usable passes over a raster: a row for each, in their order, with a
// column for each nozzle of a head joint. Record n - 1 serves n passes, its table k the loss of k.
class MaskValues {
 public:
  MaskValues(const PassMaskResource& resource, int passes, int usable, int kind) {
    const int lost = passes - usable;
    // The kind matters only when a pass is lost; without a loss the first tables serve any kind.
    if (lost > 0 && !IsOneOf(kind, kKindFirstTables, kKindSecondTables)) throw kErrNoMaskTable;
    const PassMaskRecord record = EntryOrZero(resource.records, passes - 1);
    const PassMaskTables& tables =
        lost > 0 && kind == kKindSecondTables ? record.second : record.first;
    // The rows have to cover all usable passes, since PMC_SetPMCInfo hands out rows 0 to usable -
    // 1. A record without tables has a count of 0 and fails here too.
    if (lost >= tables.count || usable > tables.rows || tables.columns < 1) throw kErrNoMaskTable;
    m_columns = tables.columns;
    // The tables lie one after another. For 4 passes of which 3 are usable, record 3 is taken and
    // one table is skipped, which is 16 values with 8 rows and 2 columns.
    m_values = tables.values.subspan(static_cast<size_t>(lost) * tables.rows * tables.columns);
  }

  int16_t At(int row, int column) const {
    // With a single column both nozzles of a joint get the same value. A stored 65535 turns into
    // -1, which is kNoMaskValue.
    return static_cast<int16_t>(m_values[row * m_columns + std::min(column, m_columns - 1)]);
  }

 private:
  int m_columns = 0;
  Table<uint16_t> m_values;
};

// Notes what the pass that the schedule has built last can do for the raster.
void SurveyPass(ComplementData& data, const PassMaskResource& resource, ScheduleObject& schedule,
                RasterId id, int pass) {
  const RasterPlace place = data.CCMN_GetComplateRasterPos(id);
  const int64_t top =
      int64_t{data.CCMN_GetVirtualHeadPos(pass)} + schedule.MLE_GetOffsetNozzle(id.ink);
  // The height of the unit in rasters: 400 virtual nozzles at a pitch of 2 cover 800, from top to
  // top + 799.
  const int64_t height =
      int64_t{schedule.MLE_GetVirtualNozzleNum()} * schedule.MLE_GetNozzlePitchIncludedNozzleInfo();
  if (place.raster < top || place.raster >= top + height) return;
  const auto virtual_nozzle = data.CCMN_CalcVirtualNozzleNo(schedule, id.ink, pass, place.raster);
  if (!virtual_nozzle) return;

  // Must precede the conversion and the head lookup, which depend on the ink and on the pass just
  // built.
  data.CCMN_CollectHeadInfo(schedule, id.ink);
  const auto [first, second] = data.CCMN_ConvertRealNozzleInfo(id.ink, *virtual_nozzle);
  const HeadInfo& head = data.CCMN_GetHeadInfo(first.head);
  const int nozzle = *virtual_nozzle - head.offset;
  // A pass helps only if its nozzle prints and lands on the same horizontal position as the lost
  // dots.
  if (head.nozzles.StateOf(nozzle) == kNozzleIdle ||
      data.CCMN_GetHorizontalPos(first.head) != place.horizontal_position) {
    return;
  }
  const int slot = head.nozzles.HalftoneIndexOf(nozzle);
  if (slot < 0 || slot >= kMaxStackSlots) throw kErrSlotOrPass;
  // Counts this pass in. The total is stored in one byte, hence the limit of 255.
  const int passes = data.CCMN_GetComplateStackPassNum(id, slot) + 1;
  if (passes > UINT8_MAX) throw kErrSlotOrPass;

  const OverlapMasks& masks = data.CCMN_GetPOLMaskInfo();
  // A kind listed by the unit for the slot wins; slots beyond that list take the level of the
  // nozzle's mask grade.
  data.CCMN_SetComplatePMCKind(
      id, slot,
      slot < std::ssize(resource.unit_kinds)
          ? resource.unit_kinds[slot]
          : masks.PMM_GetPOLMaskGradInfo(schedule, id.ink, first.head, nozzle).level);
  // A lost nozzle is still noted as reaching the raster, so that the pass counts towards the
  // slot's total. Without a joint the flag for the second nozzle is false.
  data.CCMN_UpdateLossPattern(id, pass, second.has_value(),
                              !data.CCMN_GetNozzleState(id.ink, first),
                              second && !data.CCMN_GetNozzleState(id.ink, *second));
  data.CCMN_SetComplateStackNo(id, pass, static_cast<uint8_t>(slot));
  data.CCMN_SetComplateStackPassNum(id, slot, static_cast<uint8_t>(passes));
}

}  // namespace

Owned<PassMaskComplement> PassMaskComplement::PMC_Allocate(Heap& heap) {
  return MakeModule<PassMaskComplement>(kErrModuleMemory, heap, heap);
}

void PassMaskComplement::PMC_InitWorkArea(const ComplementData& data) {
  // Frees the previous page's ring first. While the module is off the ring then stays at 0 passes,
  // which EntriesOf and PMC_Next take as empty.
  PMC_ExitWorkArea();
  if (!m_on) return;
  const size_t passes = data.CCMN_GetComplatePassNumMax();
  m_inks = data.ink_count();
  // Room for each lost nozzle of an ink in every slot. With 6 passes, 4 inks and a capacity of 32
  // the ring holds 768 entries.
  m_capacity = kMaxStackSlots * data.CCMN_GetLossNozzleMaxPerInk();
  m_entries = MakeTable<PassMaskEntry>(m_heap, passes * m_inks * m_capacity, kErrEntriesMemory);
  m_counts = MakeTable<uint32_t>(m_heap, passes * m_inks, kErrEntriesMemory);
  // Set last, so that a failed allocation leaves an empty ring and not one without storage.
  m_passes = passes;
}

void PassMaskComplement::PMC_ExitWorkArea() {
  m_passes = m_current = 0;
  m_counts = Vector<uint32_t>(m_heap);
  m_entries = Vector<PassMaskEntry>(m_heap);
}

PassMaskTable PassMaskComplement::PMC_GetPOLMaskTable(const PassMaskResource& resource) {
  return {resource.columns, resource.groups * resource.rows_per_group, resource.masks};
}

void PassMaskComplement::PMC_Proc(ComplementData& data, const PassMaskResource& resource,
                                  ScheduleObject& schedule, int passes, bool selected) {
  const auto for_each_raster = [&](auto&& visit) {
    data.ForEachRaster([&](RasterId id) {
      if (!selected || data.CCMN_GetCMSComplateType(id) == kComplementByPassMask) visit(id);
    });
  };
  // A pass beyond the ring would wrap round onto the lists of an earlier one.
  if (std::cmp_greater(passes, m_passes)) throw kErrSlotOrPass;
  for_each_raster([&](RasterId id) { data.CCMN_ResetLossPattern(id); });
  // Passes form the outer loop because the schedule is built for one pass at a time;
  // MLE_GetHeadPosAfterPass is called here for that effect, not for its result.
  for (int pass = 0; pass < passes; ++pass) {
    schedule.MLE_GetHeadPosAfterPass(pass);
    for_each_raster([&](RasterId id) { SurveyPass(data, resource, schedule, id, pass); });
  }
  // Has to wait for the whole survey, as the choice of table depends on how many passes are usable
  // in total.
  for_each_raster([&](RasterId id) { PMC_SetPMCInfo(data, resource, schedule, id); });
}

void PassMaskComplement::PMC_SetPMCInfo(const ComplementData& data,
                                        const PassMaskResource& resource,
                                        const ScheduleObject& schedule, RasterId raster) {
  const int passes = data.CCMN_GetComplatePassNumMax();
  // Usable passes are counted per slot, because passes of different slots print different
  // halftones and cannot stand in for each other.
  std::array<int, kMaxStackSlots> usable{};
  for (int pass = 0; pass < passes; ++pass) {
    usable[data.CCMN_GetComplateStackNo(raster, pass)] +=
        data.CCMN_GetLossPattern(raster, pass).usable();
  }
  std::array<int, kMaxStackSlots> served{};
  // Gives the usable passes of a slot the rows in order. If passes 0, 2 and 3 reach the raster and
  // 2 is lost, passes 0 and 3 get rows 0 and 1 of the table for one loss in three, and pass 2 gets
  // an entry with kNoMaskValue.
  for (int pass = 0; pass < passes; ++pass) {
    const LossPattern pattern = data.CCMN_GetLossPattern(raster, pass);
    const int slot = data.CCMN_GetComplateStackNo(raster, pass);
    // With no usable pass left in the slot no entry is made, and the nozzles keep the masks they
    // have.
    if (!pattern.reaches || usable[slot] == 0) continue;
    // Relies on SurveyPass, which notes a pass as reaching the raster only after the same call
    // gave it a nozzle.
    PassMaskEntry entry{*data.CCMN_CalcVirtualNozzleNo(
        schedule, raster.ink, pass, data.CCMN_GetComplateRasterPos(raster).raster)};
    if (pattern.usable()) {
      const MaskValues values(resource, data.CCMN_GetComplateStackPassNum(raster, slot),
                              usable[slot], data.CCMN_GetComplatePMCKind(raster, slot));
      const int row = served[slot]++;
      entry.first = values.At(row, 0);
      if (pattern.dual) entry.second = values.At(row, 1);
    }
    PMC_SetPassComplateInfo(pass, raster.ink, entry);
  }
}

Table<PassMaskEntry> PassMaskComplement::EntriesOf(int pass, int ink) const {
  // Also keeps ListIndex from dividing by zero passes.
  if (m_passes == 0) return {};
  const size_t list = ListIndex(pass, ink);
  return std::span(m_entries).subspan(list * m_capacity, m_counts[list]);
}

void PassMaskComplement::PMC_SetPassComplateInfo(int pass, int ink, const PassMaskEntry& entry) {
  if (std::cmp_greater_equal(pass, m_passes)) throw kErrSlotOrPass;
  const Table<PassMaskEntry> known = EntriesOf(pass, ink);
  // A full list drops further entries silently; that is no error.
  if (known.size() == m_capacity ||
      std::ranges::count(known, entry.virtual_nozzle, &PassMaskEntry::virtual_nozzle) > 0) {
    return;
  }
  const size_t list = ListIndex(pass, ink);
  m_entries[list * m_capacity + m_counts[list]++] = entry;
}

void PassMaskComplement::PMC_UpdatePassMaskInfo(ComplementData& data, ScheduleObject& schedule,
                                                const NozzleRow& row) const {
  const auto update = [&](const RealNozzle& real, int16_t value) {
    // The two nozzles of a joint can lie on different heads, and the row covers one colour of one
    // head. The other nozzle is written when its own row comes.
    if (real.head != row.head || real.color != row.color) return;
    if (real.nozzle < 0 || real.nozzle >= std::ssize(row.kinds)) throw kErrNozzleBeyondRow;
    uint8_t& kind = row.kinds[real.nozzle];
    // The low five bits keep the kind and the upper three take the mask index: kind 37 with index
    // 3 becomes 5 + 96 = 101. Indexes above 7 don't fit.
    kind = static_cast<uint8_t>(kind % (1 << kMaskIndexShift) | m_mask_index << kMaskIndexShift);
    row.values[real.nozzle] = value;
  };
  const Table<PassMaskEntry> entries = EntriesOf(0, row.ink);
  if (!entries.empty()) data.CCMN_CollectHeadInfo(schedule, row.ink);
  for (const PassMaskEntry& entry : entries) {
    const OneOrTwo<RealNozzle> real =
        data.CCMN_ConvertRealNozzleInfo(row.ink, entry.virtual_nozzle);
    update(real.first, entry.first);
    if (real.second) update(*real.second, entry.second);
  }
}

bool PassMaskComplement::PMC_IsSkipOlMaskProc(int ink, int virtual_nozzle) const {
  // Looks at the current pass only; with an empty ring the answer is false.
  return std::ranges::any_of(EntriesOf(0, ink), [&](const PassMaskEntry& entry) {
    return entry.virtual_nozzle == virtual_nozzle &&
           (entry.first == kNoMaskValue || entry.second == kNoMaskValue);
  });
}

void PassMaskComplement::PMC_Next() {
  if (m_passes == 0) return;
  // Cleared before the ring turns, because this place next serves the farthest pass and must start
  // empty. The lists of one pass lie side by side, so one fill covers all inks.
  std::fill_n(m_counts.data() + ListIndex(0, 0), m_inks, 0);
  m_current = (m_current + 1) % m_passes;
}

}  // namespace kvcg::weave
