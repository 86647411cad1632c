#include "weave/schedule/trimming.h"

#include "weave/platform.h"

namespace kvcg::weave {
namespace {

// Judges passes by the ink that trails all others, and so leaves the page last.
class Trimmer {
 public:
  Trimmer(Schedule& schedule, const PageColors& colors)
      : m_schedule(schedule),
        m_passes(schedule.passes),
        m_body(schedule.body()),
        m_upper_edge(schedule.LastOr(kFirstOverlap, m_body)),
        m_lowest_offset(colors.lowest_offset()),
        m_offset(colors.ColorOfInk(colors.smallest_reach_ink).offset),
        m_row(colors.InkAt(colors.smallest_reach_ink).area_row) {}

  void Trim() {
    if (m_passes.bottom == 0) {
      TrimWithoutBottom();
    } else if (m_schedule.mode.Has(ModeFlag::kCyclicBody)) {
      TrimCyclic();
    } else if (m_schedule.mode.Has(ModeFlag::kPropagation)) {
      TrimPropagation();
    } else {
      TrimFooter();
    }
  }

 private:
  bool OnPage(const Pass& pass, int nozzle) const {
    return pass.position + m_offset + m_schedule.pitch() * (nozzle + m_row) < m_schedule.length;
  }

  // The last position at which the ink's nozzle 0 is still on the page.
  int64_t LastPosition() const { return m_schedule.length - 1 - m_offset; }

  void TrimFooter() {
    const Layer& bottom = *m_schedule.Last(kBottom);
    m_passes.bottom = 1;
    for (const Pass& pass : bottom.PassesFrom(0, bottom.end - m_offset)) {
      const NozzleRange range = m_schedule.FooterAt(pass.index).range;
      if (range.prints() && OnPage(pass, range.first)) m_passes.bottom = pass.index + 1;
    }
    if (m_schedule.footer_positioning) MarkPassesCutShort(bottom, *m_schedule.footer_positioning);
  }

  // Counts the passes over the same rasters with the same identifier. Only the last ones of such a
  // round print to the end of the head.
  void MarkPassesCutShort(const Layer& bottom, FooterPositioning& positioning) {
    struct Round {
      int identifier;
      int64_t row;
      int passes;
    };
    Vector<Round> rounds(m_schedule.tables.heap());
    AllocatingAs(kErrScheduleMemory, [&] { rounds.reserve(m_passes.bottom); });
    positioning.cut_short = m_schedule.tables.New<bool>(m_passes.bottom, kErrScheduleMemory);
    int16_t raster = 0;
    for (int64_t pass = 0; pass < m_passes.bottom; ++pass) {
      const int identifier = m_schedule.FooterAt(pass).identifiers.first;
      if (identifier < 1) continue;
      const int64_t row = raster % m_schedule.pitch();
      auto round = std::ranges::find_if(rounds, [&](const Round& known) {
        return known.identifier == identifier && known.row == row;
      });
      if (round == rounds.end()) round = rounds.insert(round, {identifier, row, 0});
      if (++round->passes > positioning.identifier_limit) round->passes = 0;
      positioning.cut_short[pass] = round->passes < positioning.identifier_limit - 1;
      raster = static_cast<int16_t>(raster + bottom.FeedAt(bottom.phase + pass));
    }
  }

  // The bottom passes stand in for body passes, so there are as many as the body would need.
  void TrimCyclic() {
    int64_t count = 0;
    for (const Pass& pass : m_body.PassesFrom(m_passes.body, LastPosition())) {
      if (!OnPage(pass, m_upper_edge.RangeAt(pass.phase).first)) break;
      ++count;
    }
    m_passes.bottom = std::max<int64_t>(count - m_passes.transfer, 0);
  }

  void TrimPropagation() {
    const Layer& layer = m_schedule.LastOr(kFooterFirstOverlap, *m_schedule.Last(kBottom));
    m_passes.bottom = 0;
    for (const Pass& pass : layer.PassesFrom(0, LastPosition())) {
      m_passes.bottom += pass.position + m_schedule.pitch() * pass.range.first <= LastPosition();
    }
  }

  void TrimWithoutBottom() {
    if (m_passes.body_switching > 0) {
      const Layer* overlap = m_schedule.Last(kSwitchingFirstOverlap);
      TrimLayer(*m_schedule.Last(kBodySwitching), m_passes.body_switching, [&](const Pass& pass) {
        return OnPage(pass, pass.range.first) ||
               (overlap != nullptr && OnPage(pass, overlap->RangeAt(pass.phase).first));
      });
    } else if (m_passes.body > 0) {
      TrimLayer(m_body, m_passes.body, [&](const Pass& pass) {
        return OnPage(pass, m_upper_edge.RangeAt(pass.phase).first);
      });
    }
  }

  // Steps back from the pass after the layer's last one, so the count may also grow by one.
  template <class Prints>
  void TrimLayer(const Layer& layer, int64_t& count, Prints&& prints) {
    int64_t last = m_lowest_offset != 0 ? layer.CountPasses(layer.end - m_lowest_offset) : count;
    for (PassBudget budget; last > 0 && !prints(layer.PassAt(last)); budget.Spend()) --last;
    count = last + 1;
  }

  Schedule& m_schedule;
  PassCounts& m_passes;
  const Layer& m_body;
  const Layer& m_upper_edge;
  int m_lowest_offset;
  int m_offset;
  int m_row;
};

}  // namespace

void TrimPasses(Schedule& schedule, const PageColors& colors) { Trimmer(schedule, colors).Trim(); }

}  // namespace kvcg::weave
