// The job's wrappers of banding correction and of the calibration data generator.
#include <gmock/gmock.h>

#include <numeric>

#include "band/brs.h"
#include "band/cdg.h"
#include "calibration/formats/banding_table.h"
#include "tests/support/data.h"
#include "tests/support/private_logs.h"

namespace kvcg::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class BandingWrapper : public testing::Test {
 protected:
  BandingWrapper() {
    using namespace calibration;
    std::vector<uint8_t> codes(kLevels);
    std::iota(codes.begin(), codes.end(), 0);
    const Bytes only_zero = Bytes(codes).first(1);
    table = ToVector(CDGGetBRSFormatData(CDGCreateBRSDataFormatGenerator(
        SystemHeap(), {SampleForm::k16Bit, 1, {0, 2, 0}, only_zero, codes, only_zero})));

    init.binding = &binding;
    init.table = table;
    init.page_length = 1000;
    // The instance is really the address of `weave_answer`, and `get_value` reads the number back
    // through it. A test can thus change the weave's reply even after `init` has been filled in.
    init.weave = reinterpret_cast<IRAC_INSTANCE_DEF*>(&weave_answer);
    init.get_value = [](IRAC_INSTANCE_DEF* answer, int32_t, void*) {
      return *reinterpret_cast<uint32_t*>(answer);
    };
  }

  // As the halftoner asks.
  static uint32_t Ask(CBRS& brs, int position) {
    const BRSCORES_INK_POSITION pair{0, position};
    const uint32_t* curve = nullptr;
    BRSCORES_GET_CORRECTION_INFO request{1, &pair, &curve};
    return CBRS::GetCorrection(&brs, &request);
  }

  PrivateLogs logs;
  CBRSDLL binding{"built in"};
  std::vector<uint8_t> table;
  uint32_t weave_answer = 0;
  tagBRSINITSTRUCT init;
};

TEST_F(BandingWrapper, ASkipShortensOnePageAndAFailedOneEndsTheCorrection) {
  CBRS brs(init);
  ASSERT_EQ(brs.StartBRS(), 0);
  ASSERT_EQ(brs.StartPageBRS(), 0);
  // A skip of 10 leaves 990 of the 1000 rasters, so 989 is the last position with a curve and 990
  // is refused.
  ASSERT_EQ(brs.ResetPageBRS(10), 0);
  EXPECT_EQ(Ask(brs, 989), 0u);
  EXPECT_EQ(Ask(brs, 990), 501u);
  ASSERT_EQ(brs.StartPageBRS(), 0);
  // Starting the next page brings the full length back, so position 999 works again.
  EXPECT_EQ(Ask(brs, 999), 0u);

  // This skip uses up the whole page. After the failure every later call must fail too, including
  // the start of a new page and a skip that worked before.
  EXPECT_EQ(brs.ResetPageBRS(1000), -5010);
  EXPECT_EQ(Ask(brs, 0), 1u);
  EXPECT_EQ(brs.ResetPageBRS(10), -5001);
  EXPECT_EQ(brs.StartPageBRS(), -104);
  EXPECT_THAT(logs.DebugLog(), HasSubstr("failed to CBRSDLL::BRSCore_ResetPageInfo()"));
}

TEST_F(BandingWrapper, ABannerOnARollHasNoEndAndItsTableMayComeFromAFile) {
  const std::string path = logs.Write("table", table);
  init.table = {};
  init.table_file = path.c_str();
  init.banner = true;
  init.bin_type = 1;
  CBRS brs(init);
  ASSERT_EQ(brs.StartBRS(), 0);
  // Far beyond the page length of 1000, which a banner on this bin must not be held to.
  EXPECT_EQ(Ask(brs, 21543310), 0u);
  EXPECT_THAT(logs.DebugLog(), HasSubstr("1:BRSCORE_UNI_D)\t= 1\n"));
  EXPECT_THAT(logs.DebugLog(), HasSubstr("4:BELLOWS)= 3\n"));
}

TEST_F(BandingWrapper, SaysWhyItCannotStart) {
  weave_answer = IRACD_BRS_NOT_SUPPORTED;
  EXPECT_EQ(CBRS(init).StartBRS(), -5603);
  weave_answer = 0;
  // Kept in a variable of its own, so that the bytes stay alive while `init` refers to them and
  // the good table is there for the next case.
  std::vector<uint8_t> newer = table;
  newer[8] = 3;  // the version
  init.table = newer;
  EXPECT_EQ(CBRS(init).StartBRS(), -5212);
  init.table = Bytes(table).first(table.size() - 1);
  EXPECT_EQ(CBRS(init).StartBRS(), -5208);
  // The table is still one byte short here, so the code shows that a missing weave is noticed
  // before the contents of the table. The last case adds an empty table, which is noticed earlier
  // still.
  init.weave = nullptr;
  EXPECT_EQ(CBRS(init).StartBRS(), -102);
  init.table = {};
  EXPECT_EQ(CBRS(init).StartBRS(), -100);
}

