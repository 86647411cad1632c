// Hybrid halftoning through the core job and page interface, beside error diffusion on one thread.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/sample_job.h"
#include "tools/printer/dot_page.h"

namespace kvcg::test {
namespace {

using tools::Image;

constexpr POINT kArea{128, 300};
constexpr int kBlankTop = 137;
constexpr int kLengthTag = 41;

// Where a page's dots lie, and the length that the job reports.
struct Extent {
  size_t pages = 0;
  int64_t height = 0;
  int64_t first = INT64_MAX;
  int64_t end = 0;
  std::vector<uint8_t> length;

  bool operator==(const Extent&) const = default;
};

// A page under a blank top, in bands of 64 rows whose clips are the whole bands.
Extent Print(uint32_t ex_option, int halftone_type) {
  tools::CoreRecords records = MakeCoreRecords(tools::PrinterLanguage::kLanguage2, kArea);
  records.job.ex_option |= ex_option;
  records.page.halftone_type = halftone_type;
  Image page = NoiseImage(kArea.x, kArea.y, 3);
  std::fill_n(page.pixels.begin(), kBlankTop * page.pitch(), 255);

  SampleJob job;
  EXPECT_EQ(job.Start(records.job), 0);
  EXPECT_EQ(job.StartPage(records.page), 0);
  for (int top = 0; top < kArea.y; top += 64) {
    const int lines = std::min(64, kArea.y - top);
    std::vector<uint8_t> band(page.Row(top).begin(), page.Row(top).begin() + lines * page.pitch());
    EXPECT_EQ(job.PrintBand(band, kArea.x, top, lines), 0) << top;
  }
  EXPECT_EQ(job.EndPage(), 0);
  EXPECT_EQ(job.End(), 0);

  const tools::Stream stream = job.stream();
  const std::vector<tools::DotPage> pages = ReadDotPages(stream);
  Extent extent{.pages = pages.size(), .length = JobRecord(stream, kLengthTag)};
  for (const tools::DotPage& dots : pages) {
    extent.height = std::max(extent.height, dots.height);
    for (const tools::DotBlock& block : dots.blocks) {
      extent.first = std::min(extent.first, block.y);
      extent.end = std::max(extent.end, block.y + block.lines);
    }
  }
  return extent;
}

TEST(HybridPage, LeavesOutTheBlankTopThatErrorDiffusionLeavesOut) {
  for (const uint32_t ex_option : {0u, uint32_t{KVCG_EX_SP}}) {
    const Extent serial = Print(ex_option, 5);
    ASSERT_EQ(serial.pages, 1u);
    ASSERT_LT(serial.first, serial.end);
    const Extent hybrid = Print(ex_option, 6);
    EXPECT_EQ(hybrid.first, serial.first) << ex_option;
    EXPECT_EQ(hybrid.end, serial.end) << ex_option;
    EXPECT_TRUE(hybrid == serial) << ex_option;
  }
}

}  // namespace
}  // namespace kvcg::test
