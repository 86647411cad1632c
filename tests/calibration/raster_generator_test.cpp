// From raster measurements to the banding-correction table.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "calibration/formats/measurements.h"
#include "calibration/head_shares.h"
#include "kvcg/brs.h"
#include "platform/byte_reader.h"
#include "tests/calibration/host.h"
#include "tests/support/data.h"

namespace kvcg::test {
namespace {

using Zones = std::array<uint32_t, 3>;

// Goes through every non-empty set of heads. A group's share divides evenly among its heads, and
// adding up those parts must give back the percentages that went in.
TEST(HeadShares, AddUpToAHundredAndToEachHeadsRatio) {
  Random random(4);
  for (int round = 0; round < 500; ++round) {
    const int heads = random.Between(2, 8);
    calibration::HeadPercentages percent{};
    // Coarse steps make ties and idle heads common.
    for (int tenth = 0; tenth < 10; ++tenth) percent[random.Between(0, heads - 1)] += 10;

    int total = 0;
    // Compared as a whole array below, so the entries past the heads in use must stay zero in
    // both.
    calibration::HeadPercentages laid{};
    for (unsigned mask = 1; mask < 1u << heads; ++mask) {
      const int share = calibration::GroupShare(percent, heads, mask);
      total += share;
      for (int head = 0; head < heads; ++head) {
        if (mask >> head & 1) laid[head] += share / std::popcount(mask);
      }
    }
    ASSERT_EQ(total, 100);
    ASSERT_EQ(laid, percent);
  }
  // Bit 2 names a head beyond the two in use. The expected share is the 60 of the pair, not the 40
  // that the first head lays alone.
  EXPECT_EQ(calibration::GroupShare({70, 30}, 2, 0b101), 60);
}

// Heads that lay apart would also add up, but a group lays only what its heads lay together.
TEST(HeadShares, AGroupLaysWhatAllItsHeadsLayTogether) {
  // With 50, 30 and 20, all three heads lay 20 each together, which is 60 for mask 7. The first
  // two have 10 more each in common, 20 for mask 3, and the last 20 belong to the first head
  // alone, mask 1.
  const struct {
    calibration::HeadPercentages percent;
    size_t heads;
    std::vector<int> share_of_mask;  // from mask 1
  } cases[] = {{{70, 30}, 2, {40, 0, 60}}, {{50, 30, 20}, 3, {20, 0, 20, 0, 0, 0, 60}}};
  for (const auto& c : cases) {
    for (size_t mask = 1; mask <= c.share_of_mask.size(); ++mask) {
      EXPECT_EQ(calibration::GroupShare(c.percent, c.heads, mask), c.share_of_mask[mask - 1])
          << c.heads << " heads, mask " << mask;
    }
  }
}

// One curve of the first block of a ".BZ1" file, read as the format describes it: an offset at
// the second level, then changes of slope in steps of one over the file's divisor.
struct StoredCurve {
  std::vector<double> x, y;  // y in sixteenths of a level
  std::vector<int> slope_changes;
};

// The reader moves through the file in one direction, so the counts, code lists and levels must be
// taken in exactly this order.
StoredCurve ReadStoredCurve(const Block& file, uint8_t ink, uint8_t base, uint8_t micro) {
  ByteReader in = ByteReader(file).At(14);
  const size_t groups = in.U8();
  const size_t inks = in.U8();
  const size_t bases = in.U8();
  const size_t micros = in.U8();
  const size_t levels = in.U16();
  const double divisor = in.U8();
  in.Skip(2 * groups);
  // A code that is not in the list yields the length of the list, so callers must ask for codes
  // that the file holds.
  const auto position = [](Bytes codes, uint8_t code) {
    return static_cast<size_t>(std::ranges::find(codes, code) - codes.begin());
  };
  const size_t ink_index = position(in.Take(inks), ink);
  const size_t base_index = position(in.Take(bases), base);
  // The micro value varies fastest, then the base, then the ink. In the default file ink 0, base 9
  // and micro 21 stand at 1, 1 and 2 in their lists, which gives (1 * 2 + 1) * 3 + 2 = 11.
  const size_t curve = (ink_index * bases + base_index) * micros + position(in.Take(micros), micro);
  StoredCurve stored;
  for (const uint8_t level : in.Take(levels)) stored.x.push_back(level);
  // A curve takes as many bytes as there are levels: one that is passed over here, the offset, and
  // a slope change for each level from the third on.
  in.Skip(curve * levels + 1);

  // The curve starts at 0 whatever its first level is, and the signed offset is counted from the
  // plain 16 per level.
  stored.y = {0, 16 * stored.x[1] + in.I8()};
  double slope = stored.y[1] / (stored.x[1] - stored.x[0]);
  for (size_t k = 2; k < levels; ++k) {
    stored.slope_changes.push_back(in.I8());
    // Changes accumulate, so a misread one would bend the whole rest of the curve. With a divisor
    // of 100, a change of -20 would take a slope of 16 to 15.8.
    slope += stored.slope_changes.back() / divisor;
    stored.y.push_back(stored.y.back() + (stored.x[k] - stored.x[k - 1]) * slope);
  }
  return stored;
}

// Each ink prints as if through a gamma of its own, so that the measured slopes bend by tens of
// steps, one way or the other. With a single dot size a level's ink is its rate, and the table's
// curve is the measured one, rounded, at every level.
TEST(RasterTable, CurvedMeasurementsAreFollowedSlopeBySlope) {
  static constexpr double kGammaOfInk[] = {0.9, 1.1, 0.95, 1.05};
  const auto tone = [](uint8_t ink, double level) {
    // All inks meet at 0 and at 4080, the full level in sixteenths, and differ between them: at
    // level 100 a gamma of 0.9 gives about 1757 instead of 1600.
    return 4080 * std::pow(level / 255, kGammaOfInk[ink]);
  };
  auto file = RasterFile(
      [&](const tools::MeasuredCurve& curve, int level) { return tone(curve.ink, level); });
  file.groups = {{0b11}};  // one group, which lays every dot
  Host host;
  host.raster_file = WriteRasterMeasurements(file);
  auto dots = PlainDotSizes();
  dots.weights = {40};
  dots.rate = [](int, int level) { return 16 * level; };
  host.SetDotSizes(dots);
  const auto [code, table] = host.Generate(CDG_GENERATE_RC_DATA);
  ASSERT_EQ(code, 0u);
  // Both command languages must arrive at the same bytes.
  EXPECT_EQ(host.Generate(CDG_GENERATE_RC_DATA, CDG_MODE_QRSL3).product, table);

  // The 8-bit form holds, at each gradation level of the mode, the ratio to the plain level in
  // 256ths about 128.
  const Block gradations = {0, 20, 50, 80, 100, 130, 160, 200, 230, 255};
  // Replaced only after the 16-bit table was made; the 8-bit table below is sampled at these ten
  // levels.
  host.blocks[tools::kRasterIndexBlock] =
      tools::WriteRasterIndex({{Host::kMode, Host::kRasterDuty, Host::kHeadRatios}}, gradations);
  host.sample_form = CDG_SAMPLES_8BIT;
  const Block narrow = host.Generate(CDG_GENERATE_RC_DATA).product;
  const size_t narrow_samples = ByteReader(narrow).At(29).U32();

  const auto parser = calibration::CDG_RCCreateHeadCorrectParser(host.raster_file);
  const uint8_t micro = Host::kMicroValues[0];  // that of the only dot size
  std::vector<int> slope_changes;
  for (size_t position = 0; position < Host::kInks.size(); ++position) {
    const uint8_t ink = Host::kInks[position];
    SCOPED_TRACE(ink);
    const StoredCurve stored = ReadStoredCurve(host.raster_file, ink, Host::kMicroBase, micro);
    // Collected over all inks, for the check after the loop that the curves really bent.
    slope_changes.insert(slope_changes.end(), stored.slope_changes.begin(),
                         stored.slope_changes.end());
    const calibration::CurvePoints decoded =
        calibration::CDG_RCGetHeadCorrectData(parser, {0, ink, Host::kMicroBase, micro});
    ASSERT_EQ(decoded.count, stored.x.size());
    for (size_t k = 0; k < stored.x.size(); ++k) {
      EXPECT_EQ(decoded.x[k], stored.x[k]);
      // The tight bound holds the library's decoder to the separate reading above; the next one, a
      // whole sixteenth, leaves room for the rounding that storing the tone costs.
      EXPECT_NEAR(decoded.y[k], stored.y[k], 1e-9) << "point " << k;
      EXPECT_NEAR(stored.y[k], tone(ink, stored.x[k]), 1) << "the file misses its tone";
    }

    Curve expected(256);
    for (int level = 0; level < 256; ++level) {
      // Finds the segment whose end is the first stored point above the level. Level 255 has no
      // such point, so the minimum keeps it in the last segment.
      const size_t k = std::ranges::upper_bound(stored.x, level) - stored.x.begin();
      const size_t i = std::min(k, stored.x.size() - 1) - 1;
      const double y = stored.y[i] + (level - stored.x[i]) * (stored.y[i + 1] - stored.y[i]) /
                                         (stored.x[i + 1] - stored.x[i]);
      expected[level] = std::clamp(static_cast<int>(std::floor(y + 0.5)), 0, 4080);
    }
    const auto zones = BandingZones(table);
    // With a single group that lays every dot, the head ratios have no influence and all rasters
    // share one curve.
    for (size_t raster = 0; raster < zones[0] + zones[1] + zones[2]; ++raster)
      ASSERT_EQ(BandingCurve(table, raster, position), expected) << "raster " << raster;
    for (size_t k = 0; k < gradations.size(); ++k) {
      const int level = gradations[k];
      // Level 0 has no ratio and takes the neutral 128. A curve value of 1757 at level 100 is
      // 109.8 levels, a ratio of 1.098, and is stored as 153.
      const int ratio =
          level == 0
              ? 128
              : static_cast<int>(std::floor((expected[level] / 16.0 / level - 1) * 256 + 128.5));
      // Samples run by gradation within an ink, and by ink within a raster; only the first raster
      // is compared here.
      EXPECT_EQ(narrow[narrow_samples + gradations.size() * position + k], ratio)
          << "level " << level;
    }
  }
  // Guards the test itself: without strong bends in both directions, an error in the sign or sum
  // of the slope changes could pass unseen.
  EXPECT_LE(std::ranges::min(slope_changes), -20);
  EXPECT_GE(std::ranges::max(slope_changes), 20);

  // Levels that start above 0 and step unevenly: the first slope runs from the first level.
  file.levels = {16, 40, 96, 160, 255};
  const Block raised = WriteRasterMeasurements(file);
  // The first segment is 40 - 16 = 24 levels wide, so dividing the second point by 40 would give
  // too flat a start.
  const StoredCurve stored = ReadStoredCurve(raised, 2, Host::kMicroBase, micro);
  const calibration::CurvePoints decoded = calibration::CDG_RCGetHeadCorrectData(
      calibration::CDG_RCCreateHeadCorrectParser(raised), {0, 2, Host::kMicroBase, micro});
  ASSERT_EQ(decoded.count, stored.y.size());
  for (size_t k = 0; k < stored.y.size(); ++k) EXPECT_NEAR(decoded.y[k], stored.y[k], 1e-9) << k;
}

// When no group needs correction, the head ratios must not matter, so they vary from row to row
// and only the zone sizes differ between cases.
TEST(RasterTable, IdentityMeasurementsGiveIdentityCurvesForEveryZoneSize) {
  const struct {
    int row_pitch;
    // At pitch 1 a raster covers two rows, so 4 rows make 2 rasters. A middle zone of 7 rows
    // cannot be halved and keeps 7 rasters, whose pairs of rows run round the zone twice. Pitch 2
    // gives a raster for each row, and pitch 4 gives two.
    Zones rows, rasters;
  } cases[] = {{1, {4, 8, 2}, {2, 4, 1}}, {1, {0, 7, 0}, {0, 7, 0}}, {1, {2, 3, 2}, {1, 3, 1}},
               {1, {0, 1, 0}, {0, 1, 0}}, {2, {3, 5, 1}, {3, 5, 1}}, {4, {1, 3, 2}, {2, 6, 4}},
               {2, {0, 0, 0}, {0, 0, 0}}};
  Host host;
  for (const auto& c : cases) {
    auto ratios = EvenHeads(c.rows, c.row_pitch);
    ratios.levels = {0, 100, 255};
    // The remainder keeps the percentage between 0 and 100.
    ratios.percent = [](int, int, int row, int level) { return (row * 37 + level) % 101; };
    host.SetHeadRatios(ratios);
    const auto [code, table] = host.Generate(CDG_GENERATE_RC_DATA);
    ASSERT_EQ(code, 0u);
    ASSERT_EQ(BandingZones(table), c.rasters);
    // Four curves to a raster, so curve 6 is raster 1, ink position 2. In the case without rows
    // the loop does not run and only the zones are checked.
    for (size_t curve = 0; curve < 4 * (c.rasters[0] + c.rasters[1] + c.rasters[2]); ++curve) {
      const Curve values = BandingCurve(table, curve / 4, curve % 4);
      for (int level = 0; level < 256; ++level) ASSERT_EQ(values[level], 16 * level);
    }
  }

  host.SetHeadRatios(EvenHeads({0, 1, 0}));
  host.sample_form = CDG_SAMPLES_8BIT;
  const Block narrow = host.Generate(CDG_GENERATE_RC_DATA).product;
  // The four inks, then the three gradation levels 0, 100 and 255.
  EXPECT_EQ(ToVector(Bytes(narrow).subspan(61, 7)), Hex("00 01 02 03  00 64 FF"));
  // One raster of four inks at three levels, where 128 stands for no change.
  EXPECT_EQ(ToVector(Bytes(narrow).subspan(70)), Block(4 * 3, 128));
}

// At pitch 1 the outer zones need an even number of rows, since their rasters take rows in pairs:
// an odd first zone gives 6031 and an odd last one 6032. The case of 400 rows at pitch 720 has
// valid zones but would make too large a table.
TEST(RasterTable, ZonesThatDoNotFitTheRastersAreRefused) {
  const struct {
    int row_pitch;
    Zones rows;
    uint32_t code;
  } cases[] = {{1, {5, 4, 2}, 6031}, {1, {3, 4, 2}, 6031},    {1, {2, 4, 1}, 6032},
               {1, {2, 4, 3}, 6032}, {3, {0, 2, 0}, 6030},    {721, {0, 2, 0}, 6030},
               {0, {2, 4, 2}, 6067}, {720, {0, 400, 0}, 6065}};
  Host host;
  for (const auto& c : cases) {
    host.SetHeadRatios(EvenHeads(c.rows, c.row_pitch));
    EXPECT_EQ(host.Generate(CDG_GENERATE_RC_DATA).code, c.code) << c.row_pitch;
  }
  // The last is too large in the 8-bit form as well, for what it would expand to.
  host.sample_form = CDG_SAMPLES_8BIT;
  // Relies on the ratios of the last case, which the host still holds.
  EXPECT_EQ(host.Generate(CDG_GENERATE_RC_DATA).code, 6065u);
}

TEST(RasterTable, EachRasterBlendsItsOwnRowsOfItsOwnInk) {
  Host host;
  // The first head alone is left out altogether, so a curve shows the share of the other groups.
  auto file = RasterFile([](const tools::MeasuredCurve& curve, int level) {
    // Only the curves that the mode should use are emptied. A lookup that took base 8 or micro 20
    // instead would find a plain curve and lose nothing.
    return curve.set == 0 && curve.base == Host::kMicroBase && curve.micro != 20 ? 0 : 16 * level;
  });
  // The offset at the second level is a signed byte, so an empty curve needs a low second level:
  // at level 1 it is 16 - 16 = 0, which a second level above 8 could not reach.
  file.levels = {0, 1, 255};
  host.raster_file = WriteRasterMeasurements(file);
  auto ratios = EvenHeads({2, 5, 2}, 1);
  ratios.table_of_ink = {0, 1, 0, 0};
  // Ink 1 alone uses table 1, where the first head's percentage rises by 5 with each row, from 55
  // to 95. The other inks stay at an even 50.
  ratios.percent = [](int table, int, int row, int) { return 50 + table * (row + 1) * 5; };
  host.SetHeadRatios(ratios);

  const auto [code, table] = host.Generate(CDG_GENERATE_RC_DATA);
  ASSERT_EQ(code, 0u);
  // The middle zone is rows 2 to 6. Its five rows do not pair up, so raster 3 takes the last row
  // with the first, and the pairs after it are shifted by one.
  const std::pair<int, int> rows_of_raster[] = {{0, 1}, {2, 3}, {4, 5}, {6, 2},
                                                {3, 4}, {5, 6}, {7, 8}};
  for (size_t raster = 0; raster < std::size(rows_of_raster); ++raster) {
    const auto [first, second] = rows_of_raster[raster];
    // At p percent the first head lays 2p - 100 alone, which is 10 * (row + 1), and a raster
    // averages its two rows. Rows 0 and 1 lose 10 and 20 percent, 15 on average, so level 100
    // comes out as 16 * 85 = 1360.
    const int lost_percent = 5 * (first + 1 + second + 1);
    EXPECT_EQ(BandingCurve(table, raster, 1)[100], 16 * (100 - lost_percent)) << raster;
    // Ink 2 splits evenly, so no dot is left to the first head alone and nothing is lost.
    EXPECT_EQ(BandingCurve(table, raster, 2)[100], 1600);
  }
  EXPECT_EQ(host.Generate(CDG_GENERATE_RC_DATA, CDG_MODE_QRSL3).product, table);
}

TEST(RasterTable, AnInkBaseOrMicroValueThatWasNotMeasuredTakesTheFirstThatWas) {
  const auto measure = [](const tools::MeasuredCurve& curve, int level) {
    // The set, ink, base and micro value each change the slope by a different amount, so taking a
    // wrong substitute alters the table.
    return level *
           (15 + 0.1 * curve.set + 0.04 * curve.ink + 0.3 * curve.base - 0.02 * curve.micro);
  };
  auto lacking = RasterFile(measure);
  lacking.inks = {3, 0, 2};
  lacking.bases = {8};
  lacking.micros = {20, 22};
  // The same curves, each listed.
  auto listed = RasterFile([&](tools::MeasuredCurve curve, int level) {
    // Spells out the expected substitutes, the first entry of each shortened list: ink 3, base 8
    // and micro 20.
    if (curve.ink == 1) curve.ink = 3;
    if (curve.base == Host::kMicroBase) curve.base = 8;
    if (curve.micro == 21) curve.micro = 20;
    return measure(curve, level);
  });
  Host host;
  auto ratios = EvenHeads();
  ratios.percent = [](int, int, int, int) { return 70; };  // so that the first head lays alone
  host.SetHeadRatios(ratios);
  host.raster_file = WriteRasterMeasurements(listed);
  const Generated expected = host.Generate(CDG_GENERATE_RC_DATA);
  ASSERT_EQ(expected.code, 0u);
  host.raster_file = WriteRasterMeasurements(lacking);
  EXPECT_EQ(host.Generate(CDG_GENERATE_RC_DATA), expected);
}

TEST(RasterTable, LessInkThanTheLightestLevelLaysStaysLight) {
  Host host;
  auto dots = PlainDotSizes();
  // Only the largest dot is laid, and even level 0 lays 255 of them, rising to 4080 at level 255.
  // The measured curve asks for less than plain, so near the bottom the ink wanted is below what
  // any level lays.
  dots.rate = [](int dot, int level) { return dot == 2 ? 255 + 15 * level : 0; };
  host.SetDotSizes(dots);
  auto file = RasterFile([](auto&, int level) { return 14 * level; });
  file.groups = {{0b11}};
  host.raster_file = WriteRasterMeasurements(file);

  const Curve curve = BandingCurve(host.Generate(CDG_GENERATE_RC_DATA).product, 0, 0);
  EXPECT_EQ(curve[0], 0);
  // The lowest levels must not jump to a dark value above their neighbours.
  EXPECT_TRUE(std::is_sorted(curve.begin(), curve.end()));
}

// One head lays heavy dots and the other light ones, and the rows draw on them unequally.
TEST(RasterTable, ACalibratedPrinterComesOutFlat) {
  static constexpr int kFirstHeadPercent[] = {100, 80, 50, 20, 0, 35, 65, 90, 10, 55, 0, 100};
  // The heads err by equal amounts in opposite directions, more with each ink: 1.04 and 0.96 for
  // ink 0, 1.10 and 0.90 for ink 3.
  const auto gain = [](int head, int ink) { return 1 + (head == 0 ? 0.02 : -0.02) * (ink + 2); };
  const auto density = [&](int row, int ink, double sixteenths) {
    const int first = kFirstHeadPercent[row];
    return sixteenths * (first * gain(0, ink) + (100 - first) * gain(1, ink)) / 100;
  };

  Host host;
  auto ratios = EvenHeads({3, 6, 3});
  ratios.percent = [](int, int, int row, int) { return kFirstHeadPercent[row]; };
  host.SetHeadRatios(ratios);
  auto file = RasterFile([&](const tools::MeasuredCurve& curve, int level) {
    // Row 0 is laid wholly by the first head and row 4 wholly by the second, so density there is
    // the gain of one head. The file holds its inverse: at a gain of 1.10, level 100 is measured
    // as 1600 / 1.10, about 1455.
    const int row_of_this_head_alone = curve.set == 0 ? 0 : 4;
    return 16 * level / density(row_of_this_head_alone, curve.ink, 1);
  });
  host.raster_file = WriteRasterMeasurements(file);
  const Block table = host.Generate(CDG_GENERATE_RC_DATA).product;

  KVF_COMMON platform{};
  platform.allocate = [](int32_t size) { return malloc(size); };
  platform.release = [](void* block) { return free(block), 1; };
  // Copy and fill do nothing here; a core that came to depend on them would need working ones.
  platform.copy = [](void*, const void*, uint32_t) {};
  platform.fill = [](void*, int, uint32_t) {};
  const BRSCORES_CORRECTION_KIND_INFO kind{table.data(), 0, BRSCORE_BI_D, 0, BRSCORE_MAXIMUM};
  const BRSCORES_INIT_INFO page{48};
  const IRACS_BRS_INFO zones{42, 0, 0, 1, 1, 0};
  const BRSCORES_MODE_SELECTION_INFO fixed{BRSCORE_ZONES_FIXED, nullptr, nullptr, &zones};
  BRSCORE_HANDLE core = nullptr;
  ASSERT_EQ(BRSCore_Start(&core, &kind, &page, &fixed, &platform), 0u);
  // Ends the core on every way out, including a failed assertion below. Being declared last, it
  // does so while the table and platform still exist.
  const std::unique_ptr<void, void (*)(void*)> end(core, BRSCore_End);
  ASSERT_EQ(BRSCore_PageInit(core), 0u);

  double worst_before = 0;
  double worst_after = 0;
  for (int position = 0; position < page.Length; ++position) {
    const int raster = position / 2;
    // Two positions make a raster, 24 on this page. The first three take rows 0 to 2, the next
    // eighteen repeat the six middle rows three times, and the last three take rows 9 to 11.
    // Raster 10 is thus row 3 + 7 % 6 = 4.
    const int row = raster < 3 ? raster : raster < 21 ? 3 + (raster - 3) % 6 : raster - 12;
    for (const int ink : Host::kInks) {
      const BRSCORES_INK_POSITION pair{ink, position};
      const uint32_t* curve = nullptr;
      BRSCORES_GET_CORRECTION_INFO request{1, &pair, &curve};
      ASSERT_EQ(BRSCore_GetCorrection(core, &request), 0u);
      // Below this range the rounding to whole sixteenths weighs too much, up to 3 percent at
      // level 1. Above it the correction runs into the limit of 4080: at a gain of 0.90, level 224
      // needs 3982, but level 230 would need 4089.
      for (int level = 16; level <= 224; ++level) {
        const double meant = 16 * level;
        worst_before = std::max(worst_before, std::abs(density(row, ink, meant) / meant - 1));
        worst_after = std::max(worst_after, std::abs(density(row, ink, curve[level]) / meant - 1));
      }
    }
  }
  // The uncorrected error is ink 3 on a row laid by one head alone. Pinning it shows that the
  // bound below is met by correction and not by a printer that was even already.
  EXPECT_NEAR(worst_before, 0.1, 1e-9);
  EXPECT_LT(worst_after, 0.01);
}

}  // namespace
}  // namespace kvcg::test
