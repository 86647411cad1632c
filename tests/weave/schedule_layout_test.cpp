// Pages laid out by hand: where each layer lands, and what the schedule answers about them. Every
// expected value is worked out in the comments from the layout rules, not read off a run.
#include <gmock/gmock.h>

#include "tests/support/data.h"
#include "tests/weave/modes.h"
#include "tests/weave/rig.h"

namespace kvcg::test {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;
using tools::WeaveLayer;
using tools::WeaveModel;
using namespace weave;

WeaveLayer Layer(int kind, int start, int end, tools::Numbers feeds,
                 std::vector<std::array<int, 2>> ranges) {
  return {.kind = kind, .start = start, .end = end, .feeds = feeds, .ranges = ranges};
}

// Seven nozzles at pitch 4 and no origin, so that a layer's non-negative start is its raster.
WeaveModel SevenNozzles(std::vector<WeaveLayer> layers) {
  WeaveModel model;
  model.modes = {{.origin = 0, .layers = std::move(layers)}};
  for (tools::WeaveSource& source : model.units[0].sources) source.head_top_base = 0;
  return model;
}

// Four top passes at 0 .. 3, two top-transition passes at 4 and 7, a body from 10 whose feeds
// alternate 8 and 6, and bottom passes of feed 1. The handing-over layer feeds 1, so that each
// bottom pass finds its rasters at once. The colours' rows lie 0, 5, 3 and 8 rasters down, so
// their first nozzles stand 0, -5, -3 and -8 rasters from the highest: ink 3 reaches least far.
//
// On 90 rasters: span = 90 - (10 + 22) = 58, r = 58 mod 7 = 2, row 0 with its shift 3. The bottom
// starts at 90 - 2 + 3 - 22 = 69 and ends at 72; the body ends at 90 - 2 - 23 = 65, so its eight
// passes stand at 10, 18, 24, 32, 38, 46, 52 and 60. Passes 0 .. 3 are the top, 4 and 5 the
// transition, 6 .. 13 the body and 14 on the bottom.
WeaveModel TransitionZoneModel() {
  WeaveModel model =
      SevenNozzles({Layer(0, 0, 3, {1}, {{0, 7}}), Layer(9, 4, 7, {3}, {{0, 7}}),
                    Layer(1, 10, -23, {8, 6}, {{0, 7}, {0, 7}}), Layer(2, -22, -19, {1}, {{0, 7}}),
                    Layer(5, 10, 0, {1}, {{0, 7}})});
  model.modes[0].bottom_alignment = {{.length = 7, .shift = 3}};
  model.units[0].color_offsets = {0, 5, 3, 8};
  model.units[0].sources[0].first_switching_raster = 13;
  model.units[0].sources[0].switching_method = 1;
  model.units[0].sources[0].second_switching_adjustment = 5;
  return model;
}

TEST(ScheduleLayout, AnswersTheLowerZoneByTheInkThatReachesLeast) {
  struct Case {
    uint32_t mode_flags;
    int32_t lower_start;
    int32_t gap;
  };
  const Case cases[] = {
      // The pass before the bottom, the body's at 60, under ink 3: 60 - 8.
      {0, 52, 0},
      // The first bottom pass at 69 under ink 3 is raster 61, which is odd; one raster above it.
      // The gap is taken across passes top + body = 12 and 11, which stand at 52 and 46, against
      // the body's feed at its phase 8 mod 2: 8 - (52 - 46).
      {0x1, 60, 2},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.mode_flags);
    WeaveModel model = TransitionZoneModel();
    model.modes[0].flags = test.mode_flags;
    LoadedModel loaded(model);
    ScheduleObject& schedule = *loaded.schedule;
    loaded.StartPage(90);
    EXPECT_EQ(schedule.MLE_BRSCorrectLowerPosition(), test.lower_start);
    int32_t gap = -100;
    schedule.MLE_BRSPositioningGap(gap);
    EXPECT_EQ(gap, test.gap);
    // The first bottom pass prints from nozzle 0 on: 69 - 8 + 4 x 0 + 5.
    EXPECT_THAT(schedule.MLE_GetHTMaskSwitchingPosition(), FieldsAre(13, 66));
  }
}

std::vector<int> FeedsOf(const weave::Layer& layer) {
  return {layer.feeds.begin(), layer.feeds.end()};
}

// A mode laid out on a page without its end tables, the layer copies open to view.
struct LaidOutRanges : LoadedModel {
  LaidOutRanges(const WeaveModel& model, int length)
      : LoadedModel(model), page(platform, loader->RSC_GetMLEResourceData().FirstMode()) {
    CreateSchedule(page, length, {}, loader->RSC_GetMLEResourceData(), ScheduleDepth::kCountsOnly);
  }

