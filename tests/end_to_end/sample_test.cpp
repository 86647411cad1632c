// The sample resource file serves every medium that the front end offers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "tests/end_to_end/job.h"
#include "tests/support/private_logs.h"
#include "tests/support/sample_job.h"
#include "tools/filter/driver.h"

namespace kvcg::test {
namespace {

using ColorAndMode = std::tuple<std::string, std::string>;

// Each parameter pairs a colour model with a mode, in that order; two models and three modes make
// six runs.
class EveryMedium : public testing::TestWithParam<ColorAndMode> {};

TEST_P(EveryMedium, PrintsWithItsOwnTables) {
  const auto& [color_model, mode] = GetParam();
  const std::vector<std::string> media = tools::Driver().Choices("MediaType");
  // The set drops repeats, so this counts distinct names; a medium added to or taken from the
  // choices changes the number.
  ASSERT_EQ(std::set<std::string>(media.begin(), media.end()).size(), 87u);

  const SampleFile sample(SampleResources(kLosslessSample));
  const PrivateLogs logs;
  for (const std::string& medium : media) {
    // One test covers all media, so the trace tells which of them failed.
    SCOPED_TRACE(medium);
    const Job job{.name = medium.c_str(),
                  .channels = color_model == "Gray" ? 1 : 3,
                  .choices = {{"MediaType", medium}, {"Mode", mode}},
                  .pages = {{{40, 8}}}};
    const tools::Stream stream(Print(job, sample.path()).stream);
    EXPECT_FALSE(stream.First("slut").data.empty());
    std::vector<tools::Page> pages = ReadPages(stream);
    // Stops before pages[0] is touched if there is none, which also leaves the remaining media
    // unprinted.
    ASSERT_EQ(pages.size(), 1u);
    pages[0].height = 0;
    EXPECT_EQ(MaxError(Render(pages[0]), PictureOf(job, 0)), 0);

    // Only the log tells when the engine has to make do with the tables of another mode.
    const std::string log = logs.DebugLog();
    // Proves that the log reaches the job's end; otherwise an empty log would pass the next check.
    EXPECT_THAT(log, testing::HasSubstr("DestroyJob"));
    EXPECT_THAT(log, testing::Not(testing::HasSubstr("failed")));
  }
}

INSTANTIATE_TEST_SUITE_P(, EveryMedium,
                         testing::Combine(testing::Values("RGB", "Gray"),
                                          testing::Values("Standard", "Adobe", "NoCMM")),
                         [](const auto& info) {
                           // GoogleTest needs unique names of letters and digits: "RGB" and
                           // "Adobe" give "RGBAdobe".
                           return std::get<0>(info.param) + std::get<1>(info.param);
                         });

}  // namespace
}  // namespace kvcg::test
