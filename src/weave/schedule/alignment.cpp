/*
 * Fits the sections at a page's end to the body's cycle and then turns all layer ranges into page
 * rasters. AlignLayers first runs Aligner, which picks a path by mode flags and by the layers
 * present, and walks whole rows of an alignment table into the rasters left over. The resulting
 * fits become Anchors, which one of two range setters adds to negative starts and ends. The order
 * matters: Aligner measures with starts still relative to the page end, so no range may be fixed
 * before it is done. Besides its result, Aligner writes the schedule's selector and, on some
 * paths, layer feeds, cycle feeds and ends.
 */
#include "weave/schedule/alignment.h"

namespace kvcg::weave {
namespace {

constexpr int kErrEmptyAlignment = 3024;

class AlignmentTable {
 public:
  // Where a walk ended: the row that no longer fitted, the rasters covered by the rows before it,
  // and what is left of the value.
  struct Stop {
    int index = 0;
    AlignmentRow row;
    int64_t fitted = 0;
    int64_t remainder = 0;

    // A row may add the remainder to its own shift. The remainder counts from the full value, so
    // it still contains whatever was held in reserve.
    int64_t shift() const { return row.shift + (row.adds_remainder != 0 ? remainder : 0); }
  };

  explicit AlignmentTable(Table<AlignmentRow> rows) : m_rows(rows) {
    for (const AlignmentRow& row : rows) m_period += row.length;
  }
  static AlignmentTable Required(Table<AlignmentRow> rows) {
    const AlignmentTable table(rows);
    // An empty table, or one whose lengths add up to nothing, cannot place a section, so callers
    // that depend on it fail here instead of walking zero rows.
    if (table.m_period < 1) throw kErrEmptyAlignment;
    return table;
  }

  // At least 1, because callers take remainders by it; a table without length then gives a
  // remainder of 0.
  int64_t period() const { return std::max<int64_t>(m_period, 1); }

  // Passes whole rows, cyclically, while they fit into `value` less `reserve`.
  Stop Walk(int from, int64_t value, int64_t reserve = 0) const {
    int index = CyclePosition(from, m_rows.size());
    int64_t fitted = 0;
    if (m_period > 0) {
      const int64_t room = value - reserve;
      // Whole periods lead back to the same row, so they are taken by division. A reserve larger
      // than the value leaves negative room, which counts as none.
      fitted = std::max<int64_t>(room, 0) / m_period * m_period;
      // With rows of 3 and 5 and a value of 20 from row 0, two periods cover 16 and the row of 3
      // still fits: the walk stops at row 1 with 19 fitted and a remainder of 1.
      for (; room - fitted >= m_rows[index].length; index = Next(index)) {
        fitted += m_rows[index].length;
      }
    }
    return {index, EntryOrZero(m_rows, index), fitted, value - fitted};
  }

  // The first row that begins at or after `distance`, which is less than the period.
  int RowAfter(int64_t distance) const {
    int index = 0;
    // With rows of 3 and 5, distance 0 gives row 0, distance 3 gives row 1, and distance 4 runs
    // past the last row and gives row 0 of the next period.
    for (; distance > 0; index = Next(index)) distance -= m_rows[index].length;
    return index;
  }

  int64_t ShiftsBefore(int index) const {
    int64_t sum = 0;
    for (const AlignmentRow& row : m_rows.first(index)) sum += row.shift;
    return sum;
  }

 private:
  int Next(int index) const { return CyclePosition(index + 1, m_rows.size()); }

  Table<AlignmentRow> m_rows;
  int64_t m_period = 0;
};

// Until the ranges are fixed, the layers at the page end have negative starts and ends.
class Aligner {
 public:
  explicit Aligner(Schedule& schedule)
      : m_schedule(schedule),
        m_mode(schedule.mode),
        m_body(schedule.body()),
        m_bottom_table(AlignmentTable::Required(m_mode.bottom_alignment)) {
    // Copied before anything is moved, and 0 if the schedule has no bottom layer.
    if (const Layer* bottom = schedule.Last(kBottom)) m_bottom_start = bottom->start;
  }

  // The adjusted mode takes precedence over the layers present, and a transfer section over body
  // switching. With neither, the bottom is fitted straight onto the body.
  Alignment Align() {
    Layer* transfer = m_schedule.Last(kTransfer);
    if (m_mode.Has(ModeFlag::kAdjustedFeeds)) {
      AlignAdjusted(transfer);
    } else if (transfer != nullptr) {
      AlignTransfer(*transfer);
    } else if (const Layer* switching = m_schedule.Last(kBodySwitching)) {
      AlignSwitching(*switching);
    } else {
      FitBottom(0, BodySpan(m_bottom_start, 0) % m_bottom_table.period());
    }
    return m_result;
  }

