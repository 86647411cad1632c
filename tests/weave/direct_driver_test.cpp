// The direct driver, through the entry points.
#include <gmock/gmock.h>

#include "tests/support/data.h"
#include "tests/weave/rig.h"
#include "tools/printer/dot_page.h"
#include "tools/resource/sample_weave.h"

namespace kvcg::test {
namespace {

using testing::ElementsAre;
using tools::Block;
using Lines = std::vector<Block>;

// Constructed like WeaveJob. StartWith covers the opening that these tests share, and whatever a
// test changes in the job's fields has to be in place before it, since it calls Start.
struct DirectJob : WeaveJob {
  using WeaveJob::WeaveJob;

  // ASSERT_EQ can only be used in a function that returns void, and a failure leaves this helper
  // alone: the calling test runs on.
  void StartWith(int32_t bits) {
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(Set(IRACD_SET_VALUE_BITLEN, bits), 0);
  }
};

// Blank, noisy, flat and sparse stretches, so that planes go raw, coded or not at all.
Lines RandomPage(Random& random, int length, int planes, int width) {
  // A line holds its planes side by side, so plane p covers the bytes from p * width up to (p + 1)
  // * width. All of them begin as zero, and the loops below only add to that.
  Lines lines(length, Block(planes * width));
  for (int plane = 0; plane < planes; ++plane) {
    int style = 0;
    for (Block& line : lines) {
      // The style outlives the line, on average for six lines or more, so that whole bands can
      // come out blank or flat. It starts afresh at blank for each plane, so the planes of one
      // raster differ.
      if (random.OneIn(6)) style = random.Between(0, 3);
      const int first = random.Between(0, width - 1);
      // Style 0 ends where it begins and writes nothing. The others fill a random stretch, which
      // leaves blank margins of varying width and may itself be empty.
      const int end = style == 0 ? first : random.Between(first, width);
      for (int x = first; x < end; ++x) {
        // Style 1 is noise throughout, style 2 is a flat 0x99, and style 3 is zero but for about
        // one byte in nine.
        const bool noise = style == 1 || (style == 3 && random.OneIn(9));
        line[plane * width + x] = noise ? random.Between(0, 255) : style == 2 ? 0x99 : 0;
      }
    }
  }
  return lines;
}

// In blocks of any size. Some are left out, and become blank in `lines` too.
void DrawInPieces(WeaveJob& job, Lines& lines, Random& random) {
  // Blocks go from top to bottom, as the driver refuses a block that starts above the next raster.
  // The last one is cut to the lines that remain.
  for (int y = 0, count = 0; y < std::ssize(lines); y += count) {
    count = std::min<int>(random.Between(1, 25), lines.size() - y);
    const auto block = std::span(lines).subspan(y, count);
    // A block left out is a gap that the next Draw jumps over. Its lines are zeroed here because
    // the caller later takes the expected dots from them.
    if (random.OneIn(4)) {
      for (Block& line : block) std::ranges::fill(line, 0);
    } else {
      ASSERT_EQ(job.Draw(y, block), 0);
    }
  }
}

using Dots = std::map<std::array<int64_t, 3>, int>;  // by colour, raster and column

// The walk over the bits crosses all planes of a line. With a width of 5 and 2 bits a dot, bit 46
// is in byte 5, so in plane 1, and 46 % 40 / 2 makes it column 3 of that plane.
Dots DotsOf(const Lines& lines, int width, int bits, int left) {
  Dots dots;
  for (int y = 0; y < std::ssize(lines); ++y) {
    for (int bit = 0; bit < std::ssize(lines[y]) * 8; bit += bits) {
      // Dots are packed from the high bit down. In 0x1B at 2 bits, the dot at bit 2 is shifted by
      // 8 - 2 - 2 = 4 and masked with 3, which gives 1.
      const int dot = lines[y][bit / 8] >> (8 - bits - bit % 8) & ((1 << bits) - 1);
      const int color = tools::WeaveInks().colors[bit / 8 / width];
      if (dot != 0) dots[{color, y, left + bit % (8 * width) / bits}] = dot;
    }
  }
  return dots;
}

// Zero dots are left out, as in the overload above, so blank margins that only one side holds make
// no difference to a comparison.
Dots DotsOf(const tools::DotPage& page) {
  Dots dots;
  for (const tools::DotBlock& block : page.blocks) {
    for (int y = 0; y < block.lines; ++y) {
      for (int x = 0; x < block.width(); ++x) {
        const int dot = block.Dot(x, y);
        // Sizes add up where blocks overlap: a dot of 1 that is sent twice becomes 2 and no longer
        // equals what was drawn.
        if (dot != 0) dots[{block.color, block.y + y, block.x + x}] += dot;
      }
    }
  }
  return dots;
}

TEST(DirectDriver, TheReaderRebuildsWhatWasDrawn) {
  Random random(9);
  // The settings cycle with different periods, so that they meet in changing combinations. Round
  // 4, for one, has 13 lines to a band, which cuts the 40 lines of a page into three full bands
  // and a last one of a single line.
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE(round);
    const int run_lengths[] = {3, -2, 0, 1, -5, 2};
    TestPlatform platform({}, {.lines_per_band = static_cast<uint32_t>(1 + round % 5 * 3),
                               .run_length = run_lengths[round % 6]});
    WeaveJob job(platform);
    // Set before Start, which checks it. It is the width of one plane in bytes, not in dots.
    const int width = job.print_data.h_size = random.Between(1, 70);
    ASSERT_EQ(job.Start(), 0);
    ASSERT_EQ(job.Set(IRACD_SET_VALUE_ESCi_FORM, static_cast<uint8_t>(round % 2)), 0);
    ASSERT_EQ(job.Set(IRACD_SET_VALUE_CMD_OPTION, IRACS_CMD_OPTION{0, round % 7 == 0}), 0);

    std::vector<Dots> drawn;
    // One job prints all three pages. The bit length goes up and back down between them, so
    // anything kept from the page before would show in the dots.
    for (const int32_t bits : {1, 2, 1}) {
      const int left = random.Between(0, 50);
      Lines lines = RandomPage(random, 40, 4, width);
      ASSERT_EQ(job.Set(IRACD_SET_VALUE_BITLEN, bits), 0);
      ASSERT_EQ(job.StartPage(left), 0);
      DrawInPieces(job, lines, random);
      ASSERT_EQ(job.EndPage(), 0);
      // The driver ends a page without a form feed, so the test adds one for the reader to tell
      // the pages apart.
      platform.sent.push_back('\f');
      drawn.push_back(DotsOf(lines, width, bits, left));
    }
    const auto pages = tools::ReadDotPages(tools::Stream(platform.sent));
    ASSERT_EQ(pages.size(), drawn.size());
    // Compared as a bool, so that a failure names the page instead of printing two large maps.
    for (size_t i = 0; i < pages.size(); ++i) EXPECT_TRUE(DotsOf(pages[i]) == drawn[i]) << i;
  }
}

TEST(DirectDriver, WritesTheseBytes) {
  // The line is drawn at raster `start` of a page whose left edge is at `left` dots. Both strings
  // go through Hex, where quoted parts stand for their characters.
  struct Case {
    const char* what;
    int bits, left, start;
    const char* line;
    const char* expected;
  };
  // Numbers are little-endian. In the first row two blank bytes become a move of 16 dots, and
  // three bytes remain. In the second, FA is 1 - 7 for the run of seven, and 00 00 is a literal of
  // one zero. In the third, 37 dots are a move of 32 and 5 dots more, 10 bits at 2 bits a dot, so
  // FF lands as 00 3F C0.
  const Case cases[] = {
      {"raw lines keep an odd width, and win a tie", 1, 0, 0, "00 00 07 07 07 00 00 00",
       "1B'($' 0400 10000000  1B'i' 00 04 01 0300 0100 09 03000000 070707 0D"},
      {"coded lines are even", 1, 0, 0, "07 07 07 07 07 07 07 00",
       "1B'i' 00 05 01 0800 0100 09 04000000 FA07 0000 0D"},
      {"37 dots are 32, a byte and two bits", 2, 37, 0, "FF 00 00 00 00 00 00 00",
       "1B'($' 0400 20000000  1B'i' 00 04 02 0300 0100 09 03000000 003FC0 0D"},
      {"a gap of blank bands is one move", 1, 0, 2000000000, "80 00 00 00 00 00 00 00",
       "1B'(v' 0400 00943577  1B'i' 00 04 01 0100 0100 09 01000000 80 0D"},
      {"a blank page is nothing", 2, 5, 3, "00 00 00 00 00 00 00 00", ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    TestPlatform platform;
    DirectJob job(platform);
    // The open-ended length leaves room for the row that draws at raster 2000000000.
    job.print_data = {.h_size = 8, .length = IRACD_OPEN_ENDED_LENGTH, .ink = 1};
    job.StartWith(test.bits);
    ASSERT_EQ(job.Set(IRACD_SET_VALUE_ESCi_HEADNO, uint8_t{9}), 0);
    ASSERT_EQ(job.StartPage(test.left), 0);
    ASSERT_EQ(job.Draw(test.start, Lines{Hex(test.line)}), 0);
    ASSERT_EQ(job.EndPage(), 0);
    EXPECT_EQ(platform.sent, Hex(test.expected));
    // The bool is the vector's count: one flush once everything has been sent, or none at all for
    // a page that sent nothing.
    EXPECT_EQ(platform.flushes, std::vector<size_t>(!platform.sent.empty(), platform.sent.size()));
  }
}

TEST(DirectDriver, SendsBlankBandsWhenAsked) {
  TestPlatform platform({}, {.lines_per_band = 2});
  DirectJob job(platform);
  job.print_data.ink = 1;
  job.StartWith(1);
  ASSERT_EQ(job.Set(IRACD_SET_VALUE_ESCi_FORM, uint8_t{0}), 0);
  ASSERT_EQ(job.Set(IRACD_SET_VALUE_CMD_OPTION, IRACS_CMD_OPTION{IRACD_CMD_NO_VERTICAL_MOVE, 1}),
            0);
  ASSERT_EQ(job.StartPage(), 0);
  // With two lines to a band, a start at raster 2 leaves exactly one band undrawn above it. The
  // drawn line is then a band of one, which goes out at EndPage.
  ASSERT_EQ(job.Draw(2, Lines{Block(4)}), 0);
  ASSERT_EQ(job.EndPage(), 0);
  // The gap at its full width, the blank line as one byte.
  EXPECT_EQ(platform.sent,
            Hex("1B'i' 00 01 01 0400 0200 FD00 FD00 0D  1B'i' 00 00 01 0100 0100 00 0D"));
}

TEST(DirectDriver, SendsABandAsSoonAsItsLastLineHasCome) {
  TestPlatform platform;  // eight lines to a band
  DirectJob job(platform);
  job.print_data.length = 20;
  job.StartWith(1);
  ASSERT_EQ(job.StartPage(), 0);
  const Lines lines(20, Block(16, 0x11));
  // The lines of each image sent since the last look.
  const auto images = [&] {
    // Taking the bytes away makes each look see only what was sent since the one before.
    const Block sent = std::exchange(platform.sent, {});
    const tools::Stream stream(sent);
    std::vector<int> counts;
    // The line count is the 16-bit value at bytes 5 and 6 of the header, after colour, flags, bits
    // and the two bytes of width.
    for (const tools::Command& image : stream.All("ESC i"))
      counts.push_back(image.parameters[5] | image.parameters[6] << 8);
    return counts;
  };
  ASSERT_EQ(job.Draw(0, std::span(lines).first(7)), 0);
  EXPECT_THAT(images(), ElementsAre());
  ASSERT_EQ(job.Draw(7, std::span(lines).subspan(7, 1)), 0);
  // The eighth raster completes the band, which gives one image for each of the four inks.
  EXPECT_THAT(images(), ElementsAre(8, 8, 8, 8));
  ASSERT_EQ(job.Draw(8, std::span(lines).subspan(8)), 0);
  // Twelve more rasters fill one band and leave four lines waiting, which only EndPage sends.
  EXPECT_THAT(images(), ElementsAre(8, 8, 8, 8));
  ASSERT_EQ(job.EndPage(), 0);
  EXPECT_THAT(images(), ElementsAre(4, 4, 4, 4));
}

// Rasters go out in page order: a block that starts above the next raster, even inside the band
// still being collected, would print its lines below where they belong.
TEST(DirectDriver, RefusesABlockThatStartsAboveTheNextRaster) {
  const Lines lines(3, Block(16, 0x11));
  // Rasters 0 to 2 are taken, so 3 is next. Start 0 repeats the whole block and start 2 only its
  // last line.
  for (const int start : {0, 2}) {
    TestPlatform platform;  // eight lines to a band
    DirectJob job(platform);
    job.StartWith(1);
    ASSERT_EQ(job.StartPage(), 0);
    ASSERT_EQ(job.Draw(0, lines), 0);
    EXPECT_EQ(job.Draw(start, std::span(lines).first(1)), 7216) << start;
  }
  // Starting exactly at the next raster is fine, and so is a gap: after rasters 3 to 5, the start
  // at 9 skips three rasters and crosses the end of the first band.
  TestPlatform platform;
  DirectJob job(platform);
  job.StartWith(1);
  ASSERT_EQ(job.StartPage(), 0);
  ASSERT_EQ(job.Draw(0, lines), 0);
  EXPECT_EQ(job.Draw(3, lines), 0);
  EXPECT_EQ(job.Draw(9, lines), 0);
}

TEST(DirectDriver, RefusesBadStarts) {
  using Change = void (*)(WeaveJob&);
  // Each row makes its change to an otherwise good job before Start. The rows that expect 0 mark a
  // limit: a shift at index 4 lies past the four inks and does no harm, and unit 2 is accepted
  // once the minor version is 3.
  const std::pair<uint32_t, Change> cases[] = {
      {1029, [](WeaveJob& job) { job.identifier.minor = 6, job.option.instruction |= 4; }},
      {1029, [](WeaveJob& job) { job.identifier.major = 0; }},
      {1001, [](WeaveJob& job) { job.option.instruction |= 4; }},
      {1009, [](WeaveJob& job) { job.platform.table.send = nullptr; }},
      {7202, [](WeaveJob& job) { job.option.pixel_shift = nullptr; }},
      {7203, [](WeaveJob& job) { job.print_data.ink = 33; }},
      {7203, [](WeaveJob& job) { job.print_data.h_size = 0; }},
      {7203, [](WeaveJob& job) { job.option.correction = 1; }},
      {7203, [](WeaveJob& job) { job.shifts[3] = 1; }},
      {0, [](WeaveJob& job) { job.shifts[4] = 1; }},
      {7203, [](WeaveJob& job) { job.option.instruction = IRACD_INSTRUCTION_DIRECT; }},
      {2002, [](WeaveJob& job) { job.identifier.paper_source = 2; }},
      {2001, [](WeaveJob& job) { job.identifier.unit = 2; }},
      {0, [](WeaveJob& job) { job.identifier.unit = 2, job.identifier.minor = 3; }},
      {2007, [](WeaveJob& job) { job.platform.weave_resource.reset(); }},
      {7304, [](WeaveJob& job) { job.platform.direct_resource.reset(); }},
      {7303, [](WeaveJob& job) { job.platform.direct_resource->at(0) = 2; }},
      {7306, [](WeaveJob& job) { job.platform.direct_resource->at(5) = 0; }},
      {7306, [](WeaveJob& job) { job.platform.direct_resource->pop_back(); }},
  };
  for (const auto& [code, change] : cases) {
    // Made anew for each row, since some changes damage or remove the platform's resources.
    TestPlatform platform;
    WeaveJob job(platform);
    change(job);
    EXPECT_EQ(job.Start(), code) << "row " << &change - &cases[0].second;
    // A refused start must leave no instance behind.
    EXPECT_EQ(job.instance != nullptr, code == 0);
  }
}

TEST(DirectDriver, FollowsItsStates) {
  TestPlatform platform;
  DirectJob job(platform);
  const Lines band(8, Block(16, 1));
  uint32_t number = 0;
  // With this version ESCi_HEADNO is refused even before a page, where WritesTheseBytes sets it
  // without trouble.
  job.identifier.minor = 4;
  job.StartWith(2);
  EXPECT_EQ(*reinterpret_cast<const uint8_t*>(job.instance), 1);
  // The minimum length can only be asked for once a page has been started.
  EXPECT_EQ(job.Get(IRACD_VALUE_MINIMUM_LENGTH, number), 1063);
  EXPECT_EQ(job.Get(IRACD_VALUE_PREBUFF_RASTER, number), 1005);
  EXPECT_EQ(job.Get(IRACD_VALUE_ESCi_LINENUM, number), 1005);
  EXPECT_EQ(job.Set(IRACD_SET_VALUE_ESCi_HEADNO, uint8_t{1}), 1006);
  EXPECT_EQ(job.Set(IRACD_SET_VALUE_IGNORERASTER, IRACS_IGNORE_RASTER{}), 1006);
  EXPECT_EQ(job.Set(IRACD_SET_VALUE_BITLEN, 3), 7210);
  EXPECT_EQ(job.Set(IRACD_SET_VALUE_ESCi_FORM, uint8_t{2}), 7232);
  EXPECT_EQ(job.Set(IRACD_SET_VALUE_UNITRASTER, 0u), 1025);

  ASSERT_EQ(job.StartPage(), 0);
  EXPECT_EQ(job.Set(IRACD_SET_VALUE_ESCi_HEADNO, uint8_t{1}), 1064);
  // The length can be set from StartPage until the first Draw. Zero is refused but does not spoil
  // the page, and 50 is taken once and then refused after the band.
  EXPECT_EQ(job.Set(IRACD_SET_VALUE_LENGTH, 0u), 1026);
  EXPECT_EQ(job.Set(IRACD_SET_VALUE_LENGTH, 50u), 0);
  EXPECT_EQ(job.Draw(0, band), 0);
  EXPECT_EQ(job.Set(IRACD_SET_VALUE_LENGTH, 50u), 1064);
  EXPECT_EQ(job.Draw(7, band), 7216);
  // Raster 8 would be next in order, yet it is refused too: the block refused before it has ended
  // the drawing on this page. EndPage still succeeds, but the job starts no further page.
  EXPECT_EQ(job.Draw(8, band), 7218);
  EXPECT_EQ(job.EndPage(), 0);
  EXPECT_EQ(job.EndPage(), 7223);
  EXPECT_EQ(job.StartPage(), 7221);
}

// A model without a minimum length has none to answer, rather than a length of 0.
TEST(DirectDriver, AnswersTheModelsMinimumLength) {
  for (const int minimum : {54, 0}) {
    tools::WeaveModel model;
    model.units[0].sources[0].minimum_length = minimum;
    TestPlatform platform(model);
    DirectJob job(platform);
    job.StartWith(1);
    ASSERT_EQ(job.StartPage(), 0);
    uint32_t answer = 0;
    EXPECT_EQ(job.Get(IRACD_VALUE_MINIMUM_LENGTH, answer), minimum == 0 ? 3034u : 0u);
    // In the round without a minimum, this holds that the refused call leaves no other value in
    // the answer.
    EXPECT_EQ(answer, static_cast<uint32_t>(minimum));
  }
}

TEST(DirectDriver, RefusesBadPages) {
  using Change = void (*)(WeaveJob&);
  // These changes are made before Start but pass it, and come to light only when the page starts.
  const std::pair<uint32_t, Change> cases[] = {
      {7211, [](WeaveJob& job) { job.inks[2] = 9; }},
      {7211, [](WeaveJob& job) { job.inks.push_back(0), job.print_data.ink = 5; }},
      {7225, [](WeaveJob& job) { job.print_data.h_size = INT32_MAX; }},
      {3020, [](WeaveJob& job) { job.platform.direct_resource->back() = 0x77; }},
  };
  for (const auto& [code, change] : cases) {
    TestPlatform platform;
    DirectJob job(platform);
    change(job);
    job.StartWith(1);
    EXPECT_EQ(job.StartPage(), code);
    // After a failed StartPage the job does not get a second try, whatever the first code was.
    EXPECT_EQ(job.StartPage(), 7221);
  }
}

TEST(DirectDriver, MarksTheInkCodesOfLayers) {
  TestPlatform platform({}, {.table = {Hex("01 02 03 81 82 83 41"), Block(7)}});
  DirectJob job(platform);
  job.StartWith(1);
  Block input = Hex("01 02 03");
  Block output(6);
  // The total has to be layers times codes, here 2 * 3 = 6, which is also the size of `output`.
  // The record points to the two blocks, so a later change to `input` reaches the next call.
  const auto ask = [&](uint32_t layers, uint32_t codes, int16_t total) {
    IRACS_LAYERS_INKCODE record{layers, codes, input.data(), total, output.data()};
    return job.Get(IRACD_VALUE_LAYERS_INKCODE, record);
  };
  EXPECT_EQ(ask(2, 3, 6), 0);
  EXPECT_EQ(output, Hex("01 02 03 81 82 83"));
  // The totals of the first two calls agree with their products, 3 * 2 and 5 * 1, so something
  // else is refused there. The third gives 5 where 2 * 3 needs 6.
  EXPECT_EQ(ask(3, 2, 6), 7305);
  EXPECT_EQ(ask(5, 1, 5), 7228);
  EXPECT_EQ(ask(2, 3, 5), 7229);
  input[1] = 0x20;
  EXPECT_EQ(ask(2, 3, 6), 7231);
}

// The first code of a small job that is abandoned in its second page.
uint32_t RunSampleJob(TestPlatform& platform) {
  WeaveJob job(platform);
  // The fixed seed makes each run ask for the same allocations and sends in the same order, so
  // that the nth one is the same from run to run.
  Random random(1);
  const Lines lines = RandomPage(random, 40, 4, job.print_data.h_size);
  IRACS_BRS_INFO zones{};
  const std::function<uint32_t()> steps[] = {
      [&] { return job.Start(); },
      [&] { return job.Set(IRACD_SET_VALUE_BITLEN, 2); },
      [&] { return job.StartPage(3); },
      [&] { return job.Set(IRACD_SET_VALUE_LENGTH, 60u); },
      [&] { return job.Get(IRACD_VALUE_BRS_STARTPAGE, zones); },
      [&] { return job.Draw(0, lines); },
      [&] { return job.EndPage(); },
      [&] { return job.StartPage(); },
  };
  for (const auto& step : steps) {
    if (const uint32_t code = step(); code != 0) return code;
  }
  // The instance is cleared as it is handed over, so the job keeps no pointer to what has been
  // aborted.
  IRAC_AbortJob(std::exchange(job.instance, nullptr));
  return 0;
}

TEST(DirectDriver, ReportsEveryFailureOfItsPlatformAndLeaksNothing) {
  for (int TestPlatform::*failing :
       {&TestPlatform::failing_allocation, &TestPlatform::failing_send}) {
    // Each turn fails one call later than the last. The loop has no bound of its own and ends with
    // the first n that the job does not reach.
    for (int n = 1;; ++n) {
      TestPlatform platform(tools::SampleWeaveModel(), tools::SampleDirectMode());
      platform.*failing = n;
      const uint32_t code = RunSampleJob(platform);
      if (platform.allocations < platform.failing_allocation ||
          platform.sends < platform.failing_send) {
        EXPECT_EQ(code, 0);
        // At least ten failures have been tried by then, so the test cannot pass by failing
        // nothing.
        EXPECT_GT(n, 10);
        break;
      }
      // A failure that goes unreported returns 0 from RunSampleJob, which this catches as well.
      EXPECT_GE(code, 2000) << n;
    }
  }
}

}  // namespace
}  // namespace kvcg::test
