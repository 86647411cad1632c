// Worker selection, the band driver's checks, and values worked out by hand.
#include "engine/convert/color_cvt.h"

#include <gmock/gmock.h>

#include <climits>
#include <map>
#include <set>
#include <string>

#include "engine/convert/workers.h"
#include "tests/convert/fixture.h"

namespace kvcg::test {
namespace {

using namespace workers;
using testing::Each;
using testing::ElementsAre;

// Enough for tests that only create a converter or look up single colors; the same description
// serves the three and the four component creators.
constexpr DQM_IMAGE_INFO kImage = {3, 1, 1, 0, 16};

Line Uniform(int width, Pixel pixel) { return Line(width, pixel); }

// One instance's conversion, for tests that look at a few values.
struct Conversion {
  // The LUTs are sized by the LUT ink count of the color manager, while Convert sizes the band by
  // its output ink count. The two can differ, as in InksBeyondTheLutAreLeftAlone.
  Conversion(int components, const ClrMgr& colors)
      : components(components), colors(colors), data(NoisyData(components, colors.lut.count)) {}

  // Hands out a mutable reference, so a test can overwrite nodes or tables in place. Convert
  // builds a new converter each time, so such edits take effect at the next call and stay for
  // later ones.
  QRSL2LutColorData& lut(int intent = 0) { return *data.intents[intent].lut.color; }

  // Creation and data setting are one step here, so a throw from either reaches the caller.
  // Creation may also write into param: FollowsScaleAndOptions reads white_pos back after it.
  ColorCvt Create(const DQM_IMAGE_INFO& image) {
    ColorCvt cvt =
        (components == 3 ? DQMCreateColorCvt3D : DQMCreateColorCvt4D)(image, param, scale, colors);
    (components == 3 ? DQMSetColorCvt3DData : DQMSetColorCvt4DData)(cvt, data);
    return cvt;
  }

  // Each call starts from a new converter, band and RandNum, so two calls with the same settings,
  // lines and y see the same random numbers and their inks can be compared exactly. A different y
  // is how tests reach a different seed.
  IntermediateData Convert(const std::vector<Line>& lines, int y = 0) {
    const PackedInput input(lines, {1, 1, 1});
    IntermediateData band = BandFor(input.image(), colors.output.count, scale, clear_position);
    // The reduction method travels with the band and not with the converter, so it has to be set
    // before the conversion call.
    DQMSetReductionMethod(band, param.reduction_method);
    RandNum random;
    (components == 3 ? DQMColorConvert3D : DQMColorConvert4D)(
        Create(input.image()), band, random, input.Band(0, input.image().h_size_max, y));
    return band;
  }