  // Start, end and phase of each layer.
  std::vector<std::array<int64_t, 3>> Ranges() const {
    std::vector<std::array<int64_t, 3>> ranges;
    for (const weave::Layer& layer : page.layers)
      ranges.push_back({layer.start, layer.end, layer.phase});
    return ranges;
  }

  Schedule page;
};

// The body hands over to a body-switching section, and the bottom is aligned to where that one
// ends. Two feeds of 7 (three for the body) let the phases show.
WeaveModel BodySwitchingModel() {
  WeaveModel model = SevenNozzles(
      {Layer(0, 0, 3, {1}, {{0, 7}}), Layer(1, 10, -31, {7, 7, 7}, {{0, 7}, {0, 7}, {0, 7}}),
       Layer(9, 4, 7, {3}, {{0, 7}}), Layer(6, -30, -23, {7, 7}, {{0, 7}, {0, 7}}),
       Layer(2, -12, -9, {1, 1, 1}, {{0, 7}, {0, 7}, {0, 7}}),
       Layer(5, -30, 0, {7, 7}, {{0, 7}, {0, 7}})});
  model.modes[0].switching_alignment = {{.length = 3, .shift = 2},
                                        {.length = 4, .shift = 3, .phase = 1}};
  model.modes[0].bottom_alignment = {{.length = 2, .shift = 1},
                                     {.length = 2, .shift = 2, .phase = 2},
                                     {.length = 3, .shift = 3, .phase = 1}};
  return model;
}

TEST(ScheduleLayout, AlignsTheBottomToTheBodySwitchingSection) {
  using Row = tools::WeaveAlignmentRow;
  struct Case {
    std::vector<Row> switching_rows;
    int length;
    std::array<int64_t, 3> body, body_switching, bottom, switching;
  };
  const Case cases[] = {
      // span6 = 101 - (10 - 7 - 0 + 30) = 68, r6 = 68 mod 7 = 5. The switching table passes row 0
      // (3, with its shift 2) and stops in row 1 with 2 left: shift 3, phase 1.
      // v = (-12 + 30 + 2) mod 7 = 6; from row 1 on, its 4 rasters fit into 6: w = 4. The bottom
      // table starts at the row after (4 + 2) mod 7 = 6 rasters, which wraps to row 0; 6 - 4 = 2
      // rasters pass row 0 and stop in row 1: shift 2, phase 2.
      // So a = 6 - 4 = 2, b = 2, c = 2, d = 5, e = 3, f = 3: the body ends at 101 - 5 + 3 - 31,
      // the switching layers start at 101 - 5 + 3 + 3 - 30, and the body-switching layer ends at
      // 101 - 2 + 2 - 23. The bottom starts at 101 - 2 + 2 + 2 - 12.
      {{{.length = 3, .shift = 2}, {.length = 4, .shift = 3, .phase = 1}},
       101,
       {10, 68, 0},
       {72, 78, 1},
       {91, 94, 2},
       {72, 100, 1}},
      // With rows of 3 and 5 the body's last feed counts: span6 = 93 - 33 = 60, r6 = 60 mod 8 = 4
      // stops in row 1 with 1 left. v = (-12 + 30 + 1) mod 7 = 5, all of which row 1 covers:
      // w = 5, and (5 + 2) mod 7 = 0 starts the bottom table at row 0, where 0 stops: a = 0,
      // b = 0, c = 1, d = 4, e = 3, f = 3.
      {{{.length = 3, .shift = 2}, {.length = 5, .shift = 3, .phase = 1}},
       93,
       {10, 93 - 4 + 3 - 31, 0},
       {93 - 4 + 3 + 3 - 30, 93 - 23, 1},
       {93 + 1 - 12, 93 + 1 - 9, 0},
       {65, 92, 1}},
      // On 92 rasters r6 = 59 mod 8 = 3 passes row 0 exactly: 0 left in row 1, so v = 18 mod 7 = 4
      // and w = 0. The bottom table starts past (0 + 2) mod 7 = 2 rasters, at row 1, which 4
      // passes into row 2: a = 4, b = 2, c = 3, d = 3, e = 3, f = 3.
      {{{.length = 3, .shift = 2}, {.length = 5, .shift = 3, .phase = 1}},
       92,
       {10, 92 - 3 + 3 - 31, 0},
       {92 - 3 + 3 + 3 - 30, 92 - 4 + 2 - 23, 1},
       {92 - 4 + 2 + 3 - 12, 92 - 4 + 2 + 3 - 9, 1},
       {65, 91, 1}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.length);
    WeaveModel model = BodySwitchingModel();
    model.modes[0].switching_alignment = test.switching_rows;
    const LaidOutRanges laid_out(model, test.length);
    EXPECT_THAT(laid_out.Ranges(),
                ElementsAre(ElementsAre(0, 3, 0), test.body, ElementsAre(4, 7, 0),
                            test.body_switching, test.bottom, test.switching));
  }
}

