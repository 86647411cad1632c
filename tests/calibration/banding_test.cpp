// The banding-correction core and its table, through the C interface.
#include <gtest/gtest.h>

#include <numeric>

#include "calibration/formats/banding_table.h"
#include "kvcg/brs.h"
#include "platform/block_length.h"
#include "tests/support/data.h"

namespace kvcg::test {
namespace {

using namespace calibration;
using Table = std::vector<uint8_t>;

constexpr uint8_t kInks[] = {12, 1, 3};
constexpr uint8_t kTableIds[] = {0, 7};
constexpr int kNoCurve = -1;

// A curve tells where it is stored: its first three samples are its table id, raster and ink.
Table LabelledTable(ZoneSizes rasters, uint8_t divisor = 1) {
  Table levels(kLevels);
  std::iota(levels.begin(), levels.end(), 0);
  auto writer = CDGCreateBRSDataFormatGenerator(
      SystemHeap(), {SampleForm::k16Bit, divisor, rasters, kInks, levels, kTableIds});
  for (const uint8_t id : kTableIds) {
    for (uint64_t raster = 0; raster < Total(rasters); ++raster) {
      for (const uint8_t ink : kInks) {
        CDGSetBRSCorrectData(writer, id, raster + 1, ink,
                             ToneCurve{1.0 * id, 1.0 * raster, 1.0 * ink});
      }
    }
  }
  return ToVector(CDGGetBRSFormatData(std::move(writer)));
}

class Banding : public testing::Test {
 protected:
  ~Banding() override {
    BRSCore_End(instance);
    EXPECT_EQ(live_blocks, 0);
  }

  uint32_t Start(const Table& table) {
    BRSCore_End(instance);
    const BlockLengthNote length(table);
    kind.CorrectionTable = table.data();
    return BRSCore_Start(&instance, &kind, &page, &mode, &platform);
  }

  // The table raster that answers for a position, kNoCurve, or minus the failure code.
  int RasterAt(int position, int ink = 1, int table_id = 0) {
    const BRSCORES_INK_POSITION pair{ink, position};
    const uint32_t* curve = nullptr;
    BRSCORES_GET_CORRECTION_INFO request{1, &pair, &curve};
    if (const int code = BRSCore_GetCorrectionEx(instance, &request, table_id)) return -code;
    if (curve == nullptr) return kNoCurve;
    EXPECT_EQ(curve[0], static_cast<uint32_t>(table_id));
    EXPECT_EQ(curve[2], static_cast<uint32_t>(ink));
    return curve[1];
  }

  static uint32_t AnswerZones(IRAC_INSTANCE_DEF* handle, int32_t id, void* value) {
    const Banding& test = *reinterpret_cast<Banding*>(handle);
    auto& out = *static_cast<IRACS_BRS_INFO*>(value);
    if (id == IRACD_VALUE_BRS_STARTJOB) {
      out = {0, test.zones.base_position, 0, test.zones.upper, test.zones.lower, 0};
    } else {
      out.lower_start = test.zones.lower_start;
      out.positioning_gap = test.zones.positioning_gap;
    }
    return test.weave_answer;
  }

  static KVF_COMMON Platform() {
    KVF_COMMON platform{};
    platform.allocate = [](int32_t size) -> void* {
      if (allocations_left-- == 0) return nullptr;
      ++live_blocks;
      return malloc(size);
    };
    platform.release = [](void* block) { return free(block), --live_blocks; };
    platform.copy = [](void*, const void*, uint32_t) {};
    platform.fill = [](void*, int, uint32_t) {};
    allocations_left = INT32_MAX;
    return platform;
  }

