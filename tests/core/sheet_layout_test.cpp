// Where the rows of a page land on its sheet, and what the job says of bands that do not land.
#include <gtest/gtest.h>

#include "tests/support/sample_job.h"
#include "tools/printer/dot_page.h"

namespace kvcg {
namespace {

using test::SampleJob;
using tools::CoreRecords;
using tools::Image;
using tools::PrinterLanguage;

using Bands = std::vector<std::pair<int, int>>;  // top and rows, in the order sent

// A band with the part of its rows that it shows, in its own coordinates; all of them when empty.
struct ClippedBand {
  int top;
  int rows;
  RECT clip{};
};

// Sends rows of `image` as bands, each with the frame `frame`; the codes that they return.
std::vector<ERR_CODE> SendClippedBands(SampleJob& job, Image image,
                                       const std::vector<ClippedBand>& bands, int frame = 0) {
  std::vector<ERR_CODE> codes;
  for (const auto& [top, rows, shown] : bands) {
    const RECT clip = shown.right > 0 ? shown : RECT{0, 0, image.width, rows};
    const RECT band{0, top, image.width, top + rows};
    const BANDBMP bitmap{static_cast<uint32_t>(image.pitch()), image.Row(top).data(), nullptr};
    OSDEP3 os_dep{};
    os_dep.ImageFrameSize = frame;
    codes.push_back(BandOut(job.handle(), &clip, &bitmap, nullptr, &band, &os_dep));
  }
  return codes;
}

// Sends rows of `image` as bands, each with the frame `frame`.
ERR_CODE SendBands(SampleJob& job, Image image, const Bands& bands, int frame) {
  std::vector<ClippedBand> clipped;
  for (const auto& [top, rows] : bands) clipped.push_back({top, rows});
  for (const ERR_CODE code : SendClippedBands(job, std::move(image), clipped, frame)) {
    if (code != 0) return code;
  }
  return 0;
}

Bands Cut(int height, int lines) {
  Bands bands;
  for (int top = 0; top < height; top += lines)
    bands.push_back({top, std::min(lines, height - top)});
  return bands;
}

// A black frame of 3 around a white page: wherever the pages lie on a sheet with gaps, the frame is
// not printed, and the sheet is white but for its closing mark, as the same pages without a frame
// give it.
TEST(SheetLayout, TheFrameStaysOffTheSheetWhereverThePageLies) {
  constexpr POINT kArea{40, 30};
  constexpr int kFrame = 3;
  for (const PrinterLanguage language :
       {PrinterLanguage::kLanguage3, PrinterLanguage::kRaster, PrinterLanguage::kLanguage2}) {
    SCOPED_TRACE(static_cast<int>(language));
    const auto print = [&](int frame) {
      CoreRecords records = MakeCoreRecords(language, kArea);
      records.job.ex_option2 |= KVCG_EX2_PAGE_GAP;
      SampleJob job;
      EXPECT_EQ(job.Start(records.job), 0);
      Image image = Image::Filled(kArea.x + 2 * frame, kArea.y + 2 * frame, 3, 0);
      for (int y = frame; y < frame + kArea.y; ++y) {
        std::fill_n(image.Row(y).begin() + 3 * frame, 3 * kArea.x, 255);
      }
      for (int page = 0; page < 2; ++page) {
        EXPECT_EQ(job.StartPage(records.page), 0);
        EXPECT_EQ(SendBands(job, image, Cut(image.height, 7), frame), 0);
        EXPECT_EQ(job.EndPage(), 0);
      }
      EXPECT_EQ(job.End(), 0);
      return job.stream();
    };
    const tools::Stream framed = print(kFrame);
    if (language == PrinterLanguage::kLanguage2) {
      const std::vector<tools::DotPage> pages = ReadDotPages(framed);
      const std::vector<tools::DotPage> plain = ReadDotPages(print(0));
      ASSERT_EQ(pages.size(), plain.size());
      for (size_t i = 0; i < pages.size(); ++i) {
        for (const tools::DotBlock& block : plain[i].blocks) {
          EXPECT_TRUE(DotPlane(pages[i], block.color) == DotPlane(plain[i], block.color));
        }
      }
      continue;
    }
    std::vector<tools::Page> sheets = ReadPages(framed);
    ASSERT_EQ(sheets.size(), 1u);
    sheets[0].height = 0;  // as far as its rows reach
    Image expected = Image::Filled(kArea.x, 59 + 30 + 118 + 30 + 8, 3, 255);
    expected.Row(expected.height - 8)[2] = 0;  // the closing mark
    EXPECT_TRUE(Render(sheets[0]) == expected);
  }
}

// Language 3 counts the dots of what lies on the page, and not those of the frame, also where a
// rotated page lies below a gap.
TEST(SheetLayout, ARotatedPageBelowAGapCountsNoDotsOfItsFrame) {
  // The job counts in tens of thousands of dots, so the frame is thick.
  constexpr POINT kArea{400, 60};
  constexpr int kFrame = 20;
  constexpr int kDotCountTag = 33;
  const auto counts = [&](int frame) {
    CoreRecords records = MakeCoreRecords(PrinterLanguage::kLanguage3, kArea);
    records.job.ex_option2 |= KVCG_EX2_PAGE_GAP;
    records.page.doRotation = true;
    SampleJob job(
        tools::SampleResources({.encoding = tools::StripEncoding::kRhv2, .count_dots = true}));
    EXPECT_EQ(job.Start(records.job), 0);
    // The caller's rows are the page's columns.
    Image image = Image::Filled(kArea.y + 2 * frame, kArea.x + 2 * frame, 3, 0);
    for (int y = frame; y < frame + kArea.x; ++y) {
      std::fill_n(image.Row(y).begin() + 3 * frame, 3 * kArea.y, 255);
    }
    EXPECT_EQ(job.StartPage(records.page), 0);
    EXPECT_EQ(SendBands(job, image, Cut(image.height, 90), frame), 0);
    EXPECT_EQ(job.EndPage(), 0);
    EXPECT_EQ(job.End(), 0);
    return test::JobRecord(job.stream(), kDotCountTag);
  };
  const std::vector<uint8_t> plain = counts(0);
  EXPECT_FALSE(plain.empty());
  EXPECT_EQ(counts(kFrame), plain);
}

// Each row of a page in a shade of its own, so that a row out of place shows.
Image Shades(int width, int height) {
  Image image = Image::Filled(width, height, 3, 0);
  for (int y = 0; y < height; ++y) std::ranges::fill(image.Row(y), 20 + 18 * y);
  return image;
}

// The core takes bands in any order, and language 3 prints each at its own rows, losslessly or
// not, also on a banner sheet whose pages are turned over.
TEST(SheetLayout, BandsPrintAtTheirOwnRowsInAnyOrder) {
  const Bands orders[] = {
      {{3, 2}, {0, 3}, {5, 2}, {7, 5}},
      {{0, 3}, {5, 2}, {3, 2}, {7, 5}},
  };
  for (const auto encoding : {tools::StripEncoding::kRhv2, tools::StripEncoding::kJpeg12}) {
    const bool lossless = encoding == tools::StripEncoding::kRhv2;
    for (const auto& order : orders) {
      SampleJob job(tools::SampleResources({.encoding = encoding}));
      const CoreRecords records = MakeCoreRecords(PrinterLanguage::kLanguage3, {20, 12});
      ASSERT_EQ(job.Start(records.job), 0);
      ASSERT_EQ(job.StartPage(records.page), 0);
      Image image = Shades(20, 12);
      for (const auto& [top, lines] : order) {
        std::span<uint8_t> rows(image.Row(top).data(), image.pitch() * lines);
        ASSERT_EQ(job.PrintBand(rows, 20, top, lines), 0);
      }
      ASSERT_EQ(job.EndPage(), 0);
      ASSERT_EQ(job.End(), 0);
      const std::vector<tools::Page> pages = ReadPages(job.stream());
      ASSERT_EQ(pages.size(), 1u);
      EXPECT_LE(test::MaxError(Render(pages[0]), Shades(20, 12)), lossless ? 0 : 8)
          << "lossless " << lossless << ", first band at " << order[0].first;
    }

    // Turned over, the caller's bands of each page reach the printer bottom-up.
    CoreRecords records = MakeCoreRecords(PrinterLanguage::kLanguage3, {20, 5});
    records.job.ex_option |= KVCG_EX_FV;
    records.job.ex_option2 |= KVCG_EX2_PAGE_GAP;
    SampleJob job(tools::SampleResources({.encoding = encoding}));
    ASSERT_EQ(job.Start(records.job), 0);
    Image expected = Image::Filled(20, 59 + 3 * 5 + 2 * 118 + 8, 3, 255);
    expected.Row(expected.height - 8)[2] = 0;  // the closing mark
    for (int page = 0; page < 3; ++page) {
      const Image shades = Shades(20, 5);
      Image upside = shades;
      for (int y = 0; y < 5; ++y) {
        std::ranges::copy(shades.Row(4 - y), upside.Row(y).begin());
        std::ranges::copy(shades.Row(y), expected.Row(59 + page * (5 + 118) + y).begin());
      }
      ASSERT_EQ(job.StartPage(records.page), 0);
      ASSERT_EQ(SendBands(job, upside, Cut(5, 3), 0), 0);
      ASSERT_EQ(job.EndPage(), 0);
    }
    ASSERT_EQ(job.End(), 0);
    std::vector<tools::Page> sheets = ReadPages(job.stream());
    ASSERT_EQ(sheets.size(), 1u);
    sheets[0].height = 0;
    const Image printed = Render(sheets[0]);
    EXPECT_EQ(printed.height, expected.height);
    EXPECT_LE(test::MaxError(printed, expected), lossless ? 0 : 8);
  }
}

// A band of frame rows below the page has nothing to print, and is taken on every language. A band
// further down, or a clip without pixels, is refused, but the page and the job lack nothing.
TEST(SheetLayout, BandsOffThePageFailOnlyTheirOwnCall) {
  constexpr POINT kArea{21, 30};
  constexpr int kFrame = 3;
  const Image image = Image::Filled(kArea.x + 2 * kFrame, kArea.y + 2 * kFrame + 20, 3, 128);
  for (const PrinterLanguage language : {PrinterLanguage::kLanguage3, PrinterLanguage::kLanguage2,
                                         PrinterLanguage::kRaster, PrinterLanguage::kPage}) {
    SCOPED_TRACE(static_cast<int>(language));
    const auto job_with = [&](const std::function<ERR_CODE(SampleJob&)>& bands, ERR_CODE code) {
      SampleJob job;
      const CoreRecords records = MakeCoreRecords(language, kArea);
      ASSERT_EQ(job.Start(records.job), 0);
      ASSERT_EQ(job.StartPage(records.page), 0);
      EXPECT_EQ(bands(job), code);
      EXPECT_EQ(job.EndPage(), 0);
      EXPECT_EQ(job.End(), 0);
    };
    // The bottom frame: rows 33 to 35.
    job_with([&](SampleJob& job) { return SendBands(job, image, {{0, 34}, {34, 2}}, kFrame); }, 0);
    job_with(
        [&](SampleJob& job) {
          return SendBands(job, image, {{0, 4}, {40, 4}}, kFrame);
        },
        -203);
    if (language != PrinterLanguage::kRaster) continue;
    job_with(
        [&](SampleJob& job) {
          const RECT clip{5, 0, 4, 4};
          const RECT band{0, 0, image.width, 4};
          const BANDBMP bitmap{static_cast<uint32_t>(image.pitch()),
                               const_cast<uint8_t*>(image.pixels.data()), nullptr};
          return BandOut(job.handle(), &clip, &bitmap, nullptr, &band, nullptr);
        },
        -203);
  }
}

// A highlight point puts ink on blank paper, which then goes out as white.
const MGZT_PARAMS* Highlight() {
  static const MGZT_PARAMS highlight = [] {
    MGZT_PARAMS params{};
    params.highlight_point = 1;
    return params;
  }();
  return &highlight;
}

Image Rows(const Image& image, int top, int end) {
  Image rows = Image::Filled(image.width, end - top, image.channels, 0);
  for (int y = top; y < end; ++y) std::ranges::copy(image.Row(y), rows.Row(y - top).begin());
  return rows;
}

// Each sheet of a language-3 job, drawn as far as it reaches.
std::vector<Image> Sheets(const tools::Stream& stream) {
  std::vector<Image> sheets;
  for (const tools::Page& page : ReadPages(stream))
    sheets.push_back(test::RenderAsFarAsItReaches(page));
  return sheets;
}

// A band below a banner's page is refused after the white that the page before still owed went
// out; the page's own white then follows that, and does not cover the page before.
TEST(SheetLayout, APageOfABannerWhoseOnlyBandIsRefusedStillGetsItsWhite) {
  constexpr POINT kArea{21, 19};
  const Image image = Image::Filled(kArea.x, kArea.y + 5, 3, 128);
  for (const bool turned_over : {false, true}) {
    SCOPED_TRACE(turned_over);
    CoreRecords records = MakeCoreRecords(PrinterLanguage::kLanguage3, kArea);
    records.job.ex_option |= KVCG_EX_BR | (turned_over ? KVCG_EX_FV : 0);
    records.page.lpMGZT_params = Highlight();
    SampleJob job;
    ASSERT_EQ(job.Start(records.job), 0);
    const Bands pages[] = {{{0, 15}}, {{21, 1}}};
    for (const Bands& bands : pages) {
      ASSERT_EQ(job.StartPage(records.page), 0);
      EXPECT_EQ(SendBands(job, image, bands, 0), bands[0].first > kArea.y ? -203 : 0);
      ASSERT_EQ(job.EndPage(), 0);
    }
    ASSERT_EQ(job.End(), 0);
    Image expected = Image::Filled(kArea.x, 2 * kArea.y, 3, 255);
    for (int y = turned_over ? kArea.y - 15 : 0; y < (turned_over ? kArea.y : 15); ++y) {
      std::ranges::fill(expected.Row(y), 128);
    }
    EXPECT_EQ(Sheets(job.stream()), std::vector{expected});
  }
}

// Where a page leaves out its leading blank rows, a band above the first that has come moves the
// rows below it down, while none of them has been sent; after that it is refused, and the rest of
// the page stays where it is. Where blank paper gets ink, white goes only to rows that no band
// covered, in whatever order the bands came.
TEST(SheetLayout, BandsInAnyOrderKeepTheirRowsWhereBlankRowsAreLeftOutOrInked) {
  constexpr int kWidth = 20;
  const Image shades = Shades(kWidth, 12);
  Image gap = shades;
  for (int y = 3; y < 8; ++y) std::ranges::fill(gap.Row(y), 255);
  struct Case {
    const char* name;
    bool inked;
    const Image& image;
    std::vector<ClippedBand> bands;
    std::vector<ERR_CODE> codes;
    Image sheet;
  };
  const Case cases[] = {
      {"saving paper", false, shades, {{6, 6}, {0, 6}}, {0, 0}, shades},
      {"saving paper, blank top",
       false,
       shades,
       {{6, 6}, {0, 6, {0, 3, kWidth, 6}}},
       {0, 0},
       Rows(shades, 3, 12)},
      // A band that starts above the first row shown, showing none above it, lies at its rows.
      {"saving paper, hidden top",
       false,
       shades,
       {{6, 6}, {4, 6, {0, 2, kWidth, 6}}},
       {0, 0},
       Rows(shades, 6, 12)},
      // Eight rows make an image at once, and so does a waiting strip that a band above it ends:
      // that fixes where the page starts.
      {"saving paper, sent", false, shades, {{4, 8}, {0, 4}}, {0, -203}, Rows(shades, 4, 12)},
      {"saving paper, sent by a band",
       false,
       shades,
       {{9, 3}, {5, 2}, {0, 5}, {7, 2}},
       {0, 0, -203, 0},
       Rows(shades, 5, 12)},
      {"inking blank paper", true, shades, {{6, 6}, {0, 6}}, {0, 0}, shades},
      {"inking blank paper, gap", true, gap, {{8, 4}, {0, 3}}, {0, 0}, gap},
  };
  for (const auto encoding : {tools::StripEncoding::kRhv2, tools::StripEncoding::kJpeg12}) {
    const bool lossless = encoding == tools::StripEncoding::kRhv2;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (lossless ? "" : ", JPEG"));
      SampleJob job(tools::SampleResources({.encoding = encoding, .count_dots = true}));
      CoreRecords records = MakeCoreRecords(PrinterLanguage::kLanguage3, {kWidth, 12});
      if (!c.inked) records.job.ex_option |= KVCG_EX_SP;
      if (c.inked) records.page.lpMGZT_params = Highlight();
      ASSERT_EQ(job.Start(records.job), 0);
      ASSERT_EQ(job.StartPage(records.page), 0);
      EXPECT_EQ(SendClippedBands(job, c.image, c.bands), c.codes);
      ASSERT_EQ(job.EndPage(), 0);
      ASSERT_EQ(job.End(), 0);
      const std::vector<Image> sheets = Sheets(job.stream());
      ASSERT_EQ(sheets.size(), 1u);
      EXPECT_EQ(sheets[0].height, c.sheet.height);
      EXPECT_LE(test::MaxError(sheets[0], c.sheet), lossless ? 0 : 8);
    }
  }
}

