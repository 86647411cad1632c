// The nozzle-loss complement, run pass by pass beside a schedule.
#include "weave/host/complement/complement.h"

#include <gmock/gmock.h>

#include <map>
#include <set>

#include "tests/weave/modes.h"
#include "tests/weave/rig.h"

namespace kvcg::test {
namespace {

using namespace weave;
using tools::WeaveModel;

constexpr int kLength = 100;
// Listed rasters count this many lines more than the schedule's own: listed raster 3 is raster 0
// of the schedule, and `Run` subtracts the difference.
constexpr int kIgnoredTop = 3;
constexpr uint8_t kMaskIndex = 5;
// The model's mask values.
constexpr int16_t kWholeRaster = 7;
constexpr int16_t kSecondOfJoint = 8;

// Two passes share a raster; when one of them is lost, the other prints all of it.
WeaveModel WithComplement(WeaveModel model) {
  const tools::WeavePassMasks::Tables two_passes{
      2, 2, {1, 2, 3, 4, kWholeRaster, kSecondOfJoint, 0, 0}};
  model.pass_masks = {.records = {{}, {two_passes, {}}}, .masks = {0xFF}};
  model.mask_tables = {{.rows = {0xF0, 0x0F, 0x0F, 0xF0}, .row_values = {{{10, 90, 200, 30}, {}}}}};
  tools::WeaveUnit& unit = model.units[0];
  unit.mask_sets = {{.kind = 0x200, .pass_count = 2, .table = {4, 0}}};
  unit.color_offsets = {0, 5};
  // Or-ed in, so that the functions the given model already has stay on.
  unit.functions |= 0x80000 | 0x200000;
  unit.pass_masks = {1, {1}};
  // Grades from 0 go to the pass mask and grades from 100 to the list, so a mask row of 90 and one
  // of 200 above end up with different methods.
  unit.selection = {{0, 100}, {kComplementByPassMask, kComplementByList}};
  return model;
}

// What became of one ink's rasters.
struct Outcome {
  // Holds every raster a lost nozzle would have printed, even those above the raster at which the
  // loss begins.
  std::set<int64_t> lost;
  std::map<int64_t, int> working_nozzles;
  std::multimap<int64_t, int16_t> new_masks;  // of working nozzles
  // A multiset, so that a raster listed twice shows up as a difference from `lost`.
  std::multiset<int64_t> listed;
};

// Sets up a page with the complement beside its schedule, then walks that schedule pass by pass
// and records what the complement does for the second ink. A `Run` that completes leaves the
// schedule at its end, so each run takes a new rig.
class ComplementRig : public LoadedModel {
 public:
  ComplementRig(const WeaveModel& model, uint32_t modules) : LoadedModel(model) {
    const uint8_t inks[] = {0, 1};
    planes.Assign(inks, *schedule);
    masks.PMM_Alloc_POLMaskPattern(*schedule);
    StartPage(kLength, {0x00, 0x02});
    complement->LNC_SetOnOff(modules);
    complement->LNC_SetLossNozzleMax(40);
    complement->LNC_SetMaskIndex(kMaskIndex);
    // The split record is handed over only if the model has that function; otherwise the job gets
    // a null pointer.
    const SplitRecord* split = data.functions.Has(Function::kSplit) ? &data.split : nullptr;
    complement->LNC_InitWorkArea(
        *schedule, {data.heads.count(), data.color_count, planes.columns(), split, &masks},
        {kIgnoredTop, 0});
  }

  // With these nozzles of the second ink lost.
  Outcome Run(const std::vector<RealNozzle>& losses, int32_t start_raster = 0) {
    for (const RealNozzle& loss : losses) complement->data().AddLoss(*schedule, loss, start_raster);
    Outcome outcome;
    // The body comes before the first `MLE_Next`, so the pass that is current after `StartPage` is
    // watched too.
    do {
      // Within a pass the order matters: `LNC_Proc` works on the current pass, its list and masks
      // are read next, and `LNC_Next` still sees that same pass before the schedule moves on.
      complement->LNC_Proc(data.complement, *schedule);
      for (const ListedRaster& listed : complement->list()) {
        EXPECT_EQ(listed.color, listed.loss->nozzle.color);
        outcome.listed.insert(listed.raster - kIgnoredTop);
      }
      for (int head = 0; head < data.heads.count(); ++head) Watch(head, losses, outcome);
      complement->LNC_Next(*schedule);
    } while (schedule->MLE_Next());
    return outcome;
  }