// A generator whose product is the mode, the halftone type and the colour correction that it was
// asked for.
class GeneratorWrapper : public testing::Test {
 protected:
  GeneratorWrapper() {
    // The counters are static because lambdas used as plain function pointers cannot capture the
    // fixture. They outlive a test and must be reset for the next one.
    generations = 0;
    failure = 0;
    binding.CDG_GenerateData = [](CDG_HANDLE, CDG_MODE, uint32_t mode, const void* parameters) {
      ++generations;
      // The same pointer is read as print mode keys here and as an IMS request below, which needs
      // the keys to stand at the start of the request.
      const auto& keys = *static_cast<const CDG_PRINT_MODE_INFO*>(parameters);
      product = {static_cast<uint8_t>(mode), static_cast<uint8_t>(keys.halftone_type),
                 static_cast<uint8_t>(keys.color_correction)};
      if (mode == CDG_GENERATE_IMS_DATA) {
        const auto& request = *static_cast<const CDG_IMS_PARAM*>(parameters);
        product.insert(product.end(), request.head_in_use,
                       request.head_in_use + request.head_count);
      }
      return failure;
    };
    // Hands out the fake's own buffer, which the next generation overwrites. The wrapper has to
    // copy a product to keep it.
    binding.CDG_GetData = [](CDG_HANDLE, const void** data, uint32_t* size) {
      *data = product.data();
      *size = product.size();
      return 0u;
    };
  }

  static inline int generations;
  static inline uint32_t failure;
  static inline std::vector<uint8_t> product;
  PrivateLogs logs;
  // Must stay above `cdg`, which is initialised from it. The constructor fills in the functions
  // only afterwards, so `cdg` has to see later changes to the binding.
  CCDGDLL binding{"built in"};
  CCDG cdg{binding, nullptr};
};

TEST_F(GeneratorWrapper, KeepsItsProductsUntilTheHalftoneOrTheColourCorrectionChanges) {
  const auto generate_all = [&] {
    EXPECT_EQ(cdg.GenerateRasterCalib({}), 0);
    EXPECT_EQ(cdg.GenerateRasterCalibSlut(), 0);
    EXPECT_EQ(cdg.GenerateIMSCalib({}, std::array{0, 5, 1, 1, 1, 1, 1, 0, 1}), 0);
    EXPECT_EQ(cdg.GenerateIMSCalibSlut(), 0);
  };
  for (int page = 0; page < 2; ++page) {
    cdg.SetHalftoneInfo(3, 6);
    generate_all();
  }
  // The second page has the same settings and generates nothing: four products, not eight.
  EXPECT_EQ(generations, 4);

  cdg.SetHalftoneInfo(5, 6);
  EXPECT_EQ(cdg.raster_calib_table().data(), nullptr);
  generate_all();
  // A new halftone drops the two tables but not the two sections, so only two more generations
  // follow, and the sections below still show halftone 3.
  EXPECT_EQ(generations, 6);
  EXPECT_THAT(ToVector(cdg.raster_calib_table()), ElementsAre(1, 5, 6));
  EXPECT_THAT(ToVector(cdg.raster_calib_section()), ElementsAre(2, 3, 6));
  // After mode, halftone and colour correction come the heads. Of the nine values given, the first
  // eight arrive, with the 5 turned into 1, and the ninth is left out.
  EXPECT_THAT(ToVector(cdg.ims_calib_table()), ElementsAre(3, 5, 6, 0, 1, 1, 1, 1, 1, 1, 0));
  EXPECT_THAT(ToVector(cdg.ims_calib_section()), ElementsAre(4, 3, 6));

  // The colour correction alone is as much a new page set-up for the two tables.
  cdg.SetHalftoneInfo(5, 8);
  EXPECT_EQ(cdg.raster_calib_table().data(), nullptr);
  EXPECT_EQ(cdg.ims_calib_table().data(), nullptr);
  generate_all();
  EXPECT_EQ(generations, 8);
  EXPECT_THAT(ToVector(cdg.raster_calib_table()), ElementsAre(1, 5, 8));
  EXPECT_THAT(ToVector(cdg.raster_calib_section()), ElementsAre(2, 3, 6));
  EXPECT_THAT(ToVector(cdg.ims_calib_table()), ElementsAre(3, 5, 8, 0, 1, 1, 1, 1, 1, 1, 0));
  EXPECT_EQ(cdg.Option(), 0);
}

TEST_F(GeneratorWrapper, RefusesTheOtherLanguagesProductsAndFoldsFailures) {
  cdg.SetPrintModeInfo(CDG_MODE_QRSL3, {});
  EXPECT_EQ(cdg.GenerateRasterCalib({}), -600);
  EXPECT_EQ(cdg.GenerateIMSCalib({}, {}), -600);
  cdg.SetPrintModeInfo(CDG_MODE_QRSL2, {});
  EXPECT_EQ(cdg.GenerateRasterCalibSlut(), -600);
  EXPECT_EQ(cdg.GenerateIMSCalibSlut(), -600);
  // The refusals come from the wrapper itself, before the generator is called.
  EXPECT_EQ(generations, 0);

  failure = 6001;
  // The mode is still QRSL2, so this request gets through to the generator. Its failure 6001 is
  // folded into -(10000 + 6001).
  EXPECT_EQ(cdg.GenerateRasterCalib({}), -16001);
  // The fake fills its product even when it fails, so an empty table shows that the wrapper did
  // not take it over.
  EXPECT_TRUE(cdg.raster_calib_table().empty());
  EXPECT_THAT(logs.DebugLog(), HasSubstr("failed to CCDG::GenerateData()"));
}

}  // namespace
}  // namespace kvcg::test