// The body's nine passes stand at 10, 17 .. 66; the lower zone starts with the last whole cycle of
// the mode's second layer, here the body's of three: (9 - 1) mod 3 = 2 passes before its last,
// which is pass 4 + 9 - 1 - 2 = 10 of the page, the body's fifth at 38.
TEST(ScheduleLayout, StartsTheLowerZoneOfABodySwitchingModeWithTheBodysLastCycle) {
  LoadedModel loaded(BodySwitchingModel());
  loaded.StartPage(101);
  EXPECT_EQ(loaded.schedule->MLE_BRSCorrectLowerPosition(), 38);
}

// A mode that switches leaves no positioning gap, even with a single body-switching pass. On 99
// rasters: span = 99 - (0 - 7 - 24 + 24) = 106, whose rest 1 fits no row of 7 and takes its shift
// of -4. The body ends at 99 - 1 - 25 = 73, so its passes stand at -24 .. 67; the body-switching
// layer covers 99 - 1 - 4 - 24 = 70 .. 99 - 23 = 76: one pass, at 70. Taken across it, a gap would
// be the body's feed less the 3 to that pass: 4.
TEST(ScheduleLayout, AnswersNoGapAfterASingleBodySwitchingPass) {
  WeaveModel model = SwitchingModel(24);
  model.modes[0].flags |= 0x1;
  LoadedModel loaded(model);
  loaded.StartPage(99);
  ASSERT_EQ(loaded.schedule->MLE_GetHeadPosAfterPass(14)->raster, 70);
  int32_t gap = -1;
  loaded.schedule->MLE_BRSPositioningGap(gap);
  EXPECT_EQ(gap, 0);
}

// A body, transfer passes whose feeds 2, 5 and 3 differ, and a bottom. The transfer table stops
// in its second row (length 4, adding what is left to its shift 2, phase 1); the bottom table's
// rows are 2, 2 and 3 long, with shifts 1, 2, 3 and phases 1, 2, 0.
WeaveModel TransferAlignmentModel(uint32_t flags, int transfer_end) {
  WeaveModel model = SevenNozzles(
      {Layer(1, 10, -35, {7}, {{0, 7}}),
       Layer(10, -34, transfer_end, {2, 5, 3}, {{0, 7}, {0, 7}, {0, 7}}),
       Layer(2, -19, -16, {1, 1, 1}, {{0, 7}, {0, 7}, {0, 7}}), Layer(5, 10, 0, {7}, {{0, 7}})});
  model.modes[0].flags = flags;
  model.modes[0].transfer_alignment = {{.length = 3, .shift = 1},
                                       {.length = 4, .adds_remainder = 1, .shift = 2, .phase = 1}};
  model.modes[0].bottom_alignment = {{.length = 2, .shift = 1, .phase = 1},
                                     {.length = 2, .shift = 2, .phase = 2},
                                     {.length = 3, .shift = 3, .phase = 0}};
  return model;
}

// On 98 rasters: span10 = 98 - (10 - 7 - 0 + 34) = 61, r10 = 61 mod 7 = 5: the transfer table
// passes row 0 (3) and stops in row 1 with 2 left, so sB = 2 + 2 = 4 and p = 1. The body ends at
// 98 - 5 + 3 - 35 = 61 and the transfer passes start at 98 - 5 + 3 + 4 - 34 = 66 in every case.
TEST(ScheduleLayout, AlignsTheBottomToTheTransferSection) {
  struct Case {
    uint32_t flags;
    std::array<int64_t, 3> transfer, bottom;
    int transfer_end = -25;
  };
  const Case cases[] = {
      // v = (2 + 34 - 19) mod 7 = 3. The transfer feeds at phases 2 and 0, 3 and 2 rasters, move
      // the bottom table from row 0 past row 0 and then row 1: v passes row 2 and stops in row 0,
      // so a = 3, b = 3, c = 1. Transfer 98 - 3 + 3 - 25 = 73 at phase p + 1; bottom 99 - 19.
      {0, {66, 73, 2}, {80, 83, 1}},
      // From row 0 with v = r10 = 5: rows 0 and 1 pass, row 2 is reached, so a = 5, b = 4, c = 3.
      // The transfer ends at 98 - 5 + 4 - 25 = 72 and keeps phase p; the bottom starts at
      // 98 - 5 + 4 + 3 - 19.
      {0x20, {66, 72, 1}, {81, 84, 0}},
      // With footer positioning the transfer's end moves with its start: 98 - 5 + 3 + 4 - 25.
      {0x21, {66, 75, 1}, {81, 84, 0}},
      // From -34 + 2, feeds at phases 1 and 2 (5 and 3) step on to -24, beyond the end; the feeds
      // at p + 1 and p + 2 (3 and 2) sum to t = 5, and the next phase, (1 + 3) mod 3 = 1, is the
      // bottom table's row, where v = 0 stops: c = 2, phase 2. The transfer ends where it starts:
      // a = 5 - 3 - 4 = -2, b = 5, so it ends at 98 + 2 + 5 - 34 = 71 and the bottom starts at
      // 98 + 2 + 5 + 2 - 19.
      {0x22, {66, 71, 2}, {88, 91, 2}},
      // Ending at -24, the transfer steps once more, on to -22, which adds nothing to t but moves
      // the bottom table to row (1 + 4) mod 3 = 2: c = 3, phase 0.
      {0x22, {66, 71, 2}, {98 + 2 + 5 + 3 - 19, 98 + 2 + 5 + 3 - 16, 0}, -24},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.flags);
    const LaidOutRanges laid_out(TransferAlignmentModel(test.flags, test.transfer_end), 98);
    EXPECT_THAT(laid_out.Ranges(), ElementsAre(ElementsAre(10, 61, 0), test.transfer, test.bottom,
                                               ElementsAre(10, 97, 0)));
  }
}