 private:
  // The rasters between the body's start and a start measured from the page end.
  int64_t BodySpan(int64_t next_start, int lead) const {
    // `next_start` is negative, so it shortens the span. For a length of 1000, a body start of
    // 100, a lead of 20, no origin and a next start of -50, the span is 870.
    const int64_t span = m_schedule.length - (m_body.start - lead - m_mode.origin - next_start);
    if (span < 0) throw kErrPageTooShort;
    return span;
  }

  int LeadingFeed() const {
    return m_mode.Has(ModeFlag::kHeaderPositioning) ? 0 : m_body.FeedAt(-1);
  }

  void FitBottom(int from_row, int64_t value, int64_t reserve = 0) {
    const auto stop = m_bottom_table.Walk(from_row, value, reserve);
    // The reserve is left out of the rest but stays in the remainder from which a row may take its
    // shift.
    m_result.bottom = {value - reserve, stop.fitted, stop.shift()};
    m_result.bottom_phase = stop.row.phase;
    // The selector goes into the schedule itself, where the choice among alternative propagation
    // overlaps reads it later.
    m_schedule.selector = stop.row.selector;
  }

  AlignmentTable::Stop FitTransfer(const AlignmentTable& table, int64_t start, int lead) {
    // The rest is below one period, so the walk from row 0 stops within the first round of the
    // table.
    const int64_t rest = BodySpan(start, lead) % table.period();
    const auto stop = table.Walk(0, rest);
    m_result.transfer = {rest, stop.fitted, stop.shift()};
    m_result.transfer_phase = stop.row.phase;
    return stop;
  }

  void AlignSwitching(const Layer& switching) {
    // Not a required table: if it has no length, the rest is 0 and nothing is fitted.
    const AlignmentTable table(m_mode.switching_alignment);
    const auto stop = FitTransfer(table, switching.start, LeadingFeed());
    const int64_t period = m_bottom_table.period();
    // What the switching rows left over is carried into the distance between the two section
    // starts.
    const int64_t value = (m_bottom_start - switching.start + stop.remainder) % period;
    // The switching rows go on from where they stopped. What they cover is held in reserve, so
    // that the bottom rows fill only the part behind it.
    const int64_t covered = table.Walk(stop.index, value).fitted;
    // The bottom table is entered at the row that matches the rasters already covered, including
    // the shifts of the switching rows passed before the stop.
    const int row = m_bottom_table.RowAfter((covered + table.ShiftsBefore(stop.index)) % period);
    FitBottom(row, value, covered);
  }

  void AlignTransfer(Layer& transfer) {
    const auto stop = FitTransfer(AlignmentTable::Required(m_mode.transfer_alignment),
                                  transfer.start, LeadingFeed());
    const int phase = CyclePosition(stop.row.phase, transfer.feeds.size());
    // Replaces the phase that FitTransfer stored, which is not yet reduced to the transfer's
    // cycle; the last path below stores it without the added 1.
    m_result.transfer_phase = phase + 1;
    if (!m_mode.Has(ModeFlag::kFixedTransfer)) {
      FitBottom(BottomRowAt(transfer, phase),
                (stop.remainder - transfer.start + m_bottom_start) % m_bottom_table.period());
    } else if (m_mode.Has(ModeFlag::kTransferPositioning)) {
      AlignPositionedTransfer(transfer, phase);
    } else {
      m_result.transfer_phase = phase;
      // Both sections are fitted from the same rest here, so the bottom does not depend on where
      // the transfer stopped.
      FitBottom(0, m_result.transfer.rest);
    }
  }

  // The bottom row that the transfer feeds before `phase` lead to, from the cycle's last one on.
  int BottomRowAt(const Layer& transfer, int phase) const {
    int row = 0;
    const int feeds = CyclePosition(phase + 1, transfer.feeds.size());
    // Each feed is walked from the row that the one before it reached, so the order of the feeds
    // counts, not just their sum.
    for (int i = 0; i < feeds; ++i) row = m_bottom_table.Walk(row, transfer.FeedAt(i - 1)).index;
    return row;
  }

