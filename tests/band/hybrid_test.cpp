// Hybrid halftoning on its threads.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "band/intent_qrsl2.h"
#include "tests/band/rig.h"
#include "tests/band/toy_engine.h"

namespace kvcg::test {
namespace {

// Wide enough for threads, and several times as high as the rings.
constexpr POINT kSize{203, 210};
constexpr int kInks = 6;

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

// The engine has to be the first base, because Rig is built from the engine's Entries() and bases
// are initialised in the order they are listed here.
struct ToyJob : ToyEngine, Rig {
  explicit ToyJob(int format, POINT ratio = {1, 1}, POINT size = kSize,
                  std::initializer_list<RECT> boxes = {{5, 3, 200, 208}})
      : ToyEngine(kInks),
        Rig(size, kInks, Entries(), ratio),
        picture(Blotches(size, kInks, boxes)) {
    page.halftone_type = DQM_HT_HYBRID;
    setup.nPrtFormat = format;
    // An RGBX picture carries only the first three of the six values of each pixel. The others are
    // cleared, so that the printed dots can be compared directly with the picture.
    for (size_t i = 0; format == kPixelRgbx && i < picture.pixels.size(); ++i) {
      if (i % kInks >= 3) picture.pixels[i] = 0;
    }
  }

  Image picture;
};

TEST(Hybrid, NoStageOvertakesASlowOne) {
  for (int variant = 0; variant < 8; ++variant) {
    SCOPED_TRACE(variant);
    // The bits of the variant are independent: bit 0 picks the ratio, bit 1 the pixel format and
    // bit 2 the slow stage. Variant 5 is ratio 3, RGBX and a slow output.
    const int ratio = variant & 1 ? 3 : 1;
    ToyJob job(variant & 2 ? kPixelInks + kInks : kPixelRgbx, {2, ratio});
    job.setup.b16BitColorMode = true;  // so that even ink planes pass through buffers
    const std::thread::id caller = std::this_thread::get_id();
    job.status = [&](std::string_view call, int instance, int y) {
      // Checks both directions: halftoning must leave the calling thread, and the other calls must
      // stay on it.
      EXPECT_EQ(std::this_thread::get_id() != caller, call == "halftone");
      // Only one instance is held up, and only at rows 20 and 21, so the others have time to run
      // ahead if nothing stops them.
      if (variant < 4 && call == "halftone" && instance == 4 && y / 2 == 10) Pause();
      return 0;
    };
    job.output.status = [&](int raster) {
      if (variant >= 4 && raster / 2 == 10) Pause();
      return 0;
    };
    CIntentX_QRSL2 intent(job.setup);
    PrintPage(intent, job.picture, job.setup, {kSize.y});
    // Each pixel must appear twice across and `ratio` times down; at ratio 3, raster 20 comes from
    // row 6. A stage that overtook another would put wrong rows here.
    EXPECT_EQ(job.output.dots,
              Remap(job.picture, {2 * kSize.x, ratio * kSize.y}, [&](int x, int y) {
                return POINT{x / 2, y / ratio};
              }));
  }
}

TEST(Hybrid, TheFirstFailureEndsTheBandAndTheNextBandWorks) {
  // The engine's own codes come out folded, 802 as -30802 and 702 as -30702, while the output's
  // return value and the exception from the spooler arrive unchanged.
  const std::pair<std::string_view, int> failures[] = {
      {"convert", -30802}, {"halftone", -30702}, {"output", -27215}, {"spool", 1006}};
  for (const auto& failure : failures) {
    // The first row, one in the middle and one just before the end of the 210 rows.
    for (const int failing_row : {0, 70, 208}) {
      const std::string_view stage = failure.first;
      SCOPED_TRACE(testing::Message() << stage << " at " << failing_row);
      ToyJob job(kPixelRgbx);
      CIntentX_QRSL2 intent(job.setup);
      SourceBand source(job.picture, 0, kSize.y, job.setup);
      const auto print = [&] {
        job.output.next_raster = 0;
        intent.ResetPage(job.setup);
        intent.StartPage();
        return intent.BandOut(source.band, &source.bitmap, nullptr, source.band, nullptr);
      };

      bool failing = true;
      job.status = [&](std::string_view call, int instance, int y) {
        const bool fails = failing && call == stage && y == failing_row && instance % 4 == 0;
        return !fails ? 0 : call == "convert" ? 802 : 702;
      };
      job.output.status = [&](int raster) {
        if (failing && stage == "spool" && raster == failing_row) throw 1006;
        return failing && stage == "output" && raster == failing_row ? -27215 : 0;
      };
      // Throwing the returned code lets CodeOf treat it like the spooler's exception, so one check
      // covers both ways of failing.
      EXPECT_EQ(CodeOf([&] { throw print(); }), failure.second);
      // No raster after the failing one may have been output, even if other threads had already
      // prepared it.
      EXPECT_LE(job.output.next_raster, failing_row);

      failing = false;
      // The same intent is used again, to show that its threads and rings recover once the page
      // has been reset.
      EXPECT_EQ(print(), 0);
      EXPECT_EQ(job.output.dots, job.picture);
    }
  }
}

struct Crossing {
  bool skip_leading_blank;
  int band_height;
  bool banding;
  bool dithered_ink;
  bool omit_blank_bands;
  int top_skip;  // 0 none, 1 up to the first dot, 2 also cut short by the minimum length
  int ratio;
};

// What the printer gets of a page.
struct Printed {
  Image dots;
  int length;
  std::optional<int> skip;
  int fed;
  int kept;
  ULONG first;
  ULONG last;

