/*
 * Lays the layers of a mode out on a page and counts the passes of its sections. A Schedule copies
 * the layer records, and CreateSchedule changes that copy in place: it scans feeds and nozzle
 * ranges, aligns the layers, sets phases and counts in layer order, and for a complete schedule
 * goes on to the page end and the trimming. The steps share their results through the Schedule, so
 * their order matters. A mode or page that cannot be laid out is refused by a throw.
 */
#include "weave/schedule/schedule.h"

#include "weave/schedule/alignment.h"
#include "weave/schedule/extensions.h"
#include "weave/schedule/footer.h"
#include "weave/schedule/trimming.h"

namespace kvcg::weave {
namespace {

constexpr int kErrLayerCopyMemory = 3002;
constexpr size_t kMaxLayers = 1024;

template <class Matches>
const Layer* FindLast(Table<Layer> layers, Matches&& matches) {
  const auto found = std::find_if(layers.rbegin(), layers.rend(), matches);
  return found == layers.rend() ? nullptr : &*found;
}

void ScanLayers(Schedule& schedule) {
  // Congruent divides by the pitch and body() dereferences the last body layer, so both must be
  // there before any later step.
  if (schedule.mode.pitch == 0 || schedule.Last(kBody) == nullptr) throw kErrUnusableMode;
  for (Layer& layer : schedule.layers) {
    layer.cycle_feed = layer.SumOfFeeds();
    for (const NozzleRange& range : layer.ranges) {
      schedule.nozzle_span = std::max(schedule.nozzle_span, range.end);
    }
  }
}

int StartPhase(const Layer& layer, const Alignment& alignment, bool body_switches) {
  const int kind = layer.kind;
  // These comparisons rest on the numeric order of the layer kinds; a kind added inside a range
  // takes on that range's phase.
  if (kind == kBottom || (kind >= kFooterFirstOverlap && kind <= kPropagationSecondOverlap) ||
      layer.subkind() == kBottomHeadOverlap) {
    return alignment.bottom_phase;
  }
  if (IsOneOf(kind, kTransfer, kTransferCompanion) || layer.subkind() == kTransferHeadOverlap ||
      (body_switches && kind >= kSwitching && kind <= kSwitchingSecondOverlap)) {
    return alignment.transfer_phase;
  }
  return 0;
}

// The layers at the page end go on until the lowest colour has left their range.
int64_t PassesInRange(const Layer& layer, int lowest_offset) {
  const bool at_end =
      IsOneOf(layer.kind, kBottom, kSwitching, kFooterFirstOverlap, kFooterSecondOverlap);
  // The lowest offset is 0 or less, so this moves the end down the page: an end at 7000 with an
  // offset of -200 becomes 7200.
  const int64_t last = layer.end - (at_end ? lowest_offset : 0);
  if (last < layer.start) throw kErrPageTooShort;
  return layer.CountPasses(last);
}

void CountLayer(PassCounts& passes, const Layer& layer, int lowest_offset, bool body_switches) {
  const auto count = [&] { return PassesInRange(layer, lowest_offset); };
  switch (layer.kind) {
    case kTop:
      passes.top = count();
      break;
    case kTopTransition:
      passes.top_transition = count();
      break;
    case kBody:
      passes.body = count();
      break;
    case kBodySwitching:
      passes.body_switching = count();
      break;
    case kTransfer:
      passes.transfer = count();
      break;
    case kBottom:
      passes.bottom = count();
      break;
    case kSwitching:
      // Takes off passes counted earlier, so the body layers must come before this one: a count of
      // 30 after 24 body passes leaves 6.
      passes.switching = count() - (body_switches ? passes.body_switching : passes.body);
      break;
    case kFooterFirstOverlap:
    case kFooterSecondOverlap:
      count();  // only to refuse a page that is too short
      break;
  }
}

// The number of passes after which the overlap layer meets its own rasters again. That belongs to
// the layer's cycle, not to the page, and is sought beyond the layer's range where a short page
// ends it first: the pass that shares the rasters must read its masks as the first one does.
int64_t OverlapPeriod(const Schedule& schedule, const Layer& overlap) {
  if (overlap.feeds.empty()) return 1;
  Pass pass = overlap.PassAt(0);
  for (int64_t index = 1; index <= kMaxPassesInReach; ++index) {
    pass = overlap.PassAt(index, pass.position + overlap.FeedAt(pass.phase));
    // With a pitch of 4 and an even feed of 3, the positions run 3, 6, 9 and 12 past the start, so
    // pass 4 is the first to meet its rasters; the walk goes on if its first identifier differs.
    if (pass.position != overlap.start && schedule.Congruent(pass.position, overlap.start) &&
        pass.identifiers.first == overlap.IdentifierAt(overlap.phase)) {
      return pass.index;
    }
  }
  return 1;
}

void AnchorToBodyEnd(Layer& layer, const Layer& body, int64_t body_passes) {
  // The count needs the layer's old start and end, so the end is replaced last. With 50 body
  // passes and 3 in the layer, it runs from the position of body pass 47 to that of pass 49.
  layer.start = body.Position(body_passes - layer.CountPasses(layer.end));
  layer.end = body.Position(body_passes - 1);
}

void ContinueBodyIdentifiers(Layer& layer, const Layer& body, int64_t body_passes) {
  // The layer takes up the cycle where the body leaves off: from phase 1, 10 passes over 4
  // identifiers lead to phase 3.
  layer.identifier_phase =
      CyclePosition(body.identifier_phase + body_passes, body.identifiers.size());
  layer.second_identifier_phase =
      CyclePosition(body.second_identifier_phase + body_passes, body.second_identifiers.size());
}

// In layer order: a layer that leans on the body's pass count must come after the body.
void SetLayerParam(Schedule& schedule, int lowest_offset, const Alignment& alignment) {
  const bool body_switches = schedule.Last(kBodySwitching) != nullptr;
  const Layer& body = schedule.body();
  for (Layer& layer : schedule.layers) {
    // OverlapPeriod starts from this phase, so it has to be set first.
    layer.phase = CyclePosition(StartPhase(layer, alignment, body_switches), layer.feeds.size());
    CountLayer(schedule.passes, layer, lowest_offset, body_switches);
    if (layer.kind == kFirstOverlap) schedule.overlap_period = OverlapPeriod(schedule, layer);
    if (layer.kind == kSecondPriority) AnchorToBodyEnd(layer, body, schedule.passes.body);
    if (IsOneOf(layer.kind, kBodySwitching, kSwitchingFirstOverlap, kSwitchingSecondOverlap) ||
        (layer.kind == kSwitching && body_switches)) {
      ContinueBodyIdentifiers(layer, body, schedule.passes.body);
    }
  }
  if (schedule.passes.total() > INT32_MAX) throw kErrUnusableMode;
}

}  // namespace

Schedule::Schedule(Heap& heap, const WeaveMode& stored_mode) : tables(heap), mode(stored_mode) {
  if (mode.layers.size() > kMaxLayers) throw kErrUnusableMode;
  layers = tables.New<Layer>(mode.layers.size(), kErrLayerCopyMemory);
  // Copies the record part alone, so later changes to starts and ends leave the stored mode as it
  // was.
  for (size_t i = 0; i < layers.size(); ++i) static_cast<LayerRecord&>(layers[i]) = mode.layers[i];
}

const Layer* Schedule::First(int kind) const {
  const auto found = std::ranges::find(layers, kind, &Layer::kind);
  return found == layers.end() ? nullptr : &*found;
}

const Layer* Schedule::Last(int kind) const {
  return FindLast(layers, [&](const Layer& layer) { return layer.kind == kind; });
}

// Can return the fallback itself, which must therefore outlive the result.
const Layer& Schedule::LastOr(int kind, const Layer& fallback) const {
  const Layer* layer = Last(kind);
  return layer != nullptr ? *layer : fallback;
}

const Layer* Schedule::LastOfSubkind(int subkind) const {
  return FindLast(layers, [&](const Layer& layer) { return layer.subkind() == subkind; });
}

void CreateSchedule(Schedule& schedule, int64_t length, const PageColors& colors,
                    const ScheduleData& data, ScheduleDepth depth) {
  schedule.length = length;
  ScanLayers(schedule);
  SetLayerParam(schedule, colors.lowest_offset(), AlignLayers(schedule));
  if (schedule.mode.Has(ModeFlag::kPropagation)) {
    ResolveExtensions(schedule, colors.lowest_offset());
  }
  // The pass counts and the nozzle span are ready by now, and the memory estimate needs no more
  // than these and the layers.
  if (depth == ScheduleDepth::kCountsOnly) return;
  BuildPageEnd(schedule, data, colors.lowest_offset());
  TrimPasses(schedule, colors);
}

}  // namespace kvcg::weave
