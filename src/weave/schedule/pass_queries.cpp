// What the schedule object answers about pass counts, null passes and the transfer masks.
#include "platform/arithmetic.h"
#include "weave/schedule/schedule_object.h"

namespace kvcg::weave {

int32_t ScheduleObject::MLE_GetPassNum(int kind) const {
  const PassCounts counts = passes();
  const std::pair<int, int64_t> sections[] = {{kTop, counts.top},
                                              {kTopTransition, counts.top_transition},
                                              {kBody, counts.body},
                                              {kTransfer, counts.transfer},
                                              {kBottom, counts.bottom}};
  for (const auto& [section, count] : sections) {
    if (section == kind) return Saturate<int32_t>(count);
  }
  // The switching sections are not in the list, so their kinds give 0, as does any kind while
  // there is no schedule.
  return 0;
}

int32_t ScheduleObject::MLE_GetComplementPassNum() const {
  const PassCounts counts = passes();
  int64_t body_passes = 0;
  if (m_schedule) {
    const Layer& body = *m_schedule->First(kBody);
    // Whole body cycles that feed the head by its full height: with a pitch of 2, 400 nozzles and
    // a cycle of 2 passes feeding 300, 800 / 300 rounds up to 3 cycles, so 6 passes.
    body_passes = CeilDiv(m_schedule->pitch() * m_schedule->nozzle_span, body.cycle_feed) *
                  body.cycle_length();
  }
  return Saturate<int32_t>(body_passes + counts.body_start() + counts.transfer + counts.bottom + 2);
}

// Here, unlike elsewhere, the null passes count as passes.
bool ScheduleObject::MLE_IsInsertNullPass(int64_t pass) const {
  const PassCounts counts = passes();
  const NullPassTable nulls = m_data.FirstMode().null_passes;
  const int64_t in_transfer = pass - counts.transfer_start();
  // With the transfer section at 100, 4 transfer passes and 1 null pass among them, passes 100 to
  // 104 belong to it and pass 105 has index 0 in the bottom section.
  const int64_t in_bottom = in_transfer - counts.transfer - nulls.transfer_count;
  if (in_transfer < 0) return false;
  if (in_bottom < 0) return nulls.Lists(kTransfer, in_transfer);
  return in_bottom < counts.bottom + nulls.bottom_count && nulls.Lists(kBottom, in_bottom);
}

int32_t ScheduleObject::MLE_GetInsertNullPassNum(int32_t first_pass, int32_t count) const {
  const int64_t first = std::max<int64_t>(first_pass, passes().transfer_start());
  // The sum is taken in 64 bits, so a huge count cannot overflow, and the page's passes plus its
  // listed null passes bound the loop.
  const int64_t end = std::min(int64_t{first_pass} + count,
                               passes().total() + std::ssize(m_data.FirstMode().null_passes.kinds));
  int32_t nulls = 0;
  for (int64_t pass = first; pass < end; ++pass) nulls += MLE_IsInsertNullPass(pass);
  return nulls;
}

// Searches the stored modes, so the answer does not depend on a schedule.
bool ScheduleObject::MLE_FindPOLIndex(uint16_t mask) const {
  return std::ranges::any_of(m_data.modes, [&](const WeaveMode& mode) {
    return std::ranges::any_of(
        mode.layers, [&](const LayerRecord& layer) { return IndexOf(layer.masks, mask) >= 0; });
  });
}

Table<TransferEntry> ScheduleObject::CalculatedTransfers() const {
  if (!m_schedule || !m_schedule->mode.Has(ModeFlag::kTransferMaskCalculation)) return {};
  return m_schedule->transfer_table;
}

int ScheduleObject::MLE_GetFtransCalcPOL(uint16_t mask) const {
  const Table<TransferEntry> entries = CalculatedTransfers();
  const auto found = std::ranges::find(entries, mask, &TransferEntry::mask);
  // Where entries share a mask, the first one counts.
  return found == entries.end() ? 0 : found->masked.width();
}

uint16_t ScheduleObject::MLE_GetFtransCalcPOLIndex() const {
  const Table<TransferEntry> entries = CalculatedTransfers();
  return entries.empty() ? kNoMask : entries.front().mask;
}

void ScheduleObject::MLE_SetFtransCalcPOLIndex(uint16_t first_mask) {
  if (!m_schedule) return;
  const std::span<TransferEntry> entries = m_schedule->transfer_table;
  // The first entry keeps its mask: with three entries and a first mask of 40, the second gets 40
  // and the third 41. A rebuild replaces the schedule and its table, so the numbers must be set
  // again after it.
  for (size_t i = 1; i < entries.size(); ++i) entries[i].mask = first_mask++;
}

}  // namespace kvcg::weave
