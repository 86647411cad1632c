/*
 * Turns three-component pixels into a single grey plane, one run at a time, and keeps the LUTs for
 * others to read. Creation picks two workers, and a band goes to one of them by whether its lines
 * are identical. The LUTs play no part in that conversion, so it does not wait for them to be set.
 */
#include "engine/convert/color_cvt_mgzt.h"

#include <algorithm>

#include "engine/convert/lut_kind.h"
#include "engine/convert/pixel_run.h"
#include "engine/data/error_slot.h"

namespace kvcg {
namespace {

// The weights sum to 100, so 255 in all three stays 255. The division rounds down: 200, 100 and 50
// give 12450 / 100 = 124.
uint8_t Gray(Color color) {
  return (30 * Component(color, 0) + 59 * Component(color, 1) + 11 * Component(color, 2)) / 100;
}

template <int kLines>
void ConvertToGray(const BandSource& source, IntermediateData& band) {
  PixelReader reader(source);
  reader.MarkWrittenArea(band);
  PixelRun run;
  while (reader.Read(run)) {
    for (int line = 0; line < kLines; ++line) {
      const Color* colors = run.colors[line].data();
      std::transform(colors, colors + run.size, DQMGetInkQuantityBuf(band, 0, line) + run.first,
                     Gray);
    }
  }
}

constexpr ColorCvtMGZT::Worker DQMMGZTConvertNormal = ConvertToGray<2>;
constexpr ColorCvtMGZT::Worker DQMMGZTConvertExpandH2NxV2 = ConvertToGray<1>;

}  // namespace

ColorCvtMGZT DQMCreateColorCvtMGZT(const DQM_IMAGE_INFO& image, int scale, const ClrMgr& colors) {
  Require(!IsReduction(scale) && DQMGetOutputColorNum(colors) > 0);
  // Identical lines are written once only when the scale is even; at an odd scale, such as 1, both
  // output lines are filled.
  const auto identical = scale % 2 == 0 ? DQMMGZTConvertExpandH2NxV2 : DQMMGZTConvertNormal;
  return {.workers = {DQMMGZTConvertNormal, identical}, .luts = {}, .layout = {image, scale}};
}

void DQMSetColorCvtMGZTData(ColorCvtMGZT& cvt, const QRSL2Data& data) {
  const QRSL2LutMGZTData* first = DQMGetLutMGZTData(data, 0);
  const QRSL2LutMGZTData* second = DQMGetLutMGZTData(data, 1);
  Require(first != nullptr);
  cvt.luts = {first, second != nullptr ? second : first};
}

void DQMColorConvertMGZT(const ColorCvtMGZT& cvt, IntermediateData& band, const InputBand& input) {
  Require(CheckInputData(cvt.layout, input, Lut3D::kComponents));
  const BandSource source = GetInputData(cvt.layout, input, Lut3D::kComponents);
  DQMSetVExpansion(band, IsVExpansion(source));
  cvt.workers[IsVExpansion(source)](source, band);
}

std::span<const uint32_t> DQMGetColorCvtMGZTLUTData(const ColorCvtMGZT& cvt, int intent) {
  const QRSL2LutMGZTData* lut = DQMGetColorCvtMGZTLutInfo(cvt, intent);
  if (lut == nullptr) return {};
  return lut->data;
}

}  // namespace kvcg
