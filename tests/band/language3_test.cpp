// The language-3 and raster-language band processors, read back from their command streams.
#include <gmock/gmock.h>

#include <limits>
#include <numeric>

#include "band/band_errors.h"
#include "band/intent_pr.h"
#include "band/intent_qrsl3.h"
#include "commands/encode_buffer.h"
#include "commands/qrsl3_commands.h"
#include "tests/band/rig.h"
#include "tests/band/toy_engine.h"
#include "tests/support/data.h"
#include "tools/printer/pages.h"

namespace kvcg::test {
namespace {

constexpr POINT kSize{21, 45};

// Paints the image objects on a sheet, as ink amounts, in place of compressing them.
class PaintingEncoder : public CEncodeRhv2Buffer {
 public:
  using CEncodeRhv2Buffer::CEncodeRhv2Buffer;

  bool bCanInput8bitGray() const override { return takes_gray; }
  bool bInitEncodeBuffa(uint32_t unit, int format, int, const tagPOINT& resolution) override {
    m_format = format == kPixelGray && !takes_gray ? kPixelRgbx : format;
    return CEncodeRhv2Buffer::bInitEncodeBuffa(unit, m_format, 1, resolution);
  }

  bool takes_gray = true;
  bool refuses = false;
  Image sheet = Image::Filled(kSize.x, kSize.y, 3, 0);
  std::vector<int> times_sent = std::vector<int>(3 * kSize.y);  // per row
  std::vector<int> pixel_times = std::vector<int>(3 * kSize.y * kSize.x);

 private:
  bool bConvertAndSend(const Bitmap& bitmap, int pitch, const Target& target) override {
    EXPECT_EQ(static_cast<int>(target.width), bitmap.rect.right - bitmap.rect.left);
    const PixelLayout layout = *FindPixelLayout(m_format);
    for (uint32_t y = target.y; y < target.y + target.height; ++y) {
      const uint8_t* row = bitmap.data + (bitmap.rect.top + y - target.jpeg_position) * pitch;
      ++times_sent.at(y);
      for (uint32_t x = 0; x < target.width; ++x) {
        ++pixel_times.at(y * kSize.x + target.x + x);
        for (int c = 0; c < 3; ++c) {
          At(sheet, target.x + x, y, c) =
              255 - row[(bitmap.rect.left + x) * layout.size + layout.rgb[c]];
        }
      }
    }
    return !refuses;
  }

  int m_format = 0;
};

struct Job : ToyEngine, Rig {
  Job() : ToyEngine(4), Rig(kSize, 4, Entries()) {
    setup.output = nullptr;
    setup.commands = &commands;
    setup.encode_buffer = &encoder;
  }

  CIntentX_QRSL3& intent() { return built ? *built : built.emplace(setup, rotate, 3); }

  const Image& Print(const Image& picture, Cutting cutting) {
    PrintPage(intent(), picture, setup, cutting);
    encoder.bFlushENCODEBuff();
    return encoder.sheet;
  }

  CQRSL3V1_1 commands{{300, 300}, {300, 300}, kSize, kSize, {0, 0}};
  PaintingEncoder encoder{spooler, commands, kSize.y};
  bool rotate = false;
  std::optional<CIntentX_QRSL3> built;
};

Image Picture(POINT size = kSize) {
  return Blotches(size, 3, {{3, 11, 17, 16}, {0, 17, size.x, 20}, {6, 20, 9, size.y}});
}

// Any format, flip, blank handling and grey form that the encoder may meet.
void MixSetup(Job& job, Random& random, int round) {
  tagHTINITSTRUCT& setup = job.setup;
  setup.nPrtFormat = std::array{0, 7, 8}[round % 3];
  setup.b16BitColorMode = random.OneIn(3);
  setup.bPlanarFormat = random.OneIn(3);
  setup.flip_h = random.OneIn(2);
  setup.flip_v = random.OneIn(2);
  setup.halftone_blank = random.OneIn(3);
  setup.composite_black = random.OneIn(3);
  setup.count_dots = random.OneIn(2);
  job.encoder.takes_gray = random.OneIn(2);
}

// The page in the colours that the encoder is given.
Image Encoded(Image page, const tagHTINITSTRUCT& setup) {
  for (uint8_t* ink = page.pixels.data(); ink < &page.pixels.back(); ink += 3) {
    const int gray = (30 * (255 - ink[0]) + 59 * (255 - ink[1]) + 11 * (255 - ink[2])) / 100;
    if (setup.nPrtFormat == kPixelGray) {
      ink[1] = ink[2] = ink[0];
    } else if (setup.composite_black) {
      std::fill_n(ink, 3, 255 - gray);
    }
  }
  return page;
}

// Where blank paper gets ink, every pixel of the page is sent, by a band or as white; one sent
// twice is one that no band brought, which is white each time.
void ExpectEveryPixelSent(Job& job) {
  for (int y = 0; y < kSize.y; ++y) {
    for (int x = 0; x < kSize.x; ++x) {
      const int times = job.encoder.pixel_times.at(y * kSize.x + x);
      EXPECT_GE(times, 1) << x << ", " << y;
      if (times > 1) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(At(job.encoder.sheet, x, y, c), 0) << x << ", " << y;
      }
    }
  }
}

TEST(Language3, EveryWayOfCuttingAndPlacingGivesThePage) {
  Random random(3);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    const Cutting cutting{std::array{1, 2, 7, 8, 20}[round % 5], random.OneIn(2) ? 0 : 3,
                          random.OneIn(2)};
    Job job;
    MixSetup(job, random, round);
    const tagHTINITSTRUCT& setup = job.setup;

    const int frame = cutting.frame;
    const Image picture = Picture({kSize.x + 2 * frame, kSize.y + 2 * frame});
    const Image page = Remap(picture, kSize, [&](int x, int y) {
      return POINT{frame + (setup.flip_h ? kSize.x - 1 - x : x),
                   frame + (setup.flip_v ? kSize.y - 1 - y : y)};
    });
    EXPECT_EQ(job.Print(picture, cutting), Encoded(page, setup));
    EXPECT_EQ(job.instances.front().calls.empty(), !setup.count_dots);
    if (setup.halftone_blank) ExpectEveryPixelSent(job);
  }
}

