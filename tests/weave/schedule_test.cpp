// The pass schedule: that it prints every raster once, and what it answers.
#include <gmock/gmock.h>

#include "tests/support/data.h"
#include "tests/weave/modes.h"
#include "tests/weave/rig.h"
#include "tools/resource/sample_weave.h"

namespace kvcg::test {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;
using tools::WeaveModel;
using namespace weave;

// One nozzle's visit to a raster.
struct Visit {
  int state;
  int position;
  int mask;
  bool in_joint;

  auto operator<=>(const Visit&) const = default;
};

// One plain visit, or two halves of the same mask row; and all that twice where two heads share it.
bool PrintsOnce(std::vector<Visit> visits) {
  const auto joints = std::ranges::count(visits, true, &Visit::in_joint);
  for (Visit& visit : visits) visit.in_joint = false;
  std::ranges::sort(visits);
  visits.erase(std::unique(visits.begin(), visits.end(),
                           [&](const Visit& a, const Visit& b) { return joints == 2 && a == b; }),
               visits.end());
  if (visits.size() == 1) return visits[0].state == kNozzlePrints && joints != 1;
  if (visits.size() != 2) return false;
  const Visit& one = visits[0];
  const Visit& other = visits[1];
  if (one.state == kNozzleCovered) return other.state == kNozzleCovered;
  return IsOneOf(one.state, kNozzleFirstMask, kNozzleSwitchingFirstMask) &&
         other.state == one.state + 1 && one.position == other.position && one.mask == other.mask;
}

void ExpectEveryRasterOnce(LoadedModel& loaded, int length) {
  ScheduleObject& schedule = *loaded.schedule;
  constexpr int kInks = 4;
  std::map<std::array<int64_t, 3>, std::vector<Visit>> visits;  // by ink, raster and phase
  int32_t previous = INT32_MIN;
  for (std::optional raster = loaded.StartPage(length); raster; raster = schedule.MLE_Next()) {
    ASSERT_GT(*raster, std::exchange(previous, *raster));
    for (int ink = 0; ink < kInks; ++ink) {
      for (int head = 0; head < schedule.MLE_GetHeadNum(); ++head) {
        const NozzleInfo info = schedule.MLE_GetNozzleInfo(head, ink);
        for (int nozzle = info.range.first; nozzle < info.range.end; ++nozzle) {
          if (info.StateOf(nozzle) == kNozzleIdle) continue;
          visits[{ink, info.RasterOf(nozzle), info.identifiers.first}].push_back(
              {info.StateOf(nozzle), info.MarkOf(nozzle).position, info.MarkOf(nozzle).mask,
               info.previous.range.Contains(nozzle) || info.next.range.Contains(nozzle)});
        }
      }
    }
  }
  const int phases = loaded.loader->RSC_GetICMResourceData().phase_count;
  for (int ink = 0; ink < kInks; ++ink) {
    for (int raster = 0; raster < length; ++raster) {
      for (int phase = 1; phase <= phases; ++phase) {
        ASSERT_TRUE(PrintsOnce(visits[{ink, raster, phase}]))
            << "ink " << ink << ", raster " << raster << ", phase " << phase << " of " << length;
      }
    }
  }
  EXPECT_EQ(visits.size(), kInks * length * phases) << "rasters outside a page of " << length;
}

class EveryModel : public testing::TestWithParam<NamedModel> {};

TEST_P(EveryModel, PrintsEveryRasterOnce) {
  WeaveModel model = GetParam().model;
  for (const tools::Numbers& offsets : {tools::Numbers{}, tools::Numbers{2, 13, 7, 2}}) {
    if (GetParam().takes_color_offsets) model.units[0].color_offsets = offsets;
    LoadedModel loaded(model);
    for (int extra = 0; extra < 30 && !HasFailure(); ++extra) {
      ExpectEveryRasterOnce(loaded, GetParam().shortest_page + extra);
    }
  }
}

// Walking from the body's start for each of these passes would take minutes.
TEST_P(EveryModel, ReachesTheEndOfARollAtOnce) {
  LoadedModel loaded(GetParam().model);
  ScheduleObject& schedule = *loaded.schedule;
  loaded.StartPage(IRACD_OPEN_ENDED_LENGTH);
  int32_t pass = IRACD_OPEN_ENDED_LENGTH / 7 - 2000;
  int32_t last_raster = 0;
  while (schedule.MLE_GetHeadPosAfterPass(pass++)) {
    last_raster = std::max(last_raster, schedule.MLE_GetNozzleEndPosition(0));
  }
  EXPECT_EQ(last_raster, IRACD_OPEN_ENDED_LENGTH - 1);
}

INSTANTIATE_TEST_SUITE_P(Schedule, EveryModel, testing::ValuesIn(AllModels()),
                         [](const auto& info) { return info.param.name; });

// On 100 rasters the body's passes stand at 4, 11 .. 67 and the bottom's at 74 .. 77; on 104 at 81.
TEST(Schedule, AnswersTheZonesOfAHandComputedPage) {
  struct Case {
    int method, mode_flags, shift;
    uint32_t length, unit_raster;
    uint32_t lower_start, gap, first, second;
    uint32_t code = 0;
  };
  const Case cases[] = {
      {0, 0, 0, 100, 0, 80, 0, 13, 80},  // 74 + 5, made even
      {0, 0, 0, 104, 0, 86, 0, 13, 86},
      {0, 0, 0, 100, 12, 84, 0, 12, 84},
      {-1, 0, 0, 100, 12, IRACD_NO_POSITION, 0, 12, IRACD_NO_POSITION},
      {1, 0, 0, 100, 0, 68, 0, 13, 80},   // the last body pass
      {1, 1, -4, 100, 0, 70, 4, 13, 80},  // just above the first bottom pass, which stands at 70
      // The first bottom pass stands 8 rasters after the last body pass, which feeds 7: the gap
      // comes with the failure, and the lower start stays as it was. Of that bottom pass at 75
      // only the nozzles from 95 on print.
      {1, 1, 1, 100, 0, 0, static_cast<uint32_t>(-1), 13, 100, 3028},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(&test - cases);
    WeaveModel model = ZonedModel();
    model.modes[0].second_flags = 0x8000;
    model.modes[0].flags = test.mode_flags;
    model.modes[0].bottom_alignment[0].shift = test.shift;
    model.units[0].sources[0] = {.minimum_length = 54,
                                 .first_switching_raster = 13,
                                 .switching_method = test.method,
                                 .second_switching_adjustment = 5};
    TestPlatform platform(model);
    WeaveJob job(platform);
    job.print_data.length = 500;
    IRACS_BRS_INFO zones{};
    IRACS_SWITCHING_POSITION switching{};
    ASSERT_EQ(job.Start(), 0);
    ASSERT_EQ(job.Set(IRACD_SET_VALUE_BITLEN, 1), 0);
    if (test.unit_raster != 0) job.Set(IRACD_SET_VALUE_UNITRASTER, test.unit_raster);
    ASSERT_EQ(job.Get(IRACD_VALUE_BRS_STARTJOB, zones), 0);
    ASSERT_EQ(job.StartPage(), 0);
    ASSERT_EQ(job.Set(IRACD_SET_VALUE_LENGTH, test.length), 0);
    ASSERT_EQ(job.Get(IRACD_VALUE_BRS_STARTPAGE, zones), test.code);
    ASSERT_EQ(job.Get(IRACD_VALUE_SWITCHING_POSITION, switching), 0);
    EXPECT_THAT(zones, FieldsAre(test.lower_start, 0, test.gap, 1, 1, 0));
    EXPECT_THAT(std::vector(switching.positions, switching.positions + switching.count),
                ElementsAre(test.first, test.second));
  }
}

TEST(Schedule, RefusesModesAndPagesThatCannotBeLaidOut) {
  using Mode = tools::WeaveModeBlock;
  struct Case {
    int code;
    int length;
    void (*change)(Mode&);
  };
  const Case cases[] = {
      {3023, 25, [](Mode&) {}},
      {3024, 100, [](Mode& mode) { mode.bottom_alignment[0].length = 0; }},
      {3021, 100, [](Mode& mode) { mode.layers.pop_back(); }},
      {3025, 100, [](Mode& mode) { mode.pitch = 0; }},
      {3025, 100, [](Mode& mode) { mode.layers[1].feeds = {0}; }},
      {3025, 100, [](Mode& mode) { mode.layers[1].kind = 4; }},
      {3025, 2000000000, [](Mode& mode) { mode.layers[2].start = -1000000000; }},
      // Tables that nothing divides by may be empty, and a pass may have no nozzles.
      {0, 100, [](Mode& mode) { mode.layers.push_back({.kind = 3, .feeds = {}, .ranges = {}}); }},
      {0, 100, [](Mode& mode) { mode.layers[0].identifiers = mode.layers[1].identifiers = {}; }},
      {0, 100,
       [](Mode& mode) {
         mode.layers[0].ranges = {{0, 0}};
       }},
  };
  for (const Case& test : cases) {
    WeaveModel model = ZonedModel();
    test.change(model.modes[0]);
    LoadedModel loaded(model);
    EXPECT_EQ(CodeOf([&] { loaded.StartPage(test.length); }), test.code) << &test - cases;
  }
}

// Rows of 3 and 4 rasters: the second starts the bottom a row later, and by what is left over.
TEST(Schedule, TakesTheAlignmentRowThatTheLengthReaches) {
  WeaveModel model = ZonedModel();
  model.modes[0].bottom_alignment = {{.length = 3}, {.length = 4, .adds_remainder = 1, .shift = 2}};
  LoadedModel loaded(model);
  std::vector<int32_t> bottom_starts;
  for (int length = 96; length <= 103; ++length) {
    loaded.StartPage(length);
    bottom_starts.push_back(loaded.schedule->MLE_GetFooterTopPosition().value());
  }
  EXPECT_THAT(bottom_starts, ElementsAre(74, 74, 74, 79, 80, 81, 82, 81));
}

// A raster that one pass begins through the second mask and another finishes through the first has
// one pass number in both; passes four apart take opposite parities, counting back from the body's
// first pass as well.
TEST(Schedule, PairsTheParitiesAndPassNumbersOfBothMasks) {
  const auto parity = [](int64_t number) {
    const int64_t in_period = (number % 4 + 4) % 4;
    return ((number - in_period) / 4 + in_period) % 2 != 0;
  };
  for (const WeaveModel& model : {OverlapModel(), TransitionModel(), MaskedTransferModel()}) {
    LoadedModel loaded(model);
    ScheduleObject& schedule = *loaded.schedule;
    std::map<int64_t, std::optional<int64_t>> begun;  // the second mask's pass number, by raster
    int finished = 0;
    int before_body = 0;
    for (std::optional raster = loaded.StartPage(130); raster; raster = schedule.MLE_Next()) {
      const NozzleInfo info = schedule.MLE_GetNozzleInfo(0, 0);
      for (int nozzle = info.range.first; nozzle < info.range.end; ++nozzle) {
        if (info.StateOf(nozzle) == kNozzleSecondMask) {
          begun[info.RasterOf(nozzle)] = schedule.MLE_GetPOLPassNo().second;
        } else if (info.StateOf(nozzle) == kNozzleFirstMask) {
          const std::optional<int64_t> number = schedule.MLE_GetPOLPassNo().first;
          ASSERT_TRUE(number.has_value());
          EXPECT_EQ(number, begun.at(info.RasterOf(nozzle)));
          EXPECT_EQ(info.mask_parity, parity(*number)) << *number;
          ++finished;
          before_body += *number < 0;
        }
      }
    }
    EXPECT_GT(finished, 25);
    EXPECT_EQ(before_body > 0, model.modes[0].layers[1].kind == 9);
  }
}

std::vector<uint8_t> StatesOfPass(ScheduleObject& schedule, int pass) {
  schedule.MLE_GetHeadPosAfterPass(pass);
  return ToVector(schedule.MLE_GetNozzleInfo(0, 0).states);
}

// On 99 rasters the body ends at 60, two switching passes follow, and the bottom stands at 77
// .. 80. Its last pass takes over from raster 84, and starts earlier to share raster 80 with the
// body too.
TEST(Schedule, StartsBottomPassesEarlyAfterAShortSwitchingSection) {
  LoadedModel loaded(SwitchingModel(32));
  loaded.StartPage(99);
  EXPECT_THAT(StatesOfPass(*loaded.schedule, 12), ElementsAre(1, 1, 1, 1, 1, 5, 5));
  EXPECT_THAT(StatesOfPass(*loaded.schedule, 18), ElementsAre(5, 5, 1, 1, 1));
}

// A mode laid out on a page, with its tables open to view.
struct LaidOut : LoadedModel {
  LaidOut(const WeaveModel& model, int length)
      : LoadedModel(model), page(platform, loader->RSC_GetMLEResourceData().FirstMode()) {
    CreateSchedule(page, length, {}, loader->RSC_GetMLEResourceData(), ScheduleDepth::kComplete);
  }