  int components;
  ClrMgr colors;
  QRSL2Data data;
  ColorCvtParam param;
  int scale = 1;
  // At -1 there is no clear ink, and under white then has nothing to blank.
  int clear_position = -1;
};

// The thirteen tables as the documentation lists them: the kind in each column, and whether the
// one-ink row has workers. A kind's worker for N inks is named DQMColorConvert<D>D<N>C<kind>.
struct TableKinds {
  const char* name;
  const WorkerTable& table;
  int components;
  bool one_ink;
  std::array<std::string, 3> kinds;  // identical lines, different lines, half width
};
// The user kinds name one worker for both full width columns, and a dummy stands where a kind has
// no half width worker. A new table or kind must be entered here, or the count at the end of
// HoldEveryNamedWorkerWhereItsNameSays no longer matches.
const TableKinds kTableKinds[] = {
    {"3D", Color3DFuncTable, 3, true, {"ExpandH2NxV2", "Normal", "ReduceH"}},
    {"3D Pd", Color3DPatternDFuncTable, 3, false, {"PdExpandH2NxV2", "PdNormal", "PdReduceH"}},
    {"3D User", Color3DUserSpecFuncTable, 3, true, {"UserNormal", "UserNormal", "Dummy"}},
    {"3D User Pd",
     Color3DUserSpecPatternDFuncTable,
     3,
     false,
     {"UserPdNormal", "UserPdNormal", "Dummy"}},
    {"3D Wp", Color3DWprintFuncTable, 3, true, {"WpExpandH2NxV2", "WpNormal", "DummyWp"}},
    {"4D", Color4DFuncTable, 4, false, {"ExpandH2NxV2", "Normal", "ReduceH"}},
    {"4D Pd", Color4DPatternDFuncTable, 4, false, {"PdExpandH2NxV2", "PdNormal", "PdReduceH"}},
    {"4D User", Color4DUserSpecFuncTable, 4, false, {"UserNormal", "UserNormal", "Dummy"}},
    {"4D User Pd",
     Color4DUserSpecPatternDFuncTable,
     4,
     false,
     {"UserPdNormal", "UserPdNormal", "Dummy"}},
    {"4D Uw",
     Color4DUnderWhiteFuncTable,
     4,
     false,
     {"UnderWhiteExpandH2NxV2", "UnderWhiteNormal", "Dummy"}},
    {"4D Uw Pd",
     Color4DUnderWhitePatternDFuncTable,
     4,
     false,
     {"UnderWhitePdExpandH2NxV2", "UnderWhitePdNormal", "Dummy"}},
    {"4D User Uw",
     Color4DUserSpecUnderWhiteFuncTable,
     4,
     false,
     {"UserUnderWhiteNormal", "UserUnderWhiteNormal", "Dummy"}},
    {"4D User Uw Pd",
     Color4DUserSpecUnderWhitePatternDFuncTable,
     4,
     false,
     {"UserUnderWhitePdNormal", "UserUnderWhitePdNormal", "Dummy"}},
};

TEST(WorkerTables, HoldEveryNamedWorkerWhereItsNameSays) {
  // Names and functions are each checked for duplicates, so the list is one to one. Without the
  // second check, two names for one function would hide a row that holds the wrong worker.
  std::map<std::string, ColorCvtColorFunc, std::less<>> named;
  std::set<ColorCvtColorFunc> distinct;
  for (const NamedWorker& entry : kNamedWorkers) {
    EXPECT_TRUE(named.emplace(entry.name, entry.worker).second) << entry.name;
    EXPECT_TRUE(distinct.insert(entry.worker).second) << entry.name;
  }
  // With rows for 4 to 12 inks, the 3D tables need 30 + 27 + 10 + 9 + 20 = 96 workers, counting
  // the extra one-ink rows, and the 4D tables 27 + 27 + 9 + 9 + 18 + 18 + 9 + 9 = 126.
  EXPECT_EQ(named.size(), 222u);

  std::set<std::string> used;
  // Dummies return before the name is recorded, so they stay out of the final count. A name is
  // recorded before it is looked up, so one that the list lacks is counted as well.
  const auto expected = [&](const TableKinds& kinds, int inks, int column) -> ColorCvtColorFunc {
    const std::string& kind = kinds.kinds[column];
    if (kind == "Dummy") return DQMColorConvertDummy;
    if (kind == "DummyWp") return DQMColorConvertDummyWp;
    const std::string name = "DQMColorConvert" + std::to_string(kinds.components) + "D" +
                             std::to_string(inks) + "C" + kind;
    used.insert(name);
    const auto found = named.find(name);
    return found == named.end() ? nullptr : found->second;
  };
  for (const TableKinds& kinds : kTableKinds) {
    for (int inks = 0; inks <= kMaxOutputInks; ++inks) {
      SCOPED_TRACE(testing::Message() << kinds.name << ", " << inks << " inks");
      const WorkerRow& row = kinds.table[inks];
      if (inks >= 4 || (inks == 1 && kinds.one_ink)) {
        EXPECT_EQ(row.expand, expected(kinds, inks, 0));
        EXPECT_EQ(row.normal, expected(kinds, inks, 1));
        EXPECT_EQ(row.reduce, expected(kinds, inks, 2));
        // An unlisted name makes expected return null, which would equal an empty table entry.
        // This check keeps that match from passing.
        EXPECT_NE(row.normal, nullptr);
      } else {
        // Rows are indexed directly by ink count, so the unsupported counts, 0 included, still
        // take up a row and must hold nulls for the lookup to refuse.
        EXPECT_THAT((std::array{row.expand, row.normal, row.reduce}), Each(nullptr));
      }
    }
  }
  // Catches a listed worker that no table uses, which the row by row comparison cannot see.
  EXPECT_EQ(used.size(), named.size());
}

TEST(WorkerTables, TheScalePicksTheColumns) {
  const WorkerRow& row = Color4DPatternDFuncTable[9];
  // The first of a pair is for differing lines, the second for identical ones. The expanding
  // worker appears at 2, 4 and 8; a scale of 3 falls back to the normal worker for both, as at 1.
  const std::pair<int, WorkerPair> cases[] = {
      {1, {row.normal, row.normal}},      {2, {row.normal, row.expand}},
      {4, {row.normal, row.expand}},      {8, {row.normal, row.expand}},
      {3, {row.normal, row.normal}},      {DQM_EXPANSION_HALF, {row.reduce, row.reduce}},
      {0x30002, {row.reduce, row.reduce}}};
  for (const auto& [scale, pair] : cases) {
    EXPECT_EQ(GetColorCvtColorFunc(Color4DPatternDFuncTable, 9, scale), pair) << scale;
  }
  // One count below the table, one whose row is empty and one past the last row. All three must
  // throw before a null or stray pointer can be returned.
  for (const int inks : {-1, 3, 13}) {
    EXPECT_THROW(GetColorCvtColorFunc(Color4DPatternDFuncTable, inks, 1), int) << inks;
  }
}

TEST(WorkerSelection, FollowsScaleAndOptions) {
  ColorCvtParam param;
  // Both lambdas capture param by reference, so the option changes below accumulate from step to
  // step and creation can write back into it.
  const auto rgb = [&](int inks, int scale) {
    return DQMCreateColorCvt3D(kImage, param, scale, InkSet(inks));
  };
  const auto cmyk = [&](int inks, int scale) {
    return DQMCreateColorCvt4D(kImage, param, scale, InkSet(inks));
  };

  EXPECT_THAT(rgb(1, 1).main, Each(DQMColorConvert3D1CNormal));
  EXPECT_THAT(rgb(6, 4).main,
              ElementsAre(DQMColorConvert3D6CNormal, DQMColorConvert3D6CExpandH2NxV2));
  EXPECT_THAT(rgb(6, 4).user, Each(DQMColorConvert3D6CUserNormal));
  EXPECT_THAT(cmyk(12, DQM_EXPANSION_HALF).main, Each(DQMColorConvert4D12CReduceH));
  EXPECT_THAT(cmyk(12, DQM_EXPANSION_HALF).user, Each(&DQMColorConvertDummy));

  // 256 leaves the pattern workers off and 255 turns them on, so these two values pin the edge of
  // the switch.
  param.pattern_dither_upper[0][0] = 256;
  EXPECT_THAT(rgb(4, 1).main, Each(DQMColorConvert3D4CNormal));
  param.pattern_dither_upper[0][0] = 255;
  param.under_white = true;
  EXPECT_THAT(cmyk(7, 2).main, ElementsAre(DQMColorConvert4D7CUnderWhitePdNormal,
                                           DQMColorConvert4D7CUnderWhitePdExpandH2NxV2));
  EXPECT_THAT(cmyk(7, 2).user, Each(DQMColorConvert4D7CUserUnderWhitePdNormal));

  // The pattern and under white options are still set. White print has no pattern worker, so its
  // own stay plain Wp, while the user workers do switch to the pattern kind. Under white changes
  // nothing for three components.
  param.white_print.output_mode = WPrintMode::kBoth;
  const ColorCvt white = rgb(5, 8);
  EXPECT_THAT(white.main, Each(nullptr));
  EXPECT_THAT(white.white,
              ElementsAre(DQMColorConvert3D5CWpNormal, DQMColorConvert3D5CWpExpandH2NxV2));
  EXPECT_THAT(white.user, Each(DQMColorConvert3D5CUserPdNormal));
  // Creation fills this in: with five inks, white is the last, index 4.
  EXPECT_EQ(param.white_print.white_pos, 4);
}

TEST(WorkerSelection, RefusesWhatHasNoWorker) {
  ColorCvtParam param;
  for (const int inks : {2, 3})
    EXPECT_THROW(DQMCreateColorCvt3D(kImage, param, 1, InkSet(inks)), int);
  for (const int inks : {1, 3})
    EXPECT_THROW(DQMCreateColorCvt4D(kImage, param, 1, InkSet(inks)), int);
  // An entry far beyond the one ink in use still asks for pattern workers, and the one-ink row of
  // that table is empty, so creation must throw.
  param.pattern_dither_upper[1][11] = 1;
  EXPECT_THROW(DQMCreateColorCvt3D(kImage, param, 1, InkSet(1)), int);
  param.white_print.output_mode = WPrintMode::kColorOnly;
  EXPECT_THROW(DQMCreateColorCvt3D(kImage, param, 1, DQMCreateClrMgr(1, 2)), int);
}

TEST(BandDriver, RefusedBandsWriteNothing) {
  Conversion conversion(3, InkSet(4));
  // Two pixels merge into one position at half width, which is what makes the odd start and the
  // odd size below invalid.
  conversion.scale = DQM_EXPANSION_HALF;
  const PackedInput input(std::vector(2, Uniform(16, {{1, 2, 3}})), {1, 1, 1});
  const ColorCvt cvt = conversion.Create(input.image());
  IntermediateData band = BandFor(input.image(), 4, conversion.scale);
  RandNum random;

  // In order: past the right edge (2 + 16 > 16), a negative start, a negative size, a start whose
  // end would overflow int, an odd start and an odd size.
  std::vector<InputBand> bands = {input.Band(2, 16),          input.Band(-2, 4), input.Band(4, -2),
                                  input.Band(INT_MAX - 1, 4), input.Band(1, 2),  input.Band(2, 3)};
  const InputBand good = input.Band(0, 16);
  // Six pointers are three components for each of two lines, and there is one intent pointer per
  // line. Only the last is null, so a check that stops at the first entry would miss it.
  const void* const last_missing[] = {good.lines[0], good.lines[1], good.lines[2],
                                      good.lines[3], good.lines[4], nullptr};
  const uint8_t* const intent_missing[] = {good.intents[0], nullptr};
  // emplace_back returns the new copy, which is altered at once; the reference must not be kept,
  // since the next call may move the elements.
  bands.emplace_back(good).line_count = 0;
  bands.emplace_back(good).line_count = 3;
  bands.emplace_back(good).lines = nullptr;
  bands.emplace_back(good).lines = last_missing;
  bands.emplace_back(good).intents = nullptr;
  bands.emplace_back(good).intents = intent_missing;
  for (const InputBand& refused : bands)
    EXPECT_THROW(DQMColorConvert3D(cvt, band, random, refused), int);
  // All the refused calls share this band, so every check has to come before the first write. The
  // accepted call afterwards shows that converter and band were usable, and 16 pixels at half
  // width end at 8.
  EXPECT_THAT(band.inks, Each(kUnwritten));
  DQMColorConvert3D(cvt, band, random, good);
  EXPECT_EQ(band.written_end, 8);
}

TEST(BandDriver, TheFirstLutIsRequiredAndStandsInForTheSecond) {
  Conversion conversion(3, InkSet(4));
  // With the second LUT gone, intent 1 must give exactly the inks of intent 0, noise included.
  // Clearing the first as well leaves nothing to fall back on.
  conversion.data.intents[1].lut = {};
  EXPECT_EQ(conversion.Convert({Uniform(8, {{9, 99, 199}, 1})}).inks,
            conversion.Convert({Uniform(8, {{9, 99, 199}, 0})}).inks);
  conversion.data.intents[0].lut = {};
  EXPECT_THROW(conversion.Create(kImage), int);
}

TEST(BandDriver, InksBeyondTheLutAreLeftAlone) {
  Conversion conversion(3, DQMCreateClrMgr(26, 2));
  IntermediateData band = conversion.Convert({Uniform(4, {{255, 255, 255}})});
  // All components at 255 land on the last node, and with four inks a node is one word whose low
  // byte is ink 0.
  EXPECT_THAT(InkLine(band, 0, 0, 4), Each(conversion.lut().nodes.back() & 0xFF));
  EXPECT_THAT(InkLine(band, 4, 0, 4), Each(kUnwritten));
}

TEST(Family, KindsAgreeWhereTheirOptionsDoNothing) {
  for (const int components : {3, 4}) {
    Random random(components);
    Line line = Picture(random, components, 300, /*intents=*/true)[0];
    // The picture has random intents; clearing this bit leaves no user pixel, so the user color
    // step at the end must change nothing.
    for (Pixel& pixel : line) pixel.intent &= ~kIntentUserColor;
    Conversion conversion(components, InkSet(7));
    conversion.scale = 4;
    // Compares the second output line only, up to written_end, so unwritten positions do not take
    // part.
    const auto ink_lines = [&](const std::vector<Line>& lines) {
      IntermediateData band = conversion.Convert(lines);
      std::vector<std::vector<int>> inks;
      for (int ink = 0; ink < 7; ++ink) inks.push_back(InkLine(band, ink, 1, band.written_end));
      return inks;
    };
    const auto plain = ink_lines({line, line});
    EXPECT_EQ(ink_lines({line}), plain) << "identical lines";

    // From here each option is added on top of the earlier ones. The pattern workers are selected
    // through param, but both LUTs have empty limits, so no color is held.
    conversion.param.pattern_dither_upper[0][0] = 1;
    conversion.lut(0).pattern_dither_upper = conversion.lut(1).pattern_dither_upper = {};
    EXPECT_EQ(ink_lines({line, line}), plain) << "nothing to hold";
    conversion.param.under_white = components == 4;
    EXPECT_EQ(ink_lines({line, line}), plain) << "no clear ink";
    conversion.data.user_colors = QRSL2LutUserData{Vector<uint32_t>(2 * 256, SystemHeap())};
    EXPECT_EQ(ink_lines({line, line}), plain) << "no user pixel";
  }
}

TEST(HandWorked, AColorOnTheGridGivesItsNodeForEverySeed) {
  // With three components each takes 6 bits of the node index, with four 5 bits, the first
  // component highest. So 5, 24 and 253 are grid points 1, 5 and 62.
  const std::pair<Pixel, size_t> cases[] = {{{{5, 24, 253}}, 1 << 12 | 5 << 6 | 62},
                                            {{{4, 245, 0, 21}}, 1 << 15 | 30 << 10 | 4}};
  for (const auto& [pixel, node] : cases) {
    Conversion conversion(static_cast<int>(pixel.c.size()), InkSet(6));
    uint32_t* words = &conversion.lut().nodes[2 * node];
    // A word holds its inks in the byte order 0, 2, 1, 3 from the low end, which is why 30 comes
    // before 20. Six inks need two words per node, hence the 2 * node above.
    words[0] = 10 | 30 << 8 | 20 << 16 | 40 << 24;
    words[1] = 50 | 60 << 16;
    // The other nodes hold noise, so the slightest weight on a neighbor would show up for some of
    // these 32 line pairs.
    for (int y = 0; y < 64; y += 2) {
      IntermediateData band = conversion.Convert({Uniform(9, pixel)}, y);
      // The tenth position is the spare one.
      for (int ink = 0; ink < 6; ++ink) EXPECT_THAT(InkLine(band, ink, 1, 10), Each(10 * ink + 10));
    }
  }
}

TEST(HandWorked, TheHoldSamplesWithAShrinkingStep) {
  // Ink 0 is 10 + 40 x the grid point of the first component, whose value 1 lies at 52 / 256, 2 at
  // 103, 3 at 154 and 4 at 205. The samples use offsets 96, 48 and 24, and those plus 128.
  Conversion conversion(3, InkSet(4));
  conversion.param.pattern_dither_upper[0][0] = 1;
  conversion.lut().nodes[0] = 10;
  conversion.lut().nodes[1 << 12] = 50;
  Line line;
  for (const int value : {1, 2, 4}) line.insert(line.end(), 4, {{value, 0, 0}});
  IntermediateData band = conversion.Convert({line});
  // A sample moves up to the next node when position plus offset reaches 256. For 1: 52 + 96
  // stays, 52 + 224 moves. For 2: 103 + 48 stays, 103 + 176 moves. For 4: 205 + 24 stays, 205 +
  // 152 moves. Half of each is (10 + 50) / 2 = 30.
  EXPECT_THAT(InkLine(band, 0, 0, 12), ElementsAre(30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30));
  std::reverse(line.begin(), line.end());
  band = conversion.Convert({line});
  // Reversed, 4 meets the largest step, and 205 + 96 and 205 + 224 both move, giving 50. For 1 the
  // smallest is left: 52 + 24 and 52 + 152 both stay, giving 10.
  EXPECT_THAT(InkLine(band, 0, 0, 12), ElementsAre(50, 50, 50, 50, 30, 30, 30, 30, 10, 10, 10, 10));
}

TEST(HandWorked, TheHoldContinuesWhereTheKeyMatches) {
  // Ink 0 is 8 x the grid point of the first component. The first block, 50 beside three of 70,
  // has means of 65, which lie at 9 + 114 / 256; its sample, at offsets 16, 80, 144 and 208, holds
  // 76. A second block that continues keeps 76. One that samples anew uses offsets 4, 68, 132 and
  // 196: 74 at 65, and 60 at 50, which lies at 7 + 171 / 256. The key is the first pixel of the
  // block before, but its means at half width.
  const struct {
    // At full width 50 matches the first pixel and continues, though its mean differs from 65,
    // while 65 samples anew. At half width the key is the mean, so the outcomes swap.
    int scale, second, held;
  } cases[] = {
      {1, 50, 76}, {1, 65, 74}, {DQM_EXPANSION_HALF, 50, 60}, {DQM_EXPANSION_HALF, 65, 76}};
  for (const auto& [scale, second, held] : cases) {
    Conversion conversion(4, InkSet(4));
    conversion.scale = scale;
    conversion.param.pattern_dither_upper[0][0] = 1;
    Vector<uint32_t>& nodes = conversion.lut().nodes;
    // The top 5 bits of the index are the first component. At most 31 * 8 = 248 fits the low byte,
    // so the other inks stay 0.
    for (size_t i = 0; i < nodes.size(); ++i) nodes[i] = static_cast<uint32_t>(i >> 15) * 8;
    conversion.lut().pattern_dither_upper = {255};
    const auto gray = [](int value) { return Pixel{std::vector(4, value)}; };
    const Line top = {gray(50), gray(70), gray(second), gray(second)};
    const Line bottom = {gray(70), gray(70), gray(second), gray(second)};
    // The held values come from fixed offsets, so they must not change with the seed.
    for (int y = 0; y < 16; y += 2) {
      IntermediateData band = conversion.Convert({top, bottom}, y);
      const std::vector expected =
          scale == 1 ? std::vector{76, 76, held, held} : std::vector{76, held};
      for (int line = 0; line < 2; ++line) {
        EXPECT_EQ(InkLine(band, 0, line, std::ssize(expected)), expected) << scale << " " << second;
      }
    }
  }
}

TEST(HandWorked, HalfWidthRoundsDownUnlessItDecodes) {
  // Two pixels far apart, each on a corner of the grid, merged into one position. The tables are
  // linear, so the decoded mean rounds half up.
  const struct {
    int components, first, second, plain, decoded;
  } cases[] = {{3, 3, 4, 3, 4}, {4, 3, 4, 3, 4}, {4, 255, 254, 254, 255}, {4, 0, 1, 0, 1}};
  for (const auto& [components, first, second, plain, decoded] : cases) {
    Conversion conversion(components, InkSet(4));
    conversion.scale = DQM_EXPANSION_HALF;
    conversion.lut().decode = DQMGetDbgDecTable({100, 100});
    conversion.lut().encode = DQMGetDbgEncTable({100, 100});
    // Both pixels sit exactly on a node, so interpolation adds nothing. Averaging the colors
    // before the lookup would land between the corners, on nodes full of noise.
    conversion.lut().nodes.front() = first;
    conversion.lut().nodes.back() = second;
    const Line line = {{std::vector(components, 0)}, {std::vector(components, 255)}};
    // For 3 and 4 the mean is 3.5: the plain one drops the half and gives 3, the decoded one gives
    // 4. The pairs at 0 and 255 check the ends of the byte range.
    conversion.param.reduction_method = ReductionMethod::kInkMean;
    EXPECT_EQ(conversion.Convert({line}).inks[0], plain) << first << " " << second;
    conversion.param.reduction_method = ReductionMethod::kDecodedMean;
    EXPECT_EQ(conversion.Convert({line}).inks[0], decoded) << first << " " << second;
  }
}

TEST(HandWorked, WhiteIsWhatTheColorsLeave) {
  Conversion conversion(3, InkSet(4));
  conversion.lut().decode = DQMGetDbgDecTable({100, 100});
  conversion.lut().encode = DQMGetDbgEncTable({100, 100});
  conversion.lut().nodes.front() = 40 | 200 << 16 | 77 << 24;
  ColorCvtWPrintParam& white = conversion.param.white_print;
  white.output_mode = WPrintMode::kBoth;
  // Half of 40, 200 capped at 30, and not the LUT's own 77: (150 - 50) x 2.
  ASSERT_TRUE(DQMSetColorCvtWPrintWInfo(
      white, {{2048, 4096, 0, 4096}, {255 << 12, 30 << 12, 0, 255 << 12}, 150 << 12, 0, 2}));
  const auto inks = [&] {
    IntermediateData band = conversion.Convert({Uniform(2, {{0, 0, 0}})});
    return std::vector{InkLine(band, 0, 0, 1)[0], InkLine(band, 1, 0, 1)[0],
                       InkLine(band, 3, 0, 1)[0]};
  };
  // The cap of 30 applies to the sum alone; ink 1 itself is still printed at 200.
  EXPECT_THAT(inks(), ElementsAre(40, 200, 200));

  white.info_flags |= kWPrintReductionInfo;
  white.reduction_lightness = 10;
  white.color_curve[0] = 3 * 4096;
  white.white_curve[0] = 1024;
  // The curves scale colors by 3 and white by a quarter: 40 becomes 120, 200 is limited to 255,
  // and white goes from 200 to 50. White is worked out from the unscaled colors; from the scaled
  // ones it would be (150 - 90) x 2 / 4 = 30.
  EXPECT_THAT(inks(), ElementsAre(120, 255, 50));
}

TEST(HandWorked, UnderWhiteJudgesEachPixelUnlessTheBlockIsFlat) {
  Conversion conversion(4, InkSet(4));
  conversion.param.under_white = true;
  conversion.clear_position = 1;
  conversion.lut().nodes.front() = conversion.lut().nodes.back() = 99 << 16;
  // Blank and kept have the same color and differ only in the intent byte, so a block mixing them
  // still counts as flat.
  const Pixel blank{{0, 0, 0, 0}}, kept{{0, 0, 0, 0}, 0x10}, full{{255, 255, 255, 255}};
  IntermediateData band = conversion.Convert(
      {{full, blank, blank, kept, kept, blank}, {kept, blank, kept, kept, blank, blank}});
  // The first block mixes colors, so each pixel is judged alone: full and kept hold 99, the blanks
  // 0. The other two are flat and follow their top left pixel: blank clears the second block, kept
  // saves the third.
  EXPECT_THAT(InkLine(band, 1, 0, 6), ElementsAre(99, 0, 0, 0, 99, 99));
  EXPECT_THAT(InkLine(band, 1, 1, 6), ElementsAre(99, 0, 0, 0, 99, 99));
}

TEST(HandWorked, AFlatBlockIsBlankWhenItsRoundedMeansAre) {
  // One component of 1 among blank pixels: its mean (1 + q) / 4 is 0 unless q, bits 23 and 24 of
  // the block's seed, is 3.
  Conversion conversion(4, InkSet(4));
  conversion.param.under_white = true;
  conversion.clear_position = 1;
  // Ink 1 is 99 at every node, so interpolation cannot change it and a 0 can come only from the
  // blanking.
  for (uint32_t& word : conversion.lut().nodes) word = (word & ~0xFF0000u) | 99 << 16;
  const Pixel blank{{0, 0, 0, 0}};
  const Line top = {{{1, 0, 0, 0}}, blank};
  std::set<int> seen;
  RandNum random;
  for (int y = 0; y < 64; y += 2) {
    // Repeats the seed the conversion uses for this line pair, y / 2, from a RandNum in the same
    // starting state as the one in Convert.
    const uint32_t q = DQMGetRandNum(random, y / 2) >> 23 & 3;
    IntermediateData band = conversion.Convert({top, {blank, blank}}, y);
    const int kept = q == 3 ? 99 : 0;
    EXPECT_THAT(InkLine(band, 1, 0, 2), Each(kept)) << y;
    EXPECT_THAT(InkLine(band, 1, 1, 2), Each(kept)) << y;
    seen.insert(kept);
  }
  // Both outcomes have to occur among the 32 seeds, or the loop would have checked one branch
  // alone.
  EXPECT_EQ(seen.size(), 2u);
}

TEST(OneColor, InterpolatesInTheLutOfItsIntent) {
  Conversion conversion(3, InkSet(4));
  for (int intent = 0; intent < 2; ++intent) {
    conversion.lut(intent).decode = DQMGetDbgDecTable({100, 100});
    conversion.lut(intent).encode = DQMGetDbgEncTable({100, 100});
    // Nodes 5 and 6 are neighbors along the last component. A quarter of the way gives 40 / 4 = 10
    // and 80 / 4 = 20; the second LUT starts ink 0 at 100, hence 110.
    conversion.lut(intent).nodes[5] = 100 * intent;
    conversion.lut(intent).nodes[6] = 100 * intent + (40 | 80 << 16);
  }
  const ColorCvt cvt = conversion.Create(kImage);
  const uint8_t color[] = {0, 0, 25, 0x41};  // a quarter of the way from 24 to 28
  std::array<uint8_t, 4> inks;
  DQMGetColorConvert3DData(cvt, inks, color, 1, false);
  EXPECT_THAT(inks, ElementsAre(10, 20, 0, 0));
  // The same color bytes give the other LUT's result, so here the last argument picks the intent.
  DQMGetColorConvert3DData(cvt, inks, color, 1, true);
  EXPECT_THAT(inks, ElementsAre(110, 20, 0, 0));

  // The output has to be exactly four inks per color: 4 bytes are refused for two colors, and so
  // are 5 bytes for one.
  std::array<uint8_t, 5> too_many;
  EXPECT_THROW(DQMGetColorConvert3DData(cvt, inks, color, 2, false), int);
  EXPECT_THROW(DQMGetColorConvert3DData(cvt, too_many, color, 1, false), int);
}

}  // namespace
}  // namespace kvcg::test
