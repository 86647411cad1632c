// LUTs from their resource to the rebuilt grid, with the adjustments on the way.
#include <gmock/gmock.h>

#include <cmath>
#include <numeric>

#include "engine/data/lut_builder.h"
#include "engine/data/mgzt_adjust.h"
#include "engine/data/tone_curve.h"
#include "tests/engine/engine_host.h"
#include "tests/support/data.h"

namespace kvcg::test {
namespace {

using testing::ElementsAre;

// Builds LUTs as a job start does.
struct LutJob {
  // DQM_GetDefaultValue has to run here because option has no initialiser of its own. Tests then
  // change single fields against known defaults.
  explicit LutJob(int output_type = 1) : colors(DQMCreateClrMgr(output_type, 2)) {
    halftone.output_type = output_type;
    DQM_GetDefaultValue(&option);
  }

  Ints inks() const { return {colors.lut.begin(), colors.lut.end()}; }

  // Replaces slice, dimension and points, while halftone, option and clear keep what the test put
  // there. A test can therefore change one setting and call this again on the same job.
  void Build(const Block& block, LutType type = LutType::k3D) {
    // For the colour types the enum value doubles as the number of axes, which the grid position
    // functions expect.
    dimension = static_cast<int>(type);
    points = type == LutType::k3D ? 64 : type == LutType::k4D ? 32 : 256;
    slice = DQMCreateQRSL2LutSlc(DQMCreateLutResParser(block),
                                 {type, points, halftone, option, clear, colors}, SystemHeap());
  }

  // Reads the inks of one rebuilt colour node, so it needs an earlier Build with a colour type.
  // The first axis is the most significant: with 64 points, {10, 10, 11} is node (10 * 64 + 10) *
  // 64 + 11 = 41611.
  Ints Node(const Ints& at) const {
    size_t node = 0;
    for (const int point : at) node = node * points + point;
    Ints values;
    for (int ink = 0; ink < colors.lut.count; ++ink) {
      // Nodes are packed in 32-bit words, so the node number is scaled by the words per node and
      // NodeInk picks the ink out of them.
      values.push_back(
          NodeInk(&slice.color->nodes[node * DQMGetLutUnitSizeU32(colors.lut.count)], ink));
    }
    return values;
  }

  // Turns node indices into the 0 to 255 levels they stand for. The grid is not evenly spaced, so
  // multiplying by a fixed step would give wrong levels.
  Ints ColorAt(Ints at) const {
    for (int& point : at) point = DQMGetRebuildGridPos(points, dimension)[point];
    return at;
  }

  // Holds one value per ink for a grey level. It reads slice.mgzt, so the last Build must have
  // used LutType::kMGZT.
  Ints PhotoRow(int gray) const {
    const auto row = slice.mgzt->data.begin() + gray * colors.lut.count;
    return {row, row + colors.lut.count};
  }

