/*
 * Builds a converter for 3D or 4D LUTs and runs bands or single colours through it. Creation picks
 * workers from tables by dimension, pattern dither and under-white, in pairs indexed by whether a
 * band's two lines are identical. The LUT data must be set before the first conversion, which is
 * refused without it. A band is checked, turned into a source view and handed to one worker, while
 * a single colour goes straight to the interpolator.
 */
#include "engine/convert/color_cvt.h"

#include "engine/convert/node.h"
#include "engine/data/error_slot.h"
#include "engine/data/lut_grid.h"
#include "platform/arithmetic.h"

namespace kvcg {
namespace {

struct TableChoice {
  const WorkerTable& main;
  const WorkerTable& user;
};

// By pattern dither.
constexpr TableChoice k3DTables[2] = {
    {Color3DFuncTable, Color3DUserSpecFuncTable},
    {Color3DPatternDFuncTable, Color3DUserSpecPatternDFuncTable},
};
// By under-white, then pattern dither.
constexpr TableChoice k4DTables[2][2] = {
    {{Color4DFuncTable, Color4DUserSpecFuncTable},
     {Color4DPatternDFuncTable, Color4DUserSpecPatternDFuncTable}},
    {{Color4DUnderWhiteFuncTable, Color4DUserSpecUnderWhiteFuncTable},
     {Color4DUnderWhitePatternDFuncTable, Color4DUserSpecUnderWhitePatternDFuncTable}},
};

// True as soon as one upper bound lies within 1 to 255; a param that holds only 0 and 256 counts
// as having no pattern dither.
bool HasPatternDither(const ColorCvtParam& param) {
  for (const auto& intent : param.pattern_dither_upper) {
    for (const uint32_t upper : intent) {
      if (upper >= 1 && upper <= 255) return true;
    }
  }
  return false;
}

// The LUT's own white must not count against the white that is computed.
void PlaceWhiteInk(ColorCvtWPrintParam& param, const ClrMgr& colors) {
  const int position = DQMGetLutColorOrder(colors, kInkWhite);
  // A negative position is refused before it can index the weights and caps.
  Require(position >= 0);
  param.white_pos = position;
  param.white_weight[position] = 0;
  param.white_cap[position] = 0;
}

ColorCvt CreateColorCvt(int components, const DQM_IMAGE_INFO& image, ColorCvtParam& param,
                        int scale, const ClrMgr& colors) {
  // Nodes are packed by the LUT's inks. An ink set may have more; their planes stay 0.
  const auto workers = [&](const WorkerTable& table) {
    return GetColorCvtColorFunc(table, DQMGetLutColorNum(colors), scale);
  };
  const bool is_3d = components == Lut3D::kComponents;
  const bool hold = HasPatternDither(param);
  const TableChoice& tables = is_3d ? k3DTables[hold] : k4DTables[param.under_white][hold];

  WorkerPair main{};
  WorkerPair white{};
  // Only a 3D conversion heeds the white-print mode. It leaves main empty, and ConvertBand takes
  // the null entry as the sign to use white.
  if (is_3d && param.white_print.output_mode != WPrintMode::kOff) {
    white = workers(Color3DWprintFuncTable);
    // Has to come before white_print is copied into the object below, or the object would keep the
    // old position, weight and cap.
    PlaceWhiteInk(param.white_print, colors);
  } else {
    main = workers(tables.main);
  }
  return {.main = main,
          .user = workers(tables.user),
          .white = white,
          .luts = {},
          .layout = {image, scale},
          .text_enhance = param.text_enhance,
          .white_print = param.white_print};
}

LutSet LutSetOf(const QRSL2LutColorData* first, const QRSL2LutColorData* second,
                const QRSL2Data& data) {
  Require(first != nullptr);
  // After this neither entry is null, so ConvertColor can index by either class.
  return {{first, second != nullptr ? second : first}, DQMGetLutUserData(data)};
}

void ConvertBand(int components, const ColorCvt& cvt, IntermediateData& band, RandNum& random,
                 const InputBand& input) {
  // Both checks come before the first write to the band record.
  Require(cvt.luts.by_class[0] != nullptr && CheckInputData(cvt.layout, input, components));
  const BandSource source = GetInputData(cvt.layout, input, components);
  const bool identical = IsVExpansion(source);
  DQMSetVExpansion(band, identical);

  // User colours need an intent plane as well as a user table; if either is missing, the user
  // worker is passed over.
  const bool user_colors = cvt.layout.has_intents() && cvt.luts.user_colors != nullptr;
  ColorCvtColorFunc worker = (user_colors ? cvt.user : cvt.main)[identical];
  if (worker == nullptr) worker = cvt.white[identical];
  // Rows share a random number in twos: y of 10 and 11 both ask for number 5.
  worker({cvt.luts, cvt.white_print, source, band, DQMGetRandNum(random, input.y / 2)});
}

template <class Lut, class Interpolator>
void ConvertColor(Interpolator interpolate, const ColorCvt& cvt, MutableBytes inks, Bytes color,
                  int element_size, bool has_intent) {
  constexpr size_t kComponents = Lut::kComponents;
  constexpr int kGridCount = 1 << Lut::kAxisBits;
  // has_intent counts as 0 or 1, so a 3D colour needs 3 bytes, or 4 with its intent. The next line
  // reads that fourth byte only when has_intent is set, and otherwise takes class 0.
  Require(element_size == 1 && color.size() >= kComponents + has_intent);
  const QRSL2LutColorData* lut = cvt.luts.by_class[has_intent && IntentClass(color[kComponents])];
  Require(lut != nullptr);
  // The ink count is the interpolation's step through the table.
  const size_t node_words = lut->nodes.size() >> (kComponents * Lut::kAxisBits);
  // With 2 words per node, 5 to 8 inks pass, while 4 or 9 are refused because they would step
  // through the table at the wrong width.
  Require(CeilDiv(inks.size(), kInksPerWord) == node_words);
  interpolate(inks, color.first<kComponents>(), *lut, kGridCount,
              DQMGetSrcLutGridPosIndex(DQMGetRebuildGridPos(kGridCount, kComponents)));
}

}  // namespace

ColorCvt DQMCreateColorCvt3D(const DQM_IMAGE_INFO& image, ColorCvtParam& param, int scale,
                             const ClrMgr& colors) {
  return CreateColorCvt(Lut3D::kComponents, image, param, scale, colors);
}

ColorCvt DQMCreateColorCvt4D(const DQM_IMAGE_INFO& image, ColorCvtParam& param, int scale,
                             const ClrMgr& colors) {
  return CreateColorCvt(Lut4D::kComponents, image, param, scale, colors);
}

void DQMSetColorCvt3DData(ColorCvt& cvt, const QRSL2Data& data) {
  cvt.luts = LutSetOf(DQMGetLut3DData(data, 0), DQMGetLut3DData(data, 1), data);
}

void DQMSetColorCvt4DData(ColorCvt& cvt, const QRSL2Data& data) {
  cvt.luts = LutSetOf(DQMGetLut4DData(data, 0), DQMGetLut4DData(data, 1), data);
}

void DQMColorConvert3D(const ColorCvt& cvt, IntermediateData& band, RandNum& random,
                       const InputBand& input) {
  ConvertBand(Lut3D::kComponents, cvt, band, random, input);
}

void DQMColorConvert4D(const ColorCvt& cvt, IntermediateData& band, RandNum& random,
                       const InputBand& input) {
  ConvertBand(Lut4D::kComponents, cvt, band, random, input);
}

void DQMGetColorConvert3DData(const ColorCvt& cvt, MutableBytes inks, Bytes color, int element_size,
                              bool has_intent) {
  ConvertColor<Lut3D>(DQM8QRSL2LutInterpolate3D, cvt, inks, color, element_size, has_intent);
}

void DQMGetColorConvert4DData(const ColorCvt& cvt, MutableBytes inks, Bytes color, int element_size,
                              bool has_intent) {
  ConvertColor<Lut4D>(DQM8QRSL2LutInterpolate4D, cvt, inks, color, element_size, has_intent);
}

}  // namespace kvcg
