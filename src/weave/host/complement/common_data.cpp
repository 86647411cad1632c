/*
 * Keeps the tables that link lost nozzles to the rasters they miss and to the passes that could
 * cover them. CCMN_InitWorkArea sizes everything from the job, and AddLoss then fills in the
 * losses. The search adds rasters that refer to those losses, with one pattern per pass. Each ink
 * owns an equal, fixed share of the flat tables, and its counters tell how much of that share is
 * in use. The conversions between real and virtual nozzles rest on the split and the head offsets.
 */
#include "weave/host/complement/common_data.h"

#include "platform/arithmetic.h"

namespace kvcg::weave {
namespace {

constexpr int kErrDataMemory = 8014;
constexpr int kErrLossesMemory = 8015;
constexpr int kErrRastersMemory = 8016;
constexpr int kErrPositionsMemory = 8017;
constexpr int kErrHeadsMemory = 8018;
constexpr int kErrNozzleOutsideHead = 8020;
constexpr int kErrUnknownColor = 8024;
constexpr int kErrEmptyJob = 8025;
constexpr int kErrLossCount = 8026;
constexpr int kErrNoLossesPerInk = 8027;
constexpr int kErrSearchMemory = 8028;

}  // namespace

ComplementData::ComplementData(Heap& heap)
    : m_heap(heap),
      m_inks(heap),
      m_losses(heap),
      m_rasters(heap),
      m_passes(heap),
      m_head_positions(heap),
      m_heads(heap) {}

Owned<ComplementData> ComplementData::CCMN_Allocate(Heap& heap) {
  return MakeModule<ComplementData>(kErrDataMemory, heap, heap);
}

void ComplementData::CCMN_SetLossNozzleMax(int count) {
  if (count < 0 || count > INT16_MAX) throw kErrLossCount;
  m_max_losses = count;
}

void ComplementData::CCMN_InitWorkArea(const ScheduleObject& schedule, const ComplementJob& job) {
  // Empties the old tables first, so a failure further down leaves no inks behind.
  CCMN_ExitWorkArea();
  const size_t inks = job.inks.size();
  if (inks == 0 || job.heads < 1) throw kErrEmptyJob;
  m_job = job;
  m_max_passes = Saturate<uint16_t>(schedule.MLE_GetComplementPassNum());
  // The division rounds down: 10 losses over 4 inks give 2 each and leave 2 unused. Fewer losses
  // than inks would give none, which is refused.
  m_losses_per_ink = m_max_losses / static_cast<int>(inks);
  if (m_losses_per_ink == 0) throw kErrNoLossesPerInk;
  const size_t records = inks * m_losses_per_ink;
  m_losses = MakeTable<LossRecord>(m_heap, records, kErrLossesMemory);
  m_rasters = MakeTable<Raster>(m_heap, records, kErrRastersMemory);
  m_passes = MakeTable<RasterPass>(m_heap, records * m_max_passes, kErrRastersMemory);
  m_head_positions = MakeTable<int32_t>(m_heap, m_max_passes, kErrPositionsMemory);
  m_heads = MakeTable<HeadInfo>(m_heap, job.heads, kErrHeadsMemory);
  // Last, as a work area without inks is never looked into.
  m_inks = MakeTable<Ink>(m_heap, inks, kErrSearchMemory);
}

void ComplementData::CCMN_ExitWorkArea() {
  // Swapping with an empty object frees the storage when it goes out of scope, which clearing the
  // tables would not. The switch, the loss limit and the ignored rasters stay set.
  ComplementData empty(m_heap);
  m_job = {};
  m_inks.swap(empty.m_inks);
  m_losses.swap(empty.m_losses);
  m_rasters.swap(empty.m_rasters);
  m_passes.swap(empty.m_passes);
  m_head_positions.swap(empty.m_head_positions);
  m_heads.swap(empty.m_heads);
}

void ComplementData::AddLoss(ScheduleObject& schedule, const RealNozzle& nozzle,
                             int32_t start_raster) {
  const int ink = CCMN_ConvertInputInkIndex(nozzle.color);
  if (nozzle.head < 0 || nozzle.head >= m_job.heads) throw kErrNozzleOutsideHead;
  int& count = m_inks[ink].loss_count;
  if (count == m_losses_per_ink) throw kErrLossCount;
  // The count goes up only after the record is complete, so a throw from the offset conversion
  // adds no loss.
  m_losses[Index(ink, count)] = {nozzle, CCMN_ConvertVirtualNozzleOffset(schedule, nozzle),
                                 start_raster};
  ++count;
}

int ComplementData::CCMN_GetLossNozzleNumTotal() const {
  int total = 0;
  for (const Ink& ink : m_inks) total += ink.loss_count;
  return total;
}

bool ComplementData::CCMN_GetNozzleState(int ink, const RealNozzle& nozzle) const {
  // Looks only at the used part of the ink's share; the entries behind it are blank.
  const auto losses = std::span(m_losses).subspan(Index(ink, 0), m_inks[ink].loss_count);
  return std::ranges::find(losses, nozzle, &LossRecord::nozzle) != losses.end();
}

bool ComplementData::CCMN_JudgeSearchLoopEnd(const ScheduleObject& schedule,
                                             int32_t position) const {
  for (int ink = 0; ink < ink_count(); ++ink) {
    const int32_t end = m_inks[ink].search.end;
    // A negative end marks an ink without an area. The end is included: with end 500 and offset
    // 20, position 480 is still inside and 481 has left it.
    if (end >= 0 && end >= int64_t{position} + schedule.MLE_GetOffsetNozzle(ink)) return false;
  }
  return true;
}

// Raster 130 with the head at 100, an ink offset of 2 and a pitch of 4 is 28 rasters away, so
// nozzle 7 prints it. Raster 131 falls between two nozzles and gives nothing.
std::optional<int> ComplementData::CCMN_CalcVirtualNozzleNo(const ScheduleObject& schedule, int ink,
                                                            int pass, int32_t raster) const {
  const int pitch = schedule.MLE_GetNozzlePitchIncludedNozzleInfo();
  const int64_t distance =
      int64_t{raster} - m_head_positions[pass] - schedule.MLE_GetOffsetNozzle(ink);
  // Comes before the range check, so a raster between nozzles gives nothing even beyond the head's
  // ends, where one on the grid throws.
  if (pitch == 0 || distance % pitch != 0) return std::nullopt;
  const int64_t nozzle = distance / pitch;
  if (nozzle < 0 || nozzle >= schedule.MLE_GetVirtualNozzleNum()) throw kErrNozzleOutsideHead;
  return static_cast<int>(nozzle);
}

void ComplementData::CCMN_ResetComplateRasterInfo() {
  for (Ink& ink : m_inks) ink.raster_count = 0;
}

std::optional<RasterId> ComplementData::CCMN_SetComplateRasterInfo(int ink, int loss,
                                                                   const RasterPlace& place,
                                                                   uint8_t method) {
  if (m_inks.empty()) throw kErrEmptyJob;
  int& count = m_inks[ink].raster_count;
  if (count == m_losses_per_ink) return std::nullopt;
  const RasterId id{ink, count++};
  // Assigns the whole record, which also zeroes the stack slots, kinds and pass counts of an
  // earlier search. The pass patterns are separate and need CCMN_ResetLossPattern.
  At(id) = {.place = place, .loss = loss, .method = method};
  return id;
}

void ComplementData::CCMN_ResetLossPattern(RasterId id) {
  // A raster's passes lie side by side, so one fill covers them, stack slots included.
  std::fill_n(m_passes.data() + PassIndex(id, 0), m_max_passes, RasterPass{});
  At(id).passes = {};
}

void ComplementData::CCMN_UpdateLossPattern(RasterId id, int pass, bool dual, bool first_works,
                                            bool second_works) {
  // Replaces the pattern but keeps the pass's stack slot. The second nozzle counts as working only
  // in a joint.
  m_passes[PassIndex(id, pass)].pattern = {true, dual, first_works, dual && second_works};
}

void ComplementData::CCMN_CollectHeadInfo(ScheduleObject& schedule, int ink) {
  for (int head = 0; head < m_job.heads; ++head) {
    // The table holds one ink at a time, so collect again before converting nozzles of another
    // ink.
    m_heads[head] = schedule.MLE_GetHeadInfo(ink, head);
  }
}

OneOrTwo<int> ComplementData::CCMN_GetIncludeHeadInfo(int virtual_nozzle) const {
  const int last = m_job.heads - 1;
  for (int head = 0; head <= last; ++head) {
    const NozzleInfo& info = m_heads[head].nozzles;
    const int nozzle = virtual_nozzle - m_heads[head].offset;
    if (!info.range.Contains(nozzle)) continue;
    // The neighbour's range is tested with this head's own nozzle number. The lowest head that
    // contains the nozzle comes first, and the next head is preferred to the previous one as its
    // partner.
    if (head < last && info.next.range.Contains(nozzle)) return {head, head + 1};
    if (head > 0 && info.previous.range.Contains(nozzle)) return {head, head - 1};
    return {head, std::nullopt};
  }
  return {last, std::nullopt};
}

OneOrTwo<RealNozzle> ComplementData::CCMN_ConvertRealNozzleInfo(int ink, int virtual_nozzle) const {
  const int split = SplitCount();
  const auto on_head = [&](int head) {
    // With a split of 2 and a head offset of 4, virtual nozzle 13 is number 9 on the head:
    // sub-column 1, nozzle 4.
    const int nozzle = virtual_nozzle - m_heads[head].offset;
    return RealNozzle{head, ColorOf(ink, head, FloorMod(nozzle, split)), nozzle / split};
  };
  const OneOrTwo<int> heads = CCMN_GetIncludeHeadInfo(virtual_nozzle);
  return {on_head(heads.first),
          heads.second ? std::optional(on_head(*heads.second)) : std::nullopt};
}

int ComplementData::SplitCount() const {
  if (m_job.split == nullptr) return 1;
  // Callers divide by this count, so a split without sub-columns is refused.
  if (m_job.split->count < 1) throw kErrEmptyJob;
  return m_job.split->count;
}

uint8_t ComplementData::ColorOf(int ink, int head, int sub_column) const {
  const Column& column = m_job.inks[ink];
  if (m_job.split == nullptr) return column.color;
  // The split's colours are ordered by head, then colour index, then sub-column. Head 1 of a unit
  // with 4 colours, index 2, gives 6; with 2 sub-columns, sub-column 1 is entry 13.
  const int64_t first = int64_t{head} * m_job.color_count + column.color_index;
  return EntryOrZero(m_job.split->colors, first * SplitCount() + sub_column);
}

int ComplementData::CCMN_ConvertInputInkIndex(uint8_t color) const {
  // Reverses ColorOf: entry 13 with 2 sub-columns belongs to group 6, which among 4 colours is
  // index 2, whatever the head.
  const int slot = m_job.split != nullptr ? IndexOf(m_job.split->colors, color) : -1;
  for (int ink = 0; ink < ink_count(); ++ink) {
    const Column& column = m_job.inks[ink];
    const bool matches = m_job.split == nullptr
                             ? column.color == color
                             : slot >= 0 && column.color_index == CyclePosition(slot / SplitCount(),
                                                                                m_job.color_count);
    if (matches) return ink;
  }
  throw kErrUnknownColor;
}

int32_t ComplementData::CCMN_ConvertVirtualNozzleOffset(ScheduleObject& schedule,
                                                        const RealNozzle& nozzle) const {
  const int ink = CCMN_ConvertInputInkIndex(nozzle.color);
  const int split = SplitCount();
  // The colour is sure to be found here, since the ink lookup above throws for one that the split
  // lacks.
  const int sub_column =
      m_job.split != nullptr ? IndexOf(m_job.split->colors, nozzle.color) % split : 0;
  // Nozzle 4 in sub-column 1 of 2, on a head with offset 4, is virtual nozzle 13; a pitch of 4
  // puts it 52 rasters down.
  const int64_t virtual_nozzle =
      int64_t{split} * nozzle.nozzle + sub_column + schedule.MLE_GetHeadOffset(ink, nozzle.head);
  return Saturate<int32_t>(virtual_nozzle * schedule.MLE_GetNozzlePitchIncludedNozzleInfo());
}

}  // namespace kvcg::weave
