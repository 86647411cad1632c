/*
 * Drives the core's job and page entries, directly and through SampleJob, with bad handles, bad
 * records and calls out of order. A job runs from its start through pages, each opened, fed bands
 * and closed, to its end, and the tests check that a refusal at one step gives the right code and
 * leaves the later steps in a known state. What they compare is the returned code, the text of the
 * debug log and the command stream that the job put out. The debug log gathers text over many
 * calls, so checks look for a passage, for the log's tail or for a change in a count.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/band_clip.h"
#include "platform/debug_log.h"
#include "printmode/mode_bits.h"
#include "tests/support/sample_job.h"
#include "tools/printer/dot_page.h"
#include "tools/printer/pages.h"
#include "tools/resource/link_writer.h"

namespace kvcg {
namespace {

using test::SampleJob;
using testing::FieldsAre;
using testing::HasSubstr;
using tools::PrinterLanguage;

tools::CoreRecords Records(PrinterLanguage language = PrinterLanguage::kRaster) {
  return MakeCoreRecords(language, {80, 40});
}

// Reads the file anew at each call, so a check sees what has been logged up to that moment.
std::string DebugLog() { return test::ReadText(DebugLogFile().path()); }

TEST(CoreEntries, RefuseANullHandle) {
  // Job logs land in this directory. It is removed at the end, since a log left behind would upset
  // the count of files below or in another test.
  const std::filesystem::path job_logs = std::string(GetOndelTempPath()) + "kvhrlog";
  create_directory(job_logs);
  const tools::CoreRecords records = Records();
  HONDEL3 none = nullptr;
  // A braced list is evaluated from left to right, so GetInkAmount is the last call to log, which
  // the check of the log's tail relies on. ResetJob is tried both with a null handle and with no
  // place for a handle at all.
  EXPECT_THAT(
      (std::vector{InitJob(nullptr, &records.job, nullptr), ResetJob(&none, nullptr, nullptr),
                   ResetJob(nullptr, nullptr, nullptr), InitPage(none, &records.page),
                   BandOut(none, nullptr, nullptr, nullptr, nullptr, nullptr), TerminatePage(none),
                   TerminatePageEx(none, nullptr), DestroyJob(none), GetInkAmount(none, nullptr)}),
      testing::Each(-5));

  EXPECT_THAT(DebugLog(), HasSubstr("<< NARVAPI2::DestroyJob() >>--------------------\n"
                                    "Illegal Ondel3 handle\n"));
  EXPECT_THAT(DebugLog(), testing::EndsWith("<< NARVAPI2::GetInkAmount() >>--------------------\n"
                                            "Illegal Ondel3 handle"));
  // Each refusal has a job log of its own.
  int job_log_count = 0;
  // Directory order is unspecified, so the check is one that holds for whichever call wrote the
  // file.
  for (const auto& file : std::filesystem::directory_iterator(job_logs)) {
    EXPECT_THAT(
        test::ReadText(file.path()),
        testing::EndsWith(">>--------------------\nIllegal HONDEL3 handle   ErrorCode=-5\n\n"));
    ++job_log_count;
  }
  // One log for each of the nine calls in the list above.
  EXPECT_EQ(job_log_count, 9);
  remove_all(job_logs);
}

TEST(CoreEntries, InitJobRefusesBadRecordsAndLogsWhy) {
  const std::string long_text(261, 'x');
  const MEDIAOPT no_media{};
  // Shared by two cases whose order matters. The first needs version 0 to be refused with -63; the
  // later one sets version 1 to get past that check and reach the document name's length.
  JOBDATA job_data{};
  const BYTE two_heads[] = {2, 0, 0};
  const HEADINFO head{1, two_heads};

  // The width is 1048577, one more than 1 << 20, while the other sizes are ordinary, so the width
  // alone causes the refusal.
  const TRIMINFO wide_trim{1, {(1 << 20) + 1, 100}, {100, 100}, {}};
  using Change = std::function<void(PRTSTRUCT3&, ONDELOPT&)>;
  // A case makes one change to records that are otherwise good, and names the code and a piece of
  // the message that must follow.
  const std::tuple<Change, ERR_CODE, const char*> cases[] = {
      {[](auto&, auto& o) { o.lppszRsc_File = nullptr; }, -60, "lppszRsc_File"},
      {[](auto&, auto& o) { o.lpfuncSpool = nullptr; }, -60, "lpfuncSpool"},
      {[](auto& p, auto&) { p.version = 0; }, -61, "illegal structure version (PRTSTRUCT3)"},
      {[&](auto& p, auto&) { p.lpMediaOpt = &no_media; }, -62, "version (MEDIAOPT)"},
      {[&](auto& p, auto&) { p.lpJobData = &job_data; }, -63, "version (JOBDATA)"},
      {[&](auto& p, auto&) { p.lpszVRB_File = long_text.c_str(); }, -40, "len = 261"},
      {[&](auto& p, auto&) {
         job_data.version = 1;
         job_data.lpszDocName = long_text.c_str();
         p.lpJobData = &job_data;
       },
       -40, "failed to bCachesJOBDATA"},
      {[&](auto& p, auto&) { p.lpHeadInfo = &head; }, -400, "lpHeadInfo Length = 2"},
      {[](auto& p, auto&) { p.ex_option = 0; }, 1003, "failed to COndel::InitJob\t"},
      {[](auto& p, auto&) { p.src_print_area.x = INT32_MAX; }, 1003, "size or resolution"},
      // Just beyond the widest and the longest page, and the finest resolution.
      {[](auto& p, auto&) { p.src_print_area_ex.x = (1 << 20) + 1; }, 1003, "size or resolution"},
      {[](auto& p, auto&) { p.src_margin.y = -(1 << 26) - 1; }, 1003, "size or resolution"},
      {[](auto& p, auto&) { p.prt_resolution.y = 0x10000; }, 1003, "size or resolution"},
      {[&](auto& p, auto&) { p.lpTrimInfo = &wide_trim; }, 1003, "size or resolution"},
  };
  // This job is never started. It only lends its options, with a usable resource file and spool
  // function, to the direct calls of InitJob.
  const SampleJob job;
  for (const auto& [change, code, text] : cases) {
    PRTSTRUCT3 prt = Records(PrinterLanguage::kLanguage2).job;
    ONDELOPT option = job.option();
    change(prt, option);
    // Starts as a pointer that is not null, so the check after the call proves that a failing
    // InitJob clears it.
    HONDEL3 handle = &prt;
    EXPECT_EQ(InitJob(&handle, &prt, &option), code) << text;
    EXPECT_EQ(handle, nullptr);
    EXPECT_THAT(DebugLog(), HasSubstr(text));
    EXPECT_THAT(DebugLog(), HasSubstr("ErrorCode = " + std::to_string(code) + "\n\n"));
    EXPECT_THAT(DebugLog(), testing::EndsWith(">>--------------------\nfailed to InitJob()"));
  }

  // A message is cut where the log cuts every message, before its code.
  const std::string longest(3000, 'y');
  PRTSTRUCT3 prt = Records().job;
  prt.lpszVRB_File = longest.c_str();
  const ONDELOPT option = job.option();
  HONDEL3 handle = &prt;
  EXPECT_EQ(InitJob(&handle, &prt, &option), -40);
  // The cut at 2048 characters counts this label and its newline, 33 in all, so 2015 of the 3000
  // letters remain. The next heading's dashes follow directly, with no error code between.
  const std::string start = "\nfailed to length lpszVRB_File = ";
  EXPECT_THAT(DebugLog(), HasSubstr(start + longest.substr(0, 2048 - start.size()) + "\n---"));

  EXPECT_EQ(InitJob(&handle, &prt, nullptr), -60);
  EXPECT_EQ(handle, nullptr);
  EXPECT_THAT(DebugLog(),
              HasSubstr("illegal parameter (lpPRT or lpOPT) = NULL\t\t\tErrorCode = -60"));
}

TEST(CoreEntries, InitJobRefusesPrintersThatItDoesNotKnow) {
  struct Case {
    PrinterLanguage language;
    uint16_t table;
    tools::LinkWriter::Pair pair;
    ERR_CODE code;
    const char* text;
  };
  // In the first four cases the pair's second number is the value that the message repeats:
  // {28501, 2} is reported as TargetDevice 2. The raster case fails with the resource code 1004
  // instead.
  const Case cases[] = {
      {PrinterLanguage::kLanguage3, 29000, {29001, 3}, -10, "Error:CQRSL3V1 TargetVer = 3"},
      {PrinterLanguage::kLanguage3, 29000, {29000, 3}, -10, "Error:CEncodeBuffer EncodeMode = 3"},
      {PrinterLanguage::kLanguage3, 28500, {28501, 2}, -1, "QRSL3 TargetDevice 2 is not supported"},
      {PrinterLanguage::kPage, 28500, {28502, 1}, -1, "QPAGE TargetDevice 1 is not supported"},
      {PrinterLanguage::kRaster, 21000, {12000, 7}, 1004, "RN_LR_MISC failed"},
  };
  const tools::ResourceWriter sample = tools::SampleResources();
  for (const Case& c : cases) {
    // A fresh copy for each case, because the link writer adds to the resources it is given and
    // one bad link must not reach the next case.
    tools::ResourceWriter resources = sample;
    tools::LinkWriter(resources, 60000).Chain(c.table, {c.pair});
    EXPECT_EQ(SampleJob(resources).Start(Records(c.language).job), c.code) << c.text;
    EXPECT_THAT(DebugLog(), HasSubstr(c.text));
  }
}

TEST(CoreEntries, APrintModeWithoutAUnitFailsAsSoonAsItIsNeeded) {
  const tools::ResourceWriter resources = tools::SampleResources({.names_unit = false});
  for (const PrinterLanguage language : {PrinterLanguage::kLanguage2, PrinterLanguage::kLanguage3,
                                         PrinterLanguage::kPage, PrinterLanguage::kRaster}) {
    const tools::CoreRecords records = Records(language);
    SampleJob job(resources);
    const ERR_CODE started = job.Start(records.job);
    // Language 2 needs the unit while the job starts. The others start without it and fail when
    // the first page opens.
    if (language == PrinterLanguage::kLanguage2) {
      EXPECT_EQ(started, -400);
    } else {
      ASSERT_EQ(started, 0);
      EXPECT_EQ(job.StartPage(records.page), -400);
      // The page is refused before any of it goes out, and the job that lacks it fails.
      EXPECT_EQ(job.End(), -400);
      if (language != PrinterLanguage::kPage) {
        EXPECT_TRUE(tools::ReadPages(job.stream()).empty());
      }
    }
    EXPECT_THAT(DebugLog(), HasSubstr("illegal parameter m_lpCPrtMode->m_PRTInfo.ModeData.wIRACUnit"
                                      "\t\t\tErrorCode = -400"));
  }
}

// What a page's band processor cannot take is refused before any of the page goes out, also where
// the print mode sends commands at each page. The document still ends whole, the calls of the page
// that never opened are out of order, and the job's end gives the refusal's code.
TEST(CoreEntries, APageThatCannotBeProcessedLeavesAWholeDocumentWithoutIt) {
  using enum PrinterLanguage;
  struct Case {
    PrinterLanguage language;
    int src_format;
    int halftone_type;
    ERR_CODE code;
  };
  const Case cases[] = {
      {kLanguage3, 2, 3, 1003},    // BGR, which the encode buffer does not take
      {kLanguage3, 3, 3, 1003},    // XRGB
      {kLanguage3, 1, 5, 1005},    // a halftone that the printer does not know
      {kRaster, 4, 3, -204},       // CMYK on tables of light
      {kPage, 4, 3, -204},         //
      {kLanguage2, 4, 3, -204},    //
      {kLanguage2, 5, 3, 1003},    // codes that name no pixel format
      {kLanguage2, 102, 3, 1003},  //
      {kPage, 136, 3, 1003},       //
      {kPage, 130, 3, 1003},       //
      {kLanguage3, 9, 3, 1003},    //
      {kRaster, 2001, 3, 1003},    //
      {kRaster, 6, 3, 1003},       //
  };
  // This capability makes the print mode send commands at each page, which lets the checks below
  // tell a page refused before them from one refused after.
  const tools::ResourceWriter resources = tools::SampleResources(
      {.capabilities = static_cast<uint32_t>(Capability::kColorSelectPerPage)});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<uint32_t>(c.language) << ", source format "
                                    << c.src_format << ", halftone type " << c.halftone_type);
    tools::CoreRecords records = Records(c.language);
    records.job.src_format = c.src_format;
    records.page.halftone_type = c.halftone_type;
    SampleJob job(resources);
    // The start accepts even a source format that names nothing; the format is judged when the
    // page opens.
    ASSERT_EQ(job.Start(records.job), 0);
    EXPECT_EQ(job.StartPage(records.page), c.code);
    tools::Image image = test::NoiseImage(80, 2, 3);
    EXPECT_EQ(job.PrintBand(image.pixels, 80, 0, 2), -2);
    EXPECT_EQ(job.EndPage(), -2);
    // The two -2 results in between do not replace the first refusal.
    EXPECT_EQ(job.End(), c.code);

    const tools::Stream stream = job.stream();
    // The closing command is still the last one out, so a reader of the stream finds a finished
    // document.
    EXPECT_EQ(stream.commands().back().name, "END REMOTE");
    if (c.language == kLanguage2) {
      EXPECT_TRUE(tools::ReadDotPages(stream).empty());
      // ESC ( K goes out at each page's start under this capability, as the next test counts, so
      // its absence shows that the refusal came first.
      EXPECT_TRUE(stream.All("ESC ( K").empty());
    } else if (c.language == kPage) {
      EXPECT_TRUE(stream.All("GS mw").empty());
    } else {
      EXPECT_TRUE(tools::ReadPages(stream).empty());
      EXPECT_TRUE(stream.All("slut").empty());
    }
  }

  // A negative code names no format either, but one that hands the log its check function.
  for (const PrinterLanguage language : {kLanguage2, kPage}) {
    tools::CoreRecords records = Records(language);
    records.job.src_format = -1;
    SampleJob job;
    ASSERT_EQ(job.Start(records.job), 0);
    EXPECT_EQ(job.StartPage(records.page), 0);
    // The page closes without having received a band, and that is no error.
    EXPECT_EQ(job.EndPage(), 0);
    EXPECT_EQ(job.End(), 0);
  }
}

// On language 2 an aborted page ends the weave engine's job, so the next page fails once its
// commands have gone out. They stay whole, and the document ends after them.
TEST(CoreEntries, APageRefusedAfterItsCommandsLeavesThemWhole) {
  const tools::ResourceWriter resources = tools::SampleResources(
      {.capabilities = static_cast<uint32_t>(Capability::kColorSelectPerPage)});
  const tools::CoreRecords records = Records(PrinterLanguage::kLanguage2);
  tools::Image image = test::NoiseImage(80, 2, 3);
  SampleJob job(resources);
  ASSERT_EQ(job.Start(records.job), 0);
  ASSERT_EQ(job.StartPage(records.page), 0);
  ASSERT_EQ(job.PrintBand(image.pixels, 80, 0, 2), 0);
  ASSERT_EQ(job.EndPage(/*abort=*/true), 0);
  // The exact code is left open but lies below -20000. It is kept so that the job's end can be
  // compared with it.
  const ERR_CODE refusal = job.StartPage(records.page);
  EXPECT_LT(refusal, -20000);
  EXPECT_EQ(job.EndPage(), -2);
  EXPECT_EQ(job.End(), refusal);
  const tools::Stream stream = job.stream();
  // One command for each page start, the refused one included.
  EXPECT_EQ(stream.All("ESC ( K").size(), 2u);
  EXPECT_EQ(stream.commands().back().name, "END REMOTE");
}