// A caller who saves paper ends his banner with its last band, but the white between the bands of
// its last page, where blank paper gets ink, is still sent.
TEST(SheetLayout, ABannerThatSavesPaperStillInksTheGapsBetweenItsLastBands) {
  constexpr POINT kArea{20, 12};
  SampleJob job;
  CoreRecords records = MakeCoreRecords(PrinterLanguage::kLanguage3, kArea);
  records.job.ex_option |= KVCG_EX_BR | KVCG_EX_SP;
  records.page.lpMGZT_params = Highlight();
  ASSERT_EQ(job.Start(records.job), 0);
  ASSERT_EQ(job.StartPage(records.page), 0);
  ASSERT_EQ(SendBands(job, Shades(kArea.x, kArea.y), {{8, 2}, {0, 3}}, 0), 0);
  ASSERT_EQ(job.EndPage(), 0);
  ASSERT_EQ(job.End(), 0);
  const std::vector<tools::Page> pages = ReadPages(job.stream());
  ASSERT_EQ(pages.size(), 1u);
  std::vector<int> times_sent(kArea.y);
  for (const tools::ImageObject& object : pages[0].objects) {
    for (int64_t y = object.y; y < object.y + object.image.height; ++y) ++times_sent.at(y);
  }
  EXPECT_EQ(times_sent, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0}));
}