  template <class Field>
  std::vector<int> Footer(Field field) const {
    std::vector<int> values;
    for (const FooterEntry& entry : page.footer_table) values.push_back(field(entry));
    return values;
  }

  Schedule page;
};

// The same page, with bottom passes that complement the switching passes at 63 and 70. They would
// start at rasters 77, 98, 91 and 84.
TEST(Schedule, FinishesWhatFewSwitchingPassesLeaveHalfPrinted) {
  WeaveModel model = SwitchingModel(32);
  model.modes[0].layers.back().second_identifiers = {1};
  const auto first_nozzles = [&] {
    return LaidOut(model, 99).Footer([](const FooterEntry& entry) { return entry.range.first; });
  };
  EXPECT_THAT(first_nozzles(), ElementsAre(0, 0, 0, 1));
  // With two more nozzles, the body's pass at 46 does that down to raster 78.
  model.modes[0].layers.push_back({.kind = 4, .end = -33, .ranges = {{7, 9}}});
  EXPECT_THAT(first_nozzles(), ElementsAre(0, 1, 0, 1));
  model.units[0].passes_per_cycle = 2;
  EXPECT_THAT(first_nozzles(), ElementsAre(0, 5, 3, 1));
}

// The body has eight passes, so the second half of its next cycle begins with its fifth identifier.
TEST(Schedule, DealsTheBodysIdentifiersOutToTheBottom) {
  WeaveModel model = TwoPhaseModel();
  model.modes[0].layers[1].identifiers = {11, 12, 13, 14, 15, 16, 17, 18};
  model.modes[0].layers.push_back(
      {.kind = 201, .identifiers = {21, 22, 23, 24, 25, 26, 27, 28, 29}});
  const auto identifiers = [&](uint32_t flags) {
    model.modes[0].flags = flags;
    return LaidOut(model, 110).Footer([](const FooterEntry& entry) {
      return entry.identifiers.first;
    });
  };
  EXPECT_THAT(identifiers(0x8000), ElementsAre(15, 16, 17, 18, 25, 26, 27, 28));
  EXPECT_THAT(identifiers(0x4000), ElementsAre(15, 16, 25, 26, 17, 18, 27, 28));
}

// Eight bottom passes from 74 to 95, three rasters apart, go over each of the four rows of rasters
// twice.
TEST(Schedule, CutsAllButTheLastPassesOfARoundShort) {
  WeaveModel model = ZonedModel();
  model.modes[0].layers[2] = {.kind = 2, .start = -22, .end = -1, .feeds = {3}, .ranges = {{0, 4}}};
  model.units[0].functions = 0x20;
  const auto cut_short = [&](int identifier_limit) {
    model.units[0].footer_identifier_limit = identifier_limit;
    const LaidOut laid_out(model, 100);
    const std::span<bool> flags = laid_out.page.footer_positioning->cut_short;
    return std::vector<int>(flags.begin(), flags.end());
  };
  EXPECT_THAT(cut_short(2), ElementsAre(0, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_THAT(cut_short(3), ElementsAre(1, 1, 1, 1, 0, 0, 0, 0));
  // Bottom passes handed over from passes without an identifier belong to no round and do not
  // move the rasters on: the four with identifier 1 go over rows 0, 3, 2 and 1, each once.
  model.modes[0].layers[3].identifiers = {0, 1};
  EXPECT_THAT(cut_short(3), ElementsAre(0, 1, 0, 1, 0, 1, 0, 1));
}

TEST(Schedule, BoundsPropagationLayersFromEitherEndOfThePage) {
  WeaveModel model = PropagationModel();
  std::vector<tools::WeaveLayer>& layers = model.modes[0].layers;
  layers[5].start_bound = {1, 70};
  layers[5].end_bound = {2, -20};
  layers[6].start_bound = {2, -150};
  layers[6].end_bound = {2, 5};
  const LaidOut laid_out(model, 200);
  const auto zone = [&](int layer) {
    const LayerExtension& extension = laid_out.page.layers[layer].extension;
    return std::pair(extension.resolved_start, extension.resolved_end);
  };
  EXPECT_THAT(zone(5), FieldsAre(70, 180));
  EXPECT_THAT(zone(6), FieldsAre(50, 200));
}

// The bottom has as many passes as the footer's first overlap has on the page: on 200 rasters its
// passes stand at 126, 133 and on by 7, so the eleven up to 196 print and the one at 203 does not.
TEST(Schedule, CountsThePropagationBottomByTheFootersFirstOverlap) {
  const LaidOut laid_out(PropagationModel(), 200);
  const Layer& overlap = *std::ranges::find(laid_out.page.layers, 22, &Layer::kind);
  ASSERT_EQ(overlap.PassAt(0).position, 126);
  EXPECT_EQ(laid_out.page.passes.bottom, 11);
}

// A nozzle that two heads share takes the joint's mask in the passes where it prints, and keeps it
// through passes whose joint has none.
TEST(Schedule, SharedNozzlesKeepTheMaskTheyLastPrintedWith) {
  WeaveModel model = TwoHeadModel();
  for (tools::WeaveLayer& layer : model.modes[0].layers) {
    if (layer.kind == 215) layer.masks = {1};
    if (layer.kind == 216) layer.masks = {};
  }
  model.units[0].mask_sets.resize(2);
  model.units[0].set_indices = {0, 1};
  LoadedModel loaded(model);
  ScheduleObject& schedule = *loaded.schedule;
  std::vector<int> masks;
  for (std::optional raster = loaded.StartPage(80); raster; raster = schedule.MLE_Next()) {
    const HeadJoint joint = schedule.MLE_GetNozzleInfo(1, 0).previous;
    ASSERT_EQ(joint.range.width(), 2);
    EXPECT_EQ(joint.MaskOf(joint.range.first + 1), joint.MaskOf(joint.range.first));
    masks.push_back(joint.MaskOf(joint.range.first));
    // In the first top pass, neither of them prints.
    if (*raster == 0) {
      const NozzleInfo top = schedule.MLE_GetNozzleInfo(0, 0);
      EXPECT_EQ(top.StateOf(3), kNozzleIdle);
      EXPECT_EQ(top.StateOf(4), kNozzleIdle);
    }
  }
  // Top passes, body passes, then the bottom's joint with mask 0.
  EXPECT_THAT(masks, ElementsAre(0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0));
}

// The priority passes finish the rasters of their own head's first overlap; one that a head the
// model lacks has is passed over here too.
TEST(Schedule, PriorityPassesPartnerTheFirstOverlapOfTheFirstHead) {
  const std::vector<NamedModel> all = AllModels();
  WeaveModel model = std::ranges::find(all, "Priority", &NamedModel::name)->model;
  std::vector<tools::WeaveLayer>& layers = model.modes[0].layers;
  tools::WeaveLayer lacking = *std::ranges::find(layers, 3, &tools::WeaveLayer::kind);
  lacking.kind = 203;
  lacking.ranges = {{7, 8}};
  layers.push_back(lacking);
  LoadedModel loaded(model);
  for (int length = 90; length < 90 + 14 && !HasFailure(); ++length) {
    ExpectEveryRasterOnce(loaded, length);
  }
}

// A propagation layer's mask moves on with its phase, so that the two halves of a raster agree.
TEST(Schedule, MasksPropagationPassesByTheirPhase) {
  WeaveModel model = PropagationModel();
  for (const int i : {7, 8}) {
    tools::WeaveLayer& layer = model.modes[0].layers[i];
    layer.feeds = {7, 7, 7};
    layer.ranges.resize(3, layer.ranges[0]);
  }
  model.modes[0].layers[7].masks = {3, 1, 2};
  model.modes[0].layers[8].masks = {1, 2, 3};
  LoadedModel loaded(model);
  for (int length = 84; length < 84 + 21 && !HasFailure(); ++length) {
    ExpectEveryRasterOnce(loaded, length);
  }
}

TEST(Schedule, MasksTopAndBottomPassesByTheirOwnOverlapLayers) {
  WeaveModel model = ZonedModel();
  model.modes[0].layers.push_back({.kind = 20, .end = 2, .feeds = {1}, .ranges = {{0, 1}}});
  model.modes[0].layers.push_back(
      {.kind = 23, .start = -22, .end = -19, .feeds = {1}, .ranges = {{5, 7}}});
  LoadedModel loaded(model);
  loaded.StartPage(103);
  EXPECT_THAT(StatesOfPass(*loaded.schedule, 2), ElementsAre(2, 1, 1, 1));
  EXPECT_THAT(StatesOfPass(*loaded.schedule, 3), ElementsAre(1, 1));
  EXPECT_THAT(StatesOfPass(*loaded.schedule, 15), ElementsAre(1, 1, 1, 1, 1, 3));
}

// The line of kind 2 uses one head of the two, and is described by the other's nozzles.
TEST(Schedule, ShiftsColorsByWholeHeads) {
  WeaveModel model = TwoHeadModel();
  model.slant_steps = {0, 0, 0, 0};
  model.line_kinds = {1, 1, 1, 2};
  LoadedModel loaded(model);
  ScheduleObject& schedule = *loaded.schedule;
  schedule.MLE_SetNlmChipUsed(1, std::array<int16_t, 2>{0, 1});
  schedule.MLE_SetNlmChipUsed(2, std::array<int16_t, 1>{0});
  EXPECT_EQ(loaded.StartPage(100), 12);
  EXPECT_EQ(schedule.MLE_GetNozzleInfo(0, 0).head, 1);
  EXPECT_EQ(schedule.MLE_GetNozzleInfo(0, 0).raster, 12);
  EXPECT_EQ(schedule.MLE_GetNozzleInfo(0, 1).head, 0);
  EXPECT_EQ(schedule.MLE_GetNozzleInfo(0, 1).raster, 12);
  EXPECT_EQ(schedule.MLE_GetEndHeadNo(0), 0);
  EXPECT_EQ(schedule.MLE_GetEndHeadNo(1), 1);
}

TEST(Schedule, NumbersTheMasksOfTransferPasses) {
  LoadedModel loaded(MaskedTransferModel());
  ScheduleObject& schedule = *loaded.schedule;
  EXPECT_EQ(schedule.MLE_GetFtransCalcPassNum(), 0);
  loaded.StartPage(100);
  schedule.MLE_SetFtransCalcPOLIndex(10);
  EXPECT_EQ(schedule.MLE_GetFtransCalcPassNum(), 4);
  EXPECT_EQ(schedule.MLE_GetFtransCalcPOLIndex(), 0);
  EXPECT_EQ(schedule.MLE_GetFtransCalcPOL(0), 2);
  EXPECT_EQ(schedule.MLE_GetFtransCalcPOL(10), 1);
  EXPECT_EQ(schedule.MLE_GetFtransCalcPOL(11), 0);
  EXPECT_TRUE(schedule.MLE_FindPOLIndex(0));
  EXPECT_FALSE(schedule.MLE_FindPOLIndex(10));
}

// On 100 rasters: 4 top passes, 8 of the body from 4 to 53, 4 of the transfer from 60, the bottom
// from 72.
TEST(Schedule, ReportsFeedsAndNullPasses) {
  WeaveModel model = TransferModel();
  model.modes[0].flags |= 0x1 | 0x4;
  model.modes[0].null_pass_kinds = {10, 2};
  model.modes[0].null_passes = {1, 0};
  LoadedModel loaded(model);
  ScheduleObject& schedule = *loaded.schedule;
  loaded.StartPage(100);
  schedule.MLE_GetMIR();
  const MirRecord record = schedule.MLE_GetMIR();
  EXPECT_THAT(record.sections, ElementsAre(FieldsAre(1, 4, ElementsAre(1, 1, 1, 1, 1)),
                                           FieldsAre(3, 7, ElementsAre(7, 7, 7, 7)),
                                           FieldsAre(5, 5, ElementsAre(3, 0, 3, 3, 3)),
                                           FieldsAre(6, 5, ElementsAre(0, 1, 1, 1, 1))));
  EXPECT_EQ(record.positioning, MirRecord::kFooterPositioning);
  EXPECT_EQ(record.head_step, 3);
  EXPECT_TRUE(schedule.MLE_IsInsertNullPass(13));
  EXPECT_TRUE(schedule.MLE_IsInsertNullPass(17));
  EXPECT_EQ(schedule.MLE_GetInsertNullPassNum(0, 17), 1);
  EXPECT_EQ(schedule.MLE_GetInsertNullPassNum(0, 100), 2);
  EXPECT_EQ(schedule.MLE_GetComplementPassNum(), 4 + 4 + 4 + 4 + 2);
  EXPECT_EQ(CodeOf([&] { schedule.MLE_BRSCorrectLowerPosition(); }), 3026);
}

// A section of a single pass is reported; a section without passes is not.
TEST(Schedule, ReportsTheFeedsOfASinglePass) {
  LoadedModel transition(TransitionModel(1));
  transition.StartPage(100);
  std::vector<int> kinds;
  const MirRecord reported = transition.schedule->MLE_GetMIR();
  for (const MirSection& section : reported.sections) {
    kinds.push_back(section.kind);
    if (section.kind == MirSection::kTopTransition) {
      EXPECT_EQ(section.pass_count, 1);
    }
  }
  EXPECT_THAT(kinds, ElementsAre(1, 2, 3, 6));
}

// A transfer layer of feed 1 from -(span + 24) to -25, the body ending just above it. On 20000
// rasters the body's span is 20000 - (4 - 7 + span + 24) = 19979 - span; with a span of 8192 its
// rest of 6 fits no row of 7, so both ends of the transfer are placed from raster 19994, and it
// covers 11778 .. 19969 in 8192 passes. That is the most a section beside the body may have, and
// it is reported; one pass more and the page is refused.
TEST(Schedule, ReportsATransferOfTheMostPassesASectionMayHave) {
  for (const int span : {8192, 8193}) {
    WeaveModel model = TransferModel();
    for (tools::WeaveLayer& layer : model.modes[0].layers) {
      if (layer.kind == 1) layer.end = -25 - span;
      if (layer.kind == 10) layer = {.kind = 10, .start = -24 - span, .end = -25, .feeds = {1}};
    }
    LoadedModel loaded(model);
    if (span > 8192) {
      EXPECT_EQ(CodeOf([&] { loaded.StartPage(20000); }), 3025);
      continue;
    }
    loaded.StartPage(20000);
    const MirRecord record = loaded.schedule->MLE_GetMIR();
    ASSERT_EQ(record.sections.size(), 4u);
    EXPECT_EQ(record.sections[2].kind, MirSection::kTransfer);
    EXPECT_EQ(record.sections[2].pass_count, 8192);
  }
}

// Footer positioning needs a bottom to position in.
TEST(Schedule, PositionsNoFooterWithoutABottom) {
  WeaveModel plain = PlainModel();
  plain.modes[0].flags |= 0x1;
  LoadedModel unpositioned(plain);
  unpositioned.StartPage(100);
  const MirRecord bottomless = unpositioned.schedule->MLE_GetMIR();
  EXPECT_EQ(bottomless.positioning, MirRecord::kNone);
}

// Without a bottom the body goes on while it prints the ink that reaches least. Ink 3 lies 8
// rasters above nozzle 0, so the body's pass at 11 still prints it on a page of 10 rasters, and
// the one at 18 on a page of 11.
TEST(Schedule, EndsABodyWithoutABottomByTheInkThatReachesLeast) {
  WeaveModel model = ZonedModel();
  model.modes[0].layers.erase(model.modes[0].layers.begin() + 2);
  model.modes[0].layers[1].end = 0;
  model.units[0].color_offsets = {0, 5, 3, 8};
  for (const auto& [length, passes] : {std::pair{10, 2}, {11, 3}}) {
    LoadedModel loaded(model);
    loaded.StartPage(length);
    EXPECT_EQ(loaded.schedule->MLE_GetMIR().sections.back().pass_count, passes) << length;
  }
}

// The zoned mode's four bottom passes print all that the body leaves; a bottom layer that runs on
// to the page's end adds passes with nothing to print, and the page ends with the fourth.
TEST(Schedule, EndsTheBottomWithItsLastPassThatPrints) {
  WeaveModel model = ZonedModel();
  model.modes[0].layers[2].end = 0;
  LoadedModel loaded(model);
  loaded.StartPage(100);
  EXPECT_EQ(loaded.schedule->MLE_GetMIR().sections.back().pass_count, 4);
}

TEST(Schedule, IsRebuiltWithinAPage) {
  WeaveModel model = ZonedModel();
  model.auto_bottom_length = 10;
  model.units[0].logic_mask = 0xB;
  model.units[0].auto_bottom_fixed_length = 20;
  model.units[0].sources[0].mode_keys = {{{1, 0}, {2, 0}, {}, {2, 0}}};
  model.modes.push_back(model.modes[0]);
  model.modes[1].key = {2, 0};
  model.modes[1].layers.erase(model.modes[1].layers.begin());  // the top
  LoadedModel loaded(model);
  ScheduleObject& schedule = *loaded.schedule;
  loaded.StartPage(100);
  EXPECT_EQ(CodeOf([&] { schedule.MLE_GetAutoBottomRange(); }), 3017);
  for (int pass = 0; pass < 14; ++pass) schedule.MLE_Next();
  EXPECT_EQ(schedule.MLE_GetVPos(), 74);
  EXPECT_EQ(schedule.MLE_ChangeWeaveLogic(-1, 200), 74);
  EXPECT_EQ(schedule.MLE_Next(), 81);
  EXPECT_THAT(schedule.MLE_ChangeSpecification(100, 3), FieldsAre(53, 60));
  EXPECT_EQ(CodeOf([&] { schedule.MLE_ChangeSpecification(100, 13); }), 3030);
  EXPECT_EQ(CodeOf([&] { schedule.MLE_ChangeSpecification(60, 0); }), 3031);
  EXPECT_EQ(schedule.MLE_ChangeWeaveLogic(1, 14), 18);
  schedule.MLE_SetNotPrintRaster(43, -1);
  EXPECT_FALSE(schedule.MLE_GetNozzleInfo(0, 0).range.prints());
  EXPECT_EQ(schedule.MLE_ChangeWeaveLogic(3, 0), 18);
  EXPECT_THAT(schedule.MLE_GetFooterTopPosition(), testing::Optional(102));  // of 130 rasters
  EXPECT_EQ(CodeOf([&] { schedule.MLE_ChangeWeaveLogic(2, 0); }), 3019);
  EXPECT_EQ(schedule.MLE_Next(), std::nullopt);
}

TEST(Schedule, FindsTheAutomaticBottomInTheBody) {
  WeaveModel model = PlainModel();
  model.auto_bottom_length = 3;
  model.length_denominator = 100;  // 10.8 rasters
  model.units[0].logic_mask = 0x9;
  model.units[0].sources[0].mode_keys[3] = {2, 0};
  model.modes.push_back({.key = {2, 0}, .layers = {{}, {.kind = 2, .start = -30, .end = -10}}});
  LoadedModel loaded(model);
  loaded.StartPage(100);
  // The first pass that reaches raster 111 stands at 88; the page shortens by the bottom's 20.
  EXPECT_THAT(loaded.schedule->MLE_GetAutoBottomRange(), FieldsAre(88, 91 - 88));
  EXPECT_TRUE(loaded.schedule->MLE_BRSAutoLower());
}

TEST(Schedule, PlacesColorsBySlantAndCorrection) {
  WeaveModel model = PlainModel();
  model.slant_steps = {0, 1, 2, 4};
  model.units[0].functions = 0x1000;
  model.units[0].color_offsets = {6, 0, 6, 20};
  model.units[0].sources[0].head_top_method = 7;
  LoadedModel loaded(model, -423);  // 5.99 rasters: shares of -6, -4, -3 and 0
  ScheduleObject& schedule = *loaded.schedule;
  const auto offsets = [&] {
    return std::array{schedule.MLE_GetOffsetNozzle(0), schedule.MLE_GetOffsetNozzle(1),
                      schedule.MLE_GetOffsetNozzle(2), schedule.MLE_GetOffsetNozzle(3)};
  };
  loaded.StartPage(100);
  EXPECT_THAT(offsets(), ElementsAre(-8, 0, -5, -16));
  EXPECT_EQ(schedule.MLE_GetUpperColumnIndex(), 1);
  EXPECT_EQ(schedule.MLE_GetIndexNozzle(2), 1);
  EXPECT_EQ(schedule.MLE_GetIndexNozzle(3), 2);
  EXPECT_EQ(schedule.MLE_GetHeadTopPosition(), -24 - 20 + 16);
  EXPECT_EQ(schedule.MLE_GetHeadheight(), 20 + 24 + 1);

  const uint8_t color = 0x02;
  const int16_t value = 1, divisor = 144;  // 2.5 rasters
  schedule.MLE_SetCorrectionArrayOfColorPosOffset({1, &color, &value, &divisor});
  EXPECT_EQ(schedule.MLE_GetNozzleOffsetQRSL(0x02), 0);
  EXPECT_EQ(schedule.MLE_GetNozzleOffsetQRSL(0x04), 17);
  loaded.StartPage(100);
  EXPECT_THAT(offsets(), ElementsAre(-5, 0, -2, -13));
  EXPECT_EQ(CodeOf([&] { loaded.StartPage(100, Hex("00 77")); }), 3020);
}

TEST(Schedule, HasNoSlantToShareWithoutSteps) {
  WeaveModel model = PlainModel();
  model.slant_steps = {0, 0, 0, 0};
  model.units[0].functions = 0x1000;
  LoadedModel loaded(model, 100);
  loaded.StartPage(100);
  EXPECT_EQ(loaded.schedule->MLE_GetOffsetNozzleMax(), 0);
}

TEST(Schedule, AModelWithoutHeadsHasNoNozzles) {
  WeaveModel model = PlainModel();
  model.nozzles = {};
  LoadedModel loaded(model);
  const ScheduleObject& schedule = *loaded.schedule;
  EXPECT_EQ(schedule.MLE_GetHeadNum(), 0);
  EXPECT_EQ(schedule.MLE_GetNozzleMax(), 0);
  EXPECT_EQ(schedule.MLE_GetNozzleNum(0, 1), 0);
}

TEST(Schedule, StacksInksInOneColumn) {
  WeaveModel model = PlainModel();
  model.nozzles = {16};
  model.units[0].functions = 0x40;
  model.units[0].areas = {2, Hex("00 00 02"), Hex("31 32 FF"), {0, 9, 9}};
  model.units[0].sources[0].head_top_method = 7;
  LoadedModel loaded(model);
  ScheduleObject& schedule = *loaded.schedule;
  // Without the lower ink, the head starts nine nozzles further down.
  EXPECT_EQ(schedule.MLE_StartPage(100, Hex("31")), -24 + 36);
  loaded.StartPage(100, Hex("32 31"));
  EXPECT_EQ(schedule.MLE_GetHeadTopPosition(), -24);
  for (int pass = 0; pass < 4; ++pass) schedule.MLE_Next();
  EXPECT_THAT(schedule.MLE_GetNozzleInfo(0, 0).range, FieldsAre(9, 16));
  EXPECT_THAT(schedule.MLE_GetNozzleInfo(0, 1).range, FieldsAre(0, 7));
  EXPECT_THAT(schedule.MLE_GetQRSLColorCode(), ElementsAre(0x31, 0x32));
  EXPECT_EQ(schedule.MLE_GetUNDIndex(8), 0);
  EXPECT_EQ(schedule.MLE_GetUNDIndex(9), 2);
  EXPECT_EQ(CodeOf([&] { loaded.StartPage(100, Hex("00")); }), 3020);
}

// The lines run against the colours: colour 0 is line 3, the one of kind 2.
TEST(Schedule, ShiftsAndSilencesNozzlesByTheirLine) {
  WeaveModel model = PlainModel();
  model.nozzles = {9};
  model.slant_steps = {0, 0, 0, 0};
  model.head_columns = {0, 0, 0, 1};
  model.line_kinds = {1, 1, 1, 2};
  model.nozzle_resolution = 90;
  model.units[0].functions = 0x10000 | 0x40000;
  model.units[0].layered_halftone = {
      3, {0, 2, 4, 0, 2, 4, 0, 2, 4, 1, 2, 5}, {0, 1, 2, 0, 1, 2, 0, 1, -1, 5, 6, 7}};
  model.units[0].discharge_areas = {{0, 2}};
  LoadedModel loaded(model);
  ScheduleObject& schedule = *loaded.schedule;
  const int16_t numerators[] = {0, -1}, denominators[] = {1, 30};
  const int16_t* const numerator_rows[] = {numerators, numerators + 1};
  const int16_t* const denominator_rows[] = {denominators, denominators + 1};
  schedule.MLE_SetYdsCorrectionArray(2, 1, numerator_rows, denominator_rows);
  schedule.MLE_SetRlsDischargeTiming(1);
  loaded.StartPage(100);
  for (int pass = 0; pass < 4; ++pass) schedule.MLE_Next();

  // Three nozzles are asked for, and the head has room for two.
  const NozzleInfo shifted = schedule.MLE_GetNozzleInfo(0, 0);
  EXPECT_THAT(shifted.range, FieldsAre(2, 9));
  EXPECT_EQ(shifted.RasterOf(2), 4);
  EXPECT_THAT(ToVector(shifted.states), ElementsAre(1, 1, 0, 0, 0, 1, 1));
  EXPECT_EQ(shifted.HalftoneIndexOf(2), 5);
  EXPECT_EQ(shifted.HalftoneIndexOf(8), 7);
  EXPECT_THAT(ToVector(schedule.MLE_GetNozzleInfo(0, 1).states), ElementsAre(1, 1, 1, 1, 0, 0, 0));
}

TEST(Schedule, TakesHalftoneLayersFromTheMasksWhenThereAreAny) {
  struct Masks final : MaskSetSource {
    void PMM_GetValue(int, MaskSetValue& value) const override {
      static constexpr uint32_t kBoundaries[] = {0, 5, 10};
      value.rows = 7;
      value.boundaries = kBoundaries;
    }
  } masks;
  WeaveModel model = PropagationModel();
  model.units[0].colors = {0};
  model.units[0].functions = 0x10000;
  model.units[0].layered_halftone = {3, {0, 1, 2}, {4, 5, 6}};
  LoadedModel loaded(model);
  const auto indices = [&] {
    loaded.StartPage(200);
    loaded.schedule->MLE_GetHeadPosAfterPass(10);
    const Table<int16_t> table = loaded.schedule->MLE_GetNozzleInfo(0, 0).halftone_indices;
    return std::vector(table.begin(), table.end());
  };
  EXPECT_EQ(indices(), std::vector<int16_t>(14, 4));
  loaded.schedule->MLE_SetValue(0, &masks);
  EXPECT_THAT(indices(), ElementsAre(4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 6, 6, 6, 6));

  // Without stacks, every nozzle prints the first layer through halftone 0.
  model.units[0].layered_halftone = {0, {}, {}};
  LoadedModel stackless(model);
  stackless.StartPage(200);
  stackless.schedule->MLE_GetHeadPosAfterPass(10);
  const NozzleInfo info = stackless.schedule->MLE_GetNozzleInfo(0, 0);
  EXPECT_THAT(info.halftone_indices, testing::Each(0));
  EXPECT_THAT(info.layers, testing::Each(0));
  EXPECT_EQ(info.layers.size(), 14);
}

}  // namespace
}  // namespace kvcg::test