// The body feeds 5 and 9, which the end sections store less 6: they are made up by -1 and 3 from
// the phase at which the body stands when the bottom begins.
TEST(ScheduleLayout, MakesUpTheBottomsFeedsFromTheBody) {
  WeaveModel model =
      SevenNozzles({Layer(1, 10, -23, {5, 9}, {{0, 7}, {0, 7}}),
                    Layer(2, -22, -15, {2, 2}, {{0, 7}, {0, 7}}), Layer(5, 10, 0, {7}, {{0, 7}})});
  model.modes[0].flags = 0x40;
  model.modes[0].feed_reduction = 6;
  model.modes[0].bottom_alignment = {{.length = 3}, {.length = 4, .phase = 1}};
  // On 99 rasters: r = (99 - 32) mod 7 = 4 passes row 0 (3) and stops in row 1: phase 1, acc 3.
  // The body's first feed, 5, exceeds 3, so the body stands at phase 1 then. The bottom's phase 1
  // gets 9 - 6 and its phase 0 gets 5 - 6; it starts at 99 - 4 + 3 - 22.
  const LaidOutRanges laid_out(model, 99);
  const weave::Layer& bottom = laid_out.page.layers[1];
  EXPECT_THAT(FeedsOf(bottom), ElementsAre(1, 5));
  EXPECT_EQ(bottom.cycle_feed, 6);
  EXPECT_THAT(laid_out.Ranges()[1], ElementsAre(76, 83, 1));

  // Body-switching passes do not change that, and without transfer passes nothing is fitted to
  // them: the body ends at 99 - 31 and the switching starts at 99 - 30, its phase at 0. The
  // switching ends as the body would, at 99 - 4 + 3 - 23.
  model.modes[0].layers[0].end = -31;
  model.modes[0].layers.push_back(Layer(6, -30, -23, {5, 9}, {{0, 7}, {0, 7}}));
  const LaidOutRanges switching(model, 99);
  EXPECT_THAT(switching.Ranges(), ElementsAre(ElementsAre(10, 68, 0), ElementsAre(76, 83, 1),
                                              ElementsAre(10, 98, 0), ElementsAre(69, 75, 0)));
}

// The same with transfer passes, whose stored feeds of 2 are made up from the body too. The bottom
// follows three transfer passes on.
TEST(ScheduleLayout, MakesUpTheTransferAndBottomFeedsFromTheBody) {
  WeaveModel model = SevenNozzles({Layer(1, 0, -31, {5, 9}, {{0, 7}, {0, 7}}),
                                   Layer(10, -30, -20, {2, 2}, {{0, 7}, {0, 7}}),
                                   Layer(2, -16, -13, {2, 2}, {{0, 7}, {0, 7}})});
  model.modes[0].flags = 0x40 | 0x21;  // the transfer shift is stored with fixed transfer passes
  model.modes[0].feed_reduction = 6;
  model.modes[0].transfer_shift = 3;
  model.modes[0].transfer_alignment = {{.length = 5, .shift = 1},
                                       {.length = 2, .adds_remainder = 1, .shift = 2, .phase = 1}};
  model.modes[0].bottom_alignment = {{.length = 2}, {.length = 5, .shift = 1, .phase = 1}};
  // On 99 rasters: span10 = 99 - (0 + 30) = 69, r10 = 6 passes row 0 (5) and stops in row 1 with
  // 1 left: sB = 2 + 1 = 3, p = 1. The body's feeds from phase 0 first exceed 5 with the one at
  // phase 1, so q = 0: the transfer's phase 1 gets 5 - 6 and its phase 0 gets 9 - 6, which makes
  // its feeds 5 and 1. Two of them from phase 1 on, u = 1 + 5, are its extent.
  // r = 6 + 30 - 16 - (6 + 3) = 11 passes rows 0, 1, 0 and stops in row 1: acc 9, shift 1,
  // phase 1. The body then stands at phase (3 + 0) mod 2 = 1: the bottom's phase 1 gets 9 - 6 and
  // its phase 0 5 - 6.
  // The body ends at 99 - 6 + 5 - 31, the transfer runs from 99 - 6 + 5 + 3 - 30 for 6 rasters,
  // and the bottom starts at 99 - 11 + 9 + 1 - 16.
  const LaidOutRanges laid_out(model, 99);
  EXPECT_THAT(laid_out.Ranges(),
              ElementsAre(ElementsAre(0, 67, 0), ElementsAre(71, 77, 1), ElementsAre(82, 85, 1)));
  EXPECT_THAT(FeedsOf(laid_out.page.layers[1]), ElementsAre(5, 1));
  EXPECT_EQ(laid_out.page.layers[1].cycle_feed, 6);
  EXPECT_THAT(FeedsOf(laid_out.page.layers[2]), ElementsAre(1, 5));
}

