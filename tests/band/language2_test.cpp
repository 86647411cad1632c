// The language-2 band processor and the halftone driver, on the toy engine.
#include <gmock/gmock.h>

#include "band/band_errors.h"
#include "band/intent_qrsl2.h"
#include "platform/memory.h"
#include "tests/band/rig.h"
#include "tests/band/toy_engine.h"
#include "tests/support/data.h"
#include "tests/support/private_logs.h"
#include "tests/support/scratch.h"

namespace kvcg::test {
namespace {

using testing::ElementsAre;

// Size of the page in source pixels, not in dots. At four bytes a pixel a row takes 84 bytes,
// which the bad-bitmap test below relies on.
constexpr POINT kSize{21, 45};

// The toy engine, four inks, and a processor that is built when first used.
struct Job : ToyEngine, Rig {
  // The ratio is the number of dots per source pixel, across and down: {2, 3} turns the 21 by 45
  // page into 42 by 135 dots.
  explicit Job(POINT ratio = {1, 1}, int ink_count = 4)
      : ToyEngine(ink_count), Rig(kSize, ink_count, Entries(), ratio) {}

  // The first call constructs the processor from setup, so a test has to finish changing setup and
  // page before it. A constructor that throws leaves built empty, and the next call tries again.
  CIntentX_QRSL2& intent() { return built ? *built : built.emplace(setup); }
  // Reads the first engine instance, so the list must not be empty: call it only once the
  // processor has been built.
  const std::vector<std::string>& calls() const { return instances.front().calls; }

  // Sends rows top to bottom of the picture as one band at full width. The clip counts from the
  // band's own corner, so rows 20 to 40 get a clip of 0 to 20, while source.band carries the place
  // on the page. It does not start the page; the caller does.
  ERR_CODE Send(const Image& picture, int top, int bottom) {
    SourceBand source(picture, top, bottom, setup);
    return intent().BandOut({0, 0, picture.width, bottom - top}, &source.bitmap, nullptr,
                            source.band, nullptr);
  }

