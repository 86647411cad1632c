// Every job of the table is printed through the shared library and read back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "platform/byte_reader.h"
#include "platform/cpu.h"
#include "tests/end_to_end/coverage.h"
#include "tests/end_to_end/job.h"
#include "tests/support/sample_job.h"
#include "tools/resource/sample_links.h"

namespace kvcg::test {
namespace {

using tools::Image;
using tools::PageEnd;
using tools::PrinterLanguage;
using tools::Stream;

constexpr int kSourceDpi = 300;
// 40 dB allows a mean squared error of about 6.5, or some 2.5 levels out of 255 per component.
constexpr double kLeastJpegDecibels = 40;
// A share of the places in a tile. A full tile of 64 by 64 pixels at 600 dpi has 16384 places, so
// each count may be off by about 327 dots.
constexpr double kCoverageTolerance = 0.02;

bool IsBanner(const Job& job) { return job.ex_option2 & KVCG_EX2_PAGE_GAP; }
// A job without a language goes through the front end, whose output is checked as language 3.
PrinterLanguage LanguageOf(const Job& job) {
  return job.language.value_or(PrinterLanguage::kLanguage3);
}
// Any encoding but kRhv2 counts as lossy here. A new lossless one must be excluded too, or its
// pages would only be held to the noise limit.
bool IsJpeg(const Job& job) {
  return LanguageOf(job) == PrinterLanguage::kLanguage3 &&
         job.sample.encoding != tools::StripEncoding::kRhv2;
}
POINT DotsPerPixel(const Job& job) {
  // Whole division, so resolutions must be multiples of 300: 2400 by 1200 gives 8 by 4 dots for a
  // pixel.
  return {job.resolution.x / kSourceDpi, job.resolution.y / kSourceDpi};
}

// The pages below each other with their gaps, then the closing mark: one yellow pixel.
Image BannerSheet(const Job& job) {
  constexpr int kMarkLines = 8;
  // An inch is 254 tenths of a millimetre, so a gap of 100 tenths becomes 118 lines, rounded down.
  const auto lines = [](int tenths_of_mm) { return tenths_of_mm * kSourceDpi / 254; };
  Image sheet{job.pages[0].size.x, 0, 3, {}};
  const auto add_blank = [&](int count) {
    // The height grows first because the new size depends on it. Only the added bytes are filled,
    // with white.
    sheet.pixels.resize((sheet.height += count) * sheet.pitch(), 0xFF);
  };
  for (int page = 0; page < std::ssize(job.pages); ++page) {
    const Image picture = PictureOf(job, page);
    add_blank(lines(page == 0 ? tools::kSampleFirstPageGap : tools::kSampleNextPageGap));
    add_blank(picture.height);
    // The sheet has the width of the first page, and the rows are copied as one run, so all pages
    // of a banner must be equally wide.
    std::ranges::copy(picture.pixels, sheet.Row(sheet.height - picture.height).data());
  }
  add_blank(kMarkLines);
  // White without its blue component is yellow.
  sheet.Row(sheet.height - kMarkLines)[2] = 0;
  return sheet;
}

Image AsRgb(const Image& gray) {
  Image rgb = Image::Filled(gray.width, gray.height, 3, 0);
  for (size_t i = 0; i < rgb.pixels.size(); ++i) rgb.pixels[i] = gray.pixels[i / 3];
  return rgb;
}

// What should lie in the printer's tray.
std::vector<Image> ExpectedSheets(const Job& job) {
  if (IsBanner(job)) return {BannerSheet(job)};
  std::vector<Image> sheets;
  for (int page = 0; page < std::ssize(job.pages); ++page) {
    // Skipped pages still advance the index, so the pages after them keep their own pictures.
    if (job.pages[page].aborted) continue;
    Image& sheet = sheets.emplace_back(PictureOf(job, page));
    // The lines go before the height is lowered, so that pixels and height agree again. The
    // borderless job keeps 46 of its 80 lines.
    sheet.pixels.erase(sheet.pixels.begin(),
                       sheet.pixels.begin() + job.dropped_lines * sheet.pitch());
    sheet.height -= job.dropped_lines;
    if (IsJpeg(job) && job.channels == 1) sheet = AsRgb(sheet);  // its strips are always in colour
  }
  return sheets;
}

// The peak signal-to-noise ratio over the area of `expected`; infinite for the same pixels.
double Decibels(const Image& printed, const Image& expected) {
  double squares = 0;
  for (int y = 0; y < expected.height; ++y) {
    const Bytes got = printed.Row(y), wanted = expected.Row(y);
    for (size_t i = 0; i < wanted.size(); ++i) {
      squares += (got[i] - wanted[i]) * (got[i] - wanted[i]);
    }
  }
  // Equal pixels leave `squares` at zero, and the floating-point division then gives infinity,
  // whose logarithm is infinity too. The leading 255.0 keeps the product out of integer
  // arithmetic.
  return 10 * std::log10(255.0 * 255 * expected.pixels.size() / squares);
}

// Takes the page by value because it changes the height before rendering. Images must come from
// top to bottom without overlap, but gaps between them are allowed.
void ExpectPixels(const Job& job, tools::Page page, const Image& expected) {
  int64_t next_free_row = 0;
  for (const tools::ImageObject& object : page.objects) {
    ASSERT_GE(object.y, next_free_row) << "the image at byte " << object.offset << " overlaps";
    next_free_row = object.y + object.image.height;
  }
  page.height = 0;  // as far as its images reach
  const Image printed = Render(page);
  ASSERT_EQ(printed.height, expected.height);
  ASSERT_EQ(printed.channels, expected.channels);
  // The print may be wider than the picture. Decibels looks only at the expected width, so the
  // surplus on the right is not compared.
  ASSERT_GE(printed.width, expected.width);
  // A limit of infinity demands identical pixels wherever no JPEG is involved.
  EXPECT_GE(Decibels(printed, expected), IsJpeg(job) ? kLeastJpegDecibels : INFINITY);
}

void ExpectImagePages(const Job& job, const Stream& stream) {
  std::vector<tools::Page> pages = ReadPages(stream);
  // Drops the aborted pages and checks their number in one step, so that the remaining pages line
  // up with the expected sheets by index.
  EXPECT_EQ(std::erase_if(pages, [](const auto& page) { return page.end == PageEnd::kAborted; }),
            std::ranges::count(job.pages, true, &JobPage::aborted));
  const std::vector<Image> expected = ExpectedSheets(job);
  ASSERT_EQ(pages.size(), expected.size());
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE("sheet " + std::to_string(i));
    EXPECT_EQ(pages[i].end, IsBanner(job) ? PageEnd::kKept : PageEnd::kEjected);
    ExpectPixels(job, std::move(pages[i]), expected[i]);
  }
}

void ExpectNear(const DotCounts& actual, const DotCounts& expected, double tolerance) {
  for (size_t ink = 0; ink < actual.size(); ++ink) {
    EXPECT_THAT(actual[ink], testing::Pointwise(testing::DoubleNear(tolerance), expected[ink]))
        << "CMYK"[ink];
  }
}

// Tile by tile, so that the right dots in the wrong place fail too.
void ExpectCoverage(const Job& job, const tools::DotPage& page, const Image& expected) {
  constexpr int kTile = 64;
  const POINT scale = DotsPerPixel(job);
  const PrintedDots printed(page);
  // Exact comparison works because both sides are whole counts. A dot outside the picture appears
  // only in All().
  EXPECT_EQ(printed.Within({0, 0, expected.width, expected.height}, scale), printed.All())
      << "dots beside the picture";
  for (int y = 0; y < expected.height; y += kTile) {
    for (int x = 0; x < expected.width; x += kTile) {
      SCOPED_TRACE("the tile at " + std::to_string(x) + ", " + std::to_string(y));
      const RECT tile{x, y, std::min(x + kTile, expected.width),
                      std::min(y + kTile, expected.height)};
      // Tiles at the right and bottom edges are cut to the picture, and their tolerance shrinks
      // with them.
      const int places = (tile.right - x) * scale.x * (tile.bottom - y) * scale.y;
      ExpectNear(printed.Within(tile, scale), DotsAskedFor(expected, tile, scale, job.bits),
                 kCoverageTolerance * places);
    }
  }
}

void ExpectDotPages(const Job& job, const Stream& stream) {
  const std::vector<tools::DotPage> pages = ReadDotPages(stream);
  const std::vector<Image> expected = ExpectedSheets(job);
  ASSERT_EQ(pages.size(), expected.size());
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE("sheet " + std::to_string(i));
    ExpectCoverage(job, pages[i], expected[i]);
  }
}