// The rows above a band's clip belong to no band: they stay paper to it, and show the rows that
// another band printed there, before it or after it. Where blank paper gets ink, what a clip hides
// is blank paper too, whatever the caller's bitmap holds there.
TEST(SheetLayout, AClipHidesItsRowsWithoutWhitingThoseOfOtherBands) {
  struct Case {
    POINT area;
    std::vector<ClippedBand> bands;
  };
  const Case cases[] = {
      {{4, 6}, {{2, 2}, {0, 2}, {2, 4, {0, 2, 4, 4}}}},
      {{4, 5}, {{0, 4}, {1, 2}, {3, 2, {0, 1, 4, 2}}}},
      {{4, 9}, {{0, 3}, {3, 4, {0, 2, 4, 4}}, {3, 2}, {7, 2}}},
      {{6, 8}, {{0, 8, {1, 2, 5, 4}}}},
      {{6, 8}, {{0, 4}, {0, 8, {2, 1, 6, 3}}, {4, 4, {0, 1, 3, 4}}}},
  };
  for (const auto encoding : {tools::StripEncoding::kRhv2, tools::StripEncoding::kJpeg12}) {
    const bool lossless = encoding == tools::StripEncoding::kRhv2;
    for (const bool highlight : {false, true}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.area.y << " rows, highlight " << highlight);
        SampleJob job(tools::SampleResources({.encoding = encoding}));
        CoreRecords records = MakeCoreRecords(PrinterLanguage::kLanguage3, c.area);
        if (highlight) records.page.lpMGZT_params = Highlight();
        const Image shades = Shades(c.area.x, c.area.y);
        // Each pixel shows the last band whose clip shows it, and is paper where none does. Blank
        // paper that gets no ink is not sent, below the lowest row shown.
        Image expected = Image::Filled(c.area.x, c.area.y, 3, 255);
        int reach = highlight ? c.area.y : 0;
        for (const auto& [top, rows, shown] : c.bands) {
          const RECT clip = shown.right > 0 ? shown : RECT{0, 0, c.area.x, rows};
          reach = std::max<int>(reach, top + clip.bottom);
          for (int y = top + clip.top; y < top + clip.bottom; ++y) {
            std::copy_n(&shades.Row(y)[3 * clip.left], 3 * (clip.right - clip.left),
                        &expected.Row(y)[3 * clip.left]);
          }
        }
        ASSERT_EQ(job.Start(records.job), 0);
        ASSERT_EQ(job.StartPage(records.page), 0);
        for (const ERR_CODE code : SendClippedBands(job, shades, c.bands)) EXPECT_EQ(code, 0);
        ASSERT_EQ(job.EndPage(), 0);
        ASSERT_EQ(job.End(), 0);
        const std::vector<Image> sheets = Sheets(job.stream());
        ASSERT_EQ(sheets.size(), 1u);
        ASSERT_EQ(sheets[0].height, reach);
        EXPECT_LE(test::MaxError(sheets[0], Rows(expected, 0, reach)), lossless ? 0 : 8);
      }
    }
  }
}

