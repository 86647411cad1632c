// Every LUT worker against the plain model.
#include <gtest/gtest.h>

#include <optional>

#include "engine/convert/color_cvt.h"
#include "platform/cpu.h"
#include "tests/convert/fixture.h"

namespace kvcg::test {
namespace {

// Bits that EveryKindAgrees combines from 0 to 7.
enum Option { kUser = 1, kHold = 2, kWhite = 4 /* under-white, for four components */ };

// Settings that reach both clamps, the caps, and amounts beyond the encode table.
ColorCvtWPrintParam RandomWhitePrint(Random& random) {
  ColorCvtWPrintParam param = DQMSetDQMColorCvtWPrintParamDefaultValue();
  param.output_mode = static_cast<WPrintMode>(random.Between(0, 2));
  // White info is set only for the modes that print white; a colour-only parameter keeps its
  // defaults for it.
  if (param.output_mode != WPrintMode::kColorOnly) {
    DQM_WPRINT_WHITE_INFO info{
        {}, {}, 0xE0000, 0x10000, static_cast<uint32_t>(random.Between(0, 3))};
    for (uint32_t& weight : info.weight) weight = random.Between(0, 3000);
    for (uint32_t& cap : info.cap) cap = random.Between(0, 0x50000);
    EXPECT_TRUE(DQMSetColorCvtWPrintWInfo(param, info));
  }
  if (!random.OneIn(3)) {
    param.info_flags |= kWPrintReductionInfo;
    // A limit of 0 reaches the model's special case, where only black pixels are reduced and the
    // curve index is not computed, since that would divide by zero.
    param.reduction_lightness = random.OneIn(4) ? 0 : random.Between(100, 255);
    // WhiteStage divides by 4096, so a factor of 9000 raises an amount about 2.2 times and can
    // push it past what Encode takes.
    for (uint32_t& factor : param.color_curve) factor = random.Between(0, 9000);
    for (uint32_t& factor : param.white_curve) factor = random.Between(0, 9000);
  }
  return param;
}

// Compares the whole stride, so writes outside the band count as errors too. FAIL returns from the
// function, which must therefore be void, and only the first mismatch of a band is reported.
void ExpectPlanes(IntermediateData& band, const Planes& expected) {
  for (int line = 0; line < 2; ++line) {
    for (int k = 0; k <= band.ink_count; ++k) {
      const uint8_t* got =
          k < band.ink_count ? DQMGetInkQuantityBuf(band, k, line) : DQMGetIntentBuf(band, line);
      // A plane without a buffer, such as the intents of an image that has none, is skipped.
      for (int x = 0; got != nullptr && x < band.stride; ++x) {
        const int value = expected[line][k][x];
        if (got[x] != (value < 0 ? kUnwritten : value)) {
          FAIL() << "line " << line << " plane " << k << " x " << x << ": " << +got[x] << " for "
                 << value;
        }
      }
    }
  }
}

class LutModel : public testing::TestWithParam<std::tuple<int, int>> {
 protected:
  void Check(int options, int scale, int line_count, int width, bool intents) {
    SCOPED_TRACE(testing::Message() << "options " << options << " scale " << scale << " lines "
                                    << line_count << " width " << width << " intents " << intents);
    // Two lines are always drawn, even if only the first is packed and converted.
    const auto picture = Picture(m_random, m_components, width, intents);
    const int offsets[] = {1, m_components, 4, 5};
    // Braced lists are evaluated from left to right, which fixes the order of the random draws.
    const PackedInput input({picture.begin(), picture.begin() + line_count},
                            {m_random.OneIn(4) ? 2 : 1, offsets[m_random.Between(0, 3)],
                             intents ? m_random.Between(1, 2) : 0});
    // At half width two input pixels make one output, so start and end must stay even.
    const int unit = scale == DQM_EXPANSION_HALF ? 2 : 1;
    const int start = m_random.Between(0, 3) * unit;
    // With start at most 3 and one pixel dropped at the end, width 4 can give an empty band but
    // never a negative count.
    const int end = width - m_random.Between(0, 1) * unit;
    const int y = m_random.Between(0, 5000);

    const bool is_3d = m_components == 3;
    ColorCvtParam param;
    // One nonzero entry is enough to switch holding on. The model takes the limits themselves from
    // the LUTs.
    if (options & kHold) param.pattern_dither_upper[1][3] = 9;
    if (options & kWhite && is_3d) param.white_print = RandomWhitePrint(m_random);
    param.under_white = options & kWhite && !is_3d;
    // m_data outlives each call, so user colours from the previous one must be removed.
    m_data.user_colors.reset();
    if (options & kUser) m_data.user_colors = m_user_colors;

    ColorCvt cvt = (is_3d ? DQMCreateColorCvt3D : DQMCreateColorCvt4D)(input.image(), param, scale,
                                                                       InkSet(m_inks));
    (is_3d ? DQMSetColorCvt3DData : DQMSetColorCvt4DData)(cvt, m_data);

    // User colours take the place of white print, and white print has no hold.
    const bool user = options & kUser && intents;
    const bool white = options & kWhite && is_3d && !user;
    // The band is given this position in any case, but the model clears an ink only with
    // under-white, so clearing without that option shows as a mismatch.
    const int clear = m_random.Between(-1, m_inks - 1);
    const ModelSetup setup{.components = m_components,
                           .inks = m_inks,
                           .scale = scale,
                           .luts = {&*m_data.intents[0].lut.color, &*m_data.intents[1].lut.color},
                           .user = user ? &m_user_colors : nullptr,
                           .white = white ? &param.white_print : nullptr,
                           .hold = options & kHold && !white,
                           .cleared_ink = param.under_white ? clear : -1,
                           .decoded_mean = line_count == 2 ? intents : !intents};

    IntermediateData band = BandFor(input.image(), m_inks, scale, clear);
    // decoded_mean is on for two lines with intents and for one line without, so each line count
    // runs with both methods. In the model it matters only at half width.
    if (setup.decoded_mean) DQMSetReductionMethod(band, ReductionMethod::kDecodedMean);
    RandNum random;
    const Planes expected =
        Model(setup, DQMGetRandNum(random, y / 2))
            .Convert(picture[0], picture[line_count - 1], start, end, band.stride);
    const auto convert = is_3d ? DQMColorConvert3D : DQMColorConvert4D;
    // Must be taken before the first conversion; later it would already hold the results, and a
    // second run that wrote nothing would pass.
    IntermediateData portable_band = band;
    convert(cvt, band, random, input.Band(start, end - start, y));
    ExpectPlanes(band, expected);
    // At scale 4 a start of 3 becomes 12; at half width a start of 6 becomes 3.
    EXPECT_EQ(band.written_start, unit == 2 ? start / 2 : start * scale);
    EXPECT_EQ(band.written_end, unit == 2 ? end / 2 : end * scale);

    // Declared here so that the first conversion runs without it and the second with it; both must
    // match the same planes.
    const PortableCodeOnly portable;
    convert(cvt, portable_band, random, input.Band(start, end - start, y));
    ExpectPlanes(portable_band, expected);
  }