// States and positions of the current pass's nozzles, as far as ink 0 prints.
std::vector<std::array<int, 2>> MarksOfPass(ScheduleObject& schedule, int pass) {
  schedule.MLE_GetHeadPosAfterPass(pass);
  const NozzleInfo info = schedule.MLE_GetNozzleInfo(0, 0);
  std::vector<std::array<int, 2>> marks;
  for (int nozzle = info.range.first; nozzle < info.range.end; ++nozzle) {
    marks.push_back({info.StateOf(nozzle), info.MarkOf(nozzle).position});
  }
  return marks;
}

// Footer positioning, with an overlap layer that stands on the bottom's passes and prints two of
// their nozzles, 3 and 4.
//
// On 100 rasters: r = (100 - 22) mod 7 = 1, so the body ends at 76 after eleven passes at 0 .. 70,
// and the bottom and the overlap run from 77 to 80. The four handing-over passes at 77, 84, 91
// and 98 give the bottom passes at 77 .. 80 the nozzles from 0, 5, 3 and 1 on.
WeaveModel PositionedOverlapModel() {
  WeaveModel model =
      SevenNozzles({Layer(1, 0, -23, {7}, {{0, 7}}), Layer(2, -22, -19, {1}, {{0, 7}}),
                    Layer(4, -22, -19, {1}, {{3, 5}}), Layer(5, 0, 0, {7}, {{0, 7}})});
  model.modes[0].layers[2].masks = {3};
  model.units[0].functions = 0x20;
  return model;
}

// The first bottom pass is met by the overlap's first pass: its nozzles 3 and 4 reach deepest, to
// 5. From nozzle 0 the first two, the overlap's width, take the first mask at 0 and 1, and the rest
// the second at 1, 0, 1; nozzle 6 stands below the page. With a limit of 3 each of the four rounds
// of rasters has seen one pass, 1 < 3 - 1, so every bottom pass is cut short: below nozzle 5 it
// prints nothing.
TEST(ScheduleLayout, CutsPositionedBottomPassesShortBelowTheOverlap) {
  for (const int limit : {2, 3}) {
    SCOPED_TRACE(limit);
    WeaveModel model = PositionedOverlapModel();
    model.units[0].footer_identifier_limit = limit;
    LoadedModel loaded(model);
    loaded.StartPage(100);
    std::vector<std::array<int, 2>> expected{{2, 0}, {2, 1}, {3, 1}, {3, 0}, {3, 1}};
    if (limit == 2) expected.push_back({1, 0});
    EXPECT_EQ(MarksOfPass(*loaded.schedule, 11), expected);
    // Both numbers are the overlap's pass, 0; a bottom pass then moves the first on by the period.
    EXPECT_THAT(loaded.schedule->MLE_GetPOLPassNo(), FieldsAre(0 + 1, 0));
  }
  // Without the overlap no pass reaches any depth, so a pass that is cut short is cut from its
  // first nozzle on, and prints nothing.
  WeaveModel model = PositionedOverlapModel();
  model.modes[0].layers.erase(model.modes[0].layers.begin() + 2);
  model.units[0].footer_identifier_limit = 3;
  LoadedModel loaded(model);
  loaded.StartPage(100);
  EXPECT_THAT(MarksOfPass(*loaded.schedule, 11), testing::IsEmpty());
}

