// Hybrid halftoning of six inks on its threads, beside the same engine calls on one.
#include "band/dqm_dll.h"
#include "band/intent_qrsl2.h"
#include "bench/compare.h"
#include "platform/debug_log.h"
#include "printmode/resolution_buffer.h"
#include "resource/resource_file.h"
#include "tests/support/scratch.h"
#include "tools/resource/sample_engine.h"

namespace kvcg::bench {
namespace {

// 1024 divides evenly by both band heights used below, as 8 bands of 128 rows or 512 bands of 2.
// The loop in `print` relies on this, because it does not shorten a last band.
constexpr int kRows = 1024;
constexpr int kInks = 6;
constexpr int kSixInkSet = 3;
constexpr POINT kResolution{600, 600};

void HybridHalftoning(benchmark::State& state, Picture picture) {
  tools::Image page = MakePage(picture, 4, kPageWidth, kRows);
  tools::ResourceWriter resources;
  tools::AddSampleEngineBlocks(resources);
  const test::ScratchDirectory files;
  kvs_resLoadFile(files.Write("engine.res", resources.Finish()).c_str());

  // `setup` holds just the addresses of this buffer, the engine and the settings. All three are
  // declared before the intent, so they are destroyed after it.
  COndelBuffer buffer(kInks, 2, 0, page.width, kResolution, kResolution, 2, true);
  CDQMDLL engine("");
  HTSTRUCT3 settings{};
  settings.halftone_type = DQM_HT_HYBRID;
  settings.gamma = 220;
  tagHTINITSTRUCT setup;
  // The page is made with 4 channels to match this format.
  setup.nPrtFormat = setup.input_format = kPixelRgbx;
  setup.output_type = kSixInkSet;
  setup.media_type = tools::kSampleEngineMedia;
  setup.cm_sub_type = tools::kSampleSixInkSubType;
  setup.print_width = page.width;
  setup.page_length = page.height;
  setup.prt_resolution = kResolution;
  setup.buffer = &buffer;
  setup.lpHTStruct = &settings;
  setup.engine = &engine;
  CIntentX_QRSL2 intent(setup);

  const auto print = [&](int band_rows) {
    const LogBatch batch(&DebugLogFile());
    // One intent serves both sides of the comparison, so every run resets its page before starting
    // it.
    intent.ResetPage(setup);
    intent.StartPage();
    for (int top = 0; top < page.height; top += band_rows) {
      // The bitmap begins at row `top`, so the source rectangle starts at 0 and only the
      // destination moves down. The second band of 128 rows goes from {0, 0, width, 128} to {0,
      // 128, width, 256}.
      const tagBANDBMP bitmap{static_cast<uint32_t>(page.pitch()), page.Row(top).data(), nullptr};
      if (intent.BandOut({0, 0, page.width, band_rows}, &bitmap, nullptr,
                         {0, top, page.width, top + band_rows}, nullptr) != 0) {
        state.SkipWithError("a band failed");
      }
    }
  };
  // Bands of two rows are too small for threads, and come to the very same calls.
  Compare(
      state, {"one thread", 3, PixelsOf(page), CLOCK_MONOTONIC}, [&] { print(128); },
      [&] { print(2); });
}
KVCG_COMPARISON(HybridHalftoning);

}  // namespace
}  // namespace kvcg::bench