// A grey page of inks shows each pixel's brightness, whatever the depth and layout of its bands and
// however it is turned over: each colour lets through what its ink and black leave of it.
TEST(Language3, GrayPagesOfInksShowTheirBrightness) {
  Random random(5);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    const Cutting cutting{std::array{1, 7, 20}[round % 3], random.OneIn(2) ? 0 : 3,
                          random.OneIn(2)};
    Job job;
    tagHTINITSTRUCT& setup = job.setup;
    setup.nPrtFormat = kPixelCmyk;
    setup.b16BitColorMode = random.OneIn(3);
    setup.bPlanarFormat = random.OneIn(3);
    setup.flip_v = random.OneIn(2);
    setup.flip_h = random.OneIn(2);
    setup.output_type = kPrtFormatMono;

    const int frame = cutting.frame;
    const POINT size{kSize.x + 2 * frame, kSize.y + 2 * frame};
    const Image picture = Blotches(size, 4, {{3, 5, 17, 12}, {0, 12, size.x, 15}, {6, 33, 9, 40}});
    Image expected = Image::Filled(kSize.x, kSize.y, 3, 0);
    for (int y = 0; y < kSize.y; ++y) {
      for (int x = 0; x < kSize.x; ++x) {
        const POINT from{frame + (setup.flip_h ? kSize.x - 1 - x : x),
                         frame + (setup.flip_v ? kSize.y - 1 - y : y)};
        const uint8_t* inks = &picture.Row(from.y)[4 * from.x];
        int light[3];
        for (int c = 0; c < 3; ++c) light[c] = ((255 - inks[c]) * (255 - inks[3]) + 127) / 255;
        const int gray = (30 * light[0] + 59 * light[1] + 11 * light[2]) / 100;
        std::fill_n(&At(expected, x, y, 0), 3, 255 - gray);
      }
    }
    EXPECT_EQ(job.Print(picture, cutting), expected);
  }
}

// Only what lies on the page is counted, however the page is turned over and cut into bands.
TEST(Language3, CountsAllTheInkOfAFlippedBand) {
  for (int variant = 0; variant < 48; ++variant) {
    const bool flip_h = variant & 1;
    const bool flip_v = variant & 2;
    const bool planar = variant & 4;  // such a band is flipped in a copy
    const int frame = variant & 8 ? 3 : 0;
    const int band_height = std::array{20, 7, kSize.y + 6}[variant / 16];
    SCOPED_TRACE(testing::Message()
                 << "mirrored " << flip_h << ", upside down " << flip_v << ", planar " << planar
                 << ", frame " << frame << ", bands of " << band_height);
    // The frame has ink on all four sides.
    const Image picture = frame == 0 ? Blotches(kSize, 3, {{2, 1, 7, 4}})
                                     : Blotches({kSize.x + 6, kSize.y + 6}, 3,
                                                {{0, 0, 27, 2},
                                                 {4, 5, 9, 8},
                                                 {10, 30, 20, 40},
                                                 {0, 49, 27, 51},
                                                 {0, 10, 2, 14},
                                                 {25, 20, 27, 24}});
    const Image page = Remap(picture, kSize, [&](int x, int y) {
      return POINT{x + frame, y + frame};
    });
    Job job;
    job.setup.flip_h = flip_h;
    job.setup.flip_v = flip_v;
    job.setup.bPlanarFormat = planar;
    job.Print(picture, {band_height, frame});
    EXPECT_EQ(job.instances.front().ink,
              std::accumulate(page.pixels.begin(), page.pixels.end(), 0));
  }
}