// The record measures the first layer's nozzles, 7, against its feeds over a share of the cycle:
// with two passes 7 x 4 - 14 = 14 rasters, 3 nozzles, are left; with five 7 x 4 - 35 = -7 rasters,
// which is -1 nozzle.
TEST(ScheduleLayout, MeasuresTheOverlapOfFooterPositioning) {
  struct Case {
    int passes_per_cycle;
    FooterPositioning::Kind kind;
    int width, offset;
  };
  const Case cases[] = {{2, FooterPositioning::kWideOverlap, 3, 7 - 3},
                        {5, FooterPositioning::kNarrowOverlap, 7 - 1, 1}};
  for (const Case& test : cases) {
    WeaveModel model = PositionedOverlapModel();
    model.units[0].passes_per_cycle = test.passes_per_cycle;
    LoadedModel loaded(model);
    Schedule page(loaded.platform, loaded.loader->RSC_GetMLEResourceData().FirstMode());
    CreateSchedule(page, 100, {}, loaded.loader->RSC_GetMLEResourceData(),
                   ScheduleDepth::kComplete);
    ASSERT_TRUE(page.footer_positioning);
    EXPECT_THAT(*page.footer_positioning,
                FieldsAre(2, test.kind, test.width, test.offset, testing::_));
  }
}

// A header overlap marks nozzles whatever the pass has placed: in the one top pass at raster 0
// the top places nozzles 3 and 4, and the overlap 1 to 5 from position 0 on. The window of the
// pass grows to take them in. The body stands too far down to share a nozzle with it.
TEST(ScheduleLayout, WidensAPasssWindowOverMarkedNozzles) {
  WeaveModel model = SevenNozzles({Layer(0, 0, 0, {1}, {{3, 5}}), Layer(20, 0, 0, {1}, {{1, 6}}),
                                   Layer(1, 40, 0, {7}, {{0, 7}})});
  model.modes[0].layers[1].masks = {1};
  LoadedModel loaded(model);
  loaded.StartPage(100);
  EXPECT_THAT(MarksOfPass(*loaded.schedule, 0),
              ElementsAre(ElementsAre(2, 0), ElementsAre(2, 1), ElementsAre(2, 2),
                          ElementsAre(2, 3), ElementsAre(2, 4)));
}

// Without footer positioning the second bottom pass, at 78, prints nozzles 5 and 6 of its own. A
// footer overlap layer standing on it marks 3 to 5 from position 0, and the window takes them in;
// nozzle 6 stands below the page.
TEST(ScheduleLayout, WidensABottomPasssWindowOverItsFooterOverlap) {
  WeaveModel model = PositionedOverlapModel();
  model.units[0].functions = 0;
  model.modes[0].layers.push_back(Layer(22, -22, -19, {1}, {{3, 6}}));
  model.modes[0].layers.back().masks = {1};
  LoadedModel loaded(model);
  loaded.StartPage(100);
  EXPECT_THAT(MarksOfPass(*loaded.schedule, 12),
              ElementsAre(ElementsAre(2, 0), ElementsAre(2, 1), ElementsAre(2, 2)));
}

// The body's passes print nozzles 2 to 8 of nine; the eleventh stands at raster -24 + 70 = 46,
// wholly on the page. A colour-position correction moves the printing range by as many nozzles as
// it asks, 90 x numerator / denominator, but never past either end of the head.
TEST(ScheduleLayout, ShiftsAColoursNozzlesOnlyWithinTheHead) {
  struct Case {
    int16_t numerator, denominator;
    NozzleRange range;
    int shift;
  };
  const Case cases[] = {
      {1, 90, {1, 8}, 1},   // 1 nozzle
      {1, 30, {0, 7}, 2},   // 3 asked for, 2 free above
      {-1, 30, {2, 9}, 0},  // -3 asked for, none free below
  };
  for (const Case& test : cases) {
    WeaveModel model;
    model.nozzles = {9};
    model.modes[0].layers[0].ranges = {{2, 9}};
    model.slant_steps = {0, 0, 0, 0};
    model.head_columns = {0, 0, 0, 0};
    model.nozzle_resolution = 90;
    LoadedModel loaded(model);
    ScheduleObject& schedule = *loaded.schedule;
    const int16_t* const numerators[] = {&test.numerator};
    const int16_t* const denominators[] = {&test.denominator};
    schedule.MLE_SetYdsCorrectionArray(1, 1, numerators, denominators);
    loaded.StartPage(100);
    schedule.MLE_GetHeadPosAfterPass(10);
    const NozzleInfo info = schedule.MLE_GetNozzleInfo(0, 0);
    EXPECT_THAT(info.range, FieldsAre(test.range.first, test.range.end)) << test.denominator;
    EXPECT_EQ(info.head_shift, test.shift);
    EXPECT_EQ(info.RasterOf(info.range.first), 46 + 4 * (test.range.first + test.shift));
  }
}