// On language 2 too, where blank paper gets ink, what a clip hides goes through the engine as
// blank paper: the page prints as the same page whose hidden pixels are white.
TEST(SheetLayout, AClipHidesItsPixelsFromTheEngineWhereBlankPaperGetsInk) {
  constexpr POINT kArea{24, 16};
  const Image shades = Shades(kArea.x, kArea.y);
  Image whited = Image::Filled(kArea.x, kArea.y, 3, 255);
  constexpr RECT kClip{5, 3, 19, 11};
  for (int y = kClip.top; y < kClip.bottom; ++y) {
    std::copy_n(&shades.Row(y)[3 * kClip.left], 3 * (kClip.right - kClip.left),
                &whited.Row(y)[3 * kClip.left]);
  }
  const auto print = [&](const Image& image, RECT clip) {
    SampleJob job;
    CoreRecords records = MakeCoreRecords(PrinterLanguage::kLanguage2, kArea);
    records.page.lpMGZT_params = Highlight();
    EXPECT_EQ(job.Start(records.job), 0);
    EXPECT_EQ(job.StartPage(records.page), 0);
    for (const ERR_CODE code : SendClippedBands(job, image, {{0, kArea.y, clip}})) {
      EXPECT_EQ(code, 0);
    }
    EXPECT_EQ(job.EndPage(), 0);
    EXPECT_EQ(job.End(), 0);
    return ReadDotPages(job.stream());
  };
  const std::vector<tools::DotPage> clipped = print(shades, kClip);
  const std::vector<tools::DotPage> plain = print(whited, {0, 0, kArea.x, kArea.y});
  ASSERT_EQ(clipped.size(), 1u);
  ASSERT_EQ(plain.size(), 1u);
  ASSERT_FALSE(plain[0].blocks.empty());
  for (const tools::DotBlock& block : plain[0].blocks) {
    EXPECT_TRUE(DotPlane(clipped[0], block.color) == DotPlane(plain[0], block.color));
  }
}