// The engine is as wide as the page, and counts the turned rows that lie on it.
TEST(Language3, CountsAllTheInkOfARotatedPage) {
  for (int variant = 0; variant < 12; ++variant) {
    SCOPED_TRACE(variant);
    const int frame = variant & 1 ? 3 : 0;
    // The frame has ink too, on all four sides.
    const Image landscape = frame == 0
                                ? Blotches({kSize.y, kSize.x}, 3, {{2, 1, 44, 4}, {30, 9, 40, 21}})
                                : Blotches({kSize.y + 6, kSize.x + 6}, 3,
                                           {{0, 0, 51, 2},
                                            {2, 1, 44, 4},
                                            {30, 9, 40, 21},
                                            {5, 24, 20, 27},
                                            {47, 5, 51, 9},
                                            {0, 10, 2, 14}});
    const Image page = Remap(landscape, {kSize.y, kSize.x}, [&](int x, int y) {
      return POINT{x + frame, y + frame};
    });
    Job job;
    job.rotate = true;
    job.setup.count_dots = true;
    job.setup.bPlanarFormat = variant & 2;
    job.setup.b16BitColorMode = variant & 4;
    job.Print(landscape, {std::array{21, 8, 5}[variant % 3], frame});
    EXPECT_EQ(job.instances.front().ink,
              std::accumulate(page.pixels.begin(), page.pixels.end(), 0));
  }
}

// A clip's bottom is cut to its band only from above; one far below its top shows nothing, and
// the turned count of it must not overflow.
TEST(Language3, AnInvertedClipOfARotatedBandShowsAndCountsNothing) {
  for (const LONG bottom : {LONG{-1}, std::numeric_limits<LONG>::min()}) {
    SCOPED_TRACE(bottom);
    Job job;
    job.rotate = true;
    job.setup.count_dots = true;
    const Image landscape = Blotches({kSize.y, kSize.x}, 3, {{0, 0, kSize.y, kSize.x}});
    SourceBand source(landscape, 0, 2, job.setup);
    EXPECT_EQ(job.intent().BandOut({0, 0, kSize.y, bottom}, &source.bitmap, nullptr, source.band,
                                   nullptr),
              0);
    EXPECT_EQ(job.instances.front().ink, 0);
    EXPECT_THAT(job.encoder.times_sent, testing::Each(0));
  }
}

TEST(Language3, AClipWithoutRowsStillMovesDownThePage) {
  Job job;
  SourceBand source(Picture(), 0, 8, job.setup);
  ASSERT_EQ(job.intent().BandOut({0, 0, 21, 0}, &source.bitmap, nullptr, source.band, nullptr), 0);
  EXPECT_EQ(job.encoder.ulGetNextRaster(), 8u);
  EXPECT_THAT(job.encoder.times_sent, testing::Each(0));
}

// Halfway samples round up or down by the dither alone, whose state starts at 0 and runs on from
// pixel to pixel and row to row.
TEST(Language3, NarrowsDeepSamplesWithADitherThatRunsOverTheBand) {
  Job job;
  job.setup.nPrtFormat = kPixelRgbx;
  job.setup.b16BitColorMode = true;
  SourceBand source(Picture(), 0, kSize.y, job.setup);
  for (size_t i = 0; i < size_t{source.bitmap.WidthBytes} * kSize.y; i += 2) {
    source.bitmap.Bits[i] = 0x00;
    source.bitmap.Bits[i + 1] = 0x80;
  }
  ASSERT_EQ(
      job.intent().BandOut({0, 0, kSize.x, kSize.y}, &source.bitmap, nullptr, source.band, nullptr),
      0);
  job.encoder.bFlushENCODEBuff();
  uint32_t seed = 0;
  for (int y = 0; y < kSize.y; ++y) {
    for (int x = 0; x < kSize.x; ++x, seed = seed * 48828125 + 1) {
      const int narrowed = seed >> 24 < 128 ? 127 : 128;
      for (int c = 0; c < 3; ++c) ASSERT_EQ(At(job.encoder.sheet, x, y, c), 255 - narrowed);
    }
  }
}

TEST(Language3, RotatesAQuarterTurn) {
  Job job;
  job.rotate = true;
  const Image landscape = Blotches({kSize.y, kSize.x}, 3, {{4, 2, 40, 13}});
  EXPECT_EQ(job.Print(landscape, {kSize.x}), Remap(landscape, kSize, [](int x, int y) {
              return POINT{y, kSize.x - 1 - x};
            }));
}

