/*
 * Builds the per-pass tables for the end of a page, which say from which nozzle each transfer and
 * bottom pass prints and with which identifiers. BuildPageEnd settles the footer positioning
 * first, since FooterBuilder picks its path by it. The builder sets up a HandOverTable from the
 * passes before the section and then feeds it the section's passes in order, each taking over what
 * earlier ones left. A transfer table must be complete before the footer table, which replays it.
 * Preset identifiers must be in the entries before their passes are handed over.
 */
#include "weave/schedule/footer.h"

#include "platform/arithmetic.h"
#include "weave/schedule/hand_over.h"
#include "weave/schedule/switching_corrections.h"

namespace kvcg::weave {
namespace {

constexpr int kErrNoSwitchingPasses = 3021;

FooterPositioning MakeFooterPositioning(const Schedule& schedule, const ScheduleData& data) {
  const Layer* overlap = schedule.LastOfSubkind(kFirstOverlap);
  const Layer& layer = overlap != nullptr ? *overlap : schedule.layers.front();
  const auto overlaps = std::ranges::count(schedule.layers, kFirstOverlap, &Layer::subkind);
  const int64_t feeds =
      std::max<int64_t>(data.passes_per_cycle / std::max<int64_t>(overlaps, 1), 1);
  const int width = layer.RangeAt(0).width();
  // Nozzles by which the overlap is wider than the paper moves over these feeds. A width of 40 at
  // pitch 2 against a distance of 60 gives (80 - 60) / 2 = 10, which is wide, with 30 left over.
  const int excess =
      Saturate<int16_t>((width * schedule.pitch() - layer.Distance(0, feeds)) / schedule.pitch());
  const int limit = data.footer_identifier_limit;
  // With a distance of 100, the excess is -10, and the entry holds 30 and 10. An excess of 0 is
  // narrow as well.
  if (excess < 1) return {limit, FooterPositioning::kNarrowOverlap, width + excess, -excess, {}};
  return {limit, FooterPositioning::kWideOverlap, excess, width - excess, {}};
}

template <class Entry>
std::span<Entry> NewPassTable(Schedule& schedule, int64_t passes) {
  // Bounds the allocation by the number of passes that can be in reach.
  if (passes > kMaxPassesInReach) throw kErrUnusableMode;
  return schedule.tables.New<Entry>(passes, kErrScheduleMemory);
}

class FooterBuilder {
 public:
  FooterBuilder(Schedule& schedule, int passes_per_cycle, int lowest_offset)
      : m_schedule(schedule),
        m_passes(schedule.passes),
        m_body(schedule.body()),
        m_cycle(passes_per_cycle),
        m_lowest_offset(lowest_offset),
        m_hand_over(schedule) {}

  void Build() {
    // Allocated before any path is taken, as all of them fill it in place.
    m_schedule.footer_table = NewPassTable<FooterEntry>(m_schedule, m_passes.bottom);
    if (const Layer* transfer = m_schedule.Last(kTransfer)) {
      // This uses the hand-over table for its own passes; MakeFooterTable sets it up anew
      // afterwards, with the lowest offset.
      MakeTransferTable(*transfer);
      MakeFooterTable(transfer, m_passes.body);
    } else if (m_schedule.mode.HasLayer(kBodySwitching)) {
      MakeFooterTable(nullptr, m_passes.body_switching);
      CorrectForSwitching(m_schedule, m_cycle);
    } else if (m_schedule.footer_positioning) {
      MakePositionedFooterTable(m_schedule.footer_positioning->identifier_limit);
    } else {
      MakeFooterTable(nullptr, m_passes.body);
    }
  }

 private:
  bool Has(ModeFlag flag) const { return m_schedule.mode.Has(flag); }

  bool TakesBodyIdentifiers() const {
    // A cycle of 0 is ruled out here, because users of these identifiers take remainders by it.
    return m_cycle > 0 &&
           (Has(ModeFlag::kIdentifiersByHead) || Has(ModeFlag::kIdentifiersInterleaved));
  }