// The propagation model's top has eight passes, from -56 to -7, and its body eighteen, from 0 to
// 119. The body's first pass takes its first identifier, and the top the ones before it.
TEST(ScheduleLayout, DealsTheBodysIdentifiersToPropagationPassesFromTheBodysStart) {
  WeaveModel model = PropagationModel();
  model.modes[0].layers[1].identifiers = {1, 2, 3};
  LoadedModel loaded(model);
  loaded.StartPage(200);
  std::vector<int> identifiers;
  for (int pass = 0; pass < 11; ++pass) {
    loaded.schedule->MLE_GetHeadPosAfterPass(pass);
    identifiers.push_back(loaded.schedule->MLE_GetNozzleInfo(0, 0).identifiers.first);
  }
  // Pass p has the body's identifier (p - 8) mod 3.
  EXPECT_THAT(identifiers, ElementsAre(2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3));
}

// Two alternatives of the first propagation overlap, of which the bottom alignment row's selector
// takes the second. On 200 rasters r = (200 - 70) mod 7 = 4, so the bottom and the propagation
// layers start at 196 - 70 = 126. The selected one acts from below the body's last pass, at 119 +
// 4 x 13 + 1, to below its own first pass, at 126 + 4 x 13 + 1; the other one nowhere.
TEST(ScheduleLayout, SelectsThePropagationLayerOfTheSelectorsRank) {
  WeaveModel model = PropagationModel();
  std::vector<tools::WeaveLayer>& layers = model.modes[0].layers;
  tools::WeaveLayer second = layers[7];
  second.ranges = {{0, 14}};
  layers.insert(layers.begin() + 8, second);
  model.modes[0].bottom_alignment[0].selector = 1;
  LoadedModel loaded(model);
  Schedule page(loaded.platform, loaded.loader->RSC_GetMLEResourceData().FirstMode());
  CreateSchedule(page, 200, {}, loaded.loader->RSC_GetMLEResourceData(),
                 ScheduleDepth::kCountsOnly);
  const auto zone = [&](int layer) {
    const LayerExtension& extension = page.layers[layer].extension;
    return std::pair(extension.resolved_start, extension.resolved_end);
  };
  EXPECT_THAT(zone(7), FieldsAre(0, 0));
  EXPECT_THAT(zone(8), FieldsAre(172, 179));
  EXPECT_THAT(zone(10), FieldsAre(179, 200));  // the first footer overlap
}

// Transfer passes that feed one nozzle at a time, each leaving its last two nozzles, 5 and 6, to be
// finished through mask 2 of the companion layer.
//
// On 100 rasters: span10 = 100 - (0 - 7 + 30) = 77, r10 = 0, so the body ends at 69 after ten
// passes at 0 .. 63, and the transfer runs from 70 to 81: passes at 70, 74 and 78. The handing-over
// passes stand at 70, 77, 84, 91 and 98; the first transfer pass takes over at 70 from nozzle 0,
// the other two at 98 from nozzle 6.
TEST(ScheduleLayout, StartsTransferPassesWhereTheMaskOfTheLastOneBegins) {
  WeaveModel model =
      SevenNozzles({Layer(1, 0, -31, {7}, {{0, 7}}), Layer(10, -30, -19, {4}, {{0, 7}}),
                    Layer(12, -30, -19, {4}, {{5, 7}}), Layer(2, -18, -15, {1}, {{0, 7}}),
                    Layer(5, 0, 0, {7}, {{0, 7}})});
  model.modes[0].layers[2].masks = {2};
  model.modes[0].flags = 0x20;
  model.modes[0].transfer_alignment = {{.length = 7}};
  LoadedModel loaded(model);
  Schedule page(loaded.platform, loaded.loader->RSC_GetMLEResourceData().FirstMode());
  CreateSchedule(page, 100, {}, loaded.loader->RSC_GetMLEResourceData(), ScheduleDepth::kComplete);
  std::vector<std::array<int64_t, 5>> entries;
  for (const TransferEntry& entry : page.transfer_table) {
    entries.push_back(
        {entry.position, entry.first, entry.masked.first, entry.masked.end, entry.mask});
  }
  // Each pass stands one nozzle below the last, whose mask began at 5: it starts at 5 - 1.
  EXPECT_THAT(entries, ElementsAre(ElementsAre(70, 0, 5, 7, 2), ElementsAre(74, 4, 5, 7, 2),
                                   ElementsAre(78, 4, 5, 7, 2)));
}

// A cyclic body with two transfer passes. On 100 rasters: span10 = 100 - (0 - 7 + 19) = 88,
// r10 = 4, so the body ends at 96 - 20 = 76 after eleven passes at 0 .. 70, the transfer passes
// stand at 77 and 80, and the bottom from 83. The body would go on at 77, 84, 91 and 98 before
// leaving the page: four passes, of which the transfer takes two.
WeaveModel CyclicTransferModel() {
  WeaveModel model =
      SevenNozzles({Layer(1, 0, -20, {7}, {{0, 7}}), Layer(10, -19, -14, {3}, {{0, 7}}),
                    Layer(2, -13, -10, {3}, {{0, 7}})});
  model.modes[0].flags = 0x100 | 0x20;
  model.modes[0].transfer_alignment = {{.length = 7}};
  return model;
}

