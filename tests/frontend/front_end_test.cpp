/*
 * Drives the front end's C interface as a print filter would, from initialization through jobs,
 * pages and raster lines to release, and reads the resulting stream back into pages to compare
 * with what was sent. The global filter object plays the caller: its callbacks hand out memory and
 * take output, count both, and can be told to fail. The fixture starts the front end with the
 * sample resource file before a test and checks after it that no block is left. Most tests go
 * through PrintJob, while those about broken or misordered jobs make the calls themselves.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <regex>

#include "frontend/filter_heap.h"
#include "frontend/front_end.h"
#include "frontend/print_parameters.h"
#include "kvcg/frontend.h"
#include "tests/support/private_logs.h"
#include "tests/support/sample_job.h"

namespace kvcg {
namespace {

using test::NoiseImage;
using tools::Image;

// The smallest page there is: 1191 by 1730 dots.
constexpr const char* kSmallPage = "custom.302.6x432";

// The filter's side of the callbacks.
struct Filter {
  // Blocks handed out and not yet given back; it has to be 0 after a release.
  int blocks = 0;
  // Falls by one with each request, and the request that finds 0 is refused. With 2, two succeed,
  // the third fails and later ones succeed again, the count being negative by then.
  // EachFailedAllocationIsReportedOrHarmless reads that sign to learn whether the failure took
  // place.
  int allocations_left = INT_MAX;
  // Number of coming writes to turn down, after which output is taken again.
  int writes_to_refuse = 0;
  std::vector<uint8_t> output;
} filter;

KVCG_CALLBACKS Callbacks() {
  KVCG_CALLBACKS callbacks{};
  // The callbacks are plain function pointers, so these lambdas capture nothing and keep their
  // counts in the global filter.
  callbacks.allocate = [](size_t size) -> void* {
    if (filter.allocations_left-- == 0) return nullptr;
    ++filter.blocks;
    return std::malloc(size);
  };
  callbacks.deallocate = [](void* block) {
    --filter.blocks;
    std::free(block);
  };
  // The required callbacks have to be present, but a call to one of them would end the test
  // process.
  std::ranges::fill(callbacks.required, std::abort);
  return callbacks;
}

int Write(const unsigned char* bytes, int count) {
  // A refused write stores nothing, so the output holds just what the front end was told had
  // arrived.
  if (filter.writes_to_refuse > 0) {
    --filter.writes_to_refuse;
    return -1;
  }
  filter.output.insert(filter.output.end(), bytes, bytes + count);
  return count;
}

int SendLines(const Image& image) {
  for (int y = 0; y < image.height; ++y) {
    if (const int code = kvcgRasterOut(image.Row(y).data(), image.pitch(), 0)) return code;
  }
  return KVCG_OK;
}

// Whether the page holds `image`, from its row `first_row` on, in its top left corner.
testing::AssertionResult Shows(tools::Page page, const Image& image, int first_row = 0) {
  // Pages state their full height, 1730 rows for the small one, even if 21 rows were sent. With
  // the height cleared, the rendered page is as high as the rows it received, which is what the
  // next check compares. The page is a copy, so the caller's keeps its height.
  page.height = 0;
  const Image printed = Render(page);
  if (printed.height != image.height - first_row) {
    return testing::AssertionFailure() << printed.height << " rows";
  }
  for (int y = 0; y < printed.height; ++y) {
    std::vector<uint8_t> expected = test::ToVector(image.Row(first_row + y));
    // Fits the row to the page's width: a 50-pixel row is filled up with white, and a 1300-pixel
    // row loses what lies beyond the page's 1191.
    expected.resize(printed.pitch(), 0xFF);
    if (test::ToVector(printed.Row(y)) != expected)
      return testing::AssertionFailure() << "row " << y;
  }
  return testing::AssertionSuccess();
}

class FrontEndTest : public testing::Test {
 protected:
  void SetUp() override {
    // Comes before Start, whose allocations must already be counted from zero.
    filter = {};
    ASSERT_EQ(Start(), KVCG_OK);
    // Choices survive a release: EachFailedAllocationIsReportedOrHarmless expects the same bytes
    // afterwards without setting them again. What an earlier test chose must therefore be
    // overwritten here.
    for (const char* option : {"HighSpeed", "Mode", "AutoCut", "InkDensity"}) Set(option, "");
    Set("MediaType", "M360_Speed");
    Set("PageSize", kSmallPage);
    Set("ColorModel", "RGB");
  }

  void TearDown() override {
    // Must succeed even if the test has released already or its last initialization was refused.
    EXPECT_EQ(kvcgRelease(), KVCG_OK);
    EXPECT_EQ(filter.blocks, 0);
    // Tests without this fixture use the same heap and must not go on drawing on the filter's
    // counters.
    frontend::kvcg_heap_set_extern_functions(std::malloc, std::free);
  }

  int Start() {
    const KVCG_CALLBACKS callbacks = Callbacks();
    const int code = kvcgInitialize("K4100", &callbacks);
    return code != KVCG_OK ? code : kvcgSetResource(KVCG_RESOURCE_FILE, sample.path().c_str());
  }

  static void Set(const char* option, const char* choice) {
    ASSERT_EQ(kvcgSetPrintOption(option, choice), KVCG_OK);
  }

  // Ends whatever it has opened, and returns the first failure.
  static int PrintJob(const std::vector<Image>& pages) {
    filter.output.clear();
    int result = kvcgStartJob(Write, "7");
    // A refused start has opened nothing, so there is no job to end.
    if (result != KVCG_OK) return result;
    const auto step = [&](int code) {
      // Keeps the first failure while later calls still run; the return value tells about this one
      // call, which decides whether the next makes sense.
      if (result == KVCG_OK) result = code;
      return code == KVCG_OK;
    };
    for (const Image& page : pages) {
      // A page that did start is ended, and the argument is 1, for abort, if one of its lines
      // failed. The loop then goes on to the next page, with the failure kept in result.
      if (step(kvcgStartPage())) step(kvcgEndPage(!step(SendLines(page))));
    }
    step(kvcgEndJob());
    return result;
  }

  static std::vector<tools::Page> Pages() { return ReadPages(tools::Stream(filter.output)); }

  // Built before SetUp and destroyed after TearDown, so the path stays good for each Start in
  // between.
  test::SampleFile sample{tools::SampleResources(test::kLosslessSample)};
};

// The filter's allocator may hand out old memory; the front end's blocks start out zero.
TEST(FilterHeap, ClearsWhatTheFiltersAllocatorGives) {
  // The fill makes sure that a zero byte found below was cleared and not zero by chance.
  frontend::kvcg_heap_set_extern_functions(
      [](size_t size) -> void* { return std::memset(std::malloc(size), 0xA5, size); }, std::free);
  // 33 is no multiple of a word, so clearing by whole words, rounded down, would leave the last
  // byte at 0xA5.
  auto* block = static_cast<uint8_t*>(frontend::kvcg_malloc(33));
  EXPECT_TRUE(std::all_of(block, block + 33, [](uint8_t byte) { return byte == 0; }));
  frontend::kvcg_free(block);
  frontend::kvcg_heap_set_extern_functions(std::malloc, std::free);
}

TEST_F(FrontEndTest, PagesComeBackExactly) {
  for (const int channels : {3, 1}) {
    Set("ColorModel", channels == 3 ? "RGB" : "Gray");
    // The three cover a full-width page, one narrower than the page, and a single row 109 pixels
    // too wide.
    const std::vector<Image> images = {NoiseImage(1191, 21, channels), NoiseImage(50, 16, channels),
                                       NoiseImage(1300, 1, channels)};
    ASSERT_EQ(PrintJob(images), KVCG_OK);
    const std::vector<tools::Page> pages = Pages();
    ASSERT_EQ(pages.size(), images.size());
    for (size_t i = 0; i < pages.size(); ++i) {
      EXPECT_EQ(std::tuple(pages[i].width, pages[i].height, pages[i].end),
                std::tuple(1191, 1730, tools::PageEnd::kEjected));
      EXPECT_TRUE(Shows(pages[i], images[i])) << channels << " channels, page " << i;
    }
  }
}

TEST_F(FrontEndTest, EveryBorderlessPageLosesItsTopLines) {
  Set("PageSize", "10x12in_RollNMgn");
  const Image image = NoiseImage(40, 45, 3);
  ASSERT_EQ(PrintJob({image, image}), KVCG_OK);
  ASSERT_EQ(Pages().size(), 2u);
  // Of 45 rows sent, 34 go and 11 are left. Two pages are printed because the rows must be skipped
  // anew on the second.
  for (const tools::Page& page : Pages()) EXPECT_TRUE(Shows(page, image, 34));
}

TEST_F(FrontEndTest, AnAbortedPageLeavesNothingForTheNext) {
  const Image image = NoiseImage(30, 5, 3);
  ASSERT_EQ(kvcgStartJob(Write, "1"), KVCG_OK);
  for (const bool abort : {true, false}) {
    ASSERT_EQ(kvcgStartPage(), KVCG_OK);
    // The aborted page is wider and longer than the good one, so anything left of it would show to
    // the right of the image or below it.
    ASSERT_EQ(SendLines(abort ? NoiseImage(60, 7, 3, 2) : image), KVCG_OK);
    ASSERT_EQ(kvcgEndPage(abort), KVCG_OK);
  }
  ASSERT_EQ(kvcgEndJob(), KVCG_OK);
  const std::vector<tools::Page> pages = Pages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].end, tools::PageEnd::kAborted);
  EXPECT_TRUE(Shows(pages[1], image));
}

// A filter that gives up on a page after a line it could not send may go straight to the job's
// end. The page is cancelled and the job fails, but it ends whole, and the next one can start.
TEST_F(FrontEndTest, AJobEndedOnAnOpenPageCancelsThePage) {
  const Image image = NoiseImage(30, 5, 3);
  ASSERT_EQ(PrintJob({image}), KVCG_OK);
  const std::vector<uint8_t> alone = filter.output;

  // This job bypasses PrintJob, which would have emptied the output.
  filter.output.clear();
  ASSERT_EQ(kvcgStartJob(Write, "7"), KVCG_OK);
  ASSERT_EQ(kvcgStartPage(), KVCG_OK);
  ASSERT_EQ(SendLines(NoiseImage(60, 7, 3, 2)), KVCG_OK);
  EXPECT_EQ(kvcgEndJob(), KVCG_ERR_FAILED);
  const std::vector<tools::Page> pages = Pages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].end, tools::PageEnd::kAborted);
  // The failed end still closed the job, so a second end finds none.
  EXPECT_EQ(kvcgEndJob(), KVCG_ERR_ARGUMENT);

  ASSERT_EQ(PrintJob({image}), KVCG_OK);
  EXPECT_TRUE(filter.output == alone);
}

TEST_F(FrontEndTest, AJobDoesNotDependOnTheOneBefore) {
  const Image image = NoiseImage(30, 40, 3);
  ASSERT_EQ(PrintJob({image}), KVCG_OK);
  const std::vector<uint8_t> alone = filter.output;

  Set("PageSize", "A1_BannerNMgn");
  Set("AutoCut", "DoubleCut");
  Set("InkDensity", "50");
  ASSERT_EQ(PrintJob({image}), KVCG_OK);
  Set("PageSize", kSmallPage);
  // The first job had AutoCut empty, so equal streams also show that "Off" and no choice print
  // alike.
  Set("AutoCut", "Off");
  Set("InkDensity", "");
  ASSERT_EQ(PrintJob({image}), KVCG_OK);
  EXPECT_TRUE(filter.output == alone);
}

// The page's attributes are those of the last job that started, whatever a refused start after
// it was asked for and wherever it was refused.
TEST_F(FrontEndTest, ARefusedJobKeepsThePageOfTheLastThatStarted) {
  const auto attributes = [] {
    std::array<int, 4> values{};
    for (int kind = 0; kind < 4; ++kind) {
      EXPECT_EQ(kvcgGetPageAttribute(kind, &values[kind]), KVCG_OK);
    }
    return values;
  };
  ASSERT_EQ(PrintJob({NoiseImage(30, 40, 3)}), KVCG_OK);
  const std::array<int, 4> small = attributes();
  // At 300 dpi, 302.6 by 432 points make 1261 by 1800 dots; 70 less each way leaves 1191 by 1730.
  // The last two values are the page flags.
  EXPECT_THAT(small, testing::ElementsAre(1191, 1730, 0, 0));

  Set("PageSize", "none");
  EXPECT_EQ(kvcgStartJob(Write, "8"), KVCG_ERR_ARGUMENT);
  EXPECT_EQ(attributes(), small);

  Set("PageSize", "A4");
  // The path is accepted unread, and the missing file shows when the job starts. The options are
  // valid this time, so the refusal comes later than the one above.
  ASSERT_EQ(kvcgSetResource(KVCG_RESOURCE_FILE, "/nonexistent/resource"), KVCG_OK);
  EXPECT_EQ(kvcgStartJob(Write, "8"), KVCG_ERR_FAILED);
  EXPECT_EQ(attributes(), small);

  // A borderless page and its cuts take records of their own.
  ASSERT_EQ(kvcgSetResource(KVCG_RESOURCE_FILE, sample.path().c_str()), KVCG_OK);
  Set("PageSize", "A1_BannerNMgn");
  Set("AutoCut", "DoubleCut");
  // Allows 0, 1, 2 and so on allocations until the start succeeds, so each allocation on the way
  // gets its turn to fail.
  for (int allocations = 0;; ++allocations) {
    filter.allocations_left = allocations;
    const int code = kvcgStartJob(Write, "9");
    // Lifted at once, so that the checks and the end of the job do not run into the limit.
    filter.allocations_left = INT_MAX;
    if (code == KVCG_OK) break;
    EXPECT_EQ(code, KVCG_ERR_MEMORY) << allocations;
    EXPECT_EQ(attributes(), small) << allocations;
  }
  // Without a visible change on success, the equalities above would prove nothing.
  EXPECT_NE(attributes(), small);
  EXPECT_EQ(kvcgEndJob(), KVCG_OK);
}

TEST_F(FrontEndTest, TheMediumSetsThePrintersResolution) {
  struct Case {
    const char* medium;
    const char* model;
    const char* mode;
    uint32_t x, y;
  };
  for (const Case& c :
       {Case{"M1_Draft", "RGB", "Adobe", 300, 300}, Case{"M1_Speed", "Gray", "Standard", 300, 600},
        Case{"M373_Quality", "RGB", "NoCMM", 1200, 1200},
        Case{"M360_MaxQuality", "RGB", "Standard", 2400, 1200},
        Case{"M360_MaxQuality", "Gray", "Standard", 2400, 1200}}) {
    Set("MediaType", c.medium);
    Set("ColorModel", c.model);
    Set("Mode", c.mode);
    // The same 27-byte rows serve for Gray, where they are 27 pixels instead of 9.
    ASSERT_EQ(PrintJob({NoiseImage(9, 2, 3)}), KVCG_OK) << c.medium;
    const tools::Stream stream(filter.output);
    EXPECT_EQ(stream.First("qlty").fields.at('H'), c.x);
    EXPECT_EQ(stream.First("qlty").fields.at('V'), c.y);
  }
}

TEST_F(FrontEndTest, ALastBandThatIsLostFailsThePage) {
  // The last band completes a strip, and noise this wide overfills the spooler's block.
  Set("PageSize", "A4");
  ASSERT_EQ(kvcgStartJob(Write, "1"), KVCG_OK);
  ASSERT_EQ(kvcgStartPage(), KVCG_OK);
  ASSERT_EQ(SendLines(NoiseImage(2410, 8, 3)), KVCG_OK);
  // Set after the lines have gone through, so the refusal can hit nothing before the write that
  // ending the page causes.
  filter.writes_to_refuse = 1;
  EXPECT_EQ(kvcgEndPage(0), KVCG_ERR_FAILED);
  // The page is closed although ending it failed.
  EXPECT_EQ(kvcgEndPage(0), KVCG_ERR_ARGUMENT);
  kvcgEndJob();
  EXPECT_EQ(PrintJob({NoiseImage(9, 2, 3)}), KVCG_OK);
}

TEST_F(FrontEndTest, EachFailedAllocationIsReportedOrHarmless) {
  Set("PageSize", "10x12in_RollNMgn");
  Set("AutoCut", "SingleCut");
  Set("InkDensity", "60");
  const Image image = NoiseImage(9, 40, 3);
  ASSERT_EQ(PrintJob({image}), KVCG_OK);
  const std::vector<uint8_t> whole = filter.output;

  // Round n lets n allocations pass. If a run makes 5, rounds 0 to 4 each fail one and leave the
  // count negative; round 5 ends with 0 left, which stops the loop. The test for n == 0 lets the
  // first round in, when the count is still far above zero.
  for (int n = 0; filter.allocations_left < 0 || n == 0; ++n) {
    kvcgRelease();
    // Whatever the last round broke off must have been given back in full.
    ASSERT_EQ(filter.blocks, 0) << n;
    filter.allocations_left = n;
    int code = Start();
    if (code == KVCG_OK) code = PrintJob({image});
    EXPECT_THAT(code, testing::AnyOf(KVCG_OK, KVCG_ERR_MEMORY, KVCG_ERR_FAILED)) << n;
    // A run may succeed despite the failed allocation, but then its output has to match to the
    // byte.
    EXPECT_TRUE(code != KVCG_OK || filter.output == whole) << n;
  }
}

// The option words that the job logs in `directory` show, which are then removed.
std::vector<uint32_t> LoggedExOptions(const std::filesystem::path& directory) {
  const std::regex line("\nex_option \\([^)]*\\) = +([0-9a-f]+)\n");
  std::vector<uint32_t> words;
  for (const auto& file : std::filesystem::directory_iterator(directory)) {
    const std::string log = test::ReadText(file.path());
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it) {
      words.push_back(std::stoul((*it)[1], nullptr, 16));
    }
    // Removing the file lets the next call report just the jobs logged since this one.
    std::filesystem::remove(file.path());
  }
  return words;
}

// No option of these models asks for it, so the handler here is one that does.
TEST_F(FrontEndTest, AReleaseThatOwesAnEmptyJobPrintsOne) {
  static frontend::OptionHandler handler;
  frontend::wwEnableOptionHander(&handler);
  // A copy taken before the member is replaced; calling through handler itself would recurse
  // without end. It is static so that the lambda needs no capture.
  static const frontend::OptionHandler real = handler;
  handler.init_print_param = [](frontend::PrintParameters& parameters) {
    real.init_print_param(parameters);
    // Set after the real function has run, which might otherwise overwrite it.
    parameters.page.empty_job = true;
  };
  // The empty job ends a duplex run (0x8000). The sample's print mode does not show that in the
  // stream, but the job log does. Both jobs have the front end's own header (0x800000).
  const test::PrivateLogs logs;
  const std::filesystem::path job_logs = logs / "kvhrlog";
  std::filesystem::create_directory(job_logs);
  std::vector<uint8_t> pageless;
  {
    frontend::FrontEnd front(handler);
    front.SetResourcePath(sample.path());
    ASSERT_EQ(front.OpenJob(Write, "7"), KVCG_OK);
    // Such a job's second flag is set while an odd number of its pages have ended; none has.
    EXPECT_EQ(frontend::converter_get_page_attribute(front.page_info(), KVCG_PAGE_FLAG_2), 0);
    ASSERT_EQ(front.CloseJob(), KVCG_OK);
    // Takes the stream and leaves the output empty, so what front writes when the block destroys
    // it stands alone for the comparison.
    pageless = std::exchange(filter.output, {});
    const std::vector<uint32_t> words = LoggedExOptions(job_logs);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0] & 0x808000, 0x800000u);
  }
  EXPECT_FALSE(pageless.empty());
  EXPECT_TRUE(filter.output == pageless);
  EXPECT_TRUE(Pages().empty());
  const std::vector<uint32_t> words = LoggedExOptions(job_logs);
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(words[0] & 0x808000, 0x808000u);
}

TEST_F(FrontEndTest, RefusesBadArgumentsAndCallsOutOfOrder) {
  const auto all_refused = testing::Each(KVCG_ERR_ARGUMENT);
  const uint8_t line[3] = {};
  int value = -1;
  KVCG_CALLBACKS callbacks = Callbacks();
  // Elements of a braced list are evaluated from left to right, so the calls run as written, all
  // of them with the front end initialized and no job open.
  EXPECT_THAT((std::vector{kvcgInitialize("again", &callbacks), kvcgSetResource(2, "x"),
                           kvcgSetResource(1, nullptr), kvcgGetOptionList(nullptr, nullptr),
                           kvcgSetPrintOption("Mode", nullptr), kvcgGetPageAttribute(4, &value),
                           kvcgStartJob(nullptr, "1"), kvcgStartJob(Write, nullptr),
                           kvcgStartJob(Write, std::string(32, '1').c_str()), kvcgStartPage(),
                           kvcgRasterOut(line, 3, 0), kvcgEndPage(0), kvcgEndJob()}),
              all_refused);
  Set("PageSize", "none");
  EXPECT_EQ(kvcgStartJob(Write, "1"), KVCG_ERR_ARGUMENT);
  EXPECT_TRUE(filter.output.empty());

  Set("PageSize", "A4");
  // 31 characters are the longest job id taken; the list above has 32 refused.
  ASSERT_EQ(kvcgStartJob(Write, std::string(31, '1').c_str()), KVCG_OK);
  EXPECT_EQ(kvcgGetPageAttribute(KVCG_PAGE_HEIGHT, &value), KVCG_OK);
  EXPECT_EQ(value, 3438);
  ASSERT_EQ(kvcgStartPage(), KVCG_OK);
  EXPECT_THAT((std::vector{kvcgStartJob(Write, "2"), kvcgStartPage(), kvcgRasterOut(line, -1, 0),
                           kvcgRasterOut(nullptr, 3, 0)}),
              all_refused);

  const size_t written = filter.output.size();
  // Releasing with a job and a page open adds nothing to the output; TearDown then checks that
  // their memory is gone.
  EXPECT_EQ(kvcgRelease(), KVCG_OK);
  EXPECT_EQ(filter.output.size(), written);
  EXPECT_THAT((std::vector{kvcgGetOptionList(&value, nullptr), kvcgInitialize(nullptr, &callbacks),
                           kvcgInitialize("K4100", nullptr)}),
              all_refused);
  callbacks.required[4] = nullptr;
  // A gap in the callbacks has a code of its own, unlike a null name or structure.
  EXPECT_EQ(kvcgInitialize("K4100", &callbacks), KVCG_ERR_CALLBACKS);
}

}  // namespace
}  // namespace kvcg
