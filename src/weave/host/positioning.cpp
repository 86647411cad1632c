/*
 * Keeps the place in the horizontal and vertical correction tables while a page is drawn, and
 * rescales positions by the resource's ratios. Both classes are reset by StartPage and can step
 * back, so that passes or feeds taken back leave the cycles where they were.
 */
#include "weave/host/positioning.h"

#include "platform/arithmetic.h"
#include "weave/schedule/layer.h"

namespace kvcg::weave {

int64_t Rescale(int64_t value, int numerator, int denominator, bool round_up) {
  const int64_t product = value * numerator;
  // Zero needs no scaling, so a missing denominator does no harm here. Otherwise 10 * 3 / 4 gives
  // 7, or 8 rounded up.
  if (product == 0) return 0;
  if (denominator < 1) throw kErrMalformedResource;
  return (product + (round_up ? denominator - 1 : 0)) / denominator;
}

void HorizontalPositioning::CountPass() {
  // Entries of 2 and 1 passes are used in the order 0, 0, 1, 0, 0, 1.
  if (++m_passes < EntryOrZero(entry_passes(), m_entry)) return;
  m_passes = 0;
  m_entry = CyclePosition(m_entry + 1, entry_passes().size());
}

void HorizontalPositioning::TakeBackPass() {
  if (--m_passes >= 0) return;
  m_entry = CyclePosition(m_entry - 1, entry_passes().size());
  // Back on the earlier entry, its last pass is the one taken back, so one fewer remains counted.
  m_passes = std::max(EntryOrZero(entry_passes(), m_entry) - 1, 0);
}

int64_t HorizontalPositioning::ICM_Calc_hpos(const RasterBuffer& buffer, int phase,
                                             size_t first_byte) const {
  const int64_t dots = buffer.RBM_GetLeftOffset() + first_byte * 8 / m_data.bits_per_dot;
  if (!m_data.functions.Has(Function::kHorizontalTable)) return dots + phase;
  const HorizontalTable& table = m_data.horizontal_table;
  // The table has a row of phase offsets per entry, already in printer steps.
  return Rescale(dots, table.numerator, m_data.horizontal_resolution) +
         EntryOrZero(table.offsets, m_entry * m_data.phase_count + phase);
}

void VerticalPositioning::StartPage(int32_t position) {
  m_feeds = 0;
  m_position = position;
}

void VerticalPositioning::Lengthen(RasterEncoder& encoder, int32_t position) {
  // This is no new feed: m_feeds stays, and no correction is added.
  if (IsCorrected()) encoder.KVC_Set_arc_vpos(Saturate<int32_t>(StepsTo(position, false)));
}

int64_t VerticalPositioning::StepsTo(int32_t position, bool round_up) {
  // Moves m_position as well, so a second call for the same position gives 0.
  const int64_t rasters = int64_t{position} - std::exchange(m_position, position);
  return Rescale(rasters, m_data.vertical_correction.numerator, m_data.vertical_resolution,
                 round_up);
}

void VerticalPositioning::TakeBack(int32_t feeds, int32_t position) {
  m_feeds -= feeds;
  m_position = position;
}

void VerticalPositioning::ICM_Calc_ARC_vpos(RasterEncoder& encoder, int32_t position) {
  if (!IsCorrected()) return;
  const Table<int16_t> corrections = m_data.vertical_correction.corrections;
  // Only the page's first feed is rounded up. This must be read before m_feeds is counted on
  // below.
  const int64_t steps = StepsTo(position, /*round_up=*/m_feeds == 0);
  const int correction = EntryOrZero(corrections, CyclePosition(m_feeds++, corrections.size()));
  encoder.KVC_Set_arc_vpos(Saturate<int32_t>(steps + correction));
}

}  // namespace kvcg::weave