// Rows that the caller sends in bands of any heights become the columns of one turned page.
TEST(Language3, ARotatedPageIsTheQuarterTurnOfTheWholePicture) {
  Random random(5);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    Job job;
    job.rotate = true;
    MixSetup(job, random, round);
    tagHTINITSTRUCT& setup = job.setup;
    setup.skip_leading_blank = random.OneIn(2);
    const int frame = random.OneIn(2) ? 0 : 3;
    // Blank rows ahead and between; the lower rows have ink further left.
    const Image picture = Blotches({kSize.y + 2 * frame, kSize.x + 2 * frame}, 3,
                                   {{14, 2, 40, 7}, {3, 9, 31, 14}, {20, 16, 44, 21}});

    // 1 to 5 bands, cut at distinct rows.
    std::vector<int> cuts = {0, picture.height};
    while (std::ssize(cuts) < round % 5 + 2) {
      const int cut = random.Between(1, picture.height - 1);
      if (std::ranges::find(cuts, cut) == cuts.end()) cuts.push_back(cut);
    }
    std::ranges::sort(cuts);
    ASSERT_EQ(job.intent().StartPage(), 0);
    const tagOSDEP3 osdep{0, 0, 0, frame, 0, 0};
    for (size_t i = 1; i < cuts.size(); ++i) {
      SourceBand source(picture, cuts[i - 1], cuts[i], setup);
      if (source.clip.right == 0) continue;
      ASSERT_EQ(job.intent().BandOut(source.clip, &source.bitmap, nullptr, source.band, &osdep), 0)
          << cuts[i - 1];
    }
    ASSERT_EQ(job.intent().EmptyPageEndOut(true), 0);
    ASSERT_EQ(job.intent().EmptyPageEndFlush(false), 0);
    ASSERT_EQ(job.intent().EndPage(), 0);
    job.encoder.bFlushENCODEBuff();

    const Image page = Remap(picture, kSize, [&](int x, int y) {
      const int column = setup.flip_h ? kSize.x - 1 - x : x;
      const int row = setup.flip_v ? kSize.y - 1 - y : y;
      return POINT{frame + row, frame + kSize.x - 1 - column};
    });
    EXPECT_EQ(job.encoder.sheet, Encoded(page, setup));
    // Turned or not, the page's blank paper gets its ink beside and between the bands.
    if (setup.halftone_blank) ExpectEveryPixelSent(job);
  }
}

TEST(Language3, LeadingBlankRowsCanBeLeftOut) {
  const Image picture = Picture();
  for (int variant = 0; variant < 4; ++variant) {
    SCOPED_TRACE(variant);
    const auto print = [&](bool skip_leading_blank) {
      Job job;
      job.setup.skip_leading_blank = skip_leading_blank;
      job.setup.halftone_blank = variant & 1;
      job.setup.flip_v = variant & 2;
      const Image sheet = job.Print(picture, {8});
      return std::pair{sheet, job.encoder.times_sent};
    };
    // Paper that gets ink is not blank, and a page that is turned over ends with its top.
    const auto printed = print(true);
    if (variant == 0) {
      EXPECT_EQ(printed.first, Remap(picture, kSize, [](int x, int y) {
                  return POINT{x, y + 11};
                }));
    } else {
      EXPECT_EQ(printed, print(false));
    }
  }
}

// Only rows of the page fix where it starts, or move it: not a band whose clip shows none of them,
// such as one that lies in the frame above the page or that has no rows. Before a start is fixed,
// such a band leaves the page without rows.
TEST(Language3, ABandThatShowsNoRowsFixesNoStart) {
  constexpr int kFrame = 3;
  const Image picture = Picture({kSize.x + 2 * kFrame, kSize.y + 2 * kFrame});
  const tagOSDEP3 frame{0, 0, 0, kFrame, 0, 0};
  const RECT in_frame{0, 0, picture.width, kFrame};
  const RECT no_rows{0, 6, picture.width, 6};
  struct Cut {
    int top;
    int bottom;
    std::optional<RECT> clip;  // around what is not blank, without one
  };
  const std::vector<Cut> cases[] = {
      {{0, 8, in_frame}, {8, picture.height, {}}},
      {{0, 8, no_rows}, {8, picture.height, {}}},
      {{8, 30, {}}, {0, 8, no_rows}, {30, picture.height, {}}},
  };
  for (const std::vector<Cut>& cuts : cases) {
    SCOPED_TRACE(testing::PrintToString(cuts.front().top) + ", " +
                 testing::PrintToString(cuts.size()));
    Job job;
    job.setup.skip_leading_blank = true;
    ASSERT_EQ(job.intent().StartPage(), 0);
    for (const Cut& cut : cuts) {
      SourceBand source(picture, cut.top, cut.bottom, job.setup);
      const RECT clip = cut.clip.value_or(source.clip);
      ASSERT_EQ(job.intent().BandOut(clip, &source.bitmap, nullptr, source.band, &frame), 0);
      if (&cut == &cuts.front() && cut.clip) {
        EXPECT_EQ(job.encoder.ulGetNextRaster(), 0u);
      }
    }
    ASSERT_EQ(job.intent().EmptyPageEndOut(true), 0);
    job.encoder.bFlushENCODEBuff();
    // The first row with ink is the caller's row 11; the page ends above the frame below it.
    EXPECT_EQ(job.encoder.sheet, Remap(picture, kSize, [](int x, int y) {
                return y + 11 < kSize.y + kFrame ? POINT{x + kFrame, y + 11} : POINT{-1, -1};
              }));
  }
}

