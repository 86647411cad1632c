// The engine's smaller records: memory, ink sets, white-print settings and dot-size tables.
#include <gmock/gmock.h>

#include "engine/data/ink_tables.h"
#include "engine/data/mem_mgr.h"
#include "engine/data/sml_builder.h"
#include "tests/engine/engine_host.h"
#include "tests/support/data.h"

namespace kvcg::test {
namespace {

using testing::ElementsAre;

TEST(MemMgr, KnowsItsBlocksAndReleasesTheRest) {
  EngineHost host;
  const MemMgrPtr memory = DQMCreateMemMgr(host.callbacks.allocate, host.callbacks.release);
  memory->DQMAllocMem(10);
  void* middle = memory->DQMAllocMem(7);
  void* last = memory->DQMAllocMem(20);
  EXPECT_EQ(memory->DQMFreeMem(middle), 0);
  EXPECT_EQ(memory->DQMFreeMem(middle), 3102);
  EXPECT_EQ(memory->DQMGetMemSize(last), 20u);
  EXPECT_EQ(memory->DQMGetAllMemSize(), 118u);
  EXPECT_EQ(memory->DQMAllocMem(UINT32_MAX - 31), nullptr);
}

TEST(ClrMgr, SplitsInksWithFiveDotSizesIntoTwoPlanes) {
  const ClrMgr colors = DQMCreateClrMgr(11, 34, kInkMatteBlack);
  EXPECT_EQ(Ints(colors.dot_levels.begin(), colors.dot_levels.end()), (Ints{5, 5, 3, 3}));
  EXPECT_EQ(Ints(colors.real_output.begin(), colors.real_output.end()), (Ints{1, 2, 3, 12, 4, 5}));
  EXPECT_EQ(DQMGetOutputColorOrderByHalftoneIndex(colors, 5), 1);
  EXPECT_EQ(DQMGetOutputColorOrderByHalftoneIndex(colors, 6), -1);
  EXPECT_EQ(DQMGetOutputColorOrderByDthOff(colors, 0), 3);
  EXPECT_NE(ThrownBy([] { DQMCreateClrMgr(11, 2); }), 0);
  EXPECT_NE(ThrownBy([] { DQMCreateClrMgr(1, 34); }), 0);
}

TEST(ClrMgr, UsesReplacementTablesOnlyAsAWholeAndUntilAnInstanceGoes) {
  const OutputTypeRow rows[] = {{90, {2, {7, 8}}}, {90, {1, {7}}}};
  EXPECT_FALSE(DQMSetExtraOutputTypeTable(InkTable::kBase, rows));
  ASSERT_TRUE(DQMSetExtraOutputTypeTable(InkTable::kBase, std::span(rows).first(1)));
  EXPECT_NE(ThrownBy([] { DQMCreateClrMgr(1, 1); }), 0);
  ASSERT_TRUE(DQMSetExtraOutputTypeTable(InkTable::kLut, std::span(rows).last(1)));
  EXPECT_EQ(DQMGetLutColorOrder(DQMCreateClrMgr(90, 1), 8), -1);
  EXPECT_EQ(DQMCheckV6(11), 0);

  EngineHost().Create();
  EXPECT_EQ(DQMCheckV6(11), 1);
}

TEST(WhitePrint, ScalesItsSettingsAndPicksItsCurves) {
  ColorCvtWPrintParam param = DQMSetDQMColorCvtWPrintParamDefaultValue();
  DQM_WPRINT_WHITE_INFO white{{4096}, {0x1000}, 0x80000, 0x80001, 3};
  EXPECT_FALSE(DQMSetColorCvtWPrintWInfo(param, white));
  white.minimum = 0x1000;
  ASSERT_TRUE(DQMSetColorCvtWPrintWInfo(param, white));
  EXPECT_EQ(param.white_clamp_high, 0xFF00000u);
  EXPECT_EQ(param.white_clamp_low, 0x300000u);

  Block curves = Hex("02 0001 02 0C");
  curves.resize(5 + 512, 1);
  curves.resize(5 + 1024, 2);
  DQM_WPRINT_REDUCTION_INFO reduction{3, {1, 2, 3, 999}, {4, 60, 5, 999}, 2, 0, 0, curves.data()};
  EXPECT_FALSE(DQMSetColorCvtWPrintReductionInfo(param, reduction));
  reduction.color_curve = 1;
  ASSERT_TRUE(DQMSetColorCvtWPrintReductionInfo(param, reduction));
  EXPECT_EQ(param.reduction_lightness, 60);
  EXPECT_EQ(param.color_curve[255], 0x202u);
  EXPECT_EQ(param.white_curve[255], 0x101u);

  ASSERT_TRUE(DQMSetColorCvtWPrintOutputInfo(param, 1));
  EXPECT_TRUE(DQMCheckColorCvtWPrintParam(param));
  EXPECT_EQ(param.info_flags, kWPrintReductionInfo);
}

template <class RatesAt>
SmlTable Table(int dots, RatesAt rates_at) {
  SmlTable table{256, dots, {}, Vector<uint32_t>(SystemHeap())};
  for (int dot = 0; dot < dots; ++dot) table.dot_weights[dot] = dot + 1;
  for (int level = 0; level < 256; ++level) {
    for (const int rate : rates_at(level)) table.rates.push_back(rate);
  }
  return table;
}

QRSL2SmlDataMgr BlackOnly(const SmlTable& table) {
  return {QRSL2SmlData(1, table, SystemHeap()), DQMCreateClrMgr(0, 1)};
}

Ints Row(const SmlTable& table, int level) {
  return {table.Row(level), table.Row(level) + table.dot_count};
}

TEST(DotSizes, BandingCorrectionActsOnceOnTopOfTheDuty) {
  QRSL2SmlDataMgr manager = BlackOnly(Table(1, [](int level) { return Ints{16 * level}; }));
  DQMExecMultyDutyFactor(manager, {512});
  LevelCurve darker;
  for (uint32_t level = 0; level < 256; ++level) darker[level] = (level + 10) << 8;

  for (int line = 0; line < 2; ++line) {
    DQMPrepareEveryLineCorrection(manager);
    EXPECT_THAT(Row(CorrectedSmlTable(manager, 0), 101), ElementsAre(808));
    DQMExecBrs(manager, darker, kInkBlack);
    EXPECT_THAT(Row(CorrectedSmlTable(manager, 0), 101), ElementsAre(968));
    EXPECT_NE(ThrownBy([&] { DQMExecBrs(manager, darker, kInkBlack); }), 0);
  }
  // The corrected table prints dots from level 0 on.
  EXPECT_EQ(DQMCalibPatternDitherUpperValue(manager, 0, 0, kInkBlack), 0u);
  EXPECT_EQ(DQMCalibPatternDitherUpperValue(manager, 30, 0, kInkBlack), 40u);
}

TEST(DotSizes, ADutyRoundsEachWeightAndLimitsFollowIt) {
  // With a factor of 1.5 the weights run 0, 2, 3, 5: 4 lies as close to level 2 as to level 3.
  for (const auto& [duty, at_101, limit_of_4] : {std::array{512, 51, 7}, {1536, 152, 3}}) {
    QRSL2SmlDataMgr manager = BlackOnly(Table(1, [](int level) { return Ints{level}; }));
    DQMExecMultyDutyFactor(manager, {duty});
    EXPECT_THAT(Row(CorrectedSmlTable(manager, 0), 101), ElementsAre(at_101));
    EXPECT_EQ(DQMCalibPatternDitherUpperValue(manager, 4, 0, kInkBlack), limit_of_4);
  }
}

// Half of a dot's weight at each level rounds half up: 0.5 x level gives 0, 1, 1, 2, 2, 3.
TEST(DotSizes, AWeightCurveOfAFactorRoundsHalfUp) {
  const SmlTable table = Table(1, [](int level) { return Ints{level}; });
  DotFactors half = kPlainDots;
  half[0] = kDotFactorOne / 2;
  const Vector<uint32_t> weights = MakeInkWeightTable(table, half);
  EXPECT_THAT(Ints(weights.begin(), weights.begin() + 6), ElementsAre(0, 1, 1, 2, 2, 3));
  EXPECT_EQ(weights[255], 128u);
}

TEST(DotSizes, ABandingCurveThatDipsIsFollowedDownward) {
  QRSL2SmlDataMgr manager = BlackOnly(Table(1, [](int level) { return Ints{16 * level}; }));
  DQMExecMultyDutyFactor(manager, {512});
  LevelCurve dipping;
  for (uint32_t level = 0; level < 256; ++level) dipping[level] = level << 8;
  dipping[51] = 49 << 8;
  DQMPrepareEveryLineCorrection(manager);
  DQMExecBrs(manager, dipping, kInkBlack);
  EXPECT_THAT(Row(CorrectedSmlTable(manager, 0), 101), ElementsAre(792));
}

TEST(DotSizes, ACurveThatLevelsOffAtOnceTakesAHighDuty) {
  for (const int top : {0, 1}) {
    QRSL2SmlDataMgr manager =
        BlackOnly(Table(1, [&](int level) { return Ints{level > 0 ? top : 0}; }));
    DQMExecMultyDutyFactor(manager, {4096});
    EXPECT_THAT(Row(CorrectedSmlTable(manager, 0), 255), ElementsAre(top));
  }
}

TEST(DotSizes, FiveSizesSplitIntoTwoCumulativePlanes) {
  const SmlTable five = Table(5, [](int level) { return Ints{1, 2, 4, 8, level}; });
  SmlTable upper = five;
  SmlTable lower = five;
  MakeLevelTable(upper, true);
  MakeLevelTable(lower, false);
  EXPECT_THAT(Row(upper, 100), ElementsAre(115, 114, 112));
  EXPECT_THAT(Row(lower, 100), ElementsAre(108, 100, 0));

  SmlTable other = five;
  EXPECT_TRUE(DQMCheckSameQRSL2SmlDataEveryColor(five, other));
  ++other.rates.back();
  EXPECT_FALSE(DQMCheckSameQRSL2SmlDataEveryColor(five, other));
}

TEST(DotSizes, PhotoTablesLieBetweenTheLevels) {
  QRSL2SmlDataMgr manager = BlackOnly(Table(2, [](int level) {
    return Ints{1000 - 3 * level, 3 * level};
  }));
  manager.mgzt = DQMCreateQRSL2SmlMGZTData(manager.data, true);
  const SmlTable& fine = manager.mgzt[0];

  QRSL2LutMGZTData lut{Vector<uint32_t>(2 * 256, 0xFFFF, SystemHeap())};
  lut.data[2 * 7 + 1] = 0x0A80;
  DQMMergeLutInSml(manager, manager.data[0], lut, 0, 2, 1);
  EXPECT_THAT(Row(fine, 7), ElementsAre(968, 32));
  EXPECT_THAT(Row(fine, 8), ElementsAre(235, 765));

  DQMExpandMGZTDrtSml(manager, manager.data[0], 0);
  EXPECT_THAT(Row(fine, 0x0A80), ElementsAre(968, 32));
  EXPECT_EQ(Row(fine, 0xFF00), Row(fine, 0xFEFF));
  // Beyond the last level the ink stays that of the last one.
  EXPECT_EQ(Row(fine, 0xFF01), Row(fine, 0xFF00));
  EXPECT_EQ(Row(fine, 0xFFFE), Row(fine, 0xFF00));

  // Taken back to 8-bit quantities, each row is the level of the source's own row.
  QRSL2SmlDataMgr steep = BlackOnly(Table(1, [](int level) { return Ints{1000 * level}; }));
  steep.mgzt = DQMCreateQRSL2SmlMGZTData(steep.data, false);
  DQMExpandMGZTDrtSml(steep, steep.data[0], 0);
  SmlTable bytes = steep.mgzt[0];
  DQMSampleQRSL2SmlMGZTByteRows(bytes);
  EXPECT_EQ(bytes.gradation_count, 256);
  EXPECT_THAT(Row(bytes, 7), ElementsAre(7000));
  EXPECT_THAT(Row(bytes, 255), ElementsAre(Row(steep.mgzt[0], 0xFF00)[0]));

  // Halfway between two rows both rates round down, which would lose a dot.
  DQMExpandQRSL2SmlMgrMGZTDotRate(manager);
  EXPECT_THAT(Row(fine, 21), ElementsAre(970, 30));
  EXPECT_THAT(Row(fine, 511), ElementsAre(235, 765));
}

}  // namespace
}  // namespace kvcg::test
