// The language-2 band processor on the library's own engine and the sample resources.
#include <gtest/gtest.h>

#include <climits>

#include "band/dqm_callbacks.h"
#include "band/intent_qrsl2.h"
#include "resource/resource_file.h"
#include "tests/band/rig.h"
#include "tests/support/scratch.h"
#include "tools/resource/sample_engine.h"

namespace kvcg::test {
namespace {

constexpr POINT kSize{77, 90};
constexpr POINT kRatio{2, 2};
constexpr int kInks = 6;
constexpr int kSixInkSet = 3;
constexpr int kDots = kSize.x * kRatio.x;

class SampleEngine : public testing::Test {
 protected:
  SampleEngine() {
    tools::ResourceWriter file;
    tools::AddSampleEngineBlocks(file);
    EXPECT_EQ(kvs_resLoadFile(m_files.Write("engine.res", file.Finish()).c_str()), 0);
  }
  ~SampleEngine() override { kvs_resUnLoadFile(); }

  struct Printed {
    Image dots;
    std::vector<tagSMLDATA> counts = std::vector<tagSMLDATA>(kInks);
  };

  Printed Print(int halftone_type, int band_height, CBRS* banding = nullptr) {
    Rig rig(kSize, kInks, CDQMDLL::SetProcAddress(), kRatio);
    rig.page.halftone_type = halftone_type;
    rig.setup.banding = banding;
    rig.setup.output_type = kSixInkSet;
    rig.setup.media_type = tools::kSampleEngineMedia;
    rig.setup.cm_sub_type = tools::kSampleSixInkSubType;
    rig.setup.halftone_blank = true;  // so that no clip depends on the cutting
    CIntentX_QRSL2 intent(rig.setup);
    PrintPage(intent, m_picture, rig.setup, {band_height});
    Printed printed{rig.output.dots};
    EXPECT_EQ(intent.GetDotCount(printed.counts, {}), 0);
    return printed;
  }

  // The calls of a hybrid job, made one after the other.
  Image SerialHybrid(CBRS* banding = nullptr) {
    Rig rig(kSize, kInks, CDQMDLL::SetProcAddress(), kRatio);
    const auto create = [&](DQM_IMAGE_INFO image, int expansion) {
      DQM_OPTION_INFO option;
      DQM_GetDefaultValue(&option);
      option.color_adjust.gamma = rig.page.gamma;
      DQM_HANDLE handle = nullptr;
      const DQM_HALFTONE_INFO output{kSixInkSet,
                                     tools::kSampleEngineMedia,
                                     0,
                                     tools::kSampleSixInkSubType,
                                     DQM_HT_HYBRID,
                                     600,
                                     600,
                                     2,
                                     0,
                                     expansion,
                                     1};
      EXPECT_EQ(rig.binding.DQM_CreateInstance(&handle, image, output, option, nullptr, 1), 0);
      const DQM_BRS_FUNC correction{CBRS::GetCorrection, banding};
      EXPECT_EQ(DQM_SetBRSFunc(handle, banding ? &correction : nullptr), 0);
      const SwitchingPositions none{0, 1};
      EXPECT_EQ(DQM_StartPage(handle, none.data()), 0);
      // The binding answers the size question but keeps no size.
      int size = -1;
      EXPECT_EQ(rig.binding.DQM_GetOutputBufferSize(handle, size), 0);
      EXPECT_EQ(size, 0);
      return std::shared_ptr<void>(handle, DQM_DeleteInstance);
    };
    const auto main = create({DQM_INPUT_RGB, 1, 4, 0, kSize.x}, kRatio.x);
    std::array<std::shared_ptr<void>, kInks> channels;
    for (auto& channel : channels) channel = create({DQM_INPUT_INKS + kInks, 1, 1, 0, kDots}, 1);

    uint8_t inks[2 * kInks][kDots] = {};
    uint8_t dots[2][kInks][kDots] = {};
    uint8_t* ink_lines[2 * kInks];
    std::ranges::copy(inks, ink_lines);
    const std::vector<const void*> ink_input(ink_lines, std::end(ink_lines));
    for (int y = 0; y < kSize.y; ++y) {
      const SourceBand row(m_picture, y, y + 1, rig.setup);
      const uint8_t* rgb = row.bitmap.Bits;
      const void* source[] = {rgb, rgb + 1, rgb + 2, rgb, rgb + 1, rgb + 2};
      int32_t start, length;
      EXPECT_EQ(DQM_ConvertColor(main.get(), ink_lines, &start, &length, source, nullptr, kSize.x,
                                 0, 2, 2 * y),
                0);
      for (int ink = 0; ink < kInks; ++ink) {
        uint8_t* dot_lines[2 * kInks] = {};
        dot_lines[ink] = dots[0][ink];
        dot_lines[kInks + ink] = dots[1][ink];
        EXPECT_EQ(DQM_Halftone(channels[ink].get(), dot_lines, nullptr, ink_input.data(), nullptr,
                               kDots, 0, 2, 2 * y),
                  0);
      }
      uint8_t* lines[] = {reinterpret_cast<uint8_t*>(dots[0]), reinterpret_cast<uint8_t*>(dots[1])};
      rig.output.RasterOut(2, 2 * y, lines, kDots);
    }
    return rig.output.dots;
  }