TEST(ScheduleLayout, EndsACyclicBodyWithAsManyPassesAsTheBodyWouldTake) {
  LoadedModel loaded(CyclicTransferModel());
  loaded.StartPage(100);
  ScheduleObject& schedule = *loaded.schedule;
  EXPECT_EQ(schedule.MLE_GetPassNum(1), 11);
  EXPECT_EQ(schedule.MLE_GetPassNum(10), 2);
  EXPECT_EQ(schedule.MLE_GetPassNum(2), 4 - 2);
}

// Passes outside the body are built as the body pass of the same place in a cycle of four, and
// carry their own overlap pass numbers: the first transfer pass, 11, as body pass 11 mod 4 = 3,
// whose numbers are 3 and 1 + 3; the first bottom pass, 13, as body pass 1. The bottom pass stands
// at 83, two nozzles above where body pass 13 would, at 91.
TEST(ScheduleLayout, NumbersTheOverlapsOfCyclicPassesByTheirOwnPlace) {
  LoadedModel loaded(CyclicTransferModel());
  loaded.StartPage(100);
  ScheduleObject& schedule = *loaded.schedule;
  EXPECT_EQ(schedule.MLE_GetHeadPosAfterPass(11).value().head_top, 77);
  EXPECT_THAT(schedule.MLE_GetPOLPassNo(), FieldsAre(3 + 8, 4 + 8));
  EXPECT_EQ(schedule.MLE_GetHeadPosAfterPass(13).value().head_top, 83);
  EXPECT_THAT(schedule.MLE_GetPOLPassNo(), FieldsAre(1 + 12, 2 + 12));
}

// A body gives way to body-switching passes that stand one nozzle higher, with an overlap layer
// on their first nozzle; they would go on to raster 200, but the page ends first.
//
// On 98 rasters: span6 = 98 - (0 - 7 + 14) = 91, r6 = 0, so the body ends at 83 after twelve
// passes at 0 .. 77, and the switching passes start at 98 - 4 - 14 = 80. Of those at 80, 87, 94
// and 101 only the first three reach the page. The body's pass at 70 shares its last nozzle,
// raster 94, with the switching pass there, and so prints it through the overlap's second mask;
// its pass at 77 would share raster 101 with the fourth, which is not printed, and so keeps it.
// Raster 101 is shown by letting nozzles print below the page.
TEST(ScheduleLayout, LeavesRastersToBodySwitchingPassesOnlyWithinTheirSection) {
  WeaveModel model =
      SevenNozzles({Layer(1, 0, -15, {7}, {{0, 7}}), Layer(6, -14, 200, {7}, {{0, 7}}),
                    Layer(7, -14, 200, {7}, {{0, 1}})});
  model.modes[0].layers[1].second_identifiers = model.modes[0].layers[2].second_identifiers = {2};
  model.modes[0].layers[2].masks = {0};
  model.modes[0].switching_alignment = {{.length = 7, .shift = -4}};
  LoadedModel loaded(model);
  ScheduleObject& schedule = *loaded.schedule;
  loaded.StartPage(98);
  EXPECT_EQ(schedule.MLE_GetPassNum(1), 12);
  schedule.MLE_SetNotPrintRaster(-1, 110);
  const auto states = [&](int pass) {
    schedule.MLE_GetHeadPosAfterPass(pass);
    return ToVector(schedule.MLE_GetNozzleInfo(0, 0).states);
  };
  EXPECT_THAT(states(10), ElementsAre(1, 1, 1, 1, 1, 1, 7));
  EXPECT_THAT(states(11), ElementsAre(1, 1, 1, 1, 1, 1, 1));
}

// The automatic bottom's 3 / 100 inch are 11 rasters: on 100 rasters its head must reach 111, from
// 111 - 4 x 6 = 87 at the least. The body's passes stand at -24 + 7 k, the first at or below 87 at
// 88. Its nozzle 0 there is raster 88 for the highest colour and 88 - 8 for the lowest, where the
// range starts; it runs to the page's end less the bottom's 20 rasters, 111 - 20 = 91.
TEST(ScheduleLayout, StartsTheAutomaticBottomUnderTheLowestColour) {
  WeaveModel model;
  model.auto_bottom_length = 3;
  model.length_denominator = 100;
  model.units[0].color_offsets = {0, 5, 3, 8};
  model.units[0].logic_mask = 0x9;
  model.units[0].sources[0].mode_keys[3] = {2, 0};
  model.modes.push_back({.key = {2, 0}, .layers = {{}, {.kind = 2, .start = -30, .end = -10}}});
  LoadedModel loaded(model);
  loaded.StartPage(100);
  EXPECT_THAT(loaded.schedule->MLE_GetAutoBottomRange(), FieldsAre(88 - 8, 91 - 88));
}

}  // namespace
}  // namespace kvcg::test