// A language-2 banner is one sheet, however much of its first page's top is blank: its last page
// has ink, so no blank page is fed after it.
TEST(SheetLayout, ALanguage2BannerWithABlankTopFeedsNoPageAfterIt) {
  constexpr POINT kArea{40, 40};
  for (const int top : {1, 5, 20}) {
    SCOPED_TRACE(top);
    CoreRecords records = MakeCoreRecords(PrinterLanguage::kLanguage2, kArea);
    records.job.ex_option |= KVCG_EX_BR;
    SampleJob job;
    ASSERT_EQ(job.Start(records.job), 0);
    const Bands bands[] = {{{top, 5}}, {{0, 2}}};
    for (const Bands& page : bands) {
      ASSERT_EQ(job.StartPage(records.page), 0);
      ASSERT_EQ(SendBands(job, Image::Filled(kArea.x, kArea.y, 3, 0), page, 0), 0);
      ASSERT_EQ(job.EndPage(), 0);
    }
    ASSERT_EQ(job.End(), 0);
    EXPECT_EQ(job.stream().All("FF").size(), 1u);
    EXPECT_TRUE(job.stream().All("LF").empty());
  }
}

// A page ends with its own length: one whose blank paper still gets ink from the job's first page
// sends the white of its rows that no band brought, though it names no highlight itself.
TEST(SheetLayout, EveryPageOfAJobThatInksBlankPaperEndsWithItsLength) {
  constexpr POINT kArea{20, 30};
  SampleJob job;
  CoreRecords records = MakeCoreRecords(PrinterLanguage::kLanguage3, kArea);
  ASSERT_EQ(job.Start(records.job), 0);
  for (int page = 0; page < 2; ++page) {
    records.page.lpMGZT_params = page == 0 ? Highlight() : nullptr;
    ASSERT_EQ(job.StartPage(records.page), 0);
    ASSERT_EQ(SendBands(job, Shades(kArea.x, kArea.y), {{0, 20}}, 0), 0);
    ASSERT_EQ(job.EndPage(), 0);
  }
  ASSERT_EQ(job.End(), 0);
  const std::vector<Image> sheets = Sheets(job.stream());
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets[0].height, kArea.y);
  EXPECT_EQ(sheets[1].height, kArea.y);
}

