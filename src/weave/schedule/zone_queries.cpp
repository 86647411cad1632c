// What the schedule object answers about the zones and the end of a page.
#include "platform/arithmetic.h"
#include "weave/schedule/schedule_object.h"

namespace kvcg::weave {
namespace {

constexpr int kErrFooterPass = 3014;
constexpr int kErrAutoBottomBeyondBody = 3017;
constexpr int kErrAutoBottomBeforeBody = 3022;
constexpr int kErrLowerZoneWithTransfer = 3026;
constexpr int kErrLowerZonePass = 3027;
constexpr int kErrNegativeGap = 3028;
constexpr int kErrGapPass = 3029;
constexpr int kErrNoMinimumLength = 3034;
constexpr int kErrNoSwitchingRaster = 3035;
constexpr int kErrSwitchingPass = 3036;
constexpr int kErrSwitchingPassEmpty = 3037;
constexpr int kErrPrebufferingRaster = 3038;

// When this bit is set, MLE_GetAutoBottomRange stays with pass 0 instead of looking for the pass
// that reaches the page end.
constexpr uint32_t kUnitAutoBottomFromFirstNozzle = 0x2;

// The layer whose passes lead up to the bottom. There always is one: the body.
const Layer& LastBodyLayer(const Schedule& schedule) {
  // The search runs backwards, so the layer stored last among these kinds wins. The result is
  // dereferenced unchecked, which relies on the body being in the list.
  return *std::find_if(schedule.layers.rbegin(), schedule.layers.rend(), [](const Layer& layer) {
    return IsOneOf(layer.kind, kBody, kFirstOverlap, kBodySwitching);
  });
}

// The first pass at or below `head_top`, from where the last nozzle reaches the page end.
int64_t FirstPassAtEnd(const Schedule& schedule, const Layer& layer, int64_t head_top) {
  if (head_top < layer.start) throw kErrAutoBottomBeforeBody;
  // The count of passes that start above `head_top` is also the index of the first one that does
  // not. With passes at 0, 30 and 60 and a head top of 60, two lie above, so the answer is pass 2.
  const int64_t pass = layer.CountPasses(head_top - 1);
  // Only the body and the switching layer are held to their pass counts; a first overlap layer is
  // not checked here.
  if ((layer.kind == kBody && pass >= schedule.passes.body) ||
      (layer.kind == kBodySwitching && pass >= schedule.passes.body_switching)) {
    throw kErrAutoBottomBeyondBody;
  }
  return pass;
}

}  // namespace

// Like the three queries after it, this answers false when there is no mode 0.
bool ScheduleObject::MLE_BRS() const {
  const WeaveMode* mode = m_data.ModeOf(0);
  return mode != nullptr && mode->banding_correction;
}

bool ScheduleObject::MLE_BRSUpper() const {
  const WeaveMode* mode = m_data.ModeOf(0);
  return mode != nullptr && mode->HasLayer(kTop);
}

bool ScheduleObject::MLE_BRSLower() const {
  const WeaveMode* mode = m_data.ModeOf(0);
  return mode != nullptr && mode->HasLayer(kBottom);
}

bool ScheduleObject::MLE_BRSPositioning() const {
  const WeaveMode* mode = m_data.ModeOf(0);
  return mode != nullptr && mode->Has(ModeFlag::kFooterPositioning);
}

bool ScheduleObject::MLE_IsBRSCalculationMethod() const {
  return m_data.switching_method == ScheduleData::kSwitchingCalculated;
}

void ScheduleObject::MLE_BRSPositioningGap(int32_t& gap) {
  // Set before the checks, so that each early return leaves a gap of zero.
  gap = 0;
  const PassCounts counts = passes();
  if (counts.body_switching > 0 || m_data.FirstMode().no_lower_correction ||
      !MLE_BRSPositioning() || MLE_BRSAutoLower()) {
    return;
  }
  const Layer& body = *schedule().First(kBody);
  // The feed the body would make after its last pass, less the feed planned at that place. Feeds
  // of 90 and 70 leave a gap of 20; a planned feed longer than the body's own is an error.
  gap = Saturate<int32_t>(body.FeedAt(body.phase + counts.body) -
                          FeedAhead(counts.top + counts.body, kErrGapPass));
  if (gap < 0) throw kErrNegativeGap;
}

int32_t ScheduleObject::MLE_BRSCorrectLowerPosition() {
  const auto raster_of = [&](int64_t pass) {
    // GetNozzleInfo is not told the pass and the result of HeadTopOf is dropped, so the order of
    // these two calls matters.
    HeadTopOf(pass, kErrLowerZonePass);
    return GetNozzleInfo(0, m_colors.smallest_reach_ink).raster;
  };
  const PassCounts counts = passes();
  if (counts.body_switching > 0) {
    // The zone begins with the body's last cycle. Such modes store the body second.
    const size_t cycle = schedule().layers[1].feeds.size();
    const int64_t last = counts.body - 1;
    // With 11 body passes and a cycle of 4, the last pass is 10. A cycle position of 2 takes it
    // back to pass 8, and the top passes are added because pages count passes from the top.
    return Saturate<int32_t>(raster_of(counts.top + last - CyclePosition(last, cycle)));
  }
  if (counts.transfer > 0) throw kErrLowerZoneWithTransfer;
  if (m_data.FirstMode().no_lower_correction || MLE_BRSAutoLower() || counts.bottom == 0) return 0;
  // With positioning, the zone is placed by the pass after the body, one raster above its nozzle;
  // otherwise by the last pass before that end.
  return Saturate<int32_t>(MLE_BRSPositioning() ? raster_of(counts.body_end()) - 1
                                                : raster_of(counts.body_end() - 1));
}

SwitchingRasters ScheduleObject::MLE_GetHTMaskSwitchingPosition() {
  const int32_t first = m_data.first_switching_raster;
  if (first < 0) throw kErrNoSwitchingRaster;
  if (m_data.switching_method == ScheduleData::kNoSecondSwitching) {
    return {first, IRACD_NO_POSITION};
  }
  HeadTopOf(passes().body_end(), kErrSwitchingPass);
  for (int head = 0; head < MLE_GetHeadNum(); ++head) {
    const NozzleInfo info = GetNozzleInfo(head, m_colors.smallest_reach_ink);
    // Heads that print nothing in this pass are passed over, and the first one that prints
    // decides. If none does, the loop falls through to the error.
    if (!info.range.prints()) continue;
    // A raster of 500, a pitch of 4, a first nozzle of 10 and an adjustment of 3 give 543. The
    // product is widened first, so that Saturate sees the true sum.
    return {first, Saturate<int32_t>(info.raster + int64_t{info.pitch} * info.range.first +
                                     m_data.second_switching_adjustment)};
  }
  throw kErrSwitchingPassEmpty;
}

int32_t ScheduleObject::MLE_GetMinLength() const {
  if (m_data.minimum_length == 0) throw kErrNoMinimumLength;
  return m_data.minimum_length;
}

int32_t ScheduleObject::MLE_GetPreBuffringRasterPos() const {
  // The value -1 is let through to the caller as it is; only values below it are errors.
  if (m_data.prebuffering_raster < -1) throw kErrPrebufferingRaster;
  return m_data.prebuffering_raster;
}

int32_t ScheduleObject::AutoBottomLength(int64_t extended_length) const {
  // A fixed length other than zero takes precedence, and the layers are then not looked at.
  if (m_data.auto_bottom_fixed_length != 0) {
    return Saturate<int32_t>(extended_length + m_data.auto_bottom_fixed_length);
  }
  int64_t smallest_end = 0;
  int64_t largest_start = INT16_MIN;
  if (const WeaveMode* mode = m_data.ModeOf(kAutoBottomLogic)) {
    for (const LayerRecord& layer : mode->layers) {
      if (layer.kind != kBottom) continue;
      smallest_end = std::min(smallest_end, layer.end);
      largest_start = std::max(largest_start, layer.start);
    }
  }
  // Layers from -300 to -100 and from -250 to -50 give a smallest end of -100 and a largest start
  // of -250. They share 150 rasters, so an extended length of 1000 becomes 850.
  return Saturate<int32_t>(extended_length - (smallest_end - largest_start));
}

AutoBottomRange ScheduleObject::MLE_GetAutoBottomRange() {
  const Schedule& built = schedule();
  const int64_t unit = m_data.length_denominator;
  if (unit == 0) throw kErrUnusableMode;
  // The division rounds up, so that a started raster counts in full: 10 units at 600 with a
  // denominator of 254 make 23.6 and add 24 rasters.
  const int64_t extended_length =
      m_length +
      (int64_t{m_data.auto_bottom_length} * m_data.vertical_resolution + unit - 1) / unit;
  // Stored before the pass is looked up, so the new length stays in the object even if
  // FirstPassAtEnd throws.
  m_auto_bottom_length = AutoBottomLength(extended_length);

  const Layer& layer = LastBodyLayer(built);
  int64_t pass = 0;
  if ((m_data.unit_flags & kUnitAutoBottomFromFirstNozzle) == 0) {
    // A column of 180 nozzles has 179 gaps, so at a pitch of 4 the last nozzle lies 716 rasters
    // below the first.
    const int64_t head_height = (m_table.column_length() - 1) * built.pitch();
    pass = FirstPassAtEnd(built, layer, extended_length - head_height);
  }
  const int64_t raster = layer.Position(pass) + built.pitch() * layer.RangeOf(pass).first;
  return {Saturate<int32_t>(raster + m_colors.lowest_offset()),
          Saturate<int32_t>(m_auto_bottom_length - raster)};
}

std::optional<int32_t> ScheduleObject::MLE_GetFooterTopPosition() {
  if (passes().bottom == 0) return std::nullopt;
  // Passes count from 0 across the page, so after 3 top and 20 body passes this asks for pass 23.
  return Saturate<int32_t>(HeadTopOf(passes().top + passes().body, kErrFooterPass));
}

}  // namespace kvcg::weave