// ResetJob starts a new document only where the paper changes.
size_t DocumentsOf(const Job& job) {
  size_t documents = 1;
  for (size_t i = 1; job.resets && i < job.pages.size(); ++i) {
    // Only the heights are compared. Pages of 192, 192 and 191 lines give two documents when the
    // job resets.
    documents += job.pages[i].size.y != job.pages[i - 1].size.y;
  }
  return documents;
}

// Language 3 is left by the reset that drops an aborted page, and entered again for the next page.
size_t SwitchesBackOf(const Job& job) {
  if (LanguageOf(job) != PrinterLanguage::kLanguage3) return 0;
  size_t switches = 0;
  // The last page is left out because no page follows it. An aborted page before a plain one gives
  // one switch, so "Q3" is expected twice.
  for (size_t i = 0; i + 1 < job.pages.size(); ++i) switches += job.pages[i].aborted;
  return switches;
}

const char* CommandThatOpens(PrinterLanguage language) {
  using enum PrinterLanguage;
  static const std::map<PrinterLanguage, const char*> kOpeners = {
      {kLanguage2, "ESC ( G"}, {kLanguage3, "Q3"}, {kRaster, "QRSLR"}, {kPage, "PAGE"}};
  // at() throws for a language that is not in the map, so a new language needs its entry here.
  return kOpeners.at(language);
}