// Without a frame as with one, a picture taller than its page is cut at the page's end: it does
// not reach into the next page of a banner, nor grow a page of its own. Such a job prints as the
// same job of pictures as tall as their pages.
TEST(SheetLayout, APictureTallerThanItsPageIsCutAtItsEnd) {
  constexpr POINT kArea{20, 30};
  for (const PrinterLanguage language :
       {PrinterLanguage::kLanguage3, PrinterLanguage::kRaster, PrinterLanguage::kLanguage2}) {
    for (const bool banner : {false, true}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(language)) + (banner ? ", banner" : ""));
      const auto print = [&](int rows) {
        CoreRecords records = MakeCoreRecords(language, kArea);
        if (banner) records.job.ex_option |= KVCG_EX_BR;
        SampleJob job;
        EXPECT_EQ(job.Start(records.job), 0);
        // The second page leaves its top blank.
        const Image pictures[] = {Shades(kArea.x, rows), Image::Filled(kArea.x, kArea.y, 3, 90)};
        const Bands bands[] = {{{0, rows}}, {{10, kArea.y - 10}}};
        for (int page = 0; page < 2; ++page) {
          EXPECT_EQ(job.StartPage(records.page), 0);
          EXPECT_EQ(SendBands(job, pictures[page], bands[page], 0), 0);
          EXPECT_EQ(job.EndPage(), 0);
        }
        EXPECT_EQ(job.End(), 0);
        return job.stream();
      };
      const tools::Stream tall = print(kArea.y + 10);
      const tools::Stream fitting = print(kArea.y);
      if (language == PrinterLanguage::kLanguage2) {
        const std::vector<tools::DotPage> pages = ReadDotPages(tall);
        const std::vector<tools::DotPage> plain = ReadDotPages(fitting);
        ASSERT_EQ(pages.size(), plain.size());
        for (size_t i = 0; i < pages.size(); ++i) {
          for (const tools::DotBlock& block : plain[i].blocks) {
            EXPECT_TRUE(DotPlane(pages[i], block.color) == DotPlane(plain[i], block.color));
          }
        }
        continue;
      }
      const std::vector<Image> sheets = Sheets(tall);
      ASSERT_EQ(sheets.size(), banner ? 1u : 2u);
      EXPECT_EQ(sheets[0].height, banner ? 2 * kArea.y : kArea.y);
      EXPECT_TRUE(sheets == Sheets(fitting));
    }
  }
}