  const NormalModeData& data = loader->RSC_GetICMResourceData();
  PlaneTable planes{data};
  OverlapMasks masks{platform, data};
  Owned<LossComplement> complement = LossComplement::LNC_Allocate(platform);

 private:
  void Watch(int head, const std::vector<RealNozzle>& losses, Outcome& outcome) {
    // Every nozzle starts with kind 0x1F and value 0, so an entry that the complement leaves alone
    // is not mistaken for a new mask below.
    std::vector<uint8_t> kinds(data.heads.nozzles[head], 0x1F);
    std::vector<int16_t> values(kinds.size());
    complement->LNC_UpdatePassMaskInfo(*schedule, {1, head, 0x02, kinds, values});
    const NozzleInfo info = schedule->MLE_GetNozzleInfo(head, 1);
    for (int nozzle = info.range.first; nozzle < info.range.end; ++nozzle) {
      if (info.StateOf(nozzle) == kNozzleIdle) continue;
      const int64_t raster = info.RasterOf(nozzle);
      // The loss is matched by head, colour and nozzle without regard to its start raster. A lost
      // nozzle is never counted as working, and a mask set on it is not recorded.
      if (IndexOf(losses, RealNozzle{head, 0x02, nozzle}) >= 0) {
        outcome.lost.insert(raster);
        continue;
      }
      ++outcome.working_nozzles[raster];
      // The mask index sits above the five low bits: 5 << 5 | 0x1F is 0xBF, which differs from the
      // initial 0x1F.
      if (kinds[nozzle] == (kMaskIndex << 5 | 0x1F))
        outcome.new_masks.insert({raster, values[nozzle]});
    }
  }
};

TEST(Complement, TheOtherPassOverARasterTakesItOver) {
  for (int nozzle = 0; nozzle < 9; ++nozzle) {
    ComplementRig rig(WithComplement(OverlapModel()), kComplementPassMask | kComplementCollector);
    Outcome outcome = rig.Run({{0, 0x02, nozzle}});
    ASSERT_GE(outcome.lost.size(), 8);
    std::multimap<int64_t, int16_t> expected;
    // Only rasters that a working nozzle also reaches can be taken over by a mask. Indexing the
    // map yields 0 for a raster that no other nozzle prints, which is why `outcome` is not const.
    for (const int64_t raster : outcome.lost) {
      if (outcome.working_nozzles[raster] > 0) expected.insert({raster, kWholeRaster});
    }
    // For nozzles 0, 1, 7 and 8 at least eight rasters must be shared, so that the comparison of
    // masks cannot pass on two empty sets.
    EXPECT_GE(expected.size(), nozzle < 2 || nozzle > 6 ? 8 : 0) << nozzle;
    EXPECT_EQ(outcome.new_masks, expected) << nozzle;
    // With no selection both methods act on their own, so every lost raster is listed exactly
    // once, even where a mask covers it as well.
    EXPECT_THAT(outcome.listed, testing::ElementsAreArray(outcome.lost)) << nozzle;
  }
}

TEST(Complement, SelectionGivesEachRasterOneMethod) {
  constexpr uint32_t kAll = kComplementPassMask | kComplementCollector | kComplementSelection;
  // In the body, nozzle 1 has the mask row of grade 90, and nozzle 7 that of grade 200.
  for (const auto& [nozzle, by_mask] :
       {std::pair(1, true), std::pair(4, false), std::pair(7, false)}) {
    ComplementRig rig(WithComplement(OverlapModel()), kAll);
    const Outcome outcome = rig.Run({{0, 0x02, nozzle}}, 30);
    for (const int64_t raster : outcome.lost) {
      // The sum is compared with a bool: 0 for rasters above 30, where the loss has not begun, and
      // exactly 1 from there on, by mask or by list but not both.
      EXPECT_EQ(outcome.new_masks.count(raster) + outcome.listed.count(raster), raster >= 30);
      // The method itself is checked only in rasters 40 to 60, away from the page's ends and from
      // the start of the loss.
      if (raster < 40 || raster > 60) continue;
      EXPECT_EQ(outcome.new_masks.count(raster), by_mask) << nozzle << " " << raster;
    }
  }
}

TEST(Complement, BothNozzlesOfAJointGetAMask) {
  ComplementRig rig(WithComplement(JointInOverlapModel()), kComplementPassMask);
  const Outcome outcome = rig.Run({{0, 0x02, 0}});
  const int64_t raster = *outcome.lost.lower_bound(50);
  const auto [first, end] = outcome.new_masks.equal_range(raster);
  // Equal keys of a multimap keep their order of insertion, so the whole-raster value must come
  // from the nozzle that `Watch` meets first.
  EXPECT_THAT(std::vector(first, end), testing::ElementsAre(testing::Pair(raster, kWholeRaster),
                                                            testing::Pair(raster, kSecondOfJoint)));
}

TEST(Complement, FindsTheNozzlesOfSplitColumns) {
  WeaveModel model = TwoHeadModel();
  model.nozzles = {3, 2};
  model.overlaps = {1};
  model.units[0].functions = 0x200;
  model.units[0].colors = {0x02, 0x00};
  model.units[0].split = {1, 2, {0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27}};
  ComplementRig rig(model, kComplementCollector);
  ComplementData& data = rig.complement->data();
  const RealNozzle nozzle{1, 0x25, 1};
  // With split columns the column's code identifies the ink: 0x25 resolves to ink 1, while the
  // unsplit code 0x02 is refused with 8024.
  EXPECT_EQ(data.CCMN_ConvertInputInkIndex(nozzle.color), 1);
  EXPECT_EQ(data.CCMN_ConvertColorCode(1), 0x20);
  EXPECT_EQ(CodeOf([&] { data.CCMN_ConvertInputInkIndex(0x02); }), 8024);
  // Head 1 begins at virtual nozzle 4.
  EXPECT_EQ(data.CCMN_ConvertVirtualNozzleOffset(*rig.schedule, nozzle), 4 * 7);
  data.CCMN_CollectHeadInfo(*rig.schedule, 1);
  // The way back: virtual nozzle 7 of ink 1, three past the start of head 1, is real nozzle 1 of
  // that head in column 0x25.
  EXPECT_EQ(data.CCMN_ConvertRealNozzleInfo(1, 7).first, nozzle);
}

TEST(Complement, RefusesWhatItHasNoRoomOrTableFor) {
  WeaveModel model = WithComplement(OverlapModel());
  // Replaces the usable kind 1 with 3, which has no table; the error appears only when a pass is
  // processed, as 8035 out of `Run`.
  model.units[0].pass_masks.kinds = {3};
  ComplementRig rig(model, kComplementPassMask);
  LossComplement& complement = *rig.complement;
  EXPECT_TRUE(complement.LNC_GetOnOff(kComplementFacade));
  EXPECT_FALSE(complement.LNC_GetOnOff(kComplementSelection));
  EXPECT_EQ(CodeOf([&] { rig.Run({{0, 0x02, 8}}); }), 8035);
  EXPECT_EQ(CodeOf([&] { complement.LNC_SetLossNozzleMax(-1); }), 8026);
  // A maximum of one is accepted here, unlike -1; the refusal comes from `LNC_InitWorkArea`, for a
  // job of one head and four colours.
  complement.LNC_SetLossNozzleMax(1);
  const ComplementJob job{1, 4, rig.planes.columns(), nullptr, &rig.masks};
  EXPECT_EQ(CodeOf([&] { complement.LNC_InitWorkArea(*rig.schedule, job, {}); }), 8027);
  // Without losses, the schedule is not even looked at.
  rig.schedule->MLE_EndPage();
  EXPECT_EQ(CodeOf([&] { complement.LNC_Proc(rig.data.complement, *rig.schedule); }), 0);
}

}  // namespace
}  // namespace kvcg::test