// Pages of one sheet, each with one band down to the page row given, or none where that is 0. Every
// row of the sheet is sent once, the white of a page without bands from its top, also on the first
// page. A band that ends in the frame below the page leaves the rows above that frame owed.
TEST(Language3, BlankPageEndsLeaveTheSheetWhereItWas) {
  const std::pair<int, std::vector<int>> cases[] = {
      {0, {30, 0, 45}}, {0, {0, 30, 45}}, {3, {42, 0, 44}}, {3, {45, 43, 0}}};
  for (const auto& the_case : cases) {
    const int frame = the_case.first;
    const std::vector<int>& bottoms = the_case.second;
    SCOPED_TRACE(testing::PrintToString(bottoms) + ", frame " + std::to_string(frame));
    const Image picture = Picture({kSize.x + 2 * frame, kSize.y + 2 * frame});
    const tagOSDEP3 os_dep{0, 0, 0, frame, 0, 0};
    Job job;
    job.setup.halftone_blank = true;
    const int rows = kSize.y * std::ssize(bottoms);
    job.encoder.sheet = Image::Filled(kSize.x, rows, 3, 0);
    job.encoder.times_sent.resize(rows);
    for (size_t page = 0; page < bottoms.size(); ++page) {
      if (page > 0) {
        job.intent().EmptyPageEndOut(true);
        job.encoder.vBaseVPositionIncriment();
      }
      if (bottoms[page] == 0) continue;
      const int bottom = bottoms[page] + frame;
      SourceBand source(picture, 0, bottom, job.setup);
      EXPECT_EQ(job.intent().EmptyPageEndFlush(false), 0);
      EXPECT_EQ(job.intent().BandOut({0, 0, picture.width, bottom}, &source.bitmap, nullptr,
                                     source.band, &os_dep),
                0);
    }
    job.intent().EmptyPageEndOut(true);
    job.intent().EmptyPageEndFlush(false);
    job.encoder.bFlushENCODEBuff();

    EXPECT_THAT(job.encoder.times_sent, testing::Each(1));
    EXPECT_EQ(job.encoder.sheet, Remap(picture, {21, rows}, [&](int x, int y) {
                const int row = y % kSize.y;
                return row < bottoms[y / kSize.y] ? POINT{x + frame, row + frame} : POINT{-1, -1};
              }));
  }
}

TEST(Language3, ABandThatStartsAboveTheLastEndOwesNoBlankRows) {
  Job job;
  job.setup.halftone_blank = true;
  const Image picture = Picture();
  for (const auto& [top, bottom] : {std::pair{0, 16}, {12, 24}, {30, 38}}) {
    SourceBand source(picture, top, bottom, job.setup);
    const RECT whole{0, 0, picture.width, bottom - top};
    EXPECT_EQ(job.intent().BandOut(whole, &source.bitmap, nullptr, source.band, nullptr), 0);
  }
  job.intent().EmptyPageEndOut(true);
  job.intent().EmptyPageEndFlush(false);
  job.encoder.bFlushENCODEBuff();
  for (int y = 0; y < kSize.y; ++y) {
    EXPECT_EQ(job.encoder.times_sent[y], y >= 12 && y < 16 ? 2 : 1) << y;
  }
}

TEST(Language3, SendsTablesAndQualityOnceAndOpensEachPage) {
  Job job;
  job.setup.raster_section = AsBytes("raster ");
  job.setup.ims_section = AsBytes("ims ");
  job.setup.unit = 0x01020304;
  job.intent().StartPage();
  job.intent().ResetPage(job.setup);
  job.intent().StartPage();
  job.spooler.Flush();

  const tools::Stream stream(job.stream, tools::Language::kQrsl3);
  EXPECT_EQ(stream.Names(), "slut, qlty, make, make");
  EXPECT_EQ(AsText(stream.First("slut").data), "raster ims LUT");
  EXPECT_EQ(stream.First("qlty").fields.at('E'), 3u);
  EXPECT_EQ(stream.First("qlty").fields.at('G'), 0x01020304u);
  EXPECT_EQ(job.instances.front().flags, DQM_CREATE_QRSL2 | DQM_CREATE_SLUT);
}