  ClrMgr colors;
  DQM_HALFTONE_INFO halftone{};
  DQM_OPTION_INFO option;
  ClearFlag clear = ClearFlag::kAll;
  QRSL2LutSlc slice;
  // Both stay zero until Build sets them, and Node and ColorAt depend on them.
  int dimension = 0;
  int points = 0;
};

// The first three inks are the colour itself.
Block IdentityLut(const Ints& grid = tools::EvenGrid(18)) {
  // Since an ink equals its component at each node, a colour moved by an adjustment can be read
  // straight off the first three inks. The fourth stays 0.
  return LutWith({tools::ColorLutChunk(3, kCmyk, grid, [](const Ints& c) {
    return Ints{c[0], c[1], c[2], 0};
  })});
}

TEST(DoubleGamma, EncodeUndoesDecode) {
  for (const DoubleGamma gamma : {DoubleGamma{100, 100}, {180, 100}, {300, 100}, {250, 160}}) {
    const DecodeTable decode = DQMGetDbgDecTable(gamma);
    const EncodeTable encode = DQMGetDbgEncTable(gamma);
    for (uint32_t value = 0; value < 256; ++value) {
      const double rest = 1 - value / 255.0;
      // The divisor runs from at_0 at value 0 to at_255 at value 255, along a square. With both at
      // 100 the amount is simply value * 256, so amounts carry eight fraction bits.
      const double amount =
          value * 25600 / ((gamma.at_0 - gamma.at_255) * rest * rest + gamma.at_255);
      ASSERT_NEAR(decode[value], amount, 8);
      // The comparison serves as the tolerance: 0, an exact round trip, while at_255 is 100, and 1
      // for the pair {250, 160}.
      ASSERT_NEAR(DQMEncodeDoubleGamma(encode, decode[value]), value, gamma.at_255 > 100);
    }
  }
}

TEST(DoubleGamma, AmountsBeyondSixteenBitsSaturate) {
  const EncodeTable encode = DQMGetDbgEncTable({180, 100});
  const uint32_t top = DQMEncodeDoubleGamma(encode, 0xFFFF);
  // The high byte of 0xFFFF picks entry 255 and the low byte goes 255/256 of the way to entry 256,
  // so the table needs that extra entry. Adding 16 before the shift by 5 rounds to the nearest
  // whole value.
  EXPECT_EQ(top, (encode[255] + ((255 * (encode[256] - encode[255])) >> 8) + 16) >> 5);
  for (const uint32_t amount : {0x10000u, 0x10001u, 0x123456u, 0xFFFFFFFFu}) {
    EXPECT_EQ(DQMEncodeDoubleGamma(encode, amount), top) << amount;
  }
  DecodeTable high{};
  // Equal oversized entries keep their mean beyond 16 bits too, so the mean must also end at the
  // saturated value.
  high.fill(0xFFFFFF);
  EXPECT_EQ(DQMGetMeanInkValueDecodeEncode(1, 2, high, high, encode), top);
}

TEST(LutGrid, PreTablesPlaceLevelsInTheirCells) {
  // An entry is the cell number times 256 plus the fraction within the cell. Level 2 is three
  // levels short of the node at 5, hence 256 - 3 * 256 / 5 = 103. Level 254 is half a cell before
  // the end, as the last cell is two levels wide.
  const PreTable three = DQMGetPreTable(64, 3);
  EXPECT_THAT((std::vector{three[0], three[2], three[5], three[254], three[255]}),
              ElementsAre(0, 256 - 768 / 5, 256, 63 * 256 - 128, 63 * 256));
  const PreTable four = DQMGetPreTable(32, 4);
  EXPECT_THAT((std::vector{four[3], four[5]}), ElementsAre(256 - 64, 512 - 1024 / 5));
  EXPECT_EQ(DQMGetRebuildGridPos(256, 1)[200], 200);
  // The point count must fit the number of axes: 64 works with three but not with four. 256 points
  // on one axis have grid positions, yet no pre-table.
  for (const auto& refused : {std::pair{17, 3}, {64, 4}, {256, 1}})
    EXPECT_NE(ThrownBy([&] { DQMGetPreTable(refused.first, refused.second); }), 0) << refused.first;
}

// Affine in linear ink, with another slope for every ink and axis.
double AffineAmount(int ink, const Ints& color) {
  // Linear interpolation reproduces an affine function on any grid, so the expected amount is
  // known between nodes too. For ink 0 the slopes are 0, 5/36 and 3/36, so {36, 36, 36} gives 20 +
  // 0 + 5 + 3 = 28.
  double amount = 20 + 3 * ink;
  for (size_t axis = 0; axis < color.size(); ++axis)
    amount += color[axis] * ((ink * 3 + axis * 5) % 7) / 36.0;
  return amount;
}

TEST(LutRebuild, ReproducesAnAffineTable) {
  // The repeated levels make cells of zero width at both ends and in the middle, which the rebuild
  // must get past without dividing by that width.
  const Ints uneven_grid = {0, 0, 31, 100, 100, 190, 255, 255};
  const struct {
    int output_type;
    LutType type;
    int gamma_0;
  } cases[] = {{1, LutType::k3D, 100},
               {3, LutType::k3D, 200},
               {51, LutType::k3D, 100},
               {18, LutType::k4D, 200}};
  for (const auto& test : cases) {
    LutJob job(test.output_type);
    const DecodeTable decode = DQMGetDbgDecTable({test.gamma_0, 100});
    const auto inks_at = [&](const Ints& color) {
      Ints inks;
      for (int ink = 0; ink < job.colors.lut.count; ++ink) {
        // Inverts the decode table by binary search, which relies on its amounts rising. Taking
        // off 100, a little under half of a 256 step, brings the result near the closest value:
        // with gamma 100, amount 28.3 gives 28 instead of 29.
        inks.push_back(std::ranges::lower_bound(decode, 256 * AffineAmount(ink, color) - 100) -
                       decode.begin());
      }
      return inks;
    };
    const int dimension = static_cast<int>(test.type);
    // The LUT must carry the same gamma that decode was made with, or the amounts read back below
    // would not match those written.
    job.Build(LutWith({tools::ColorLutChunk(dimension, job.inks(), uneven_grid, inks_at)},
                      {test.gamma_0, 100}),
              test.type);

    // The fixed seed makes a failing trial repeatable.
    Random random(1);
    const GridPosIndex index =
        DQMGetSrcLutGridPosIndex(DQMGetRebuildGridPos(job.points, dimension));
    for (int trial = 0; trial < 2000; ++trial) {
      Ints at(dimension);
      // The range overshoots both ends and is then clamped, so the first and last nodes, where a
      // cell has no further neighbour, come up more often than others.
      for (int& point : at)
        point = std::clamp(random.Between(-3, job.points + 2), 0, job.points - 1);
      // This colour is independent of the node above and usually falls between nodes, so it
      // exercises the interpolation of the rebuilt table.
      const std::vector<uint8_t> color = random.Noise(dimension);
      std::vector<uint8_t> exact(job.colors.lut.count);
      if (dimension == 3) {
        DQM8QRSL2LutInterpolate3D(exact, Bytes(color).first<3>(), *job.slice.color, job.points,
                                  index);
      } else {
        DQM8QRSL2LutInterpolate4D(exact, Bytes(color).first<4>(), *job.slice.color, job.points,
                                  index);
      }
      const Ints node = job.Node(at);
      for (int ink = 0; ink < job.colors.lut.count; ++ink) {
        // Comparison is in linear amounts because the table is affine there, not in encoded ink
        // values. The tolerance absorbs the rounding to 8-bit inks; the interpolated value below
        // is rounded once more and gets a wider one.
        ASSERT_NEAR(decode[node[ink]] / 256.0, AffineAmount(ink, job.ColorAt(at)), 1.5);
        ASSERT_NEAR(decode[exact[ink]] / 256.0, AffineAmount(ink, {color.begin(), color.end()}), 2);
      }
    }
  }
}

// An affine table cannot tell one way of cutting the cube from another; the least component can.
TEST(LutRebuild, CutsCellsAlongTheirGreyDiagonal) {
  // With just the levels 0 and 255 the whole cube is one cell. Cut along its diagonal, least and
  // greatest component are linear in each piece and come out exactly, whereas a trilinear blend
  // would give the product of the three fractions instead of the least.
  LutJob job;
  const auto extremes = [](const Ints& c) {
    return Ints{std::ranges::min(c), std::ranges::max(c), 0, 0};
  };
  job.Build(LutWith({tools::ColorLutChunk(3, kCmyk, {0, 255}, extremes)}));
  // The indices must start in ascending order for the loop to visit all six orders, one for each
  // piece of the cell. Nodes 5 and 50 lie at levels 24 and 215.
  Ints at = {5, 30, 50};
  do {
    EXPECT_NEAR(job.Node(at)[0], 24, 1);
    EXPECT_NEAR(job.Node(at)[1], 215, 1);
  } while (std::ranges::next_permutation(at).found);
}

TEST(LutRebuild, TakesTheDiagonalFromTheGreyTable) {
  // The colour table holds a constant 9, so any other value in a node shows that it came from the
  // grey table.
  const Block block =
      LutWith({tools::ColorLutChunk(3, kCmyk, {0, 255}, [](const Ints&) { return Ints(4, 9); }),
               tools::GrayLutChunk(kCmyk, {0, 100, 255}, 220, [](const Ints& gray) {
                 // The first two values lie outside 0 to 255 on purpose and must arrive as 0 and
                 // 255.
                 return Ints{-5, 300, 0, 255 - gray[0]};
               })});
  LutJob job;
  job.Build(block);
  EXPECT_THAT(job.Node({10, 10, 10}), ElementsAre(0, 255, 0, 255 - 45));
  EXPECT_THAT(job.Node({10, 10, 11}), ElementsAre(9, 9, 9, 9));
  // Node 23 lies at level 100, and gray_axis holds four inks per node.
  EXPECT_EQ(job.slice.color->gray_axis[23 * 4 + 3], 255 - 100);

  // The brightness curve acts on the level before the grey table is read: node 23 moves from 100
  // to about 125, so the last ink drops from 155 to about 130.
  job.option.color_adjust.brightness = 20;
  job.Build(block);
  EXPECT_NEAR(job.Node({23, 23, 23})[3], 255 - 125, 1);

  // With this intent the grey table is left out and the diagonal falls back to the colour table's
  // 9.
  job.halftone.intent_type = 4;
  job.Build(block);
  EXPECT_THAT(job.Node({10, 10, 10}), ElementsAre(9, 9, 9, 9));
}

TEST(LutRebuild, HandlesTheClearInkByItsFlag) {
  // Cyan and the clear ink of a colour, the clear ink of white, and both of a user colour.
  const Ints expected[] = {{50, 50, 50, 7, 7}, {50, 0, 0, 7, 7},  {50, 0, 0, 7, 0},
                           {50, 50, 0, 7, 7},  {0, 50, 50, 0, 7}, {0, 50, 0, 0, 7}};
  // The flag's number is also the row in expected. A 50 comes from the LUT and a 7 from the user
  // colour, while 0 means the ink was removed.
  for (int flag = 0; flag < 6; ++flag) {
    LutJob job(7);
    job.clear = static_cast<ClearFlag>(flag);
    job.Build(LutWith(
        {tools::ColorLutChunk(3, job.inks(), {0, 255}, [](const Ints&) { return Ints(7, 50); })}));
    const QRSL2LutUserData user = DQMCreateQRSL2LutUserData(Hex("07 00 0100 07070707070707"),
                                                            job.clear, job.colors, SystemHeap());
    // One step off in a single component already counts as a colour, while 63 on each axis is
    // white, so flags that treat the two differently show here.
    const Ints color = job.Node({63, 63, 62});
    EXPECT_EQ((Ints{color[0], color[6], job.Node({63, 63, 63})[6], NodeInk(user.nodes.data(), 0),
                    NodeInk(user.nodes.data(), 6)}),
              expected[flag]);
  }
}

TEST(LutRebuild, DutyStretchesFourComponentsAndBoostsDarkInksBeyondTheEdge) {
  for (const int output_type : {3, 18}) {
    LutJob job(output_type);
    DQM_SetDutyFactorValue(&job.option, 2048);
    // Inks follow the first component alone, so a node shows directly how far that component was
    // stretched. Without a boost the most an ink can reach is 255 / 5 = 51.
    const auto by_first = [&](const Ints& c) { return Ints(job.colors.lut.count, c[0] / 5); };
    job.Build(LutWith({tools::ColorLutChunk(4, job.inks(), {0, 255}, by_first)}), LutType::k4D);
    // An ink of 28 means the component was read as 140 at this node.
    EXPECT_EQ(job.Node({10, 0, 0, 0})[1], 140 / 5);
    // At the far corner the boosted inks hold three times 51, the others plain 51. The resize fits
    // the list to the ink count of the output type.
    Ints boosted = {153, 51, 153, 51, 153, 153};
    boosted.resize(job.colors.lut.count);
    EXPECT_EQ(job.Node({31, 31, 31, 31}), boosted);
  }
}

TEST(ColorAdjust, CurvesNeverFall) {
  for (int brightness = -50; brightness <= 50; ++brightness) {
    for (int contrast = -50; contrast <= 50; ++contrast) {
      ToneCurve curve;
      std::iota(curve.begin(), curve.end(), 0);
      AdjustBrightness(curve, brightness);
      // Comparing two truth values also requires that zero and negative settings do not raise the
      // middle. It has to come before the contrast step changes the curve.
      ASSERT_EQ(curve[128] > 128, brightness > 0);
      AdjustContrast(curve, contrast);
      // Equal neighbours are allowed, since strong settings flatten parts of a curve.
      ASSERT_TRUE(std::ranges::is_sorted(curve)) << brightness << ", " << contrast;
    }
  }
}

TEST(ColorAdjust, CurvesKeepTheirIntegerForm) {
  const struct {
    void (*adjust)(ToneCurve&, int);
    int setting;
    // The results are compared exactly, so a change in rounding or in the order of integer steps
    // fails even if the curve looks the same. Contrast keeps 128 in place in both directions.
    std::array<int, 7> at_0_50_75_100_128_200_255;
  } cases[] = {
      {AdjustBrightness, -20, {0, 9, 30, 61, 96, 186, 254}},
      {AdjustBrightness, 30, {0, 71, 106, 142, 181, 250, 255}},
      {AdjustContrast, 30, {0, 18, 52, 88, 128, 231, 255}},
      {AdjustContrast, -30, {38, 73, 90, 108, 128, 178, 216}},
  };
  for (const auto& test : cases) {
    ToneCurve curve;
    std::iota(curve.begin(), curve.end(), 0);
    test.adjust(curve, test.setting);
    const std::array<int, 7> at = {curve[0],   curve[50],  curve[75], curve[100],
                                   curve[128], curve[200], curve[255]};
    EXPECT_EQ(at, test.at_0_50_75_100_128_200_255) << test.setting;
  }
}

TEST(ColorAdjust, GammaFollowsThePowerLaw) {
  // LogInteger is a natural logarithm scaled by 5000, so 2 gives about 3466.
  for (int n = 1; n < 512; ++n) ASSERT_NEAR(LogInteger(n), 5000 * std::log(n), 3);
  for (const int gamma : {100, 300}) {
    std::array<ToneCurve, 3> curves;
    for (ToneCurve& curve : curves) std::iota(curve.begin(), curve.end(), 0);
    AdjustStrengthAndGamma(curves, {0, 10, 0}, gamma, 200);
    for (int x = 0; x < 256; ++x) {
      // A gamma of 200 would be the identity. With 100 the exponent is 0.5, which lifts level 64
      // to about 128.
      const double exact = 255 * std::pow(x / 255.0, gamma / 200.0);
      ASSERT_NEAR(curves[0][x], exact, 1);
      // A level well below half a step is blank paper.
      ASSERT_TRUE(exact >= 0.4 || curves[0][x] == 0) << x;
      // Strength is added after the power and then capped at 255; added before, the 10 would be
      // bent by the curve.
      ASSERT_EQ(curves[1][x], std::min(curves[0][x] + 10, 255));
    }
  }
}

TEST(ColorAdjust, SaturationAndStrengthMoveNodesButNotWhite) {
  LutJob job;
  const Ints grid = {0, 100, 150, 200, 255};
  const auto node = [&](int r, int g, int b) {
    // The factors 25, 5 and 1 assume the five levels of grid on each axis, and the 4 is the ink
    // count. A different grid needs different factors.
    const uint8_t* inks = &job.slice.color->resource_nodes[4 * (r * 25 + g * 5 + b)];
    return Ints(inks, inks + 3);
  };
  // At this setting the distance from the least component grows by half: 100, 150, 200 aims at
  // 100, 175, 250.
  job.option.color_adjust.saturation = 50;
  job.Build(IdentityLut(grid));
  // Blue, moved to 250, is rounded down to steps of red's wider cell.
  EXPECT_THAT(node(1, 2, 3), ElementsAre(100, 175, 249));
  EXPECT_THAT(node(3, 2, 1), ElementsAre(240, 170, 100));

  // Assigning the whole struct also clears the saturation set above, leaving the strengths to
  // explain the result: 100 becomes 90, 100 and 120.
  job.option.color_adjust = {.gamma = -1,
                             .brightness = 0,
                             .contrast = 0,
                             .saturation = 0,
                             .r_strength = -10,
                             .g_strength = 0,
                             .b_strength = 20};
  job.Build(IdentityLut(grid));
  EXPECT_THAT(node(1, 1, 1), ElementsAre(90, 100, 120));
  // White stays at 255 even in red, where a strength of -10 would otherwise pull it to 245.
  EXPECT_THAT(node(4, 4, 4), ElementsAre(255, 255, 255));
}

Block PhotoLut(int total_duty) {
  const auto even = [](const Ints& gray) { return Ints(4, 100 * (255 - gray[0])); };
  return tools::LutBlock({tools::PhotoLutChunk(kCmyk, 220, even), tools::InkLimitChunk(total_duty),
                          tools::ToningChunk(30)});
}

TEST(PhotoAdjust, EachToneSettingPullsItsOwnRangeAndKeepsTheOrder) {
  using Info = DQM_MGZT_ADJUST_INFO;
  // The LUT lays 100 for each step of grey, so a row holds 25500 times one less its new tone. The
  // rows are worked out by hand from each setting's curve; between them, these greys reach every
  // piece of every curve, and the shadows (30) and the highlights (225 up) of the curves that
  // should leave them alone.
  static constexpr int kGrays[] = {30, 130, 225, 235, 245};
  // A row converts back to a tone by 255 - row / 100, so 3608 at grey 130 means it was lifted to
  // about 219. Setting 10 lies between the rows for 0 and 25: 22500 - 0.4 * 2776 is about 21389.
  const struct {
    int32_t Info::*setting;
    int value;
    std::array<int, std::size(kGrays)> rows;
  } cases[] = {
      {&Info::mono_brightness, 0, {22500, 12500, 3000, 2000, 1000}},
      {&Info::mono_brightness, 25, {19724, 3608, 221, 144, 73}},
      {&Info::mono_brightness, -25, {25275, 21391, 5778, 3855, 1926}},
      {&Info::mono_brightness, 10, {21389, 8943, 1888, 1257, 629}},  // two fifths of the way
      {&Info::mono_contrast, 25, {25007, 12082, 492, 255, 101}},
      {&Info::mono_contrast, -25, {18176, 12599, 7276, 6078, 4428}},
      {&Info::shadow_tonality, 25, {21875, 12500, 3000, 2000, 1000}},
      {&Info::shadow_tonality, -25, {23132, 12500, 3000, 2000, 1000}},
      {&Info::highlight_tonality, 25, {22500, 12500, 1671, 507, 97}},
      {&Info::highlight_tonality, -25, {22500, 12500, 4292, 3475, 1877}},
      {&Info::max_od, -50, {6854, 4761, 1286, 863, 432}},
      {&Info::highlight_point, 1, {22617, 13009, 3882, 2921, 1960}},
      {&Info::mono_gamma, 300, {24122, 15324, 4001, 2687, 1353}},
  };
  for (const auto& expected : cases) {
    SCOPED_TRACE(&expected - cases);
    // A fresh job for each case keeps the other settings at their defaults.
    LutJob job;
    job.option.mgzt_adjust.*expected.setting = expected.value;
    job.Build(PhotoLut(1000), LutType::kMGZT);
    for (size_t i = 0; i < std::size(kGrays); ++i) {
      // One either way for the order of the arithmetic.
      EXPECT_NEAR(job.PhotoRow(kGrays[i])[3], expected.rows[i], 1) << "grey " << kGrays[i];
    }
    // The steps between the sampled greys are covered here: a lighter grey may never get more ink
    // than the one before it, though equal amounts pass.
    for (int gray = 1; gray < 256; ++gray)
      ASSERT_LE(job.PhotoRow(gray)[3], job.PhotoRow(gray - 1)[3]);
  }
}

TEST(PhotoAdjust, TonesAndLimitsTheColourInksOnly) {
  LutJob job;
  job.option.mgzt_adjust.circle_x = 75;
  job.Build(PhotoLut(1000), LutType::kMGZT);
  // Cyan lies 65 inside the circle's one edge and magenta as far inside the other: 26 percent.
  EXPECT_NEAR(job.PhotoRow(155)[0], 7400, 3);
  // Grey 155 holds 100 * 100 = 10000 before toning, so 26 percent makes 7400 and 12600, while
  // yellow keeps its amount.
  EXPECT_NEAR(job.PhotoRow(155)[1], 12600, 3);
  EXPECT_EQ(job.PhotoRow(155)[2], 10000);

  // The point (75, 0) lies on the circle's edge, so a single step in y puts it outside and the
  // build must refuse it.
  job.option.mgzt_adjust.circle_y = 1;
  EXPECT_NE(ThrownBy([&] { job.Build(PhotoLut(1000), LutType::kMGZT); }), 0);

  // 102000 is 36720 above one full ink; cyan and magenta each give three sevenths of that.
  job.option.mgzt_adjust.circle_x = job.option.mgzt_adjust.circle_y = 0;
  // Yellow gives the remaining seventh, 5246, and black nothing. The row then adds up to 65278,
  // just within 65280.
  job.Build(PhotoLut(255), LutType::kMGZT);
  EXPECT_THAT(job.PhotoRow(0), ElementsAre(9762, 9762, 20254, 25500));
}

// Yellow stands at the circle's edge (-75), where the first segment is empty and gives its end's
// -50 percent; cyan and magenta stand halfway between 0 and 75, so 40 percent falls to 20.
TEST(PhotoAdjust, AnEmptyToningSegmentTakesItsEndValue) {
  // The first array holds positions and the second the percentages there. Interpolating between
  // the two points at -75 would divide by zero, so the later value, -50, has to be taken directly.
  const ToneControl control = {{-75, -75, 0, 0, 75, 75}, {-90, -50, 40, 40, 0, 0}};
  SourceMGZTLut lut{.rows = Vector<uint32_t>(4 * kGrayLevels, 1000, SystemHeap()),
                    .inks = DQMCreateClrMgr(1, 2).lut,
                    .gamma = 220,
                    .total_ink_duty = 255,
                    .max_value = 65280,
                    .tone_rate_mode = 1,
                    .tone_controls = {control, control, control}};
  // The defaults are copied out of a temporary job, so they remain valid after it is gone.
  DQM_MGZT_ADJUST_INFO adjust = LutJob().option.mgzt_adjust;
  adjust.circle_y = -75;
  DQMAdjustColorMGZT(lut, adjust);
  // From 1000, plus 20 percent gives 1200 and minus 50 percent gives 500. Black has no tone
  // control and stays as it was.
  EXPECT_THAT(std::span(lut.rows).first(4), ElementsAre(1200, 1200, 500, 1000));
}

}  // namespace
}  // namespace kvcg::test