  // Gives a cycle of passes the identifiers that the second half of the body's next cycle has, for
  // head 0 and for head 1, and repeats them.
  template <class Entry>
  void SpreadBodyIdentifiers(std::span<Entry> entries) const {
    const int half = m_cycle / 2;
    const int block_size = std::max(m_cycle / 4, 1);
    // Whole blocks only: a cycle of 8 gives blocks of 2 and 4 entries per head.
    const int per_head = std::max(half / block_size, 1) * block_size;
    const bool by_head = Has(ModeFlag::kIdentifiersByHead);
    const Layer* second_body = m_schedule.Last(kKindsPerHead + kBody);
    // Skips the rest of the body and the first half of the cycle after it.
    const int64_t first_phase = m_body.identifier_phase + m_passes.body + m_cycle - half;
    const auto assign = [&](size_t entry, const Layer* layer, int phase) {
      // A layout without a second body, or a table shorter than the cycle, simply leaves entries
      // out.
      if (layer == nullptr || entry >= entries.size()) return;
      entries[entry].identifiers.first = layer->IdentifierAt(phase) & 0xFF;
    };
    for (int i = 0; i < per_head; ++i) {
      const int phase = CyclePosition(first_phase + i, m_body.identifiers.size());
      // For a cycle of 8, by head means entries 0 to 3 for head 0 and 4 to 7 for head 1;
      // interleaved means 0, 1, 4, 5 and 2, 3, 6, 7.
      const int entry = by_head ? i : i + i / block_size * block_size;
      assign(entry, &m_body, phase);
      assign(entry + (by_head ? per_head : block_size), second_body, phase);
    }
    for (size_t i = m_cycle; i < entries.size(); ++i) {
      entries[i].identifiers.first = entries[i % m_cycle].identifiers.first;
    }
  }

  void PresetFooterIdentifiers() {
    if (!TakesBodyIdentifiers()) return;
    if (m_passes.transfer == 0) return SpreadBodyIdentifiers(m_schedule.footer_table);
    // The transfer must hold at least one full cycle to be continued; otherwise the entries stay
    // without preset identifiers.
    if (m_cycle > m_passes.transfer) return;
    int64_t pass = m_passes.transfer;
    for (FooterEntry& entry : m_schedule.footer_table) {
      // Continues the transfer's cycle: with a cycle of 8 and 10 transfer passes, the first footer
      // pass takes the identifier of transfer pass 2.
      entry.identifiers.first = m_schedule.TransferAt(pass++ % m_cycle).identifiers.first;
    }
  }

  void MakeFooterTable(const Layer* transfer, int64_t start_pass) {
    // Table and positions must carry the same offset, so the lowest offset is also added to each
    // position handed over below.
    m_hand_over.MakeDummyHeadTable(start_pass, m_lowest_offset);
    PresetFooterIdentifiers();
    for (int64_t i = 0; transfer != nullptr && i < m_passes.transfer; ++i) {
      // The masked nozzles leave their rasters to be finished.
      const TransferEntry& entry = m_schedule.transfer_table[i];
      m_hand_over.TakeOver(transfer->Position(i) + m_lowest_offset, {entry.first, entry.masked.end},
                           entry.masked.first, entry.identifiers.first);
    }
    HandOverToBottom();
  }

  void MakePositionedFooterTable(int identifier_limit) {
    m_hand_over.MakeDummyHeadTable(m_passes.body, m_lowest_offset);
    // For a cycle of 8 and a pitch of 2, identifiers 1 to 4 are limited; 0 is left out.
    const int64_t identifiers = std::min<int64_t>(m_cycle / m_schedule.pitch(), UINT8_MAX);
    for (int identifier = 1; identifier <= identifiers; ++identifier) {
      m_hand_over.LimitIdentifier(identifier, (identifier_limit - 1) * m_schedule.pitch());
    }
    HandOverToBottom();
  }

  void HandOverToBottom() {
    const Layer& bottom = *m_schedule.Last(kBottom);
    for (int64_t i = 0; i < m_passes.bottom; ++i) {
      const Pass pass = bottom.PassAt(i);
      FooterEntry& entry = m_schedule.footer_table[i];
      // The third argument is the range's own end, so a bottom pass masks no nozzles.
      const auto match = m_hand_over.TakeOver(pass.position + m_lowest_offset, pass.range,
                                              pass.range.end, entry.identifiers.first);
      // Without a match, the entry keeps its preset identifier and is otherwise untouched.
      if (match) entry = {{match->nozzle, pass.range.end}, match->identifiers};
    }
  }