TEST(Language3, RefusesSetups) {
  const std::pair<std::function<void(Job&)>, int> cases[] = {
      {[](Job& job) { job.page.color_correction = 11; }, -207},  // no change of intent
      {[](Job& job) { job.page.halftone_type = DQM_HT_ERROR_DIFFUSION; }, 1005},  // page set-up
      {[](Job& job) { job.setup.nPrtFormat = kPixelBgr; }, 1003},                 // parameter
  };
  for (const auto& [fault, code] : cases) {
    Job job;
    fault(job);
    EXPECT_EQ(CodeOf([&] { job.intent(); }), code);
  }
}

TEST(Language3, OnlyTheEncoderCanFailABand) {
  Job job;
  job.setup.halftone_blank = true;
  job.status = [](std::string_view call, int, int) { return call == "halftone" ? 702 : 0; };
  SourceBand source(Picture(), 16, 24, job.setup);
  const auto send = [&](RECT clip, int top) {
    return job.intent().BandOut(clip, &source.bitmap, nullptr, {0, top, 21, top + 8}, nullptr);
  };
  const RECT whole{0, 0, 21, 8};
  EXPECT_EQ(send(whole, 0), 0);
  job.encoder.refuses = true;
  EXPECT_EQ(send({}, 8), 0);
  EXPECT_EQ(send(whole, 8), -203);
  job.intent().EmptyPageEndOut(false);
  EXPECT_EQ(job.intent().EmptyPageEndFlush(false), -203);
}

TEST(Language3, PacksRowsToPaddedGrey) {
  auto pixels = Hex("6496C807 00000000 FFFFFF00  FFFFFF01 0A141E00 00000000");
  PortraitBand band{{pixels.data(), 12, LayoutOf(kPixelRgbx)}, {3, 2}, {}, 0};
  ConvertRGBXto8BITGRAY(band);
  pixels.resize(2 * band.bitmap.pitch());
  EXPECT_EQ(pixels, Hex("8C00FF FFFFFFFFFF  FF1200 FFFFFFFFFF"));
}

struct RasterJob : Rig {
  explicit RasterJob(int format = kPixelRgbx)
      : Rig(kSize, 1, {}),
        raster(Parameters(), {}, spooler, media),
        intent({&raster, kSize, kSize, format}) {}

  static PRTSTRUCT3 Parameters() {
    PRTSTRUCT3 parameters{};
    parameters.prt_format = 1;
    parameters.src_print_area_ex = kSize;
    return parameters;
  }

  CMWCmd_QRSLR raster;
  CIntentX_PR intent;
};

TEST(RasterLanguage, EveryWayOfCuttingAndPlacingGivesThePage) {
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    const Cutting cutting{std::array{1, 2, 7, 8, 20}[round % 5], round & 1 ? 3 : 0};
    RasterJob job;
    job.setup.flip_h = round & 2;
    const int frame = cutting.frame;
    const Image picture = Picture({kSize.x + 2 * frame, kSize.y + 2 * frame});
    job.raster.SendStartDocCmd(0);
    job.raster.SendStartPageCmd(0);
    PrintPage(job.intent, picture, job.setup, cutting);
    job.raster.SendEndPageCmd();
    job.raster.SendEndDocCmd();

    Image printed = tools::Render(tools::ReadPages(tools::Stream(job.stream)).at(0));
    for (uint8_t& value : printed.pixels) value = 255 - value;
    EXPECT_EQ(printed, Remap(picture, kSize, [&](int x, int y) {
                return POINT{frame + (job.setup.flip_h ? kSize.x - 1 - x : x), frame + y};
              }));
  }
}

