/*
 * Builds the record of a page's paper feeds from the pass counts and layers of the schedule.
 * MLE_GetMIR adds the sections in page order through MirWriter, leaving out end and top sections
 * without passes, and then notes which section positions and by which feed. The writer expects a
 * layer of the kind it is given to exist, so the counts are tested before it is called.
 */
#include "weave/schedule/feed_report.h"

#include "platform/arithmetic.h"
#include "weave/schedule/schedule_object.h"

namespace kvcg::weave {
namespace {

constexpr int kErrMirMemory = 3006;
constexpr int kErrMirPass = 3033;

class MirWriter {
 public:
  MirWriter(MirRecord& record, const Schedule& schedule, int passes_per_cycle)
      : m_record(record), m_schedule(schedule), m_cycle(std::max(passes_per_cycle, 0)) {}

  // One cycle of the layer's feeds, from `first_feed` relative to its phase.
  void AddCycle(MirSection::Kind kind, int layer_kind, int64_t passes, int first_feed = -1) {
    const Layer& layer = *m_schedule.Last(layer_kind);
    Vector<int32_t>& feeds = Add(kind, passes, m_cycle);
    // By default the cycle begins one feed before the layer's phase, with the feed that leads to
    // its first pass.
    for (int i = 0; i < m_cycle; ++i) feeds[i] = layer.FeedAt(layer.phase + first_feed + i);
  }

  // A section with null passes lists every pass, those with a feed of 0.
  void SetMIRProcess(MirSection::Kind kind, int layer_kind, int64_t passes, int null_count) {
    const Layer& layer = *m_schedule.Last(layer_kind);
    // Tested before the allocation, since with null passes the list grows with the number of
    // passes.
    if (passes > kMaxPassesInReach) throw kErrUnusableMode;
    passes += null_count;
    Vector<int32_t>& feeds = Add(kind, passes, null_count > 0 ? passes : m_cycle);
    int phase = layer.phase - 1;
    for (int i = 0; i < std::ssize(feeds); ++i) {
      // A null pass keeps its 0 and does not advance the phase. With feeds 5 and 7 and a null pass
      // at index 1, the list is 5, 0, 7.
      if (!m_schedule.mode.null_passes.Lists(layer_kind, i)) feeds[i] = layer.FeedAt(phase++);
    }
  }

 private:
  Vector<int32_t>& Add(MirSection::Kind kind, int64_t passes, size_t entries) {
    m_record.sections.push_back({kind, passes, Vector<int32_t>(entries, m_schedule.tables.heap())});
    // The reference holds only until the next section is added, which may move the earlier ones.
    return m_record.sections.back().feeds;
  }

  MirRecord& m_record;
  const Schedule& m_schedule;
  int m_cycle;
};

}  // namespace

MirRecord ScheduleObject::MLE_GetMIR() {
  const Schedule& built = schedule();
  const PassCounts& counts = built.passes;
  const NullPassTable& nulls = built.mode.null_passes;
  MirRecord record{Vector<MirSection>(m_heap)};
  MirWriter writer(record, built, m_data.passes_per_cycle);
  int64_t boundary = 0;
  AllocatingAs(kErrMirMemory, [&] {
    if (counts.top > 0) writer.AddCycle(MirSection::kTop, kTop, counts.top);
    if (counts.top_transition > 0) {
      writer.AddCycle(MirSection::kTopTransition, kTopTransition, counts.top_transition);
    }
    if (built.mode.Has(ModeFlag::kHeaderPositioning)) {
      // The feed to the body's first pass is not of the cycle, and goes with the section before.
      if (!record.sections.empty()) {
        const int64_t feed = FeedAhead(counts.body_start(), kErrMirPass);
        // The section before thus lists one feed more than a cycle. Without such a section, this
        // feed is not reported here.
        record.sections.back().feeds.push_back(Saturate<int32_t>(feed));
      }
      writer.AddCycle(MirSection::kBody, kBody, counts.body - 1, 1);
    } else {
      writer.AddCycle(MirSection::kBody, kBody, counts.body);
    }
    if (counts.transfer > 0) {
      writer.SetMIRProcess(MirSection::kTransfer, kTransfer, counts.transfer, nulls.transfer_count);
    }
    if (counts.bottom > 0) {
      writer.SetMIRProcess(MirSection::kBottom, kBottom, counts.bottom, nulls.bottom_count);
    }
  });
  // Footer positioning wins if both apply. The boundary is the first pass of the positioning
  // section, and the feed ahead of it becomes the head step.
  if (counts.bottom > 0 && built.mode.Has(ModeFlag::kFooterPositioning)) {
    record.positioning = MirRecord::kFooterPositioning;
    boundary = counts.body_end() + counts.transfer;
  } else if (counts.transfer > 0 && built.mode.Has(ModeFlag::kTransferPositioning)) {
    record.positioning = MirRecord::kTransferPositioning;
    boundary = counts.body_end();
  }
  if (record.positioning != MirRecord::kNone) {
    record.head_step = Saturate<int32_t>(FeedAhead(boundary, kErrMirPass));
  }
  return record;
}

}  // namespace kvcg::weave
