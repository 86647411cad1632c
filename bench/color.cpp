// RGB to four inks, in bands of two rows, beside Little CMS going from sRGB to a CMYK profile.
#include <lcms2.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "bench/compare.h"
#include "engine/convert/color_cvt.h"

namespace kvcg::bench {
namespace {

constexpr int kInks = 4;

using Profile = std::unique_ptr<void, decltype(&cmsCloseProfile)>;
using Transform = std::unique_ptr<void, decltype(&cmsDeleteTransform)>;

// Little CMS resamples a whole transform into one table, so its speed does not depend on what the
// profile says. This one has the usual form, and a simple separation with grey replacement.
Profile MakeCmykProfile() {
  // Works on 16-bit Lab, where 0x8080 is the neutral value of a and b. For a neutral black, `dark`
  // is 65535: three inks get 32767 and the fourth 2 * 65535 - 65535 = 65535. The fourth stays at 0
  // until `dark` passes half, and the clamp catches negative sums. Returning 1 tells Little CMS to
  // go on sampling.
  const cmsSAMPLER16 separate = [](const uint16_t lab[], uint16_t cmyk[], void*) {
    const int dark = 0xFFFF - lab[0], red = lab[1] - 0x8080, yellow = lab[2] - 0x8080;
    const int inks[kInks] = {dark / 2 - red - yellow / 2, dark / 2 + red, dark / 2 + yellow,
                             2 * dark - 0xFFFF};
    for (int ink = 0; ink < kInks; ++ink) cmyk[ink] = std::clamp(inks[ink], 0, 0xFFFF);
    return 1;
  };
  // The table has 33 points on each of three axes. Once inserted, the stages belong to the
  // pipeline and are freed with it.
  cmsStage* table = cmsStageAllocCLut16bit(nullptr, 33, 3, kInks, nullptr);
  cmsStageSampleCLut16bit(table, separate, nullptr, 0);
  cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 3, kInks);
  // Null curves stand for identity, so the table alone shapes the result.
  cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
  cmsPipelineInsertStage(pipeline, cmsAT_END, table);
  cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, kInks, nullptr));

  Profile profile(cmsCreateProfilePlaceholder(nullptr), cmsCloseProfile);
  // The version has to be set before the tag is written, since Little CMS chooses the tag's type
  // by it.
  cmsSetProfileVersion(profile.get(), 4.3);
  cmsSetDeviceClass(profile.get(), cmsSigOutputClass);
  cmsSetColorSpace(profile.get(), cmsSigCmykData);
  cmsSetPCS(profile.get(), cmsSigLabData);
  cmsWriteTag(profile.get(), cmsSigBToA0Tag, pipeline);
  // Writing the tag stored a copy, so the pipeline can go.
  cmsPipelineFree(pipeline);
  return profile;
}

Transform MakeTransform() {
  const Profile srgb(cmsCreate_sRGBProfile(), cmsCloseProfile);
  // Both profiles may close when this function returns, because a finished transform no longer
  // needs them.
  Transform transform(cmsCreateTransform(srgb.get(), TYPE_RGBA_8, MakeCmykProfile().get(),
                                         TYPE_CMYK_8, INTENT_PERCEPTUAL, 0),
                      cmsDeleteTransform);
  if (!transform) throw std::runtime_error("Little CMS refused the profile");
  return transform;
}

// The same separation, taken at the points of our grid.
QRSL2Data MakeLut(const Transform& transform) {
  const int points = DQMGetColorCvt3DLutGridNumCore();
  const GridPositions grid = DQMGetRebuildGridPos(points, 3);
  QRSL2LutColorData lut(SystemHeap());
  lut.pre_table = DQMGetPreTable(points, 3);
  // The first component varies slowest. With 17 points, node 290 would be 1 * 289 + 0 * 17 + 1,
  // the grid positions 1, 0 and 1.
  for (int node = 0; node < points * points * points; ++node) {
    // The fourth byte is the extra channel of TYPE_RGBA_8, which the transform skips.
    const uint8_t rgbx[] = {grid[node / points / points], grid[node / points % points],
                            grid[node % points], 0};
    uint8_t inks[kInks];
    cmsDoTransform(transform.get(), rgbx, inks, 1);
    DQMRearrangeLut(&lut.nodes.emplace_back(), inks, kInks);
  }
  QRSL2Data data;
  data.intents[0].lut = {LutType::k3D, std::move(lut)};
  return data;
}

void RgbToFourInks(benchmark::State& state, Picture picture) {
  const tools::Image page = MakePage(picture, 4);
  // One transform serves as the peer and as the source of our table, so both sides compute the
  // same separation. All set-up comes before Compare and is not timed.
  const Transform transform = MakeTransform();
  const QRSL2Data data = MakeLut(transform);
  ColorCvtParam param;
  ColorCvt cvt = DQMCreateColorCvt3D({DQM_INPUT_RGB, 1, page.channels, 0, page.width}, param, 1,
                                     DQMCreateClrMgr(1, 2));
  DQMSetColorCvt3DData(cvt, data);
  IntermediateData band =
      DQMCreateIntermediateData(kInks, page.width, 1, false, {}, -1, SystemHeap());
  RandNum random;
  std::vector<uint8_t> cmyk(page.width * kInks);

  const auto ours = [&] {
    for (int y = 0; y < page.height; y += 2) {
      const int rows = std::min(2, page.height - y);
      const uint8_t* top = page.Row(y).data();
      // With an odd height the last band has one row, and `bottom` equals `top`: at height 5, y =
      // 4 gives rows = 1. No pointer then leaves the page.
      const uint8_t* bottom = page.Row(y + rows - 1).data();
      // Red, green and blue of the upper row, then of the lower one.
      const void* const lines[] = {top, top + 1, top + 2, bottom, bottom + 1, bottom + 2};
      DQMColorConvert3D(cvt, band, random, {lines, nullptr, page.width, 0, rows, y});
    }
  };
  const auto peer = [&] {
    // Each row overwrites the last in `cmyk`, as our side reuses `band`; neither keeps a whole
    // page of output.
    for (int y = 0; y < page.height; ++y) {
      cmsDoTransform(transform.get(), page.Row(y).data(), cmyk.data(), page.width);
    }
  };
  Compare(state, {.peer = "Little CMS", .reach = 4, .pixels = PixelsOf(page)}, ours, peer);
}
KVCG_COMPARISON(RgbToFourInks);

}  // namespace
}  // namespace kvcg::bench