TEST(CoreEntries, APageSurvivesCallsThatAreRefused) {
  const tools::CoreRecords records = Records();
  tools::Image image = test::NoiseImage(80, 2, 3);
  const RECT rect{0, 0, 80, 2};
  const RECT upside_down{0, 2, 80, 0};
  // 240 bytes are 80 pixels of three bytes, the least that the band's width needs. The bitmap
  // after it is one byte short and gets -4.
  const BANDBMP bitmap{240, image.pixels.data(), nullptr};
  const BANDBMP narrow{239, image.pixels.data(), nullptr};
  const TPINFOSTRUCT from_the_future{2, 0};
  uint32_t amounts[12];

  SampleJob job;
  ASSERT_EQ(job.Start(records.job), 0);
  const HONDEL3 handle = job.handle();
  // No page is open yet, so both calls are out of order. The null page record is refused too, and
  // the job can still open its page afterwards.
  EXPECT_EQ(BandOut(handle, &rect, &bitmap, nullptr, &rect, nullptr), -2);
  EXPECT_EQ(TerminatePage(handle), -2);
  EXPECT_EQ(InitPage(handle, nullptr), -1);
  ASSERT_EQ(job.StartPage(records.page), 0);

  // While a page is open, a second page, a reset and a query for ink amounts are all out of order.
  EXPECT_EQ(job.StartPage(records.page), -2);
  EXPECT_EQ(job.Reset(records.job), -2);
  EXPECT_EQ(GetInkAmount(handle, amounts), -2);
  EXPECT_EQ(BandOut(handle, &rect, nullptr, nullptr, &rect, nullptr), -203);
  EXPECT_EQ(BandOut(handle, &rect, &bitmap, nullptr, &upside_down, nullptr), -203);
  EXPECT_EQ(BandOut(handle, &rect, &narrow, nullptr, &rect, nullptr), -4);
  // The unknown version is refused without closing the page, as the bands below are still
  // accepted.
  EXPECT_EQ(TerminatePageEx(handle, &from_the_future), -1);

  // Left equals right, so this clip holds no pixels; the band returns 0 rather than an error.
  const RECT empty{5, 0, 5, 2};
  const RECT beyond{-5, 0, 100, 2};
  EXPECT_EQ(BandOut(handle, &empty, &bitmap, nullptr, &rect, nullptr), 0);
  const auto warnings = [] {
    const std::string log = DebugLog();
    size_t count = 0;
    // Stepping one character past a match keeps the search from finding the same warning again.
    for (size_t at = 0; (at = log.find("Warning: Optimized Parameter\n", at)) != log.npos; ++at) {
      ++count;
    }
    return count;
  };
  // The log may already hold warnings, so only the growth of the count matters: none for a clip
  // that fits, one for the clip that spills over both sides.
  const size_t earlier = warnings();
  EXPECT_EQ(BandOut(handle, &rect, &bitmap, nullptr, &rect, nullptr), 0);
  EXPECT_EQ(warnings(), earlier);
  EXPECT_EQ(BandOut(handle, &beyond, &bitmap, nullptr, &rect, nullptr), 0);
  EXPECT_EQ(warnings(), earlier + 1);
  EXPECT_EQ(TerminatePage(handle), 0);
  EXPECT_EQ(job.End(), 0);
  EXPECT_EQ(job.stream().All("dsnd").size(), 4u);
}