// FNV-1a, with the time stamps taken as zeros.
uint32_t Checksum(std::vector<uint8_t> bytes) {
  const Stream stream(bytes);
  for (const tools::Command& stamp : stream.All("TI")) {
    const size_t end = stamp.offset + stamp.bytes.size();
    // The parameters are the last bytes of the command, so they are found by counting back from
    // its end. The parameter `bytes` is a copy, and the caller's stream keeps its stamps.
    std::fill(&bytes[end - stamp.parameters.size()], &bytes[end], 0);
  }
  uint32_t hash = 2166136261;
  // Unsigned arithmetic wraps at 32 bits, as the hash requires.
  for (const uint8_t byte : bytes) hash = (hash ^ byte) * 16777619;
  return hash;
}

class WholeJob : public testing::TestWithParam<Job> {};

// Checks the framing and the number of opening commands for every job, then reads the pages back
// in the way that fits the language.
TEST_P(WholeJob, ComesBackAsItWasSent) {
  const Job& job = GetParam();
  const Stream stream(Print(job).stream);
  EXPECT_EQ(stream.framed(), (job.ex_option & KVCG_EX_PK) != 0);
  EXPECT_EQ(stream.All(CommandThatOpens(LanguageOf(job))).size(),
            DocumentsOf(job) + SwitchesBackOf(job));
  switch (LanguageOf(job)) {
    case PrinterLanguage::kLanguage2:
      return ExpectDotPages(job, stream);
    case PrinterLanguage::kPage:  // which carries no image
      EXPECT_EQ(stream.All("FF").size(), job.pages.size());
      return;
    // Language 3 and the raster language both carry images that can be rendered and compared.
    default:
      return ExpectImagePages(job, stream);
  }
}

TEST_P(WholeJob, KeepsItsBytesOnEveryProcessor) {
  const Job& job = GetParam();
  const uint32_t fastest = Checksum(Print(job).stream);
  // The message shows the new value in the hexadecimal form that the table uses.
  EXPECT_EQ(fastest, job.checksum) << job.name << " is now 0x" << std::hex << fastest;
  const PortableCodeOnly portable;
  // `portable` must live through this second print. The result is compared with the first print,
  // not with the table, so a changed checksum alone is reported once.
  EXPECT_EQ(Checksum(Print(job).stream), fastest) << "on the portable code";
}

// Test names come from PrintTo, that is from Job::name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(, WholeJob, testing::ValuesIn(AllJobs()),
                         testing::PrintToStringParamName());

// ---- Dot counts ----

// The "JX" record at the job's end, which counts in tens of thousands.
DotCounts ReportedDots(const Stream& stream) {
  constexpr int kDotCountTag = 33;
  const std::vector<uint8_t> value = JobRecord(stream, kDotCountTag);
  ByteReader record(value);
  DotCounts counts;
  for (auto& ink : counts) {
    // The record is read in sequence, three sizes for each ink, so the loops must keep this
    // nesting. A stored 3 stands for 30,000 dots.
    for (double& dots : ink) dots = record.U32() * 1e4;
  }
  return counts;
}

double Microlitres(const std::array<double, 3>& dots) {
  // The start value 0.0 makes the sum a double. A million dots of weight 100 come to 1.
  return std::inner_product(dots.begin(), dots.end(), tools::kSampleDotWeights, 0.0) / 1e8;
}

// Language 3 prints no dots, but must count those that language 2 prints of the same pages.
TEST(DotCounts, AreThoseOfThePrintedDots) {
  Job job{.name = "",
          .sample = {.count_dots = true},
          .language = PrinterLanguage::kLanguage2,
          .resolution = {1200, 1200},
          .pages = {{{640, 256}}, {{640, 256}}}};
  const Printout halftoned = Print(job);
  // Only the language changes. The pictures depend on pages and channels, so both prints get the
  // same ones.
  job.language = PrinterLanguage::kLanguage3;
  const Printout counted = Print(job);

  DotCounts total{};
  const std::vector<tools::DotPage> pages = ReadDotPages(Stream(halftoned.stream));
  ASSERT_EQ(pages.size(), job.pages.size());
  for (size_t page = 0; page < pages.size(); ++page) {
    const DotCounts dots = PrintedDots(pages[page]).All();
    for (size_t ink = 0; ink < dots.size(); ++ink) {
      std::ranges::transform(total[ink], dots[ink], total[ink].begin(), std::plus());
      for (const Printout* printout : {&halftoned, &counted}) {
        // The amounts are whole numbers, hence a tolerance of one unit.
        EXPECT_NEAR(printout->ink_amounts[page][ink], Microlitres(dots[ink]), 1)
            << "CMYK"[ink] << " on page " << page;
      }
    }
  }
  // Each page's count is cut to thousands, and their sum to tens of thousands.
  constexpr double kRounding = 12'000;
  // Two pages lose less than 1,000 dots each and the sum less than 10,000, which stays under
  // 12,000. More pages would need a wider tolerance.
  ExpectNear(ReportedDots(Stream(halftoned.stream)), total, kRounding);
  ExpectNear(ReportedDots(Stream(counted.stream)), total, kRounding);
}

}  // namespace
}  // namespace kvcg::test