// Each page of a sheet lies below the one before it and its gap, which moves the page's bands down:
// the rows that the gap takes below the print area are printed too, frame or none.
TEST(RasterLanguage, PagesOfASheetLieBelowEachOtherWithTheirGaps) {
  constexpr int kGaps[] = {5, 9};
  for (const int frame : {0, 3}) {
    SCOPED_TRACE(frame);
    RasterJob job;
    CIntentX_PR intent({.generator = &job.raster,
                        .paper_size = kSize,
                        .print_area = kSize,
                        .first_gap = kGaps[0]});
    const Image picture = Picture({kSize.x + 2 * frame, kSize.y + 2 * frame});
    Image expected = Image::Filled(kSize.x, kGaps[0] + kGaps[1] + 2 * kSize.y, 3, 0);
    job.raster.SendStartDocCmd(0);
    job.raster.SendStartPageCmd(0);
    int sheet_row = 0;
    for (const int gap : kGaps) {
      if (gap != kGaps[0]) {
        intent.vBaseVPositionIncriment();
        ASSERT_TRUE(intent.ResetPageLength(kSize.y + gap));
      }
      sheet_row += gap;
      const tagOSDEP3 os_dep{0, 0, 0, frame, 0, 0};
      for (int top = 0; top < picture.height; top += 7) {
        SourceBand source(picture, top, std::min(top + 7, picture.height), job.setup);
        source.band.top += gap;
        source.band.bottom += gap;
        ASSERT_EQ(intent.BandOut(source.clip, &source.bitmap, nullptr, source.band, &os_dep), 0);
      }
      for (int y = 0; y < kSize.y; ++y) {
        std::copy_n(&picture.Row(frame + y)[3 * frame], 3 * kSize.x,
                    expected.Row(sheet_row + y).data());
      }
      sheet_row += kSize.y;
    }
    job.raster.SendEndPageCmd();
    job.raster.SendEndDocCmd();

    tools::Page sheet = tools::ReadPages(tools::Stream(job.stream)).at(0);
    sheet.height = 0;  // as far as its rows reach
    Image printed = tools::Render(sheet);
    for (uint8_t& value : printed.pixels) value = 255 - value;
    EXPECT_EQ(printed, expected);
  }
}

// The printer takes RGB, so every layout of light is put in that order, narrowed and woven
// together. A grey pixel is grey in all three.
TEST(RasterLanguage, EverySourceFormatGivesTheRgbPage) {
  for (const int format : {kPixelGray, kPixelBgr, kPixelXrgb, kPixelRgbx, kPixelBgrx}) {
    for (int variant = 0; variant < 16; ++variant) {
      const bool wide = variant & 1, planar = variant & 2, flip = variant & 4;
      if (wide && format != kPixelRgbx) continue;  // no other format has 16-bit samples
      const int frame = variant & 8 ? 3 : 0;
      const Image picture = Picture({kSize.x + 2 * frame, kSize.y + 2 * frame});
      Image gray = picture;
      for (size_t i = 0; i < gray.pixels.size(); ++i) gray.pixels[i] = picture.pixels[i / 3 * 3];
      SCOPED_TRACE(testing::Message() << format << ", variant " << variant);
      RasterJob job(format);
      job.intent = CIntentX_PR({&job.raster, kSize, kSize, format, wide, planar});
      job.setup.nPrtFormat = format;
      job.setup.b16BitColorMode = wide;
      job.setup.bPlanarFormat = planar;
      job.setup.flip_h = flip;
      job.raster.SendStartDocCmd(0);
      job.raster.SendStartPageCmd(0);
      PrintPage(job.intent, picture, job.setup, {7, frame});
      job.raster.SendEndPageCmd();

      Image printed = tools::Render(tools::ReadPages(tools::Stream(job.stream)).at(0));
      for (uint8_t& value : printed.pixels) value = 255 - value;
      EXPECT_EQ(printed, Remap(format == kPixelGray ? gray : picture, kSize, [&](int x, int y) {
                  return POINT{frame + (flip ? kSize.x - 1 - x : x), frame + y};
                }));
    }
  }
}