  void MakeTransferTable(const Layer& transfer) {
    m_schedule.transfer_table = NewPassTable<TransferEntry>(m_schedule, m_passes.transfer);
    // No offset here, so the transfer positions are handed over without one too.
    m_hand_over.MakeDummyHeadTable(m_passes.body, 0);
    if (TakesBodyIdentifiers()) SpreadBodyIdentifiers(m_schedule.transfer_table);
    const Layer* companion = m_schedule.Last(kTransferCompanion);
    const bool calculates = Has(ModeFlag::kTransferMaskCalculation);
    // Kept across passes, because a calculated width may be carried on unchanged. With neither
    // calculation nor companion it stays 0, and the masked range is empty.
    int width = 0;
    for (int64_t i = 0; i < m_passes.transfer; ++i) {
      const Pass pass = transfer.PassAt(i);
      const int end = pass.range.end;
      TransferEntry& entry = m_schedule.transfer_table[i];
      const auto match =
          m_hand_over.TakeOver(pass.position, pass.range, end, entry.identifiers.first);
      if (!match) continue;
      if (calculates) {
        width = CalculatedMaskWidth(transfer, pass, width);
      } else if (companion != nullptr) {
        width = companion->RangeAt(i).width();
      }
      // Must be stored before the next pass, whose calculated width starts from this entry's
      // masked range.
      entry = {pass.position, match->nozzle, {end - width, end}, match->identifiers, kNoMask};
      if (companion != nullptr && width > 0) {
        entry.mask = companion->MaskAt(calculates ? pass.phase : i).value_or(kNoMask);
      }
    }
    // Needs the whole table, as it looks ahead from each entry to later ones.
    ReachBackToMasks();
  }

  // The body's overlap, narrowed by the nozzles that each short feed has lost against the body's.
  int CalculatedMaskWidth(const Layer& transfer, const Pass& pass, int previous_width) const {
    const int64_t last_body_pass = m_passes.body - 1;
    int64_t feed = 0;
    int width = 0;
    if (pass.index == 0) {
      const Layer* overlap = m_schedule.Last(kSecondOverlap);
      const int row = CyclePosition(m_passes.body, m_body.feeds.size());
      // The first transfer pass has no transfer feed behind it, so its feed is measured from the
      // last body pass.
      feed = transfer.start - m_body.Position(last_body_pass);
      width = pass.range.end - (overlap ? overlap->RangeAt(row).first : m_body.RangeAt(row).end);
    } else if (Has(ModeFlag::kTransferPositioning) || pass.index < m_cycle - 1) {
      feed = transfer.FeedAt(pass.phase - 1);
      width = m_schedule.TransferAt(pass.index - 1).masked.width();
    } else {
      // From the last pass of the first cycle on, the width no longer changes, unless the transfer
      // is positioned.
      return previous_width;
    }
    const int64_t pitch = m_schedule.pitch();
    // Rounded up for a shorter feed: 100 against 91 at pitch 4 loses (9 + 3) / 4 = 3 nozzles. A
    // sufficiently longer feed makes this negative and widens the mask.
    const int64_t lost = (m_body.FeedAt(last_body_pass) - feed + pitch - 1) / pitch;
    return Saturate<int16_t>(std::max<int64_t>(width - lost, 0));
  }

  // The next pass over the same rasters must start where an entry's mask does.
  void ReachBackToMasks() {
    const std::span<TransferEntry> table = m_schedule.transfer_table;
    for (auto entry = table.begin(); entry != table.end(); ++entry) {
      const auto next = std::find_if(entry + 1, table.end(), [&](const TransferEntry& later) {
        // Same identifier and congruent position together mean that the nozzles of both passes
        // fall on the same rasters.
        return later.identifiers.first == entry->identifiers.first &&
               m_schedule.Congruent(later.position, entry->position);
      });
      if (next == table.end()) continue;
      const int64_t nozzles = (next->position - entry->position) / m_schedule.pitch();
      // The later pass has moved beyond the masked nozzles and cannot reach their rasters.
      if (entry->masked.end < nozzles) continue;
      const int64_t mask_start = std::max<int64_t>(entry->masked.first - nozzles, 0);
      // Positions 100 and 140 at pitch 4 are 10 nozzles apart, so a mask from nozzle 30 is met by
      // nozzle 20. The start is only ever lowered, never raised.
      next->first = static_cast<int>(std::min<int64_t>(next->first, mask_start));
    }
  }

  Schedule& m_schedule;
  const PassCounts& m_passes;
  const Layer& m_body;
  int m_cycle;
  int m_lowest_offset;
  HandOverTable m_hand_over;
};

}  // namespace

void BuildPageEnd(Schedule& schedule, const ScheduleData& data, int lowest_offset) {
  // Done before the early return, so the positioning is also set for pages that get no end tables.
  if (data.footer_positioning) schedule.footer_positioning = MakeFooterPositioning(schedule, data);
  if (schedule.passes.bottom == 0 || schedule.mode.Has(ModeFlag::kPropagation) ||
      schedule.mode.Has(ModeFlag::kCyclicBody)) {
    return;
  }
  if (schedule.passes.switching < 1) throw kErrNoSwitchingPasses;
  FooterBuilder(schedule, data.passes_per_cycle, lowest_offset).Build();
}

}  // namespace kvcg::weave
