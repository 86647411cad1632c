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

// Sends rows of `image` as bands, each with the frame `frame`.
ERR_CODE SendBands(SampleJob& job, Image image, const Bands& bands, int frame) {
  for (const auto& [top, rows] : bands) {
    const RECT clip{0, 0, image.width, rows};
    const RECT band{0, top, image.width, top + rows};
    const BANDBMP bitmap{static_cast<uint32_t>(image.pitch()), image.Row(top).data(), nullptr};
    OSDEP3 os_dep{};
    os_dep.ImageFrameSize = frame;
    if (ERR_CODE code = BandOut(job.handle(), &clip, &bitmap, nullptr, &band, &os_dep)) {
      return code;
    }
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

}  // namespace
}  // namespace kvcg
