// Whichever request a neighbour refuses, a call says so or the stream is whole, and nothing leaks.
//
// A job allocates thousands of times, mostly in loops. By default only the first allocation of each
// chain of calls is refused; with KVCG_EVERY_FAULT set, every one is, which takes some minutes.
#include <gmock/gmock.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <span>
#include <string_view>

#include "kvcg/frontend.h"
#include "tests/failures/small_job.h"
#include "tests/support/private_logs.h"
#include "tools/printer/stream.h"

namespace kvcg::test {
namespace {

using enum tools::PrinterLanguage;
using testing::AllOf;
using testing::AnyOf;
using testing::Ge;
using testing::Le;
namespace fs = std::filesystem;

constexpr POINT kSmallPage{400, 20};  // just wide enough for a band to be worth its threads
constexpr POINT kPageOfSeveralBlocks{700, 70};

// As the core folds it.
constexpr int kWeaveSendFailed = -24020;
// The core's own codes for a spool function that failed, and for a page or job that could not end.
constexpr int kSpoolFailed = 1006;
constexpr int kNotEnded = -15;

constexpr JobKind kHybrid{.name = "Hybrid", .language = kLanguage2, .halftone_type = 6};
constexpr JobKind kKinds[] = {
    {.name = "FrontEnd", .calibrated = true},
    {.name = "Language3",
     .language = kLanguage3,
     .sample = kLosslessSample,
     .gray = true,
     .ex_option = KVCG_EX_PK,
     .ex_option2 = KVCG_EX2_PAGE_GAP},
    {.name = "Language2", .language = kLanguage2, .sample{.count_dots = true}, .calibrated = true},
    kHybrid,
    {.name = "Raster", .language = kRaster, .resets = true},
    {.name = "PageLanguage", .language = kPage},
};

// The faults to try, given the chain of calls behind each of a job's requests.
std::vector<std::pair<Fault, Caller>> Trials(Service service, const std::vector<size_t>& chains) {
  constexpr size_t kChainsPerHarsherTrial = 16;
  const bool every = service != Service::kMemory || std::getenv("KVCG_EVERY_FAULT") != nullptr;
  std::vector<std::pair<Fault, Caller>> trials;
  std::set<size_t> seen;
  for (int64_t request = 0; request < std::ssize(chains); ++request) {
    if (!seen.insert(chains[request]).second && !every) continue;
    trials.push_back({{service, request}, Caller::kGivesUp});
    if (every || seen.size() % kChainsPerHarsherTrial == 0) {
      trials.push_back({{service, request}, Caller::kCarriesOn});
      trials.push_back({{service, request, /*lasting=*/true}, Caller::kGivesUp});
    }
  }
  return trials;
}

// What the job's end answered, if the caller got that far after the first failure.
std::optional<int> JobEnd(const Outcome& outcome) {
  for (const auto& [call, code] : outcome.later_calls) {
    const std::string_view name = call;
    if (name == "DestroyJob" || name == "kvcgEndJob") return code;
  }
  return std::nullopt;
}

// After the first failure, the first page end that follows a band or line that failed.
std::optional<int> EndOfFailedPage(const Outcome& outcome) {
  const std::string_view failed = outcome.call;
  if (failed != "BandOut" && failed != "kvcgRasterOut") return std::nullopt;
  for (const auto& [call, code] : outcome.later_calls) {
    const std::string_view name = call;
    if (name == "TerminatePageEx" || name == "kvcgEndPage") return code;
  }
  return std::nullopt;
}

// The printer reads each command for what it is: only the last may have been cut short.
testing::AssertionResult ReadsAsCommands(const std::vector<uint8_t>& stream) {
  try {
    const tools::Stream commands(stream);
  } catch (const tools::MalformedStream& error) {
    if (std::string_view(error.what()).find(": the stream ends ") == std::string_view::npos) {
      return testing::AssertionFailure() << error.what();
    }
  }
  return testing::AssertionSuccess();
}

// `codes` are those that the first failing call may give. With 0 among them, a refusal may also
// pass unreported if the stream is none the worse for it. A stream that lacks anything fails the
// end of the page that lacks it and the job's end too, whether the caller gave up at the failure
// or went on with the job, and what it holds reads as commands.
void RefuseEachRequest(SmallJob& job, Service service, const testing::Matcher<int>& codes) {
  const QuietErrors quiet;
  ASSERT_EQ(job.Print({service}).code, 0);
  const std::vector<uint8_t> whole = job.stream();
  const std::vector<size_t> chains = CallChains();
  ASSERT_FALSE(chains.empty());

  for (const auto& [fault, caller] : Trials(service, chains)) {
    const Outcome outcome = job.Print(fault, caller);
    ASSERT_THAT(outcome.code, codes) << outcome.call << ", " << fault;
    ASSERT_TRUE(outcome.code != 0 || job.stream() == whole) << "unreported: " << fault;
    if (job.stream() != whole) {
      ASSERT_NE(EndOfFailedPage(outcome).value_or(-1), 0) << outcome.call << ", " << fault;
      ASSERT_NE(JobEnd(outcome).value_or(-1), 0) << outcome.call << ", " << fault;
    }
    ASSERT_TRUE(ReadsAsCommands(job.stream())) << outcome.call << ", " << fault;
    ASSERT_EQ(outcome.leaked_blocks, 0) << fault;
  }
  EXPECT_EQ(job.Print().code, 0);
  EXPECT_TRUE(job.stream() == whole) << "a later job differs";
}

auto Within(int lowest, int highest) { return AllOf(Ge(lowest), Le(highest)); }

class FailingNeighbour : public testing::TestWithParam<JobKind> {};

TEST_P(FailingNeighbour, Memory) {
  SmallJob job(GetParam(), kSmallPage);
  if (!GetParam().language) {
    return RefuseEachRequest(job, Service::kMemory, AnyOf(0, KVCG_ERR_MEMORY, KVCG_ERR_FAILED));
  }
  // Out of memory, internal, not ended, pixels not widened, or a band's code. An index of the
  // resource file that cannot be built is a lack of memory too, not a missing link table.
  const auto own = AnyOf(1002, -10, kNotEnded, -4, Within(-207, -200));
  const auto engines = AnyOf(Within(-5999, -5000), Within(-39999, -20000), Within(601, 603));
  RefuseEachRequest(job, Service::kMemory, AnyOf(0, own, engines));
}

TEST_P(FailingNeighbour, PrintStream) {
  // Its threads make a hybrid job slow, and it writes what any other on language 2 writes.
  const bool hybrid = GetParam().halftone_type == kHybrid.halftone_type;
  SmallJob job(GetParam(), hybrid ? kSmallPage : kPageOfSeveralBlocks);
  if (!GetParam().language) return RefuseEachRequest(job, Service::kPrintStream, KVCG_ERR_FAILED);
  RefuseEachRequest(job, Service::kPrintStream, AnyOf(kSpoolFailed, kWeaveSendFailed));
}

INSTANTIATE_TEST_SUITE_P(, FailingNeighbour, testing::ValuesIn(kKinds),
                         testing::PrintToStringParamName());

constexpr JobKind kLostStreamKinds[] = {
    kKinds[0],
    kKinds[1],
    kKinds[2],
    kKinds[3],
    kKinds[4],
    kKinds[5],
    {.name = "Language2Banner",
     .language = kLanguage2,
     .ex_option = KVCG_EX_BR,
     .ex_option2 = KVCG_EX2_PAGE_GAP},
};

// Holds the rest of a job whose print stream lost a byte to what a filter needs to know: each call
// of that job that can write fails, the first being the one that lost it and the others with the
// code of a lost stream, and nothing more reaches the printer, so no trailer follows the hole
// either.
void ExpectLostForTheJob(const Outcome& outcome, const std::vector<uint8_t>& stream, bool front_end,
                         const Fault& fault) {
  ASSERT_TRUE(outcome.refused_at) << fault;
  ASSERT_FALSE(outcome.later_calls.empty()) << fault;
  const auto& [first_call, first_code] = outcome.later_calls[0];
  if (front_end) {
    EXPECT_EQ(first_code, KVCG_ERR_FAILED) << first_call << ", " << fault;
  } else {
    EXPECT_THAT(first_code, AnyOf(kSpoolFailed, kNotEnded, kWeaveSendFailed))
        << first_call << ", " << fault;
  }
  // Lines and page ends without a page are out of order. A job whose old document lost a block
  // at a reset is over.
  const testing::Matcher<int> later_codes = front_end ? AnyOf(KVCG_ERR_FAILED, KVCG_ERR_ARGUMENT)
                                            : std::string_view(first_call) == "ResetJob"
                                                ? testing::Matcher<int>(-2)  // out of order
                                                : testing::Matcher<int>(kSpoolFailed);
  bool job_ended = false;
  for (const auto& [call, code] : std::span(outcome.later_calls).subspan(1)) {
    const std::string_view name = call;
    job_ended |= name == "DestroyJob" || name == "kvcgEndJob";
    if (name != "kvcgRelease") {
      EXPECT_THAT(code, later_codes) << call << ", " << fault;
    }
  }
  EXPECT_TRUE(job_ended || std::string_view(first_call) == "DestroyJob" ||
              std::string_view(first_call) == "kvcgEndJob")
      << fault;
  EXPECT_EQ(stream.size(), *outcome.refused_at) << "bytes after the hole: " << fault;
  EXPECT_EQ(outcome.leaked_blocks, 0) << fault;
}

class LostStream : public testing::TestWithParam<JobKind> {};

// Every write is refused in turn, in two ways, and the job goes on as a careless filter would. The
// next job of the process prints as if it were the first, wherever the stream failed.
TEST_P(LostStream, FailsTheRestOfItsJob) {
  const QuietErrors quiet;
  const bool front_end = !GetParam().language;
  const bool hybrid = GetParam().halftone_type == kHybrid.halftone_type;
  SmallJob job(GetParam(), hybrid ? kSmallPage : kPageOfSeveralBlocks);
  ASSERT_EQ(job.Print().code, 0);
  const std::vector<uint8_t> whole = job.stream();
  const std::vector<size_t> writes = job.writes();

  for (int64_t n = 0; n < std::ssize(writes); ++n) {
    for (const Refusal refusal : {Refusal::kError, Refusal::kAllButOne}) {
      const Fault fault{Service::kPrintStream, n, false, refusal};
      const Outcome outcome = job.Print(fault, Caller::kCarriesOn);
      if (outcome.code == 0) {
        // Only a header or trailer taken in part is offered again, and then nothing is lost.
        ASSERT_TRUE(job.stream() == whole) << "unreported: " << fault;
      } else {
        ExpectLostForTheJob(outcome, job.stream(), front_end, fault);
      }
      ASSERT_EQ(job.Print().code, 0) << "after " << fault;
      ASSERT_TRUE(job.stream() == whole) << "the next job differs after " << fault;
      if (HasFailure()) return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(, LostStream, testing::ValuesIn(kLostStreamKinds),
                         testing::PrintToStringParamName());

size_t Occurrences(std::string_view text, std::string_view part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != text.npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// However many calls the filter goes on to make, each log tells of the loss once.
TEST(LostStreamLog, TellsOfTheLossOnce) {
  const QuietErrors quiet;
  for (const JobKind& kind : {kKinds[0], kKinds[2]}) {
    SmallJob job(kind, kPageOfSeveralBlocks);
    ASSERT_EQ(job.Print().code, 0);
    const int64_t middle = std::ssize(job.writes()) / 2;
    const PrivateLogs logs;
    fs::create_directory(logs / "kvhrlog");
    ASSERT_NE(job.Print({Service::kPrintStream, middle}, Caller::kCarriesOn).code, 0);

    std::string job_logs;
    for (const fs::directory_entry& file : fs::directory_iterator(logs / "kvhrlog")) {
      job_logs += ReadText(file.path());
    }
    constexpr std::string_view kLoss = "failed to m_lpSpoolFnc()\t\t\tErrorCode = 1006";
    EXPECT_EQ(Occurrences(logs.DebugLog(), kLoss), 1u) << kind.name;
    EXPECT_EQ(Occurrences(job_logs, kLoss), 1u) << kind.name;
  }
}

TEST(FailingThread, FailsItsBand) {
  SmallJob job(kHybrid, kSmallPage);
  RefuseEachRequest(job, Service::kThreads, -10);  // internal
  EXPECT_STREQ(job.Print({Service::kThreads, 1}).call, "BandOut");
}

}  // namespace
}  // namespace kvcg::test
