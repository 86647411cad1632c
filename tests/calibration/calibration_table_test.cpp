// The engine's calibration table, from IMS measurements and from correction ids.
#include <gtest/gtest.h>

#include "calibration/formats/calibration_table.h"
#include "tests/calibration/host.h"
#include "tests/support/data.h"

namespace kvcg::test {
namespace {

// With the host's dot sizes, a level in sixteenths is also the ink that it lays. The measurements,
// each rate, the amount and the level are all rounded on the way.
double InkOf(int level, std::array<double, 3> factors) {
  double ink = 0;
  for (int dot = 0; dot < 3; ++dot) {
    ink += Host::Rate(dot, level) * factors[dot] * Host::kDotWeights[dot] / 40;
  }
  return ink;
}

void ExpectDotFactors(const Curve& curve, std::array<double, 3> factors) {
  ASSERT_EQ(curve.size(), 256u);
  for (int level = 0; level < 256; ++level) {
    ASSERT_NEAR(curve[level], std::min(InkOf(level, factors), 4080.0), 2.5) << "level " << level;
  }
}

// The correction-id road rounds only each corrected rate and then the ink that they lay.
void ExpectRoundedDotFactors(const Curve& curve, std::array<double, 3> factors) {
  ASSERT_EQ(curve.size(), 256u);
  for (int level = 0; level < 256; ++level) {
    double ink = 0;
    for (int dot = 0; dot < 3; ++dot) {
      const double rate = std::floor(Host::Rate(dot, level) * factors[dot] + 0.5);
      ink += rate * Host::kDotWeights[dot] / 40;
    }
    ASSERT_EQ(curve[level], std::min(std::floor(ink + 0.5), 4080.0)) << "level " << level;
  }
}

TEST(CalibrationTable, NothingToCorrectGivesTheIdentityOnEveryRoad) {
  Host host;
  Block identity =
      Hex("80080000 00000000 90010000 00000000 00010000 0C000000 04000000 00000000"
          "80000000 00000000 80020000 01000000 80040000 02000000 80060000 03000000");
  identity.resize(128);
  for (int i = 0; i < 4 * 256; ++i) {
    identity.insert(identity.end(),
                    {static_cast<uint8_t>(i * 16), static_cast<uint8_t>(i % 256 / 16)});
  }
  EXPECT_EQ(host.Generate(CDG_GENERATE_IMS_DATA).product, identity);
  EXPECT_EQ(host.Generate(CDG_GENERATE_IMS_DATA, CDG_MODE_QRSL3).product, identity);
  EXPECT_EQ(host.Generate(CDG_GENERATE_CID_DATA, CDG_MODE_QRSL3).product, identity);

  auto fine = PlainDotSizes();
  fine.gradations = 512;
  fine.rate = [](int dot, int gradation) {
    return gradation % 2 ? 0 : Host::Rate(dot, gradation / 2);
  };
  host.SetDotSizes(fine);
  EXPECT_EQ(host.Generate(CDG_GENERATE_IMS_DATA).product, identity);
}

TEST(CalibrationTable, TheWriterRoundsHalvesUpAndStopsAtFullScale) {
  const std::pair<double, int> cases[] = {{0.49, 0},         {0.5, 1},       {2.5, 3},
                                          {1000.4999, 1000}, {1001.5, 1002}, {4079.5, 4080},
                                          {4080.4, 4080},    {5000, 4080}};
  calibration::ToneCurve values{};
  for (size_t i = 0; i < std::size(cases); ++i) values[i] = cases[i].first;
  const Block inks = {7, 2};
  auto writer = calibration::CDGCreateCBDataFormatGenerator(SystemHeap(), inks);
  calibration::CDGSetCBCorrectData(writer, 2, values);
  const Block table = ToVector(calibration::CDGGetCBFormatData(std::move(writer)));
  const Curve written = CalibrationCurve(table, 2);
  ASSERT_EQ(written.size(), 256u);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(written[i], cases[i].second) << cases[i].first;
  EXPECT_EQ(CalibrationCurve(table, 7), Curve(256, 0));
}

TEST(CalibrationTable, EachDotSizeTakesItsOwnCurveWeightedForTheHeadsInUse) {
  const auto factor = [](const tools::MeasuredCurve& curve) {
    return 0.7 + 0.1 * curve.set + 0.03 * curve.ink + 0.2 * (curve.base - 8) -
           0.07 * (curve.micro - 20);
  };
  auto file = ImsFile([&](auto& curve, int level) { return 16 * level * factor(curve); });
  file.passes = 2;
  file.weights = {{0b11, {100, 100}}, {0b01, {3, -1}}, {0b10, {-128, -128}}};
  Host host;
  host.ims_file = WriteImsMeasurements(file);

  const struct {
    Block head_in_use;
    double second_pass;  // its part of the whole weight
  } cases[] = {{{1, 1}, 0.5}, {{1}, -0.5}, {{0, 5, 1}, 0.5}};
  for (const auto& c : cases) {
    host.head_in_use = c.head_in_use;
    const Block table = host.Generate(CDG_GENERATE_IMS_DATA).product;
    for (const uint8_t ink : Host::kInks) {
      const auto mean = [&](uint8_t micro) {
        return factor({0, ink, Host::kMicroBase, micro}) + 0.1 * c.second_pass;
      };
      ExpectDotFactors(CalibrationCurve(table, ink), {mean(21), mean(22), mean(22)});
    }
    EXPECT_EQ(host.Generate(CDG_GENERATE_IMS_DATA, CDG_MODE_QRSL3).product, table);
  }
}

TEST(CalibrationTable, AnInkBaseOrMicroValueThatWasNotMeasuredTakesTheFirstThatWas) {
  const auto factor = [](const tools::MeasuredCurve& curve) {
    return 0.8 + 0.03 * curve.ink + 0.2 * (curve.base - 8) - 0.07 * (curve.micro - 20);
  };
  auto file = ImsFile([&](auto& curve, int level) { return 16 * level * factor(curve); });
  file.inks = {3, 0, 2};
  file.bases = {8};
  file.micros = {20, 22};
  Host host;
  host.ims_file = WriteImsMeasurements(file);
  const Block table = host.Generate(CDG_GENERATE_IMS_DATA).product;
  for (const uint8_t ink : Host::kInks) {
    const uint8_t measured = ink == 1 ? 3 : ink;
    const auto of = [&](uint8_t micro) { return factor({0, measured, 8, micro}); };
    ExpectDotFactors(CalibrationCurve(table, ink), {of(20), of(22), of(22)});
  }
}

TEST(CalibrationTable, ExtremeMeasurementsSaturate) {
  Host host;
  auto file = ImsFile([](auto& curve, int) { return curve.set == curve.ink % 2 ? 65535 : 0; });
  file.passes = 2;
  file.weights = {{0b11, {2, -1}}};
  host.ims_file = WriteImsMeasurements(file);
  const Block table = host.Generate(CDG_GENERATE_IMS_DATA).product;
  const Curve far_too_much = CalibrationCurve(table, 0);
  EXPECT_EQ(Curve(far_too_much.begin() + 20, far_too_much.end()), Curve(236, 4080));
  EXPECT_EQ(CalibrationCurve(table, 1), Curve(256, 0));
}

TEST(CalibrationTable, TheDutyLimitGivesTheDarkEndBack) {
  Host host;
  const auto lighter = [](auto&, int level) { return 14 * level; };
  host.ims_file = WriteImsMeasurements(ImsFile(lighter));
  auto file = RasterFile(lighter);
  file.groups = {{0b11}};
  host.raster_file = WriteRasterMeasurements(file);
  host.SetDutyLimit(40, 80, 75);

  for (const Curve& curve : {CalibrationCurve(host.Generate(CDG_GENERATE_IMS_DATA).product, 2),
                             BandingCurve(host.Generate(CDG_GENERATE_RC_DATA).product, 3, 2)}) {
    EXPECT_NEAR(curve[102], 14 * 102, 1);
    EXPECT_NEAR(curve[153], 2335, 6);
    EXPECT_EQ(curve[204], 16 * 204);
    EXPECT_EQ(curve[255], 4080);
  }
}

TEST(CalibrationTable, CorrectionIdsScaleTheirDotSizes) {
  Host host;
  auto dots = PlainDotSizes();
  dots.id_offsets = {{0, 1}, {2, 2}, {3, 1}};
  std::vector<int> doubled(256);
  for (int id = 0; id < 256; ++id) doubled[id] = 2 * id;

  dots.coefficients.assign(3, doubled);
  host.SetDotSizes(dots);
  host.id_block = Hex("' ' 05 FF  10 31 40 50");
  const auto curve = [&] {
    return CalibrationCurve(host.Generate(CDG_GENERATE_CID_DATA, CDG_MODE_QRSL3).product, 1);
  };
  ExpectDotFactors(curve(), {0.75, 1, 1});
  ExpectRoundedDotFactors(curve(), {0.75, 1, 1});
  // An entry width of 0 is one byte too; the ids serve command language 3 alone.
  dots.id_offset_width = 0;
  host.SetDotSizes(dots);
  ExpectDotFactors(curve(), {0.75, 1, 1});
  EXPECT_EQ(host.Generate(CDG_GENERATE_CID_DATA, CDG_MODE_QRSL2).code, 6401u);

  // Dot sizes that name no ids, without a table of them or with one of no entries, keep their
  // rates whatever the ids and the factors.
  for (const auto& none : {std::vector<std::vector<int>>{}, {{}, {}, {}}}) {
    auto unnamed = dots;
    unnamed.id_offsets = none;
    host.SetDotSizes(unnamed);
    ExpectRoundedDotFactors(curve(), {1, 1, 1});
  }

  // Lines that end below, inside and above the range of the factors.
  // Every stored form but 0 holds lines.
  dots.coefficients = {{40, 0, 50, 100}, {0, 0, 128, 192}, {0, 0, 10, 255}};
  dots.id_offset_width = 2;
  host.id_block = Hex("'0' 05 00 FF  10 31 40 50");
  for (const int form : {1, 2, 255}) {
    SCOPED_TRACE(form);
    dots.coefficient_form = form;
    host.SetDotSizes(dots);
    ExpectDotFactors(curve(), {0.5, 0.875, 1.49609375});
    ExpectRoundedDotFactors(curve(), {0.5, 0.875, 1.49609375});
  }

  host.id_block = Hex("' ' 04 FF  10 31 40");
  ExpectDotFactors(curve(), {0.5, 0.875, 0});
}

// Rates lie a rate width apart, and the table needs only the two bytes of its last one.
TEST(CalibrationTable, DotSizesReadTheirRatesAtTheirOwnWidth) {
  Host host;
  auto dots = PlainDotSizes();
  const Block identity = host.Generate(CDG_GENERATE_IMS_DATA, CDG_MODE_QRSL3).product;
  ASSERT_FALSE(identity.empty());
  for (const int width : {3, 5}) {
    SCOPED_TRACE(width);
    dots.rate_width = width;
    host.SetDotSizes(dots);
    EXPECT_EQ(host.Generate(CDG_GENERATE_IMS_DATA, CDG_MODE_QRSL3).product, identity);
    for (const uint8_t ink : Host::kInks) host.blocks[Host::kFirstInkDotSizes + ink].pop_back();
    EXPECT_EQ(host.Generate(CDG_GENERATE_IMS_DATA, CDG_MODE_QRSL3).code, 5312u);

    // Correction ids scale the rates read at that width.
    auto named = dots;
    named.id_offsets = {{0, 1}, {2, 2}, {3, 1}};
    named.coefficients.assign(3, std::vector<int>(256));
    for (int id = 0; id < 256; ++id) named.coefficients[0][id] = 2 * id;
    host.SetDotSizes(named);
    host.id_block = Hex("' ' 05 FF  10 31 40 50");
    const Generated generated = host.Generate(CDG_GENERATE_CID_DATA, CDG_MODE_QRSL3);
    ASSERT_EQ(generated.code, 0u);
    ExpectRoundedDotFactors(CalibrationCurve(generated.product, 1), {0.75, 0.5, 0.5});
    host.id_block.clear();
  }
}

TEST(CalibrationTable, CorrectionLinesReadTheSameFromEitherEnd) {
  Host host;
  auto dots = PlainDotSizes();
  dots.id_offsets = {{0, 1}, {2, 2}, {3, 1}};
  host.id_block = Hex("' ' 05 FF  10 31 40 50");
  const auto curve = [&] {
    host.SetDotSizes(dots);
    return host.Generate(CDG_GENERATE_CID_DATA, CDG_MODE_QRSL3);
  };
  // Average ids 32, 64 and 64 on lines through (0, 0) and (200, 255): 0.5 + y / 256.
  const auto factor = [](int id) { return 0.5 + id * 255.0 / 200 / 256; };
  const std::array<double, 3> factors = {factor(32), factor(64), factor(64)};
  dots.coefficients.assign(3, {0, 0, 200, 255});
  ExpectDotFactors(CalibrationCurve(curve().product, 1), factors);
  dots.coefficients.assign(3, {200, 255, 0, 0});
  ExpectDotFactors(CalibrationCurve(curve().product, 1), factors);

  // A line without a run holds no factor: the ink's dot sizes are refused where one is taken
  // from it, and serve every generator that takes none.
  dots.coefficients[1] = {70, 0, 70, 255};
  EXPECT_EQ(curve().code, 5512u);
  const Block identity = host.Generate(CDG_GENERATE_IMS_DATA, CDG_MODE_QRSL3).product;
  ASSERT_FALSE(identity.empty());
  host.id_block.clear();
  EXPECT_EQ(curve().product, identity);
  for (const uint32_t mode : {CDG_GENERATE_IMS_DATA, CDG_GENERATE_RC_DATA}) {
    const auto without_lines = [&] {
      auto plain = dots;
      plain.coefficients.clear();
      host.SetDotSizes(plain);
      return host.Generate(mode, CDG_MODE_QRSL3);
    }();
    host.SetDotSizes(dots);
    const auto with_lines = host.Generate(mode, CDG_MODE_QRSL3);
    EXPECT_EQ(with_lines.code, 0u) << mode;
    EXPECT_EQ(with_lines.product, without_lines.product) << mode;
  }
}

TEST(CalibrationTable, AChangeTableMovesTheCurveOntoThePrintersScale) {
  Host host;
  auto dots = PlainDotSizes();
  for (int level = 0; level < 256; ++level) dots.change.push_back(level * 128);
  host.SetDotSizes(dots);
  for (const uint32_t mode : {CDG_GENERATE_IMS_DATA, CDG_GENERATE_CID_DATA}) {
    ExpectDotFactors(CalibrationCurve(host.Generate(mode, CDG_MODE_QRSL3).product, 0),
                     {0.5, 0.5, 0.5});
  }

  // Each level is searched from the last one's position. An amount beyond the darkest level is
  // held there when the search comes from below, and extrapolated from there on, before the change
  // table halves it; the curve of IMS measurements is read again at its own positions.
  dots.id_offsets = {{0}, {0}, {0}};
  dots.coefficients.assign(3, std::vector<int>(256, 255));  // factors of 1.49609375
  host.SetDotSizes(dots);
  host.id_block = Hex("' ' 02 FF  10");
  const Curve beyond =
      CalibrationCurve(host.Generate(CDG_GENERATE_CID_DATA, CDG_MODE_QRSL3).product, 2);
  ASSERT_EQ(beyond.size(), 256u);
  for (int level = 0; level < 256; ++level) {
    // Level 170 lays 4069 of 4080, and 171 already 4093.
    const double halved =
        level == 171 ? 2040 : InkOf(level, {0.748046875, 0.748046875, 0.748046875});
    EXPECT_NEAR(beyond[level], halved, 2.5) << "level " << level;
  }
  host.ims_file = WriteImsMeasurements(ImsFile([](auto&, int level) { return 16 * level * 1.25; }));
  ExpectDotFactors(
      CalibrationCurve(host.Generate(CDG_GENERATE_IMS_DATA, CDG_MODE_QRSL3).product, 2),
      {0.625, 0.625, 0.625});

  dots.change_bits = 8;
  host.SetDotSizes(dots);
  EXPECT_EQ(host.Generate(CDG_GENERATE_IMS_DATA, CDG_MODE_QRSL3).code, 6444u);
}

}  // namespace
}  // namespace kvcg::test