  // Every ink is used, and the counts are those of the dots on the page, in thousands.
  static void ExpectCounted(const Printed& printed) {
    for (int ink = 0; ink < kInks; ++ink) {
      uint32_t dots[4] = {};
      for (size_t i = ink; i < printed.dots.pixels.size(); i += kInks)
        ++dots[printed.dots.pixels[i] / 85];
      EXPECT_GT(dots[1] + dots[2] + dots[3], 0u) << ink;
      EXPECT_EQ(printed.counts[ink].dwSmall, (dots[1] + 500) / 1000) << ink;
      EXPECT_EQ(printed.counts[ink].dwMedium, (dots[2] + 500) / 1000) << ink;
      EXPECT_EQ(printed.counts[ink].dwLarge, (dots[3] + 500) / 1000) << ink;
    }
  }

 private:
  ScratchDirectory m_files;
  Image m_picture = Blotches(kSize, 3, {{0, 0, kSize.x, kSize.y}});
};

TEST_F(SampleEngine, HybridEqualsTheSameCallsOnOneThread) {
  const Image serial = SerialHybrid();
  for (const int band_height : {kSize.y, 37, 1}) {
    const Printed printed = Print(DQM_HT_HYBRID, band_height);
    EXPECT_EQ(printed.dots, serial) << band_height;
    ExpectCounted(printed);
  }
  // Each ink's instance asks for its own curves, alongside the others.
  StripedBanding banding(kSize.y * kRatio.y);
  const Image corrected = SerialHybrid(&banding.brs);
  EXPECT_NE(corrected, serial);
  EXPECT_EQ(Print(DQM_HT_HYBRID, kSize.y, &banding.brs).dots, corrected);
}

TEST_F(SampleEngine, BandHeightsDoNotShow) {
  for (const int type : {DQM_HT_DITHER, DQM_HT_ERROR_DIFFUSION}) {
    const Printed whole = Print(type, kSize.y);
    ExpectCounted(whole);
    for (const int band_height : {1, 7}) EXPECT_EQ(Print(type, band_height).dots, whole.dots);
  }
}

TEST(EngineCallbacks, ReadNumbersInDecimal) {
  for (const auto& [text, number] :
       {std::pair{"19", 19}, {"0129", 129}, {"-42 dots", -42}, {"99999999999", INT_MAX}}) {
    EXPECT_EQ(DqmFn_atoi(text), number) << text;
  }
}

}  // namespace
}  // namespace kvcg::test
