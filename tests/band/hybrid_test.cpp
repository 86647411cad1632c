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

struct ToyJob : ToyEngine, Rig {
  explicit ToyJob(int format, POINT ratio = {1, 1})
      : ToyEngine(kInks), Rig(kSize, kInks, Entries(), ratio) {
    page.halftone_type = DQM_HT_HYBRID;
    setup.nPrtFormat = format;
    for (size_t i = 0; format == kPixelRgbx && i < picture.pixels.size(); ++i) {
      if (i % kInks >= 3) picture.pixels[i] = 0;
    }
  }

  Image picture = Blotches(kSize, kInks, {{5, 3, 200, 208}});
};

TEST(Hybrid, NoStageOvertakesASlowOne) {
  for (int variant = 0; variant < 8; ++variant) {
    SCOPED_TRACE(variant);
    const int ratio = variant & 1 ? 3 : 1;
    ToyJob job(variant & 2 ? kPixelInks + kInks : kPixelRgbx, {2, ratio});
    job.setup.b16BitColorMode = true;  // so that even ink planes pass through buffers
    const std::thread::id caller = std::this_thread::get_id();
    job.status = [&](std::string_view call, int instance, int y) {
      EXPECT_EQ(std::this_thread::get_id() != caller, call == "halftone");
      if (variant < 4 && call == "halftone" && instance == 4 && y / 2 == 10) Pause();
      return 0;
    };
    job.output.status = [&](int raster) {
      if (variant >= 4 && raster / 2 == 10) Pause();
      return 0;
    };
    CIntentX_QRSL2 intent(job.setup);
    PrintPage(intent, job.picture, job.setup, {kSize.y});
    EXPECT_EQ(job.output.dots,
              Remap(job.picture, {2 * kSize.x, ratio * kSize.y}, [&](int x, int y) {
                return POINT{x / 2, y / ratio};
              }));
  }
}

TEST(Hybrid, TheFirstFailureEndsTheBandAndTheNextBandWorks) {
  const std::pair<std::string_view, int> failures[] = {
      {"convert", -30802}, {"halftone", -30702}, {"output", -27215}, {"spool", 1006}};
  for (const auto& failure : failures) {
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
      EXPECT_EQ(Thrown([&] { throw print(); }), failure.second);
      EXPECT_LE(job.output.next_raster, failing_row);

      failing = false;
      EXPECT_EQ(print(), 0);
      EXPECT_EQ(job.output.dots, job.picture);
    }
  }
}

TEST(Hybrid, MonochromePhotosStayOnTheMainInstance) {
  ToyJob job(kPixelRgbx);
  job.page.color_correction = DQM_INTENT_MGZT;
  CIntentX_QRSL2 intent(job.setup);
  PrintPage(intent, job.picture, job.setup, {kSize.y});
  EXPECT_EQ(job.instances.size(), 1u);
  EXPECT_EQ(job.output.dots, job.picture);
}

}  // namespace
}  // namespace kvcg::test