  // The section keeps the number of passes that it has from phase 0, whatever phase it starts at.
  void AlignPositionedTransfer(Layer& transfer, int phase) {
    int steps = 0;
    int64_t distance = 0;
    for (const Pass& pass : transfer.PassesFrom(1, transfer.end)) {
      ++steps;
      // A pass at or beyond the end still counts as a step, but adds no distance.
      if (pass.position < transfer.end) distance += transfer.FeedAt(phase + steps);
    }
    // A value of 0 fits no rows. The call serves to set the phase, shift and selector of the row;
    // rest and fitted are replaced below.
    FitBottom(CyclePosition(phase + 1 + steps, transfer.feeds.size()), 0);
    const SectionFit& fit = m_result.transfer;
    // Chosen so that the anchor before the bottom equals the transfer's anchor plus `distance`.
    m_result.bottom.rest = fit.rest - fit.fitted - fit.shift;
    m_result.bottom.fitted = distance;
    // With both ends equal, SetMovingRange puts the end exactly `distance` after the start. This
    // must follow the loop, which still needs the old end.
    transfer.end = transfer.start;
  }

  // The end sections follow the body's own irregular feeds, from the phase at which it stops.
  void AlignAdjusted(Layer* transfer) {
    if (m_body.feeds.empty()) throw kErrUnusableMode;
    int body_phase = 0;
    if (transfer != nullptr) {
      body_phase = AlignAdjustedTransfer(*transfer) + m_mode.transfer_shift;
    } else {
      FitBottom(0, BodySpan(m_bottom_start, 0) % m_bottom_table.period());
      body_phase = BodyPhaseAfter(m_result.bottom.fitted);
    }
    for (Layer& layer : m_schedule.layers) {
      if (!IsOneOf(layer.kind, kBottom, kFooterFirstOverlap, kFooterSecondOverlap)) continue;
      // The body's feeds are added entry by entry, so the sum repeats properly only if the layer's
      // cycle holds whole body cycles.
      if (layer.cycle_length() % m_body.cycle_length() != 0) throw kErrUnusableMode;
      AdjustFeeds(layer, m_result.bottom_phase, body_phase);
      layer.cycle_feed = layer.SumOfFeeds();
      if (layer.cycle_feed < 0) throw kErrUnusableMode;
    }
  }

  // Returns the body's phase at the start of the transfer section.
  int AlignAdjustedTransfer(const Layer& transfer) {
    FitTransfer(AlignmentTable::Required(m_mode.transfer_alignment), transfer.start, 0);
    const SectionFit& fit = m_result.transfer;
    const int body_phase = BodyPhaseAfter(fit.fitted);
    for (Layer& layer : m_schedule.layers) {
      if (!IsOneOf(layer.kind, kTransfer, kTransferCompanion)) continue;
      AdjustFeeds(layer, m_result.transfer_phase, body_phase);
    }
    int64_t extent = 0;
    for (int i = 0; i < m_mode.transfer_shift - 1; ++i) {
      // `transfer` is itself one of the layers adjusted above, so these are the new feeds. Summing
      // them before that loop would give another extent.
      extent += transfer.FeedAt(m_result.transfer_phase + i);
    }
    if (extent < 0) throw kErrUnusableMode;
    for (Layer& layer : m_schedule.layers) {
      if (IsOneOf(layer.kind, kTransfer, kTransferCompanion) ||
          layer.subkind() == kTransferHeadOverlap) {
        layer.cycle_feed = transfer.SumOfFeeds();
        layer.end = layer.start + extent;
      }
    }
    // The bottom takes what remains after the transfer's extent and shift. This can be negative,
    // in which case no row is fitted.
    FitBottom(0, fit.rest - transfer.start + m_bottom_start - (extent + fit.shift));
    return body_phase;
  }

  // The phase after the body feed that goes past `distance`. Two cycles are searched.
  int BodyPhaseAfter(int64_t distance) const {
    int feeds = 0;
    for (; feeds < 2 * m_body.cycle_length(); ++feeds) {
      // For feeds of 10, 20 and 30 and a distance of 25, the second feed goes past it, and the
      // phase returned is 2. Feeds may be zero or negative, so the loop needs its bound to end.
      distance -= m_body.FeedAt(feeds);
      if (distance < 0) break;
    }
    return CyclePosition(feeds + 1, m_body.feeds.size());
  }

  void AdjustFeeds(Layer& layer, int phase, int body_phase) {
    // The sums go into a copy held by the schedule's tables, and the layer is pointed at it
    // afterwards.
    const std::span<int16_t> feeds = m_schedule.tables.Copy(layer.feeds, kErrScheduleMemory);
    for (int i = 0; i < layer.cycle_length(); ++i) {
      // Layer feeds 4 and 6 at phase 1, body feeds 10 and 20 at phase 0 and a reduction of 5: the
      // second becomes 6 + 10 - 5 = 11, the first 4 + 20 - 5 = 19.
      int16_t& feed = feeds[CyclePosition(phase + i, feeds.size())];
      feed = static_cast<int16_t>(feed + m_body.FeedAt(body_phase + i) - m_mode.feed_reduction);
    }
    layer.feeds = feeds;
  }

