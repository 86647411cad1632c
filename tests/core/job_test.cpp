#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/ondel.h"
#include "core/page_geometry.h"
#include "platform/debug_log.h"
#include "tests/support/data.h"
#include "tests/support/sample_job.h"
#include "tools/resource/link_writer.h"
#include "tools/resource/sample_links.h"

namespace kvcg {
namespace {

using test::JobRecord;
using test::NoiseImage;
using test::SampleJob;
using testing::ElementsAre;
using testing::FieldsAre;
using testing::HasSubstr;
using tools::CoreRecords;
using tools::Image;
using tools::PrinterLanguage;

constexpr POINT kArea{96, 230};  // on paper of 166 by 300

CoreRecords Records(PrinterLanguage language) { return MakeCoreRecords(language, kArea); }

constexpr int kPageCountTag = 16;
constexpr int kDotCountTag = 33;
constexpr int kLengthTag = 41;

tools::ResourceWriter CountingSample() {
  return tools::SampleResources({.encoding = tools::StripEncoding::kRhv2, .count_dots = true});
}

TEST(CoreJob, ModeBitsChooseTheLanguageInOrder) {
  EXPECT_EQ(LanguageOf(0x1C800), CommandLanguage::kQrsl3);
  EXPECT_EQ(LanguageOf(0xC000), CommandLanguage::kRaster);
  EXPECT_EQ(LanguageOf(0x14000), CommandLanguage::kRaster);
  EXPECT_EQ(LanguageOf(0x4007), CommandLanguage::kPage);
  EXPECT_EQ(LanguageOf(0x7), CommandLanguage::kQrsl2);
}

TEST(CoreJob, EachLanguageFramesTwoPages) {
  struct Case {
    PrinterLanguage language;
    std::vector<std::pair<const char*, size_t>> counts;
    std::vector<int> escapes;
  };
  const Case cases[] = {
      {PrinterLanguage::kLanguage3,
       {{"Q3", 1}, {"slut", 1}, {"qlty", 1}, {"make", 2}, {"endp", 2}},
       {9, 10, 3, 4, 3, 4, 1, 2}},
      {PrinterLanguage::kLanguage2, {{"ESC ( G", 1}, {"FF", 2}}, {9, 10, 3, 4, 3, 4, 1, 2}},
      {PrinterLanguage::kRaster,
       {{"QRSLR", 1}, {"sttp", 2}, {"endj", 1}},
       {9, 10, 3, 4, 3, 4, 1, 2}},
      {PrinterLanguage::kPage, {{"PAGE", 1}, {"FF", 2}}, {9, 10, 11, 12, 3, 4, 11, 12, 3, 4, 1, 2}},
  };
  const Image image = NoiseImage(kArea.x, kArea.y, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counts[0].first);
    CoreRecords records = Records(c.language);
    records.job.ex_option |= KVCG_EX_PK;
    SampleJob job;
    ASSERT_EQ(job.Start(records.job), 0);
    job.Print(records.page, image);
    job.Print(records.page, image);
    ASSERT_EQ(job.End(), 0);

    const tools::Stream stream = job.stream();
    for (const auto& [name, count] : c.counts) EXPECT_EQ(stream.All(name).size(), count) << name;
    std::vector<int> escapes;
    for (const tools::EscapeRecord& escape : stream.escapes()) escapes.push_back(escape.code);
    EXPECT_EQ(escapes, c.escapes);
    EXPECT_EQ(stream.All("ESC i").empty(), c.language != PrinterLanguage::kLanguage2);
    for (const tools::Page& page : ReadPages(stream)) EXPECT_TRUE(Render(page) == image);
  }
}

TEST(CoreJob, ThePrintModeOverridesThePagesSettings) {
  tools::ResourceWriter resources = tools::SampleResources();
  tools::LinkWriter(resources, 60000).Chain(29500, {{30000, 4}, {30001, 5}});
  CoreRecords records = Records(PrinterLanguage::kLanguage2);
  records.page.halftone_type = 1;
  SampleJob job(resources);
  ASSERT_EQ(job.Start(records.job), 0);
  EXPECT_EQ(job.StartPage(records.page), 0);
  EXPECT_THAT(test::ReadText(DebugLogFile().path()),
              HasSubstr("halftone_type = 5, color_correction = 4\n"));
}

// Without the encoding table, language 3 codes its strips as 12-bit JPEG.
TEST(CoreJob, StripsAreJpegWhereTheTablesNameNoEncoding) {
  const auto print = [](const tools::ResourceWriter& resources) {
    SampleJob job(resources);
    EXPECT_EQ(job.Start(Records(PrinterLanguage::kLanguage3).job), 0);
    job.Print(Records(PrinterLanguage::kLanguage3).page, NoiseImage(kArea.x, kArea.y, 3));
    EXPECT_EQ(job.End(), 0);
    return job.output;
  };
  tools::ResourceWriter unnamed = tools::SampleResources();
  unnamed.Remove(tools::ResourceWriter::kLinkType, static_cast<uint16_t>(LinkTable::kEncoding));
  EXPECT_EQ(print(unnamed), print(tools::SampleResources()));
}

TEST(CoreJob, BlackFromColourInksTakesNoCorrectionByAttribute) {
  CoreRecords asked = Records(PrinterLanguage::kLanguage2);
  asked.job.ex_option |= KVCG_EX_CB;
  CoreRecords by_print_mode = Records(PrinterLanguage::kLanguage2);
  by_print_mode.job.prt_format = 0;
  // Ahead of the colour mode, the monochrome one now names C M Y K.
  tools::ResourceWriter resources = tools::SampleResources();
  tools::LinkWriter links(resources, 60000);
  links.Words(20520, {11016, 1, 59000});
  links.Words(59000, {11031, 4, 20500});

  for (CoreRecords records : {asked, by_print_mode}) {
    SampleJob job(resources);
    ASSERT_EQ(job.Start(records.job), 0);
    records.page.color_correction = 10;
    EXPECT_EQ(job.StartPage(records.page), -1);
    EXPECT_EQ(job.EndPage(), -2);
    records.page.color_correction = 0;
    job.Print(records.page, NoiseImage(kArea.x, 4, 3));
    // The refusal was the caller's to see, and the page after it printed whole.
    EXPECT_EQ(job.End(), 0);
  }
}

// The caller's ink set holds, unless it leaves the choice to the print mode or asks for black alone
// where the mode names colours.
TEST(CoreJob, TheEngineGetsTheCallersInkSetUnlessTheModeMayChoose) {
  const struct {
    int asked;
    int named;  // by the print mode, with its number of inks
    int planes;
    int given;
  } cases[] = {{1, 3, 6, 1}, {101, 0, 1, 0}, {0, 1, 4, 1}, {0, 0, 1, 0}};
  for (const auto& [asked, named, planes, given] : cases) {
    SCOPED_TRACE(asked);
    tools::ResourceWriter resources = tools::SampleResources();
    tools::LinkWriter links(resources, 60000);
    // Both modes name this set first, then go on with the photo mode's keys, which are theirs too.
    links.Words(20500, {11016, named, 59000});
    links.Words(20520, {11016, named, 59000});
    links.Words(59000, {11031, planes, 20540});
    CoreRecords records = Records(PrinterLanguage::kLanguage2);
    records.job.prt_format = asked;
    SampleJob job(resources);
    ASSERT_EQ(job.Start(records.job), 0);
    EXPECT_EQ(job.StartPage(records.page), 0);
    EXPECT_THAT(test::ReadText(DebugLogFile().path()),
                HasSubstr("\noutput_type = " + std::to_string(given) + "\nmedia_type"));
  }
}

// Clear ink over the whole page puts ink on blank paper, so language 3 writes it to the page's end;
// but only where the halftone resources let pixels carry attributes: bit 1 of their bits.
TEST(CoreJob, ClearInkInksBlankPaperOnlyWhereAttributesMayComeWithThePixels) {
  constexpr int kHalftoneBitsLow = 12003;
  constexpr uint16_t kMisc = 21000;
  for (const uint16_t bits : {0, 1, 2, 3}) {
    const bool attributes = bits & 2;
    for (const uint32_t clear : {0u, KVCG_MW_CL | KVCG_MW_CLFL}) {
      SCOPED_TRACE(testing::Message() << bits << " " << clear);
      tools::ResourceWriter resources = tools::SampleResources(test::kLosslessSample);
      if (bits != 0) {
        constexpr uint16_t kRestOfMisc = 59100;
        resources.Add(tools::ResourceWriter::kLinkType, kRestOfMisc,
                      resources.entries().at({tools::ResourceWriter::kLinkType, kMisc}));
        tools::LinkWriter(resources).Words(kMisc, {kHalftoneBitsLow, bits, kRestOfMisc});
      }
      CoreRecords records = Records(PrinterLanguage::kLanguage3);
      records.job.mw_type |= clear;
      SampleJob job(resources);
      ASSERT_EQ(job.Start(records.job), 0);
      ASSERT_EQ(job.StartPage(records.page), 0);
      Image band = NoiseImage(kArea.x, 100, 3);
      ASSERT_EQ(job.PrintBand(band.pixels, band.width, 0, band.height), 0);
      ASSERT_EQ(job.EndPage(), 0);
      ASSERT_EQ(job.End(), 0);
      const tools::Page page = tools::ReadPages(job.stream()).at(0);
      EXPECT_EQ(test::RenderAsFarAsItReaches(page).height, attributes && clear ? kArea.y : 100);
    }
  }
}

TEST(CoreJob, AnAbortDoesNotOutliveItsPage) {
  const CoreRecords records = Records(PrinterLanguage::kLanguage3);
  SampleJob job;
  ASSERT_EQ(job.Start(records.job), 0);
  ASSERT_EQ(job.StartPage(records.page), 0);
  ASSERT_EQ(job.EndPage(/*abort=*/true), 0);
  ASSERT_EQ(job.StartPage(records.page), 0);
  ASSERT_EQ(TerminatePage(job.handle()), 0);
  ASSERT_EQ(job.End(), 0);
  EXPECT_EQ(job.stream().All("term").size(), 1u);
  EXPECT_EQ(job.stream().All("endp").size(), 1u);
}

TEST(CoreJob, APageAnnouncesThePagesThatFollowIt) {
  const struct {
    uint32_t page_option;
    int remaining_pages;
    std::vector<uint8_t> announced;
  } cases[] = {
      {0, 5, {}},
      {HTSTRUCT3_NEXTPAGE, 5, {1}},
      {HTSTRUCT3_NEXTPAGE | HTSTRUCT3_REMAINING_PAGES, 5, {5}},
      {HTSTRUCT3_REMAINING_PAGES, 7, {7}},
      {HTSTRUCT3_NEXTPAGE | HTSTRUCT3_REMAINING_PAGES, 0, {}},
  };
  for (const auto& c : cases) {
    CoreRecords records = Records(PrinterLanguage::kLanguage2);
    records.job.ex_option |= KVCG_EX_NP;
    records.page.page_option = c.page_option;
    records.page.remaining_pages = c.remaining_pages;
    SampleJob job;
    ASSERT_EQ(job.Start(records.job), 0);
    job.Print(records.page, NoiseImage(kArea.x, 4, 3));
    ASSERT_EQ(job.End(), 0);
    std::vector<uint8_t> announced;
    const tools::Stream stream = job.stream();
    for (const tools::Command& command : stream.All("ESC ( j")) {
      announced.insert(announced.end(), command.parameters.begin(), command.parameters.end());
    }
    EXPECT_EQ(announced, c.announced) << c.page_option << ", " << c.remaining_pages;
  }
}

// A page that is sent turned a quarter or turned over lies where the same page sent upright lies,
// with the closing mark 8 rows tall below the last page, and the raster language places its rows
// where language 3 does.
TEST(CoreJob, PagesOfABannerLieBelowEachOtherWithTheirGaps) {
  constexpr int kFirstGap = tools::kSampleFirstPageGap * 300 / 254;
  constexpr int kNextGap = tools::kSampleNextPageGap * 300 / 254;
  constexpr int kBandLines = 50;
  Image expected = Image::Filled(kArea.x, kFirstGap + 3 * kArea.y + 2 * kNextGap + 8, 3, 255);
  expected.Row(expected.height - 8)[2] = 0;  // the closing mark
  const struct {
    PrinterLanguage language;
    bool rotated;
    bool turned_over;
  } cases[] = {
      {PrinterLanguage::kLanguage3, false, false}, {PrinterLanguage::kLanguage3, true, false},
      {PrinterLanguage::kLanguage3, false, true},  {PrinterLanguage::kLanguage3, true, true},
      {PrinterLanguage::kRaster, false, false},
  };
  for (const auto& [language, rotated, turned_over] : cases) {
    const bool raster = language == PrinterLanguage::kRaster;
    SCOPED_TRACE(testing::Message() << "raster " << raster << ", rotated " << rotated
                                    << ", turned over " << turned_over);
    CoreRecords records = Records(language);
    records.job.ex_option2 |= KVCG_EX2_PAGE_GAP;
    if (turned_over) records.job.ex_option |= KVCG_EX_FV;
    records.page.doRotation = rotated;
    SampleJob job(CountingSample());
    ASSERT_EQ(job.Start(records.job), 0);

    for (int page = 0; page < 3; ++page) {
      const Image image = NoiseImage(kArea.x, kArea.y, 3, page);
      std::ranges::copy(image.pixels, expected.Row(kFirstGap + page * (kArea.y + kNextGap)).data());
      // What the caller sends so that the page shows `image`: upside down where it is turned over,
      // and turned back a quarter where it is rotated: its row r becomes the page's column
      // (width - 1 - r), and its column c the row c.
      Image upside = image;
      for (int y = 0; turned_over && y < kArea.y; ++y) {
        std::ranges::copy(image.Row(kArea.y - 1 - y), upside.Row(y).begin());
      }
      Image sent = rotated ? Image::Filled(kArea.y, kArea.x, 3, 0) : upside;
      for (int y = 0; rotated && y < sent.height; ++y) {
        for (int x = 0; x < sent.width; ++x) {
          std::copy_n(&upside.Row(x)[3 * (kArea.x - 1 - y)], 3, &sent.Row(y)[3 * x]);
        }
      }
      // In bands, so that the last lie below the print area once the gap has moved them down.
      ASSERT_EQ(job.StartPage(records.page), 0);
      for (int top = 0; top < sent.height; top += kBandLines) {
        const int lines = std::min(kBandLines, sent.height - top);
        std::span<uint8_t> rows(sent.Row(top).data(), sent.pitch() * lines);
        ASSERT_EQ(job.PrintBand(rows, sent.width, top, lines), 0);
      }
      ASSERT_EQ(job.EndPage(), 0);
    }
    ASSERT_EQ(job.End(), 0);

    const tools::Stream stream = job.stream();
    std::vector<tools::Page> sheets = ReadPages(stream);
    ASSERT_EQ(sheets.size(), 1u);
    sheets[0].height = 0;  // as far as its rows reach
    const Image printed = Render(sheets[0]);
    EXPECT_EQ(printed.height, expected.height);
    EXPECT_TRUE(printed == expected);
    if (raster) continue;
    // The sheet reaches to line 993 with its mark, 84 mm, however it is turned and in whatever
    // order its strips went out. The gaps take 5 and 19 of those.
    EXPECT_THAT(JobRecord(stream, kLengthTag), ElementsAre(60, 0));
    EXPECT_THAT(JobRecord(stream, kPageCountTag), ElementsAre(1, 0));
  }
}

TEST(CoreJob, ReportsThePaperThatItUsed) {
  const std::tuple<PrinterLanguage, uint32_t, int> cases[] = {
      {PrinterLanguage::kLanguage3, 0, 50},           // two papers of 300 lines
      {PrinterLanguage::kLanguage3, KVCG_EX_BR, 50},  // 530 lines, in whole papers
      {PrinterLanguage::kLanguage2, KVCG_EX_BR, 50},  // 460 lines, likewise
      {PrinterLanguage::kLanguage3, KVCG_EX_SP, 10},  // the last page's 120 lines
      {PrinterLanguage::kLanguage2, KVCG_EX_SP, 10},
  };
  const tools::ResourceWriter resources = CountingSample();
  for (const auto& [language, ex_option, millimetres] : cases) {
    CoreRecords records = Records(language);
    records.job.ex_option |= ex_option;
    SampleJob job(resources);
    ASSERT_EQ(job.Start(records.job), 0);
    for (int page = 0; page < 2; ++page) job.Print(records.page, NoiseImage(kArea.x, 120, 3));
    ASSERT_EQ(job.End(), 0);
    EXPECT_THAT(JobRecord(job.stream(), kLengthTag), ElementsAre(millimetres, 0)) << ex_option;
  }
}

// A page that saves paper but has no blank top to leave out is as long as its 120 rows and the
// paper's 70 lines of margin, at the printer's two rasters a line: 380 on paper of 600.
TEST(CoreJob, ASavedPageWithoutABlankTopIsAsLongAsItsRows) {
  tools::ResourceWriter resources = CountingSample();
  std::vector<tools::LinkWriter::Pair> settings = {{28020, 2}, {28034, 1}, {28035, 1}, {28036, 1}};
  for (int key = 28001; key <= 28014; ++key) settings.push_back({key, 1});
  tools::LinkWriter(resources, 60000).Chain(28000, settings);
  CoreRecords records = Records(PrinterLanguage::kLanguage2);
  records.job.ex_option |= KVCG_EX_SP;
  SampleJob job(resources);
  ASSERT_EQ(job.Start(records.job), 0);
  job.Print(records.page, NoiseImage(kArea.x, 120, 3));
  EXPECT_THAT(test::ReadText(DebugLogFile().path()), HasSubstr("dwY:190 "));
  EXPECT_THAT(test::ReadText(DebugLogFile().path()), HasSubstr("m_SkipVPos:0"));
  ASSERT_EQ(job.End(), 0);
  std::vector<std::vector<uint8_t>> dimensions;
  const tools::Stream stream = job.stream();
  for (const tools::Command& command : stream.All("ESC ( S")) {
    dimensions.emplace_back(command.parameters.begin(), command.parameters.end());
  }
  EXPECT_THAT(dimensions,
              ElementsAre(test::Hex("4C010000 58020000"), test::Hex("4C010000 7C010000")));
}

TEST(CoreJob, InkAmountIsThePagesAndDotCountsAreTheJobs) {
  CoreRecords records = MakeCoreRecords(PrinterLanguage::kLanguage3, {500, 250});
  MakeMonochrome(records);
  SampleJob job(CountingSample());
  ASSERT_EQ(job.Start(records.job), 0);
  uint32_t amounts[2] = {};
  for (uint32_t& amount : amounts) {
    job.Print(records.page, Image::Filled(500, 250, 1, 0));
    ASSERT_EQ(GetInkAmount(job.handle(), &amount), 0);
  }
  ASSERT_EQ(job.End(), 0);

  // In tens of thousands, for the two pages together.
  const std::vector<uint8_t> counts = JobRecord(job.stream(), kDotCountTag);
  ASSERT_EQ(counts.size(), 12u);
  double dots = 0;
  double microlitres = 0;
  for (int size = 0; size < 3; ++size) {
    const double count = LoadLe<uint32_t>(&counts[4 * size]) * 1e4;
    dots += count;
    microlitres += count * tools::kSampleDotWeights[size] / 1e8;
  }
  EXPECT_GT(dots, 0.7e6);
  EXPECT_LE(dots, 1e6);  // every dot of both pages
  EXPECT_GT(amounts[0], 0u);
  EXPECT_EQ(amounts[0], amounts[1]);
  EXPECT_NEAR(amounts[0], microlitres / 2, 1);
}

TEST(CoreJob, BordersOfABorderlessPage) {
  const SampleJob files;
  ASSERT_EQ(kvs_resLoadFile(files.option().lppszRsc_File[0]), 0);
  const CLinkRscDLL links(nullptr, 0);
  const auto border = [&](uint32_t ex_option, const TRIMINFO* trim) {
    PRTSTRUCT3 prt = Records(PrinterLanguage::kLanguage2).job;
    prt.ex_option |= ex_option;
    prt.src_print_area_ex = {186, 400};
    prt.lpTrimInfo = trim;
    CPrtMode mode(prt, links);
    mode.m_PRTInfo.HTrsc.BandInfo = {1, 2, 3, 4};
    return SetBorderInfo(mode, COndelBuffer(4, 2, 0, 96, {300, 300}, {600, 600}, 2, false));
  };
  const TRIMINFO trim{1, {}, {0, 500}, {}};
  EXPECT_THAT(border(0, nullptr), FieldsAre(FieldsAre(-1, -1, -1, -1), 0));
  EXPECT_THAT(border(KVCG_EX_TB, nullptr), FieldsAre(FieldsAre(22, -1, 26, -1), 3));
  EXPECT_THAT(border(KVCG_EX_T4, nullptr), FieldsAre(FieldsAre(22, 74, 26, 138), 15));
  EXPECT_THAT(border(KVCG_EX_T4, &trim), FieldsAre(FieldsAre(22, 74, 26, 338), 15));
}

}  // namespace
}  // namespace kvcg