  std::optional<CIntentX_QRSL2> built;
};

// Clears the fourth ink of every pixel, bytes 3, 7, 11 and so on, so that the picture can be
// carried by formats that have no black of their own.
Image WithoutBlack(Image picture) {
  for (size_t i = 3; i < picture.pixels.size(); i += 4) picture.pixels[i] = 0;
  return picture;
}

// The first ink lies in row 11, which the expected skips below are computed from. Rows 16 to 26
// are a blank gap, row 27 starts a bar over the full width, and a narrow strip runs on to the last
// row, so the page has no blank end.
Image Picture(POINT size = kSize) {
  return WithoutBlack(
      Blotches(size, 4, {{3, 11, 17, 16}, {0, 27, size.x, 30}, {6, 30, 9, size.y}}));
}

// Ink in every row, so no row is passed over as blank and the engine's calls can be counted
// exactly.
Image Solid() { return WithoutBlack(Blotches(kSize, 4, {{0, 0, kSize.x, kSize.y}})); }

TEST(Language2, EveryWayOfCuttingAndPlacingGivesThePage) {
  Random random(4);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    const POINT ratio{random.Between(1, 2), random.Between(1, 4)};
    // Heights 1 and 7 end bands in the middle of a pair of rows, 20 spans several blotches, and a
    // frame of 3 adds rows and columns around the page that must not print.
    const Cutting cutting{std::array{1, 2, 7, 8, 20}[round % 5], random.OneIn(2) ? 0 : 3,
                          random.OneIn(2)};
    Job job(ratio);
    job.page.halftone_type = random.OneIn(2) ? DQM_HT_DITHER : DQM_HT_HYBRID;
    job.setup.flip_h = random.OneIn(2);
    job.setup.halftone_blank = random.OneIn(3);
    job.setup.top_skip = random.OneIn(2);
    // Up to 50 rows may be demanded of a page of 45. In that case nothing may be skipped at all,
    // which the clamp to 0 below covers.
    job.output.minimum_length = random.Between(0, 50) * ratio.y;

    const int frame = cutting.frame;
    const Image picture = Picture({kSize.x + 2 * frame, kSize.y + 2 * frame});
    PrintPage(job.intent(), picture, job.setup, cutting);

    const Image& dots = job.output.dots;
    // Each dot is traced back to its source pixel. Mirroring runs over the framed width, which
    // works because the frame is equally wide on both sides: with a frame of 3 the width is 27,
    // and dot column 0 reads 26 - 3 = 23, the last column of the page.
    EXPECT_EQ(
        dots, Remap(picture, {dots.width, dots.height}, [&](int x, int y) {
          const int column = frame + x / ratio.x;
          return POINT{job.setup.flip_h ? picture.width - 1 - column : column, frame + y / ratio.y};
        }));
    // No reported skip counts as 0. The paper fed must equal the skip, and the skip and the rows
    // put out must add up to the full page, or the dots would sit too high or too low.
    const int skip = job.output.skip.value_or(0);
    EXPECT_EQ(job.generator.fed, skip);
    EXPECT_EQ(skip + job.output.next_raster, dots.height);
    // The skip stops within a group of the first dot, or where the page would become too short.
    const int most = std::clamp(dots.height - job.output.minimum_length, 0, (11 - frame) * ratio.y);
    // With a frame of 3, four dots per row and no minimum length, the first ink is at (11 - 3) * 4
    // = 32, so a skip of 31 or 32 passes. A minimum of 160 out of 180 rows lowers that to 20.
    // Without top_skip the skip itself may be 0 or 1.
    EXPECT_THAT(job.setup.top_skip ? most - skip : skip, testing::AnyOf(0, 1));
  }
}

// An engine of BGR tables reads a BGR source in its memory order: blue is its first component.
TEST(Language2, EverySourceFormatReachesTheEngineInItsOrder) {
  const struct {
    int source;
    int engine;
  } cases[] = {{1, 1}, {2, 1}, {3, 3}, {7, 3},   {8, 3},   {7, 7}, {8, 8},
               {8, 7}, {7, 1}, {4, 4}, {104, 7}, {4, 104}, {2, 2}};
  for (const auto [source, engine] : cases) {
    const bool blue_first = source == kPixelBgr && engine == kPixelBgr;
    // The three bits of the variant choose sample depth, planar layout and halftone type
    // independently: variant 5 is 16-bit, interleaved and hybrid.
    for (int variant = 0; variant < 8; ++variant) {
      SCOPED_TRACE(testing::Message() << source << " to " << engine << ", variant " << variant);
      Job job({2, 3});
      job.setup.nPrtFormat = source;
      job.setup.input_format = engine;
      job.setup.b16BitColorMode = variant & 1;
      job.setup.bPlanarFormat = variant & 2;
      job.page.halftone_type = variant & 4 ? DQM_HT_HYBRID : DQM_HT_DITHER;
      job.setup.flip_h = job.setup.top_skip = true;
      const Image picture = Picture();
      PrintPage(job.intent(), picture, job.setup, {45});
      Image expected = Remap(picture, {42, 135}, [](int x, int y) {
        return POINT{kSize.x - 1 - x / 2, y / 3};
      });
      // The condition carries blue_first, so the loop runs only where source and engine are both
      // BGR. The first and third inks then change places in the expected page, since nothing puts
      // them back in order.
      for (size_t i = 0; blue_first && i < expected.pixels.size(); i += 4) {
        std::swap(expected.pixels[i], expected.pixels[i + 2]);
      }
      EXPECT_EQ(job.output.dots, expected);
      // Row 11 holds the first ink and each row makes three dot rows: 11 * 3 = 33. The whole page
      // comes as one band here, so the skip can be checked exactly.
      EXPECT_EQ(job.output.skip, 33);
    }
  }
}

// A converter that ran twice over the white line would colour the gaps.
TEST(Language2, GapsStayPaperInEveryFormat) {
  const struct {
    int source;
    int engine;
  } cases[] = {{2, 1}, {3, 3}, {7, 3}, {8, 3}, {8, 8}};
  for (const auto [source, engine] : cases) {
    Job job;
    job.setup.nPrtFormat = source;
    job.setup.input_format = engine;
    job.setup.halftone_blank = true;
    const Image picture = Picture();
    PrintPage(job.intent(), picture, job.setup, {4});
    EXPECT_EQ(job.output.dots, picture) << source << " to " << engine;
    // The position has to reach the page's full 45 rows, with the gap counted as well as the inked
    // rows.
    EXPECT_EQ(job.intent().GetVPos(), 45u);
  }
}

// Paper is what the format calls white, X bytes aside, whatever the size of its pixels.
TEST(Language2, AHybridTopSkipEndsAtTheFirstInkInEveryFormat) {
  const struct {
    int source;
    int engine;
  } cases[] = {{0, 7}, {3, 3}, {4, 4}, {7, 7}, {8, 8}, {104, 104}};
  for (const auto [source, engine] : cases) {
    for (int variant = 0; variant < 3; ++variant) {
      SCOPED_TRACE(testing::Message() << source << " to " << engine << ", variant " << variant);
      Job job({1, 2});
      job.page.halftone_type = DQM_HT_HYBRID;
      job.setup.top_skip = true;
      job.setup.nPrtFormat = source;
      job.setup.input_format = engine;
      job.setup.b16BitColorMode = variant == 1;
      job.setup.bPlanarFormat = variant == 2;
      Image picture = Image::Filled(kSize.x, kSize.y, 4, 0);
      // The first ink is at column 13 of row 9, so with two dots per row the skip has to end at 9
      // * 2 = 18. One pixel is enough to end it.
      std::fill_n(&At(picture, 13, 9, 0), 3, 255);  // black, or three full inks
      SourceBand band(picture, 0, 20, job.setup);
      job.intent().StartPage();
      // The band starts at row 0 and column 0, so its place on the page can serve as its clip too.
      ASSERT_EQ(job.intent().BandOut(band.band, &band.bitmap, nullptr, band.band, nullptr), 0);
      EXPECT_EQ(job.output.skip, 18);
      EXPECT_EQ(job.output.dots, Remap(picture, {21, 90}, [](int x, int y) {
                  return POINT{x, y / 2};
                }));
    }
  }
}

// The grey is a brightness, of CMYK as of RGB, and an engine that reads inks gets its darkness.
TEST(Language2, MonochromeAndCompositeBlackPrintTheGrey) {
  for (const int source : {0, 2, 3, 4, 7, 8}) {
    for (int variant = 0; variant < 32; ++variant) {
      SCOPED_TRACE(testing::Message() << source << ", variant " << variant);
      Job job;
      job.setup.nPrtFormat = source;
      // Exactly one of the two ways to grey is on: composite black with output type 1, or
      // monochrome output without it. Bit 4 of the variant ties 16-bit samples and planar layout
      // together.
      job.setup.composite_black = variant & 1;
      job.setup.output_type = job.setup.composite_black ? 1 : kPrtFormatMono;
      job.setup.two_level_gray = variant & 2;
      job.setup.b16BitColorMode = job.setup.bPlanarFormat = variant & 4;
      job.page.halftone_type = variant & 8 ? DQM_HT_HYBRID : DQM_HT_DITHER;
      job.setup.input_format = variant & 16 ? kPixelCmyk : kPixelRgbx;
      // No white line is made of inks, so their blank paper is not halftoned.
      job.setup.halftone_blank = source != kPixelCmyk;
      // The CMYK page keeps its black ink, so the grey below has to take the fourth ink into
      // account. Every other format gets the page without black.
      Image page = source == kPixelCmyk
                       ? Blotches(kSize, 4, {{3, 11, 17, 16}, {0, 27, kSize.x, 30}, {6, 30, 9, 45}})
                       : Picture();
      PrintPage(job.intent(), page, job.setup, {7});

      // The last pixel begins three bytes before back(), so it is still handled, and the step
      // after it ends the loop.
      for (uint8_t* ink = page.pixels.data(); ink < &page.pixels.back(); ink += 4) {
        // What an ink and the black over it let through, rounded: ink 55 under black 55 leaves 200
        // * 200 / 255, which is 157.
        const auto light = [&](int c) {
          return std::lround((255 - ink[c]) * (255 - ink[3]) / 255.0);
        };
        // The integer division drops the fraction: light of 255, 0, 0 gives 7650 / 100 = 76. A
        // grey source is read from its first ink alone, without weights.
        int gray = (30 * light(0) + 59 * light(1) + 11 * light(2)) / 100;
        if (source == kPixelGray) gray = 255 - ink[0];
        // Composite black for an engine that reads inks knows no two-level grey.
        const bool two_level = job.setup.two_level_gray &&
                               (!job.setup.composite_black || job.setup.input_format == kPixelRgbx);
        // Two-level grey turns whatever is not pure white into full black, so even a grey of 254
        // becomes 0.
        if (two_level && gray < 255) gray = 0;
        // The expected dots have four levels, 0, 85, 170 and 255. A grey of 76 is a darkness of
        // 179, and 179 / 64 * 85 gives 170. Black is cleared only now, because the light above is
        // computed from it.
        std::fill_n(ink, 3, (255 - gray) / 64 * 85);
        ink[3] = 0;
      }
      EXPECT_EQ(job.output.dots, page);
    }
  }
}

TEST(Language2, ClipsColumnsReadsUpwardAndMirrorsAnIndentedBand) {
  Job job({1, 2});
  job.setup.flip_v = true;
  const Image picture = Solid();
  SourceBand source(picture, 0, 10, job.setup);
  // The band begins at column 100 but its clip counts from the band, so the indent must not move
  // the dots.
  const RECT band{100, 0, 100 + kSize.x, 10};
  RECT clip{2, 1, 9, 7};
  job.intent().StartPage();
  // This has to come before BandOut, which is then given the same clip and bitmap. The mirrored
  // columns expected below come from this call; the setup only asks for the upward reading.
  job.intent().GetFlipHBand(&source.bitmap, nullptr, band, clip);
  ASSERT_EQ(job.intent().BandOut(clip, &source.bitmap, nullptr, band, nullptr), 0);

  // Clip columns 2 to 8 land mirrored on dot columns 12 to 18. Rows 1 to 6, read upward from row
  // 9, become page rows 3 to 8 and so dot rows 6 to 17.
  EXPECT_EQ(job.output.dots, Remap(picture, {21, 90}, [](int x, int y) {
              const POINT from{20 - x, 9 - y / 2};
              return from.x >= 2 && from.x < 9 && from.y >= 1 && from.y < 7 ? from : POINT{-1, -1};
            }));
  // The first printed dot row is 6, while the position moves past all ten rows of the band, 10 * 2
  // = 20, and not just past the clip.
  EXPECT_EQ(job.intent().GetVPosFirst(), 6u);
  EXPECT_EQ(job.intent().GetVPos(), 20u);
}

// A clip that holds rows but no column gives the engine nothing, and prints nothing.
TEST(Language2, AClipWithoutColumnsIsABlankBand) {
  Job job({1, 2});
  SourceBand source(Solid(), 0, 10, job.setup);
  job.intent().StartPage();
  ASSERT_EQ(job.intent().BandOut({5, 2, 5, 8}, &source.bitmap, nullptr, source.band, nullptr), 0);
  EXPECT_THAT(job.calls(), testing::IsEmpty());
  // The largest ULONG stands for no printed row, as 0 would be a real one. The position still
  // moves down by the ten rows of the band, to 20.
  EXPECT_EQ(job.intent().GetVPosFirst(), static_cast<ULONG>(-1));
  EXPECT_EQ(job.intent().GetVPos(), 20u);
}

TEST(Language2, ALineStepThinsRowsAndPixels) {
  Job job;
  job.setup.line_step = 2;
  const Image picture = Solid();
  SourceBand source(picture, 0, 5, job.setup);
  job.intent().StartPage();
  ASSERT_EQ(job.intent().BandOut({9, 0, 21, 5}, &source.bitmap, nullptr, source.band, nullptr), 0);
  // Dot column x reads source column 2 * x, and the clip's left edge of 9 halves to 4, so its 12
  // columns fill dot columns 4 to 9. Rows 0, 2 and 4 of the five become three.
  EXPECT_EQ(job.output.dots, Remap(picture, kSize, [](int x, int y) {
              return x >= 4 && x < 10 && y < 3 ? POINT{2 * x, 2 * y} : POINT{-1, -1};
            }));
}

TEST(Language2, RowsPairUpAcrossCopiesAndBlankRunsGoThroughTheEngine) {
  Job job({1, 3});
  job.setup.halftone_blank = true;
  job.setup.layout_offset.y = 2;
  job.intent().StartPage();
  ASSERT_EQ(job.Send(Solid(), 1, 3), 0);
  ASSERT_EQ(job.Send(Solid(), 3, 4), 0);
  // Each entry is the number of rows and where they start. The offset of 2 rows puts the page at
  // dot row 6. Blank row 0 gives rows 6 to 8, as a pair and a single; rows 1 and 2 give 9 to 14 in
  // three pairs across the copies; row 3 gives 15 to 17. Pairing starts anew with each run.
  EXPECT_THAT(job.calls(), ElementsAre("2@6", "1@8", "2@9", "2@11", "2@13", "2@15", "1@17"));
}

// The engine has another method for such a pair, which gives other dots.
TEST(Language2, OnlyCompositeBlackNeverGivesOneLineTwice) {
  for (const bool composite_black : {false, true}) {
    Job job({1, 2});
    job.setup.nPrtFormat = kPixelGray;
    job.setup.composite_black = composite_black;
    job.intent().StartPage();
    ASSERT_EQ(job.Send(Solid(), 0, 3), 0);
    // Two dots per row make every source row a pair of equal lines, so three rows give three
    // repeats. With composite black the engine must see none, yet dot rows 4 and 5, both from
    // source row 2, still have to come out alike.
    EXPECT_EQ(job.instances.front().repeats, composite_black ? 0 : 3);
    const auto& dots = job.output.dots;
    EXPECT_TRUE(std::ranges::equal(dots.Row(4), dots.Row(5)));
  }
}

// A frame above the page moves the band up, and the page's end cuts it, with or without a frame.
TEST(Language2, FramesMoveThePositionAndThePageEndsIt) {
  // Positions are in source rows and are doubled for the comparison. The frame {0, 0, 0, 3, 9, 9}
  // moves a band of 40 rows up by 3, to 37, without regard to the nines; 51 rows would reach 48
  // and are cut at the page's 45.
  const struct {
    tagOSDEP3 frame;
    int rows;
    int clip_bottom;
    ULONG position;
  } cases[] = {{{0, 64, 0, 0, 0, 3}, 51, 45, 45},  // without sides, the frame is not cut
               {{0, 64, 0, 0, 0, 3}, 40, 30, 40},  // and blank rows below the clip are kept
               {{0, 64, 0, 0, 0, 3}, 51, 51, 45}, {{}, 51, 51, 45},
               {{0, 64, 0, 1, 2, 4}, 40, 38, 35}, {{0, 0, 0, 3, 9, 9}, 40, 30, 37},
               {{0, 0, 0, 3, 9, 9}, 51, 48, 45},  {{0, 0, 0, 3, 9, 9}, 51, 51, 45}};
  for (const auto& [frame, rows, clip_bottom, position] : cases) {
    SCOPED_TRACE(&frame - &cases[0].frame);
    Job job({1, 2});
    job.output.dots = Image::Filled(kSize.x, 2 * 51, 4, 0);  // room for rows below the page
    SourceBand source(Picture({27, rows}), 0, rows, job.setup);
    job.intent().StartPage();
    ASSERT_EQ(
        job.intent().BandOut({0, 0, 27, clip_bottom}, &source.bitmap, nullptr, source.band, &frame),
        0);
    EXPECT_EQ(job.intent().GetVPos(), 2 * position);
  }
}

// The dots go out in page order: a band that starts above the end of the last one is refused, as
// one that takes no row of the page, and the rest of the page prints where it belongs.
TEST(Language2, ABandAboveTheLastOneIsRefusedAndTheRestStaysInPlace) {
  for (const int halftone : {DQM_HT_DITHER, DQM_HT_HYBRID}) {
    SCOPED_TRACE(halftone);
    Job job;
    job.page.halftone_type = halftone;
    const Image picture = Picture();
    job.intent().StartPage();
    ASSERT_EQ(job.Send(picture, 20, 40), 0);
    EXPECT_EQ(job.Send(picture, 0, 20), kErrBandOffPage);
    // Rows 30 to 32 lie wholly inside the band already sent, and are refused as well. Neither
    // refusal may move the position, or the last band would not land at row 40.
    EXPECT_EQ(job.Send(picture, 30, 32), kErrBandOffPage);
    ASSERT_EQ(job.Send(picture, 40, 45), 0);
    ASSERT_EQ(job.intent().EndPage(), 0);
    EXPECT_EQ(job.output.dots, Remap(picture, kSize, [](int x, int y) {
                return y >= 20 ? POINT{x, y} : POINT{-1, -1};
              }));
  }
}

// Pairs count from the band's start on every path, so a skip ends at the same pair.
TEST(Language2, ASkipEndsAtThePairOfTheFirstInk) {
  for (const int type : {DQM_HT_DITHER, DQM_HT_HYBRID}) {
    Job job;
    job.page.halftone_type = type;
    job.setup.top_skip = true;
    const Image picture = WithoutBlack(Blotches(kSize, 4, {{0, 5, kSize.x, 9}}));
    SourceBand source(picture, 0, 9, job.setup);
    job.intent().StartPage();
    // The clip starts at row 1 but pairs count from row 0 of the band: 0 and 1, 2 and 3, 4 and 5.
    // The first ink is in row 5, so the skip ends at 4 and not at 5.
    ASSERT_EQ(job.intent().BandOut({0, 1, 21, 9}, &source.bitmap, nullptr, source.band, nullptr),
              0);
    if (type == DQM_HT_HYBRID) {
      // The last engine instance is given just the five blank rows above the ink, as two pairs and
      // a single row.
      EXPECT_THAT(job.instances.back().calls, ElementsAre("2@0", "2@2", "1@4"));
    }
    EXPECT_EQ(job.output.skip, 4) << type;
    EXPECT_EQ(job.output.dots, picture);
  }
}

TEST(Language2, OwedBlankRowsWaitForTheNextPageOfTheSheet) {
  for (const bool only_after_bands : {false, true}) {
    Job job;
    // The sheet holds two pages, since the owed rows of the second one are printed too when
    // nothing limits the flush.
    job.output.dots = Image::Filled(kSize.x, 2 * kSize.y, 4, 0);
    job.setup.halftone_blank = true;
    job.intent().StartPage();
    job.Send(Solid(), 0, 40);
    job.intent().EmptyPageEndOut(true);
    // The second call ends a page that had no bands. The first page owes 5 rows and this one 45,
    // but the position stays at 40 until a flush.
    job.intent().EmptyPageEndOut(true);
    EXPECT_EQ(job.intent().GetVPos(), 40u);
    job.intent().EmptyPageEndFlush(only_after_bands);
    job.intent().EmptyPageEndFlush(false);
    // A plain flush pays both debts: 40 + 5 + 45 = 90. A flush limited to pages with bands pays
    // only the 5 rows, and the 45 are dropped, as the plain flush after it adds nothing.
    EXPECT_EQ(job.intent().GetVPos(), only_after_bands ? 45u : 90u);
  }
}

// Wherever the last band ends in the frame below the page, the page ends at its own last row.
TEST(Language2, APageEndsAtItsLengthWhereverTheFrameBelowItIsCut) {
  constexpr int kFrame = 3;
  const Image picture = Image::Filled(kSize.x + 2 * kFrame, kSize.y + 2 * kFrame, 4, 0);
  const tagOSDEP3 frame{0, 0, 0, kFrame, 0, 0};
  // With a frame of 3 these bottoms end at page rows 42, 43, 45 and 48. The first two leave rows
  // missing, the third fits exactly and the last has to be cut.
  for (const int bottom : {kSize.y, kSize.y + 1, kSize.y + kFrame, kSize.y + 2 * kFrame}) {
    Job job;
    job.intent().StartPage();
    SourceBand source(picture, 0, bottom, job.setup);
    ASSERT_EQ(job.intent().BandOut({0, 0, picture.width, bottom}, &source.bitmap, nullptr,
                                   source.band, &frame),
              0);
    // No flush is needed here: the page end alone brings the position to 45, unlike in the test
    // above, which sets halftone_blank.
    job.intent().EmptyPageEndOut(true);
    EXPECT_EQ(job.intent().GetVPos(), static_cast<ULONG>(kSize.y)) << bottom;
  }
}

TEST(Language2, LeadingBlankRowsCanBeLeftOut) {
  for (const int type : {DQM_HT_DITHER, DQM_HT_HYBRID}) {
    Job job({1, 2});
    job.page.halftone_type = type;
    job.setup.skip_leading_blank = job.setup.top_skip = true;
    const Image picture = Picture();
    PrintPage(job.intent(), picture, job.setup, {8});
    // The page moves up by its 11 blank rows, so dot row 0 shows row 11. From dot row 68 on the
    // source row would be 45 or more, and the paper stays blank.
    EXPECT_EQ(job.output.dots, Remap(picture, {21, 90}, [](int x, int y) {
                return POINT{x, 11 + y / 2};
              }));
    // Both options are on, but once the blank rows are left out there is no paper to feed past, so
    // the skip must not count them a second time.
    EXPECT_EQ(job.generator.fed, 0);
  }
}

TEST(Language2, GroupsOfFourStayAligned) {
  const Image picture = Solid();
  {
    Job job;
    job.setup.group_size = 4;
    job.output.may_overlap = true;
    job.intent().StartPage();
    ASSERT_EQ(job.Send(picture, 6, 15), 0);   // two white rows and two of these; four; three held
    ASSERT_EQ(job.Send(picture, 15, 22), 0);  // the three and one; four; two held
    EXPECT_THAT(job.calls(), ElementsAre("4@4", "4@8", "4@12", "4@16"));
    // Rows of an unfinished group are held between bands, and only the page's end hands them to
    // the engine. Without it rows 20 and 21 would be lost.
    ASSERT_EQ(job.intent().EndPage(), 0);
    EXPECT_EQ(job.calls().back(), "2@20");
    // The dot buffer has room for the first two rows of each group.
    EXPECT_EQ(job.output.dots, Remap(picture, kSize, [](int x, int y) {
                return y >= 8 && y < 22 && y % 4 < 2 ? POINT{x, y} : POINT{-1, -1};
              }));
  }
  // One row past a boundary: a white row and three of these; four; one held.
  Job job;
  job.setup.group_size = 4;
  job.output.may_overlap = true;
  job.intent().StartPage();
  ASSERT_EQ(job.Send(picture, 5, 13), 0);
  EXPECT_THAT(job.calls(), ElementsAre("4@4", "4@8"));
  ASSERT_EQ(job.intent().EndPage(), 0);
  EXPECT_EQ(job.calls().back(), "1@12");
  // Groups start at multiples of four, not at the band's first row. Of rows 5 to 12 only 5, 8, 9
  // and 12 are among the first two of their group.
  EXPECT_EQ(job.output.dots, Remap(picture, kSize, [](int x, int y) {
              return y >= 5 && y < 13 && y % 4 < 2 ? POINT{x, y} : POINT{-1, -1};
            }));
}

TEST(Language2, RefusesBadBandsAndPassesFailuresOn) {
  Job job;
  job.intent().StartPage();
  SourceBand source(Solid(), 0, 2, job.setup);
  // The clip reaches past the band on all sides and has to be cut to it, so that the results below
  // depend on the bitmap and the band alone.
  const auto send = [&](const tagBANDBMP* bitmap, RECT band) {
    return job.intent().BandOut({-5, -5, 99, 99}, bitmap, nullptr, band, nullptr);
  };
  // The first bitmap has rows of 80 bytes where 21 pixels of four bytes need 84; the second is
  // wide enough but has no data.
  const tagBANDBMP narrow{80, source.bitmap.Bits, nullptr}, no_rows{84, nullptr, nullptr};
  // A band below the page is refused as one that the page lacks nothing for.
  EXPECT_EQ(send(&source.bitmap, {0, 46, 21, 48}), kErrBandOffPage);
  EXPECT_EQ(send(&source.bitmap, {0, 2, 21, 0}), -203);
  for (const tagBANDBMP* bitmap : {&narrow, &no_rows, static_cast<const tagBANDBMP*>(nullptr)}) {
    EXPECT_EQ(send(bitmap, source.band), -203);
  }
  // None of the refused bands may move the position, so a valid band can still go to the top of
  // the page.
  EXPECT_EQ(job.intent().GetVPos(), 0u);

  job.output.status = [](int) { return -27215; };
  // A negative code from the output reaches the caller unchanged, while the engine's positive 702
  // below is folded to -30702. The output still fails at that point, so the engine's code is the
  // one that wins.
  EXPECT_EQ(send(&source.bitmap, source.band), -27215);
  job.status = [](std::string_view, int, int) { return 702; };
  EXPECT_EQ(send(&source.bitmap, {0, 2, 21, 4}), -30702);
  // An engine that cannot end its page fails the page's end, its code folded like the others.
  job.status = [](std::string_view call, int, int) { return call == "end" ? 10100 : 0; };
  EXPECT_EQ(job.intent().EndPage(), -2800);
}

TEST(Language2, AJobWithAttributesRefusesItsBands) {
  Job job;
  job.page.color_correction = 11;
  // The processor is built without complaint and the engine gets its records; the refusal comes
  // only with the first band.
  EXPECT_EQ(job.Send(Solid(), 0, 2), -203);
  EXPECT_EQ(job.instances.front().records.halftone.intent_type, 5);
  EXPECT_EQ(job.instances.front().records.option.intchg_intent_type, 2);
}

TEST(HalftoneDriver, RefusesSetupsThatItCannotServe) {
  // Each entry spoils one job before intent() is called, because the checks run while the
  // processor is being built.
  const std::function<void(Job&)> faults[] = {
      [](Job& job) { job.page.OsCMM = 1; },
      [](Job& job) { job.setup.input_format = 5; },
      [](Job& job) { job.setup.input_format = 111; },
      [](Job& job) { job.setup.composite_black = true, job.setup.input_format = kPixelBgrx; },
      [](Job& job) {
        job.setup.halftone_blank = true;
        job.setup.nPrtFormat = job.setup.input_format = kPixelCmyk;
      },
      [](Job& job) { job.inks = 6; },
      [](Job& job) { job.setup.print_width += 1; },
  };
  for (const auto& fault : faults) {
    Job job;
    fault(job);
    EXPECT_EQ(CodeOf([&] { job.intent(); }), -204) << &fault - faults;
  }
}

// Tables are made for light or for inks, and only a brightness crosses between the two.
TEST(HalftoneDriver, TakesLightOnlyForLightAndInksOnlyForInks) {
  const struct {
    int source;
    int engine;
    bool composite_black;
    bool taken;
  } cases[] = {
      {kPixelCmyk, kPixelRgbx, false, false},    {kPixelCmyk, kPixelBgr, false, false},
      {kPixelCmyk, kPixelXrgb, false, false},    {kPixelRgbx, kPixelCmyk, false, false},
      {kPixelGray, kPixelCmyk, false, false},    {kPixelBgr, kPixelInks + 4, false, false},
      {kPixelCmyk, kPixelCmyk, false, true},     {kPixelCmyk, kPixelInks + 4, false, true},
      {kPixelInks + 4, kPixelRgbx, false, true}, {kPixelGray, kPixelRgbx, false, true},
      {kPixelCmyk, kPixelRgbx, true, true},      {kPixelRgbx, kPixelCmyk, true, true},
  };
  // Composite black reduces the source to a brightness, so it opens both directions between CMYK
  // and RGBX. Grey is already a brightness but stands for light, so without composite black it is
  // taken by RGBX and refused by CMYK.
  for (const auto [source, engine, composite_black, taken] : cases) {
    Job job;
    job.setup.nPrtFormat = source;
    job.setup.input_format = engine;
    job.setup.composite_black = composite_black;
    EXPECT_EQ(CodeOf([&] { job.intent(); }), taken ? 0 : -204) << source << " to " << engine;
  }
}

TEST(HalftoneDriver, FallsBackThroughTheDocumentTypes) {
  Job job;
  // Every document type but 2 fails with 202, so the search has to run through its whole order.
  job.status = [](std::string_view, int, int intent) { return intent == 2 ? 0 : 202; };
  for (const auto& [correction, type] : {std::pair{90, 11}, {3, 0}, {-1, 0}}) {
    // The old processor has to go, or intent() would return it without trying anything, and the
    // list of tried types would otherwise still hold the last round.
    job.built.reset();
    job.tried_intents.clear();
    job.page.color_correction = correction;
    job.intent();
    // The first try depends on the colour correction, 90 giving type 11 and both 3 and -1 giving
    // 0; the rest of the order is fixed. Type 0 is tried again in its place even when it came
    // first.
    EXPECT_THAT(job.tried_intents, ElementsAre(type, 5, 0, 6, 2));
  }

  job.built.reset();
  job.page.halftone_type = DQM_HT_HYBRID;
  job.status = [](std::string_view, int instance, int) { return instance == 3 ? 201 : 0; };
  EXPECT_EQ(CodeOf([&] { job.intent(); }), -30201);

  // An engine short of memory answers as it would for missing data, but another document type
  // would print other colours.
  Job short_of_memory;
  short_of_memory.status = [](std::string_view, int, int) {
    MemoryWatch::NoteShortage();
    return 202;
  };
  EXPECT_EQ(CodeOf([&] { short_of_memory.intent(); }), 1002);
  // One entry shows that the search stopped at the first type instead of moving on.
  EXPECT_EQ(short_of_memory.tried_intents.size(), 1u);
}

TEST(HalftoneDriver, CalibrationFilesMustHoldWhatTheyClaim) {
  const ScratchDirectory directory;
  for (const bool whole : {true, false}) {
    // The two contents differ only in the leading length, which in the second is one more than the
    // bytes there can fill. The printer id below is varied in the same way.
    const std::string file =
        directory.Write("table", Hex(whole ? "06000000 'CB'" : "07000000 'CB'"));
    const auto printer_id = Hex(whole ? "'0' 0200 0102" : "'0' 0300 0102");
    Job job;
    job.page.lpSMBCalibrate_Tbl = file.c_str();
    job.setup.cid_data = printer_id;
    job.intent();
    const DQM_OPTION_INFO& option = job.instances.front().records.option;
    // A table or id that claims too much is left out, with a null pointer in the engine's record,
    // and the processor is still built.
    EXPECT_EQ(option.calib_table != nullptr, whole);
    EXPECT_EQ(option.printer_id != nullptr, whole);
  }
}

TEST(HalftoneDriver, AddsUpTheDotsOfAllInstances) {
  Job job;
  job.page.halftone_type = DQM_HT_HYBRID;
  std::vector<tagSMLDATA> total(4, {100, 0, 0}), page(4);
  ASSERT_EQ(job.intent().GetDotCount(total, page), 0);
  // The hybrid type runs five instances here, each counting 4 small dots of the second ink. They
  // are added to the 100 already in total, giving 120, and not written over it.
  EXPECT_EQ(total[1].dwSmall, 100u + 5 * 4);
  EXPECT_EQ(page[3].dwLarge, 5u * 12);
  EXPECT_EQ(job.intent().GetDotCount(std::span(total).first(3), {}), -201);  // too few inks
}

TEST(HalftoneDriver, AnswersTheInksOfItsEngine) {
  std::array<signed char, DQM_MAX_INKS> order{};
  Job job;
  ASSERT_EQ(job.intent().GetHalftoneColor(order), 0);
  EXPECT_THAT(std::span(order).first(5), ElementsAre(0, 1, 2, 3, 0));
  // The span must have room for DQM_MAX_INKS entries even though this engine has four inks; one
  // entry less is refused.
  EXPECT_EQ(job.intent().GetHalftoneColor(std::span(order).first(DQM_MAX_INKS - 1)), -201);

  const PrivateLogs logs;
  // The ink count is changed after the processor was built, so the failure comes from the query
  // itself and not from the setup checks.
  job.inks = 0;
  EXPECT_EQ(job.intent().GetHalftoneColor(order), -3005);
  EXPECT_THAT(logs.DebugLog(), testing::HasSubstr("ErrorCode = -3005"));
}

TEST(HalftoneDriver, FoldsEngineCodes) {
  // Zero and negative codes pass unchanged. 702 is taken from -30000, giving -30702, whereas the
  // codes from 10100 up do not follow that sum.
  const std::pair<int, int> cases[] = {{0, 0},         {-5, -5},       {702, -30702},
                                       {10100, -2800}, {20000, -2700}, {21000, -3999},
                                       {20500, -3004}};
  for (const auto& [status, code] : cases) EXPECT_EQ(ConvertDQMError(status), code);
}

}  // namespace
}  // namespace kvcg::test