  const int m_components = std::get<0>(GetParam());
  const int m_inks = std::get<1>(GetParam());
  // A fixed seed for each parameter pair, 306 for three components and six inks, lets a failure be
  // repeated. The members above must come first, since this one and m_data are initialized from
  // them.
  Random m_random{static_cast<uint32_t>(100 * m_components + m_inks)};
  QRSL2Data m_data = NoisyData(m_components, m_inks);
  QRSL2LutUserData m_user_colors{Vector<uint32_t>(SystemHeap())};
};

TEST_P(LutModel, EveryKindAgrees) {
  // 256 nodes, because the model indexes this table by the last component alone.
  FillWithNoise(m_user_colors.nodes, 256 * DQMGetLutUnitSizeU32(m_inks), 7);
  for (int options = 0; options <= (kUser | kHold | kWhite); ++options) {
    // Holding looks at inks 0 and 2, which a single ink does not have.
    if (m_inks == 1 && options & kHold) continue;
    // The unary plus gives a plain int, as the other entries are, so that the list has one element
    // type.
    for (const int scale : {1, 2, 4, 8, +DQM_EXPANSION_HALF}) {
      const bool half = scale == DQM_EXPANSION_HALF;
      // User colours and white print are not run at half width, so only plain and held conversions
      // are compared there.
      if (half && options & (kUser | kWhite)) continue;
      // More than one run of the kernel.
      const int width = half ? 600 : 600 / scale + m_random.Between(0, 1);
      for (const int line_count : {1, 2}) {
        for (const bool intents : {false, true}) Check(options, scale, line_count, width, intents);
      }
    }
  }
}

TEST_P(LutModel, ShortAndEmptyBandsAgree) {
  for (int width = 4; width < 40; ++width) Check(0, 1, 2, width, false);
}

INSTANTIATE_TEST_SUITE_P(Rgb, LutModel,
                         testing::Combine(testing::Values(3),
                                          testing::Values(1, 4, 5, 6, 7, 8, 9, 10, 11, 12)));
// Range leaves out its end, so this runs 4 to 12 inks.
INSTANTIATE_TEST_SUITE_P(Cmyk, LutModel,
                         testing::Combine(testing::Values(4), testing::Range(4, 13)));

}  // namespace
}  // namespace kvcg::test