TEST(CoreEntries, ClipIsKeptInsideItsBand) {
  const RECT band{10, 10, 90, 12};  // 80 columns, not from the page's left edge
  // The three clips spill over the sides, the top and the bottom in turn.
  for (RECT clip : {RECT{-5, 0, 100, 2}, RECT{0, -1, 80, 2}, RECT{0, 0, 80, 3}}) {
    // True means that the clip was trimmed. The second call finds nothing left to trim, so
    // trimming is complete after one pass.
    EXPECT_TRUE(OptimizeParamsBandOut(clip, band));
    EXPECT_FALSE(OptimizeParamsBandOut(clip, band));
    // The clip is relative to its band: 90 - 10 gives 80 columns and 12 - 10 gives 2 lines,
    // starting from 0.
    EXPECT_THAT(clip, FieldsAre(0, 0, 80, 2));
  }
}

TEST(CoreEntries, BothLogsShowTheRecords) {
  const std::filesystem::path job_logs = std::string(GetOndelTempPath()) + "kvhrlog";
  create_directory(job_logs);
  tools::CoreRecords records = Records();
  MEDIAOPT media{};
  media.version = 4;
  // The log shows 2049, which is 2048 for OVERPRINT plus 1 for DUTY. The top margin bit, set here
  // on a version 4 record, does not show up in it.
  media.field = MEDIAOPT_DUTY | MEDIAOPT_OVERPRINT | MEDIAOPT_TOP_MARGIN;
  records.job.lpMediaOpt = &media;
  JOBDATA data{};
  data.version = JOBDATA_VERSION;
  BYTE inks[] = {0xA1, 0xB2};
  data.lpInkSetData = inks;
  data.NumInkSetData = 2;
  // Two bytes are given but the log prints eight places, with the rest as 0h.
  BYTE storage[] = {0x12, 0xAB};
  data.lpHDDOption = storage;
  data.NumHDDOption = 2;
  records.job.lpJobData = &data;
  // Holds printf directives on purpose: the logs must show them unchanged, which fails if the text
  // is ever used as a format.
  records.job.lpSBString = "%s%n";
  records.page.page_option = HTSTRUCT3_NEXTPAGE;
  {
    SampleJob job;
    ASSERT_EQ(job.Start(records.job), 0);
    job.Print(records.page, test::NoiseImage(80, 2, 3));
    // Set only once the page is out, so that the job's end is the call that fails and the logs get
    // its 1006.
    job.jammed = true;
    EXPECT_EQ(job.End(), 1006);
  }
  // The test runs a single job, so the directory's first entry is its log. It is read before the
  // directory goes.
  const std::string job_log = test::ReadText(*std::filesystem::directory_iterator(job_logs));
  remove_all(job_logs);

  for (const std::string& log : {DebugLog(), job_log}) {
    for (const char* text : {
             "mw_type ((__:____:____:PR13 ____:___:___:___  __:___:________:____  "
             "____:____:____:__  __:__:__:MW) = 10001\n",
             "lpSBString(string) = %s%n\n",
             "lpszVRB_File = (null)\n",
             " version(input)\t= 4\n version(Ondel)\t= 9\n"
             " field\t= 2049 (_:_:_:_:_:_:_:_:OVERPRINT:_:_:_:_:_:_:_:_:_:_:DUTY)\n",
             " NumInkSetData = 2\n InkSetData[0],InkSetData[1] = (0xa1, 0xb2)\n",
             " NumHDDOption = 2\n lpHDDOption[0]-[7] = (12h,abh, 0h, 0h, 0h, 0h, 0h, 0h)\n",
             "page_option (__:__:_______________:NEXTPAGE) =    1\n",
             "lpBandRect (left, top), (right, bottom) = (0, 0), (80, 2)\n",
             "<< NARVAPI2::TerminatePageEx() >>--------------------\nEnd\n",
             "failed to DestroyJob()\t\t\tErrorCode = 1006\n\n",
         }) {
      EXPECT_THAT(log, HasSubstr(text));
    }
  }
  // This wording of a successful call, with the code after End, is looked for in the job log
  // alone.
  EXPECT_THAT(job_log, HasSubstr("End   ErrorCode=0\n\n"));
  EXPECT_THAT(job_log, testing::EndsWith("<< HTM1 Log End >>--------------------\n\n\n"));
}

}  // namespace
}  // namespace kvcg
