// Whole jobs after a calibration request, on the sample resource file and the sample printer.
#include <gmock/gmock.h>

#include <numeric>

#include "core/calibration_request.h"
#include "kvcg/frontend.h"
#include "platform/byte_reader.h"
#include "tests/support/private_logs.h"
#include "tests/support/sample_job.h"
#include "tools/filter/driver.h"
#include "tools/printer/dot_page.h"
#include "tools/resource/sample_calibration.h"
#include "tools/resource/sample_engine.h"
#include "tools/resource/sample_weave.h"

namespace kvcg::test {
namespace {

using namespace tools;

constexpr POINT kArea{256, 400};
constexpr int kPrinterCyan = 0x02;

class CalibratedJob : public testing::Test {
 protected:
  // The request is reached through a function and outlives the fixture, so it is emptied here;
  // otherwise the next test's plain page would be printed with this test's measurements.
  ~CalibratedJob() override { LastCalibrationRequest() = {}; }

  // Runs a calibration tool that fetches these two files from the printer.
  void Calibrate(const Block& raster, const Block& ims) {
    // The files are named after the switches, so the script below can copy "$2/$3" without knowing
    // which of the two it was asked for.
    folder.Write("-b", raster);
    folder.Write("-c", ims);
    // The tool gets an id, a directory and a switch: for id X, -b yields X.BZ1 and any other
    // switch X.CA1. The raw string opens directly with #! because the system looks for that in a
    // script's first two bytes.
    const std::string tool = folder.Write("isvtool_lan", AsBytes(R"(#!/bin/sh
if [ "$3" = -b ]; then ending=BZ1; else ending=CA1; fi
cp "$2/$3" "$2/$1.$ending"
)"));
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    const CalibDataReq request{1, folder.path().c_str(), 1, "printer", folder.path().c_str()};
    // A fatal failure here leaves just this function; the test that called it goes on.
    ASSERT_EQ(GetCalibData(&request), 0);
  }

  // Pages of an even cyan tint, below as many blank rows as each is given.
  std::vector<DotPage> PrintTints(
      const std::vector<int>& blank_rows,
      const ResourceWriter& resources = SampleResources(kLosslessSample)) const {
    SampleJob job(resources);
    EXPECT_EQ(job.Start(records.job), 0);
    for (const int blank : blank_rows) {
      Image page = Image::Filled(kArea.x, kArea.y, 3, 255);
      // Starting at byte 0 of the first tinted row and moving by 3 changes red alone, so pixels
      // become 140, 255, 255. One stride runs through all the rows, which needs them to lie end to
      // end without padding.
      for (size_t red = blank * page.pitch(); red < page.pixels.size(); red += 3)
        page.pixels[red] = 140;
      job.Print(records.page, page);
    }
    EXPECT_EQ(job.End(), 0);
    return ReadDotPages(job.stream());
  }

  PrivateLogs folder;
  CoreRecords records = MakeCoreRecords(PrinterLanguage::kLanguage2, kArea);
};

// The nominal cyan ink of each raster, from the first that has any.
std::vector<double> InkByRaster(const DotPage& page) {
  // The dot values index this table, so they must lie in 0 to 3. A raster with two dots of 1 and
  // one of 3 counts 35 + 35 + 120 = 190.
  constexpr int kWeights[] = {0, 35, 70, 120};
  const Image dots = DotPlane(page, kPrinterCyan);
  std::vector<double> rasters;
  for (int y = 0; y < dots.height; ++y) {
    double ink = 0;
    for (const uint8_t dot : dots.Row(y)) ink += kWeights[dot];
    // Blank rasters after the first inked one are kept, since dropping them would shift the turns
    // that Banding counts from the start.
    if (ink > 0 || !rasters.empty()) rasters.push_back(ink);
  }
  return rasters;
}

double TotalInk(const DotPage& page) {
  const std::vector<double> rasters = InkByRaster(page);
  return std::accumulate(rasters.begin(), rasters.end(), 0.0);
}

// How much darker the sample printer prints where its first head leads than where its second does.
double Banding(const DotPage& page) {
  constexpr int kTurn = kSampleRowsPerTurn * kSampleRowPitch;
  const std::vector<double> rasters = InkByRaster(page);
  double density[2] = {};
  // Rounds down to whole pairs of turns, so both leaders are summed over equally many rasters and
  // a cut-off turn at the foot cannot tilt the ratio.
  for (size_t y = 0; y < rasters.size() / (2 * kTurn) * (2 * kTurn); ++y) {
    const int leader = y / kTurn % 2;
    // The nominal ink ignores the heads, so their gains are applied here, weighted by each one's
    // share of the raster. The percentages are left undivided, as the factor 100 cancels in the
    // ratio.
    density[leader] += rasters[y] * (kSampleLeadingHeadPercent * kSampleHeadGains[leader] +
                                     (100 - kSampleLeadingHeadPercent) * kSampleHeadGains[!leader]);
  }
  // Zero means even, 0.25 a quarter darker under the first head. A page shorter than two turns
  // gives 0/0, a NaN that fails the checks made on it.
  return density[0] / density[1] - 1;
}

TEST_F(CalibratedJob, AFrontEndJobSendsBothSectionsAheadOfTheEnginesTables) {
  Calibrate(SampleRasterMeasurements(), SampleImsMeasurements());
  // Static, because the callback below must be a lambda without captures to become a plain
  // function pointer. It is cleared since it keeps its bytes if the test is repeated in one
  // process.
  static std::vector<uint8_t> output;
  output.clear();
  const SampleFile resources(SampleResources());
  Driver driver;
  ASSERT_EQ(kvcgSetResource(KVCG_RESOURCE_FILE, resources.path().c_str()), KVCG_OK);
  driver.Set({"MediaType", "M360_Speed"});
  driver.Set({"PageSize", "custom.302.6x432"});
  driver.Set({"ColorModel", "RGB"});
  const auto write = [](const unsigned char* bytes, int count) {
    output.insert(output.end(), bytes, bytes + count);
    return count;
  };
  ASSERT_EQ(kvcgStartJob(write, "1"), KVCG_OK);
  ASSERT_EQ(kvcgStartPage(), KVCG_OK);
  ASSERT_EQ(kvcgEndPage(0), KVCG_OK);
  ASSERT_EQ(kvcgEndJob(), KVCG_OK);

  const Stream stream(output);
  ByteReader tables(stream.First("slut").data);
  ASSERT_EQ(tables.U32(), 0x60001u);
  EXPECT_EQ(ToVector(tables.Sub(tables.U32()).Take(4)), Hex("01 00  02 04"));
  ASSERT_EQ(tables.U32(), 0x70001u);
  EXPECT_EQ(ToVector(tables.Sub(tables.U32()).Take(7)), Hex("01 00  04  00 01 02 03"));
  ASSERT_FALSE(tables.AtEnd());
  // What remains must be a chain of id, length and data that ends exactly with the record.
  while (!tables.AtEnd()) {
    tables.U32();
    tables.Skip(tables.U32());
  }
}

TEST_F(CalibratedJob, AWeakInkGetsMoreDots) {
  // Printed before Calibrate, whose request would affect this page too.
  const double plain = TotalInk(PrintTints({0}).at(0));
  Calibrate({}, SampleImsMeasurements());
  // The count ignores the ink's strength, so the gain is put back: an ink of gain 0.8 would need
  // 1.25 times the dots to come out at 1.
  EXPECT_NEAR(TotalInk(PrintTints({0}).at(0)) * kSampleInkGains[1] / plain, 1, 0.01);
}

TEST_F(CalibratedJob, BandingGoesAfterASkippedTopAndOnTheWholePageAfterIt) {
  Calibrate(SampleRasterMeasurements(), {});
  for (const int halftone_type : {3, 5, 6}) {
    records.page.halftone_type = halftone_type;
    // The records last through the loop, so the flag set for the previous halftone type has to be
    // taken off again.
    records.job.mw_type &= ~KVCG_MW_BRS;
    EXPECT_GT(Banding(PrintTints({0}).at(0)), 0.25);

    records.job.mw_type |= KVCG_MW_BRS;
    const std::vector<DotPage> pages = PrintTints({43, 0});
    ASSERT_EQ(pages.size(), 2u);
    for (const DotPage& page : pages) EXPECT_NEAR(Banding(page), 0, 0.03) << halftone_type;
  }
}

TEST_F(CalibratedJob, ABorderlessPagePrintsToItsFootBelowAPageGap) {
  Calibrate(SampleRasterMeasurements(), {});
  TRIMINFO trim{1, kArea, kArea, {}};
  records.job.lpTrimInfo = &trim;
  records.job.ex_option |= KVCG_EX_TB | KVCG_EX_AC;
  records.job.ex_option2 |= KVCG_EX2_PAGE_GAP;
  const std::vector<double> plain = InkByRaster(PrintTints({0}).at(0));

  records.job.mw_type |= KVCG_MW_BRS;
  const std::vector<double> corrected = InkByRaster(PrintTints({0}).at(0));
  // Equal counts show that the correction drops no rasters at the foot; the inequality below shows
  // that it ran at all.
  EXPECT_EQ(corrected.size(), plain.size());
  EXPECT_NE(corrected, plain);
}

// A print mode whose weaving has no zones for it goes without banding correction.
TEST_F(CalibratedJob, AModeWithoutBandingCorrectionPrintsUncorrected) {
  Calibrate(SampleRasterMeasurements(), {});
  ResourceWriter resources = SampleResources(kLosslessSample);
  WeaveModel model = SampleWeaveModel();
  model.modes.at(0).second_flags = 0;
  resources.Add(ResourceWriter::kWeaveType, kWeaveResourceId,
                PackWeaveResource(WriteWeaveResource(model)));
  const Image plain = DotPlane(PrintTints({0}, resources).at(0), kPrinterCyan);
  records.job.mw_type |= KVCG_MW_BRS;
  EXPECT_TRUE(DotPlane(PrintTints({0}, resources).at(0), kPrinterCyan) == plain);
  // Equal dots could also mean that the flag was never looked at; the log shows that the
  // correction was asked for and declined.
  EXPECT_THAT(folder.DebugLog(), testing::HasSubstr("NoSupport BRS mode"));
}

TEST_F(CalibratedJob, UnusableMeasurementsAreLoggedAndThePagePrintsUncorrected) {
  records.job.mw_type |= KVCG_MW_BRS;
  const Image plain = DotPlane(PrintTints({0}).at(0), kPrinterCyan);
  Calibrate(Hex("'RCHC' 01 00"), Hex("'ICCR' 01 00"));
  EXPECT_TRUE(DotPlane(PrintTints({0}).at(0), kPrinterCyan) == plain);
  // Both codes must appear, so refusing one file must not keep the other from being looked at.
  EXPECT_THAT(folder.DebugLog(), testing::HasSubstr("ErrorCode = -16060"));
  EXPECT_THAT(folder.DebugLog(), testing::HasSubstr("ErrorCode = -16260"));
}

}  // namespace
}  // namespace kvcg::test
