#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/debug_log.h"
#include "tests/support/sample_job.h"

namespace kvcg {
namespace {

using test::NoiseImage;
using test::SampleJob;
using tools::CoreRecords;
using tools::Image;
using tools::PrinterLanguage;

struct AllRecords {
  AllRecords() {
    media.version = MEDIAOPT_VERSION;
    data.version = JOBDATA_VERSION;
    data.lpInkSetData = inks;
    data.NumInkSetData = 2;
    data.lpszMediaInfo = media_name;
    data.MediaInfoSize = 1;  // the least that is compared
    prt.lpMediaOpt = &media;
    prt.lpJobData = &data;
    prt.lpTrimInfo = &trim;
  }

  PRTSTRUCT3 prt = MakeCoreRecords(PrinterLanguage::kRaster, {16, 8}).job;
  MEDIAOPT media{};
  JOBDATA data{};
  TRIMINFO trim{1, {}, {}, {}};
  BYTE inks[2] = {1, 2};
  char media_name[2] = "m";
  CUTCMD cut{1, CUTCMD_ONECUT, 0, 0};
};

// The records change in place, as a caller's would.
TEST(ResetJob, StartsANewDocumentOnlyForAChangeThatPrints) {
  using R = AllRecords;
  const std::pair<void (*)(R&), bool> cases[] = {
      {[](R&) {}, false},
      {[](R& r) { r.data.lpszDocName = "another"; }, false},
      {[](R& r) { r.trim.version = 2; }, false},
      {[](R& r) { r.prt.num_copy = 2; }, true},
      {[](R& r) { r.prt.src_margin.y = 36; }, true},
      {[](R& r) { r.prt.src_format = 7; }, true},
      {[](R& r) { r.prt.src_format = 1001; }, true},
      {[](R& r) { r.prt.lpCutCmdData = &r.cut; }, true},
      {[](R& r) { r.prt.lpTrimInfo = nullptr; }, true},
      {[](R& r) { r.prt.lpMediaOpt = nullptr; }, true},
      {[](R& r) { r.prt.lpJobData = nullptr; }, true},
      {[](R& r) { r.trim.layout_offset.y = 1; }, true},
      {[](R& r) { r.media.multi_duty[15] = 1; }, true},
      {[](R& r) { r.inks[1] = 3; }, true},
      {[](R& r) { r.media_name[0] = 'p'; }, true},
  };
  SampleJob job;
  for (const auto& change : cases) {
    SCOPED_TRACE(&change - cases);
    AllRecords records;
    ASSERT_EQ(job.Start(records.prt), 0);
    change.first(records);
    for (const bool restarts : {change.second, records.prt.lpCutCmdData != nullptr}) {
      job.output.clear();
      ASSERT_EQ(job.Reset(records.prt), 0);
      EXPECT_EQ(!job.output.empty(), restarts);
      const std::string log = test::ReadText(DebugLogFile().path());
      const std::string status = log.substr(log.rfind("<< COndel::ResetJob() >>"));
      EXPECT_THAT(status,
                  testing::StartsWith(std::string("<< COndel::ResetJob() >>--------------------\n"
                                                  "IsEnableInstanceCache = RESET_STATUS_") +
                                      (restarts ? "NEED_INITIALIZE" : "SKIP_INITIALIZE")));
    }
    ASSERT_EQ(job.End(), 0);
  }
}

TEST(ResetJob, ABannerThatIsCutAlwaysStartsANewDocument) {
  for (const uint32_t options : {KVCG_EX_BR, KVCG_EX_AC, KVCG_EX_BR | KVCG_EX_AC}) {
    AllRecords records;
    records.prt.ex_option |= options;
    SampleJob job;
    ASSERT_EQ(job.Start(records.prt), 0);
    job.output.clear();
    ASSERT_EQ(job.Reset(records.prt), 0);
    EXPECT_EQ(!job.output.empty(), options == (KVCG_EX_BR | KVCG_EX_AC)) << options;
    ASSERT_EQ(job.End(), 0);
  }
}

TEST(ResetJob, TheNewDocumentIsThatOfANewJob) {
  CoreRecords second = MakeCoreRecords(PrinterLanguage::kLanguage3, {20, 9});
  second.job.src_format = 135;  // RGBX of 16 bits
  const Image wide_pixels = NoiseImage(20, 9, 8);

  SampleJob job;
  const auto print_second = [&] {
    job.output.clear();
    job.Print(second.page, wide_pixels);
    EXPECT_EQ(job.End(), 0);
    return job.output;
  };
  ASSERT_EQ(job.Start(second.job), 0);
  const std::vector<uint8_t> alone = print_second();

  for (const PrinterLanguage language : {PrinterLanguage::kLanguage3, PrinterLanguage::kRaster}) {
    const CoreRecords first = MakeCoreRecords(language, {20, 9});
    ASSERT_EQ(job.Start(first.job), 0);
    job.Print(first.page, NoiseImage(20, 9, 3));
    ASSERT_EQ(job.Reset(second.job), 0);
    EXPECT_TRUE(print_second() == alone);
  }
}

TEST(ResetJob, AFailureLeavesOnlyTheHandleToRelease) {
  CoreRecords records = MakeCoreRecords(PrinterLanguage::kRaster, {16, 8});
  SampleJob job;
  ASSERT_EQ(job.Start(records.job), 0);
  records.job.ex_option = 0;
  EXPECT_EQ(job.Reset(records.job), 1003);
  EXPECT_EQ(job.Reset(records.job), -2);
  EXPECT_EQ(job.StartPage(records.page), -2);
  EXPECT_EQ(job.End(), -2);
}

}  // namespace
}  // namespace kvcg