// A printer may want more of a band than its clip: the clip's rows at the band's width, or the
// whole band, and with its frame rows too. The frame's columns are cut in every case.
TEST(RasterLanguage, SendsThePartOfABandThatThePrinterWants) {
  using enum CMWCmd_QRSLR::DataLayout;
  struct Wanting : CMWCmd_QRSLR {
    Wanting(CMWCmd_QRSLR::DataLayout layout, RasterJob& job)
        : CMWCmd_QRSLR(RasterJob::Parameters(), {}, job.spooler, job.media) {
      m_data_layout = layout;
    }
  };
  struct Line {
    int64_t x, y, width;
    bool operator==(const Line&) const = default;
  };
  const struct {
    CMWCmd_QRSLR::DataLayout layout;
    bool whole_band, keep_frame;
    int frame;
    Line first;  // of the lines sent, one below the other
    int lines;
  } kCases[] = {
      // The band's rows 8 to 15; its clip is columns 5 to 8 of rows 10 to 12. A frame of 3 moves
      // both back by 3 and leaves 15 of the band's 21 columns.
      {kClip, false, false, 0, {5, 10, 4}, 3},      {kClip, false, false, 3, {2, 7, 4}, 3},
      {kClip, true, false, 0, {0, 8, 21}, 8},       {kClip, true, false, 3, {0, 5, 15}, 8},
      {kClip, false, true, 3, {0, 8, 15}, 8},       {kWholeRows, false, false, 0, {0, 10, 21}, 3},
      {kWholeRows, false, false, 3, {0, 7, 15}, 3}, {kWholeBand, false, false, 0, {0, 8, 21}, 8},
      {kWholeBand, false, false, 3, {0, 5, 15}, 8},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.layout) << c.whole_band << c.keep_frame
                                    << ", frame " << c.frame);
    RasterJob job;
    Wanting raster(c.layout, job);
    CIntentX_PR intent({.generator = &raster,
                        .paper_size = kSize,
                        .print_area = kSize,
                        .whole_band = c.whole_band,
                        .keep_frame = c.keep_frame});
    Image picture = Image::Filled(kSize.x, 16, 3, 0);
    for (int y = 10; y < 13; ++y) std::fill_n(&picture.Row(y)[3 * 5], 3 * 4, 200);
    SourceBand source(picture, 8, 16, job.setup);
    ASSERT_EQ(std::tuple(source.clip.left, source.clip.top, source.clip.right, source.clip.bottom),
              std::tuple(5, 2, 9, 5));
    const tagOSDEP3 os_dep{0, 0, 0, c.frame, 0, 0};
    raster.SendStartDocCmd(0);
    raster.SendStartPageCmd(0);
    ASSERT_EQ(intent.BandOut(source.clip, &source.bitmap, nullptr, source.band, &os_dep), 0);
    raster.SendEndPageCmd();

    std::vector<Line> sent, wanted;
    const auto pages = tools::ReadPages(tools::Stream(job.stream));
    for (const auto& line : pages.at(0).objects) {
      sent.push_back({line.x, line.y, line.image.width});
    }
    for (int i = 0; i < c.lines; ++i) wanted.push_back({c.first.x, c.first.y + i, c.first.width});
    EXPECT_EQ(sent, wanted);
  }
}

TEST(RasterLanguage, SendsRowsWithoutPixelsAndReportsAThrownText) {
  RasterJob job;
  SourceBand source(Picture(), 0, 8, job.setup);
  job.raster.SendStartDocCmd(0);
  job.raster.SendStartPageCmd(0);
  ASSERT_EQ(job.intent.BandOut({5, 2, 5, 5}, &source.bitmap, nullptr, source.band, nullptr), 0);
  job.spooler.Flush();
  EXPECT_EQ(tools::Stream(job.stream).All("dsnd").size(), 3u);

  COndelSpooler broken(
      false, [](void*, const BYTE*, uint32_t) -> int { throw "lost"; }, nullptr);
  CMWCmd_QRSLR raster(job.Parameters(), {}, broken, job.media);
  raster.SetPageQualityParams(1, false, false, nullptr);
  CIntentX_PR intent({&raster, kSize, kSize});
  ERR_CODE result = kOk;
  // The spooler hands nothing on until it is full.
  for (int i = 0; i < 10000 && result == kOk; ++i) {
    result = intent.BandOut(source.band, &source.bitmap, nullptr, source.band, nullptr);
  }
  EXPECT_EQ(result, -15);
}

TEST(RasterLanguage, RefusesBadBands) {
  RasterJob job;
  SourceBand source(Picture(), 16, 24, job.setup);
  const auto send = [&](RasterJob& to, RECT clip, const tagBANDBMP* bitmap, int top) {
    return to.intent.BandOut(clip, bitmap, nullptr, {0, top, 21, top + 8}, nullptr);
  };
  // A clip without pixels and a band below the page are refused, but the page lacks nothing.
  EXPECT_EQ(send(job, {5, 0, 4, 8}, &source.bitmap, 0), kErrBandOffPage);
  EXPECT_EQ(send(job, source.clip, nullptr, 0), -203);
  EXPECT_EQ(send(job, source.clip, &source.bitmap, 45), 0);
  EXPECT_EQ(send(job, source.clip, &source.bitmap, 46), kErrBandOffPage);
  // A clip that starts past a narrower print area ends before it starts, unless a frame is cut
  // away: then it is cut to the print area and sends rows without pixels.
  CIntentX_PR narrow({&job.raster, kSize, {15, kSize.y}});
  const RECT band{0, 0, 21, 8};
  const tagOSDEP3 framed{0, 0, 0, 3, 0, 0};
  EXPECT_EQ(narrow.BandOut({17, 0, 21, 8}, &source.bitmap, nullptr, band, nullptr),
            kErrBandOffPage);
  EXPECT_EQ(narrow.BandOut({20, 0, 21, 8}, &source.bitmap, nullptr, band, &framed), 0);
  // Inks have no colour without the tables of a print mode, and RGB is widened before it comes.
  for (const int inks : {int{kPixelCmyk}, kPixelInks + 4, int{kPixelRgb}}) {
    EXPECT_EQ(CodeOf([&] { RasterJob refused(inks); }), -204) << inks;
  }
}

}  // namespace
}  // namespace kvcg::test