// The ink of a page is what lies on it, however it is turned and wherever its sheet puts it.
TEST(SheetLayout, InkAmountsCountThePageWhereverItLies) {
  constexpr POINT kArea{1000, 800};
  constexpr int kInkedRows = 50;
  const auto amounts = [&](bool rotate, int sheet) {
    CoreRecords records = MakeCoreRecords(PrinterLanguage::kLanguage3, kArea);
    if (sheet > 0) records.job.ex_option2 |= KVCG_EX2_PAGE_GAP;
    if (sheet > 1) records.job.ex_option |= KVCG_EX_AC;
    records.page.doRotation = rotate;
    SampleJob job(
        tools::SampleResources({.encoding = tools::StripEncoding::kRhv2, .count_dots = true}));
    EXPECT_EQ(job.Start(records.job), 0);
    // Ink in the page's top rows only: the first columns of the caller's rows, when it is turned.
    const POINT sent = rotate ? POINT{kArea.y, kArea.x} : kArea;
    Image image = Image::Filled(sent.x, sent.y, 3, 255);
    for (int y = 0; y < sent.y; ++y) {
      const int inked = rotate ? kInkedRows : (y < kInkedRows ? sent.x : 0);
      std::fill_n(image.Row(y).begin(), 3 * inked, 40);
    }
    EXPECT_EQ(job.StartPage(records.page), 0);
    EXPECT_EQ(SendBands(job, image, Cut(sent.y, 128), 0), 0);
    EXPECT_EQ(job.EndPage(), 0);
    std::array<uint32_t, 16> amounts{};
    EXPECT_EQ(GetInkAmount(job.handle(), amounts.data()), 0);
    EXPECT_EQ(job.End(), 0);
    return amounts;
  };
  const std::array<uint32_t, 16> alone = amounts(false, 0);
  EXPECT_GT(alone[0], 0u);
  for (const int sheet : {0, 1, 2}) {
    for (const bool rotate : {false, true}) {
      EXPECT_EQ(amounts(rotate, sheet), alone) << "sheet " << sheet << ", rotated " << rotate;
    }
  }
}