  Schedule& m_schedule;
  const WeaveMode& m_mode;
  const Layer& m_body;
  AlignmentTable m_bottom_table;
  int64_t m_bottom_start = 0;
  Alignment m_result;
};

// The rasters that stand in for the page end when a negative start or end is fixed.
struct Anchors {
  // Later members are worked out from earlier ones, so their declaration order must stay. A length
  // of 1000 with rest 20, fitted 19 and shift 2 gives 980, 999 and 1001.
  Anchors(int64_t length, const Alignment& alignment)
      : whole_rounds(length - alignment.bottom.rest),
        before_bottom(whole_rounds + alignment.bottom.fitted),
        bottom(before_bottom + alignment.bottom.shift),
        before_transfer(length - alignment.transfer.rest + alignment.transfer.fitted),
        transfer(before_transfer + alignment.transfer.shift) {}

  int64_t whole_rounds;
  int64_t before_bottom;
  int64_t bottom;
  int64_t before_transfer;
  int64_t transfer;
};

void FixRange(const Schedule& schedule, Layer& layer, int64_t start_anchor, int64_t end_anchor) {
  const int64_t origin = schedule.mode.origin;
  // The sign tells how a bound is meant: a start of -50 with an anchor of 980 becomes 930, while
  // one from the page top only loses the origin.
  layer.start += layer.start < 0 ? start_anchor : -origin;
  // An end of 0 stands for the last raster of the page.
  layer.end += layer.end < 0 ? end_anchor : layer.end == 0 ? schedule.length - 1 : -origin;
}

bool MovesWithBottom(int kind) {
  return IsOneOf(kind, kBottom, kFooterFirstOverlap, kFooterSecondOverlap);
}

void SetMovingRange(Schedule& schedule, const Anchors& anchors) {
  const bool switches = schedule.Last(kBodySwitching) != nullptr;
  // A section between body and bottom makes the body stop at that section's fit instead of the
  // bottom's.
  const bool body_ends_early = switches || schedule.Last(kTransfer) != nullptr;
  for (Layer& layer : schedule.layers) {
    const int kind = layer.kind;
    int64_t start = anchors.whole_rounds;
    int64_t end = anchors.before_bottom;
    if (MovesWithBottom(kind)) {
      start = end = anchors.bottom;
    } else if (kind >= kPropagation && kind <= kPropagationSecondOverlap) {
      start = anchors.bottom;
    } else if (IsOneOf(kind, kTransfer, kTransferCompanion, kBodySwitching, kSwitchingFirstOverlap,
                       kSwitchingSecondOverlap) ||
               (kind == kSwitching && switches)) {
      start = anchors.transfer;
    } else if (body_ends_early && IsOneOf(kind, kBody, kFirstOverlap, kSecondOverlap)) {
      end = anchors.before_transfer;
    }
    FixRange(schedule, layer, start, end);
  }
}

void SetMovingRange_FixedFTrans_FooterPositioning(Schedule& schedule, const Anchors& anchors) {
  for (Layer& layer : schedule.layers) {
    int64_t start = anchors.whole_rounds;
    int64_t end = anchors.before_bottom;
    if (MovesWithBottom(layer.kind)) {
      start = end = anchors.bottom;
    } else if (IsOneOf(layer.kind, kTransfer, kTransferCompanion)) {
      start = end = anchors.transfer;
    } else if (IsOneOf(layer.subkind(), kBody, kFirstOverlap, kSecondOverlap)) {
      // Compared by subkind, unlike in SetMovingRange, which compares the kind itself.
      end = anchors.before_transfer;
    }
    FixRange(schedule, layer, start, end);
  }
}

bool HasFixedTransfer(const Schedule& schedule) {
  const WeaveMode& mode = schedule.mode;
  // With adjusted feeds, having a transfer layer is enough; the two positioning flags are not
  // asked.
  if (mode.Has(ModeFlag::kAdjustedFeeds)) return mode.HasLayer(kTransfer);
  return mode.Has(ModeFlag::kFooterPositioning) && mode.Has(ModeFlag::kFixedTransfer);
}

}  // namespace

Alignment AlignLayers(Schedule& schedule) {
  // Must come before the anchors, which are computed from its result, and before the ranges are
  // fixed.
  const Alignment alignment = Aligner(schedule).Align();
  const Anchors anchors(schedule.length, alignment);
  if (HasFixedTransfer(schedule)) {
    SetMovingRange_FixedFTrans_FooterPositioning(schedule, anchors);
  } else {
    SetMovingRange(schedule, anchors);
  }
  return alignment;
}

}  // namespace kvcg::weave