  bool operator==(const Printed&) const = default;
};

constexpr POINT kCrossingSize{131, 150};

Printed PrintCrossing(const Crossing& c, int halftone_type) {
  // Blank above, between and below; the first ink is on an odd row.
  ToyJob job(kPixelRgbx, {1, c.ratio}, kCrossingSize, {{4, 77, 120, 95}, {30, 101, 131, 118}});
  job.page.halftone_type = halftone_type;
  job.setup.skip_leading_blank = c.skip_leading_blank;
  job.setup.top_skip = c.top_skip > 0;
  const int rows = kCrossingSize.y * c.ratio;
  // The first dot is on row 77, and skipping to it would leave 73 of 150 rows. A minimum length of
  // 91 allows a skip of at most 59. All values scale with the ratio.
  if (c.top_skip == 2) job.output.minimum_length = rows - 59 * c.ratio;
  if (c.dithered_ink) {
    job.dithered_ink = 1;
    // Row 90 lies inside the first box, from 77 to 95, so the switch happens in the middle of
    // inked rows.
    job.output.switching_raster = 90 * c.ratio;
  }

  // Declared before the intent, so that it outlives the intent whose setup points to it.
  StripedBanding banding(rows);
  if (c.banding) job.setup.banding = &banding.brs;

  CIntentX_QRSL2 intent(job.setup);
  PrintPage(intent, job.picture, job.setup, {c.band_height, 0, c.omit_blank_bands});
  return {job.output.dots,          job.output.next_raster, job.output.skip, job.generator.fed,
          job.generator.m_SkipVPos, intent.GetVPosFirst(),  intent.GetVPos()};
}

// Error diffusion on one thread is the plainest way to the same page: the toy engine's dots do not
// depend on the halftone type.
TEST(Hybrid, PrintsThePageOfOneThreadWhereverFeaturesMeet) {
  int cell = 0;
  for (const bool skip_leading_blank : {false, true}) {
    for (const int band_height : {1, 7, 8, 64}) {
      for (const bool dithered_ink : {false, true}) {
        for (const bool omit_blank_bands : {false, true}) {
          for (const int top_skip : {0, 1, 2}) {
            // Every other page is three times as high in the printer.
            const int ratio = 1 + cell++ % 2 * 2;
            // Starts empty for each pair of pages, so a corrected page is compared only with the
            // uncorrected one of the same features.
            std::optional<Image> uncorrected;
            for (const bool banding : {false, true}) {
              const Crossing c{skip_leading_blank, band_height, banding, dithered_ink,
                               omit_blank_bands,   top_skip,    ratio};
              SCOPED_TRACE(testing::Message()
                           << "leading blank left out " << skip_leading_blank << ", bands of "
                           << band_height << ", banding " << banding << ", dithered "
                           << dithered_ink << ", blank bands left out " << omit_blank_bands
                           << ", top skip " << top_skip << ", ratio " << c.ratio);
              const Printed serial = PrintCrossing(c, DQM_HT_ERROR_DIFFUSION);
              // Two blank pages would be equal as well, so the reference must have some ink before
              // it can prove anything.
              ASSERT_NE(serial.dots,
                        Image::Filled(serial.dots.width, serial.dots.height, kInks, 0));
              if (uncorrected) {
                EXPECT_NE(serial.dots, *uncorrected) << "the curves do nothing";
              }
              uncorrected = serial.dots;
              const Printed hybrid = PrintCrossing(c, DQM_HT_HYBRID);
              // The main fields are compared one by one first, so that a failure names what
              // differs; the comparison of the whole then adds the remaining counts and positions.
              EXPECT_EQ(hybrid.length, serial.length);
              EXPECT_EQ(hybrid.skip, serial.skip);
              EXPECT_EQ(hybrid.dots, serial.dots);
              EXPECT_TRUE(hybrid == serial);
            }
          }
        }
      }
    }
  }
}

TEST(Hybrid, MonochromePhotosStayOnTheMainInstance) {
  ToyJob job(kPixelRgbx);
  job.page.color_correction = DQM_INTENT_MGZT;
  CIntentX_QRSL2 intent(job.setup);
  PrintPage(intent, job.picture, job.setup, {kSize.y});
  // The job still asks for hybrid halftoning, but the colour correction must keep it from creating
  // further instances.
  EXPECT_EQ(job.instances.size(), 1u);
  EXPECT_EQ(job.output.dots, job.picture);
}

}  // namespace
}  // namespace kvcg::test