  static inline int live_blocks = 0;
  static inline int allocations_left = 0;
  IRACS_BRS_INFO zones{80, 0, 0, 1, 1, 0};
  uint32_t weave_answer = 0;
  BRSCORES_ZONE_QUERY query{reinterpret_cast<IRAC_INSTANCE_DEF*>(this), AnswerZones};
  BRSCORES_MODE_SELECTION_INFO mode{BRSCORE_ZONES_FROM_QUERY, &query, &query, &zones};
  BRSCORES_CORRECTION_KIND_INFO kind{nullptr, 0, BRSCORE_BI_D, 0, BRSCORE_MAXIMUM};
  BRSCORES_INIT_INFO page{100};
  KVF_COMMON platform = Platform();
  BRSCORE_HANDLE instance = nullptr;
};

// Paints the zones onto the rasters of a page, one over the other.
std::vector<int> PaintZones(ZoneSizes stored, int divisor, const IRACS_BRS_INFO& zones, bool roll) {
  const auto [upper, normal, lower] = stored;
  std::vector<int> page(400, kNoCurve);
  size_t at = 0;
  for (; zones.upper && at < upper; ++at) page[at] = at;
  for (size_t raster = 0; normal > 0 && at < page.size(); raster = (raster + 1) % normal) {
    page[at++] = upper + raster;
  }
  if (lower > 0 && zones.lower && zones.lower_start > 0 && !roll) {
    at = (zones.lower_start + zones.positioning_gap) / divisor;
    if (normal > 0) std::fill(page.begin() + at, page.end(), kNoCurve);
    for (size_t raster = zones.positioning_gap / divisor; raster < lower; ++raster) {
      page[at++] = upper + normal + raster;
    }
  }
  return page;
}

TEST_F(Banding, ZonesAgreeWithAPaintedPageAfterASkipAndOnTheWholePageAfterIt) {
  Random random(3);
  const auto some = [&](int most) -> uint32_t {
    return random.OneIn(4) ? 0 : random.Between(1, most);
  };
  for (int round = 0; round < 300; ++round) {
    const ZoneSizes stored = {some(20), some(7), some(12)};
    const int divisor = random.Between(1, 4);
    zones = {0, some(9), 0, !random.OneIn(4), !random.OneIn(4), 0};
    kind.PaperSource = random.Between(BRSCORE_NORMAL, BRSCORE_BELLOWS);
    page.Length = random.Between(60, 120);
    ASSERT_EQ(Start(LabelledTable(stored, divisor)), 0u);
    ASSERT_EQ(RasterAt(30), kNoCurve) << "no page has begun";

    for (const int skipped : {random.Between(1, 40), 0}) {
      const BRSCORES_INIT_INFO rest{page.Length - skipped};
      zones.lower_start = some(rest.Length);
      zones.positioning_gap = some(9);
      ASSERT_EQ(BRSCore_PageInit(instance), 0u);
      ASSERT_TRUE(skipped == 0 || BRSCore_ResetPageInfo(instance, &rest) == 0);

      const auto painted =
          PaintZones(stored, divisor, zones, kind.PaperSource == BRSCORE_ROLLPAPER);
      const int end = RoundUp(rest.Length, divisor);
      for (int position = 0; position < end; ++position) {
        const int raster = (position - static_cast<int>(zones.base_position)) / divisor;
        ASSERT_EQ(RasterAt(position, kInks[position % 3], kTableIds[position % 2]),
                  raster < 0 ? kNoCurve : painted[raster])
            << "round " << round << ", position " << position;
      }
      ASSERT_EQ(RasterAt(end), -BRSCORE_ERR_POSITION);
    }
  }
}

TEST_F(Banding, APageWithoutALowerZoneKeepsTheNormalOneWhateverTheGap) {
  zones = {IRACD_NO_POSITION, 0, 8, 0, 1, 0};
  mode.Kind = BRSCORE_ZONES_FIXED;
  weave_answer = 1;
  ASSERT_EQ(Start(LabelledTable({0, 4, 20})), 0u);
  ASSERT_EQ(BRSCore_PageInit(instance), 0u);
  EXPECT_EQ(RasterAt(99), 3);
}

TEST_F(Banding, RefusalsLeaveThePageAndTheRequestAlone) {
  ASSERT_EQ(Start(LabelledTable({2, 4, 4})), 0u);
  ASSERT_EQ(BRSCore_PageInit(instance), 0u);
  zones.lower_start = 10;
  weave_answer = IRACD_BRS_BLANK_SKIP;
  const BRSCORES_INIT_INFO shorter{50}, empty{0};
  EXPECT_EQ(BRSCore_ResetPageInfo(instance, &shorter), 604u);
  EXPECT_EQ(BRSCore_ResetPageInfo(instance, &empty), 10u);
  EXPECT_EQ(RasterAt(81), 7);

  EXPECT_EQ(RasterAt(0, 1, 256), -209);
  EXPECT_EQ(RasterAt(0, 1, 1), -210);
  EXPECT_EQ(RasterAt(0, 257), -6);
  // The last code of a byte is one like any other.
  EXPECT_EQ(RasterAt(0, 1, 255), -210);
  EXPECT_EQ(RasterAt(0, 255), -6);
  const BRSCORES_INK_POSITION pairs[] = {{1, 0}, {2, 0}};
  const uint32_t* curves[2] = {};
  BRSCORES_GET_CORRECTION_INFO request{2, pairs, curves};
  EXPECT_EQ(BRSCore_GetCorrection(instance, &request), 6u);
  EXPECT_EQ(curves[0], nullptr);
  EXPECT_EQ(BRSCore_GetCorrection(nullptr, &request), 1u);
  for (BRSCORES_GET_CORRECTION_INFO half : {BRSCORES_GET_CORRECTION_INFO{1, pairs, nullptr},
                                            BRSCORES_GET_CORRECTION_INFO{1, nullptr, curves}}) {
    EXPECT_EQ(BRSCore_GetCorrection(instance, &half), 11u);
  }
}

TEST_F(Banding, AFailedStartLeavesNothingBehind) {
  const Table table = LabelledTable({1, 1, 1});
  const auto expect = [&](uint32_t code, auto& setting, auto value) {
    const auto before = std::exchange(setting, value);
    EXPECT_EQ(Start(table), code);
    EXPECT_EQ(instance, nullptr);
    EXPECT_EQ(live_blocks, 0);
    setting = before;
  };
  expect(12, platform.fill, nullptr);
  expect(7, kind.Bi_Uni_d_Kind, 2u);
  expect(5, kind.PaperSource, 5u);
  expect(10, page.Length, 0);
  expect(2, query.GetValue, nullptr);
  expect(606, mode.Kind, 2u);
  expect(606, mode.Kind, 3u);
  expect(603, weave_answer, 61u);
  expect(601, weave_answer, 1063u);
  expect(101, allocations_left, 0);
  expect(101, allocations_left, 1);
}

// Byte 60 sums the header.
Table Patched(Table table, size_t offset, uint8_t value) {
  table[offset] = value;
  if (offset < 60) table[60] = std::accumulate(table.begin(), table.begin() + 60, 0);
  return table;
}

TEST_F(Banding, DamagedTablesAreRefusedFromWithinTheirOwnBytes) {
  const Table table = LabelledTable({1, 1, 1});
  ASSERT_EQ(table.size(), 61u + 3 + 256 + 2 * 2 + 2 * 3 * 3 * 512);
  const struct {
    size_t offset;
    uint8_t value;
    uint32_t code;
  } cases[] = {{11, 1, 212},    {60, 0, 206},    {12, 5, 202},    {33, 0, 203},    {40, 0, 201},
               {45, 0, 209},    {61, 0, 207},    {4, 0, 208},     {7, 0x7F, 208},  {16, 0x80, 208},
               {32, 0x7F, 208}, {38, 0x7F, 208}, {54, 0x7F, 208}, {58, 0xFF, 208}, {900, 1, 208}};
  for (const auto& c : cases) {
    EXPECT_EQ(Start(Patched(table, c.offset, c.value)), c.code) << "byte " << c.offset;
  }
  for (const size_t size : {size_t{30}, size_t{200}, table.size() - 1}) {
    EXPECT_EQ(Start(Table(table.begin(), table.begin() + size)), 208u);
  }

  // Two levels are the fewest that reach from 0 to 255.
  for (const Table& levels : {Table{0, 255}, Table{255}}) {
    auto writer = CDGCreateBRSDataFormatGenerator(
        SystemHeap(), {SampleForm::k8Bit, 1, {1, 1, 1}, kInks, levels, kTableIds});
    Table narrow = ToVector(CDGGetBRSFormatData(std::move(writer)));
    BRSCORES_EXPANSION_INFO expansion{narrow.data(), nullptr, 0};
    EXPECT_EQ(BRSCore_TblExpansion(&expansion, this), levels.size() == 2 ? 0u : 201u);
  }
}

TEST_F(Banding, AnEightBitTableExpandsIntoOneThatStarts) {
  const uint8_t levels[] = {0, 100, 200, 255};
  auto writer = CDGCreateBRSDataFormatGenerator(
      SystemHeap(), {SampleForm::k8Bit, 1, {0, 1, 0}, kInks, levels, kTableIds});
  // Ratios of 1.25, then of a quarter and of two, which the samples cannot hold.
  CDGSetBRSCorrectData(writer, 0, 1, 1, std::array{0.0, 2000.0, 800.0, 8160.0});
  Table narrow = ToVector(CDGGetBRSFormatData(std::move(writer)));
  EXPECT_EQ(Start(narrow), 208u);

  BRSCORES_EXPANSION_INFO expansion{narrow.data(), nullptr, 0};
  ASSERT_EQ(BRSCore_TblExpansion(&expansion, this), 0u);
  Table wide(expansion.OutputSize);
  expansion = {narrow.data(), wide.data(), expansion.OutputSize - 1};
  EXPECT_EQ(BRSCore_TblExpansion(&expansion, this), 9u);
  ++expansion.OutputSize;
  ASSERT_EQ(BRSCore_TblExpansion(&expansion, this), 0u);

  ASSERT_EQ(Start(wide), 0u);
  ASSERT_EQ(BRSCore_PageInit(instance), 0u);
  const BRSCORES_INK_POSITION pair{1, 0};
  const uint32_t* curve = nullptr;
  BRSCORES_GET_CORRECTION_INFO request{1, &pair, &curve};
  ASSERT_EQ(BRSCore_GetCorrection(instance, &request), 0u);
  for (const auto& [level, sample] :
       {std::pair{0, 0u}, {50, 1000u}, {100, 2000u}, {150, 1800u}, {200, 1600u}, {255, 4080u}}) {
    EXPECT_EQ(curve[level], sample) << level;
  }

  uint32_t size = 0;
  uint8_t valid = 0;
  EXPECT_EQ(BRSCore_GetMemorySize(&kind, &size, &valid, &platform), 0u);
  EXPECT_TRUE(valid);
  EXPECT_GT(size, 2u * 3 * 256 * 4);
  EXPECT_EQ(BRSCore_GetMemorySize(&kind, nullptr, &valid, &platform), 2u);
  EXPECT_FALSE(valid);

  ++narrow.back();
  EXPECT_EQ(BRSCore_TblExpansion(&expansion, this), 211u);
}

}  // namespace
}  // namespace kvcg::test