// Rows above a language-2 page's first band are blank paper, as white rows sent in a band are: the
// dots below lie where they would, in the same pattern, whether the blank top is fed past or not.
// (Error diffusion starts afresh below rows that are not sent once the top is no longer fed past,
// so it is held to this only where it is.)
TEST(SheetLayout, ALanguage2PageLaysTheSameDotsWhereverItsFirstBandStarts) {
  constexpr POINT kArea{37, 40};
  const auto dots = [&](uint32_t ex_option2, int halftone_type, const Image& image, int first) {
    CoreRecords records = MakeCoreRecords(PrinterLanguage::kLanguage2, kArea);
    records.job.ex_option2 |= ex_option2;
    records.page.halftone_type = halftone_type;
    SampleJob job;
    EXPECT_EQ(job.Start(records.job), 0);
    EXPECT_EQ(job.StartPage(records.page), 0);
    Bands bands;
    for (const auto& [top, rows] : Cut(kArea.y - first, 7)) bands.push_back({first + top, rows});
    EXPECT_EQ(SendBands(job, image, bands, 0), 0);
    EXPECT_EQ(job.EndPage(), 0);
    EXPECT_EQ(job.End(), 0);
    std::vector<Image> planes;
    for (const tools::DotPage& page : ReadDotPages(job.stream())) {
      for (int color = 0; color < 16; ++color) planes.push_back(DotPlane(page, color));
    }
    return planes;
  };
  const struct {
    uint32_t ex_option2;
    int halftone_type;
  } cases[] = {{0, 3}, {KVCG_EX2_NO_TOP_SKIP, 3}, {0, 6}};
  for (const auto& [ex_option2, halftone_type] : cases) {
    for (const int first : {1, 2, 5, 12}) {
      SCOPED_TRACE(testing::Message()
                   << ex_option2 << ", type " << halftone_type << ", from " << first);
      Image image = test::NoiseImage(kArea.x, kArea.y, 3, first);
      std::fill_n(image.pixels.begin(), first * image.pitch(), 255);
      const std::vector<Image> whole = dots(ex_option2, halftone_type, image, 0);
      EXPECT_TRUE(whole == dots(ex_option2, halftone_type, image, first));
      EXPECT_TRUE(std::ranges::any_of(whole, [](const Image& plane) {
        return std::ranges::any_of(plane.pixels, [](uint8_t dot) { return dot != 0; });
      }));
    }
  }
}

}  // namespace
}  // namespace kvcg
