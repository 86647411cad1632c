// The two conversions that use no colour LUT.
#include <gmock/gmock.h>

#include <climits>

#include "engine/convert/color_cvt_direct.h"
#include "engine/convert/color_cvt_mgzt.h"
#include "tests/convert/fixture.h"

namespace kvcg::test {
namespace {

using testing::Each;
using testing::ElementsAre;

// Not gMock's wildcard: it matches 0xEE alone, so an underscore in ElementsAre demands a position
// that the conversion left untouched.
constexpr int _ = kUnwritten;

TEST(Gray, WeighsComponentsIntoInkZero) {
  // The pixels bracket the weights, with fractions dropped: 3 in the first component gives 0 and 4
  // gives 1, 2 in the second is enough for 1, and 9 in the third still gives 0. The first pixel
  // lies before the band.
  const Line top = {{{9, 9, 9}}, {{255, 255, 255}}, {{0, 0, 9}},
                    {{3, 0, 0}}, {{4, 0, 0}},       {{0, 2, 0}}};
  const Line bottom(6, {{100, 0, 200}});
  // Interleaved bytes with a spare element, then planes of 16-bit elements; the same numbers are
  // expected from both.
  for (const Packing packing : {Packing{1, 4, 1}, Packing{2, 1, 1}}) {
    const PackedInput input(std::vector{top, bottom}, packing);
    IntermediateData band = BandFor(input.image(), 6, 1);
    const ColorCvtMGZT cvt = DQMCreateColorCvtMGZT(input.image(), 1, InkSet(6));
    DQMColorConvertMGZT(cvt, band, input.Band(1, 5));
    // Five pixels from position 1 fill six positions: output goes in pairs, so the last pixel is
    // repeated at position 6.
    EXPECT_THAT(InkLine(band, 0, 0, 8), ElementsAre(_, 255, 0, 0, 1, 1, 1, _));
    EXPECT_THAT(InkLine(band, 0, 1, 8), ElementsAre(_, 52, 52, 52, 52, 52, 52, _));
    EXPECT_THAT(InkLine(band, 1, 0, 8), Each(_));
    EXPECT_THAT(band.intents, Each(_));
    // Start plus count would pass INT_MAX, and the conversion must refuse that by throwing an int.
    EXPECT_THROW(DQMColorConvertMGZT(cvt, band, input.Band(INT_MAX, 2)), int);
  }
}

TEST(Gray, StretchesASingleLine) {
  const PackedInput input(std::vector<Line>{{{{1, 1, 1}}, {{2, 2, 2}}, {{3, 3, 3}}}}, {});
  IntermediateData band = BandFor(input.image(), 6, 2);
  DQMColorConvertMGZT(DQMCreateColorCvtMGZT(input.image(), 2, InkSet(6)), band, input.Band(1, 2));
  EXPECT_THAT(InkLine(band, 0, 1, 7), ElementsAre(_, _, 2, 2, 3, 3, _));
  EXPECT_EQ(DQMGetWrittenArea(band).length, 4);
  EXPECT_THROW(DQMCreateColorCvtMGZT(input.image(), DQM_EXPANSION_HALF, InkSet(6)), int);
}

TEST(Gray, TheFirstLutStandsInForTheSecond) {
  // The image fields are components, element size, pixel offset, intent offset and width, in the
  // order PackedInput fills them.
  ColorCvtMGZT cvt = DQMCreateColorCvtMGZT({3, 1, 1, 0, 8}, 1, InkSet(6));
  QRSL2Data data;
  // Without a first LUT there is nothing to fall back on, so empty data is refused.
  EXPECT_THROW(DQMSetColorCvtMGZTData(cvt, data), int);
  data.intents[0].lut = {LutType::kMGZT, std::nullopt, QRSL2LutMGZTData{{{7, 8}, SystemHeap()}}};
  DQMSetColorCvtMGZTData(cvt, data);
  EXPECT_THAT(DQMGetColorCvtMGZTLUTData(cvt, 1), ElementsAre(7, 8));
}

TEST(Direct, StretchesTheInksThatAreCarriedAndOn) {
  const uint8_t values[] = {1, 0, 2, 0, 3};
  const uint8_t intents[] = {7, 8, 9};
  // Four pointers for each line, one per ink. A null means the ink is not carried there: ink 1 on
  // the first line, ink 0 on the second.
  const void* const lines[] = {values, nullptr, values, values, nullptr, values, values, values};
  const uint8_t* const intent_lines[] = {intents, intents};
  // Pixel offset 2 steps over the zeros in values, so the pixels are 1, 2 and 3; the intents lie
  // one apart.
  const DQM_IMAGE_INFO image = {104, 1, 2, 1, 3};
  const ColorCvtDirect cvt = DQMCreateColorCvtDirect(image, 2, InkSet(4));
  IntermediateData band = BandFor(image, 4, 2);
  // Ink 2 has input on both lines, so the zeros expected below come from this switch and not from
  // missing data.
  band.direct_ink_off[2] = true;

  // The numbers are pixel count 2, start 1, two lines and y 0, so output begins at position 2.
  DQMColorConvertDirect(cvt, band, {lines, intent_lines, 2, 1, 2, 0});
  EXPECT_THAT(InkLine(band, 0, 0, 7), ElementsAre(_, _, 2, 2, 3, 3, _));
  EXPECT_THAT(InkLine(band, 1, 1, 7), ElementsAre(_, _, 2, 2, 3, 3, _));
  EXPECT_THAT(InkLine(band, 2, 1, 7), ElementsAre(_, _, 0, 0, 0, 0, _));
  // An ink that was not carried yields no buffer at all, unlike ink 2, which is switched off and
  // yields zeros.
  EXPECT_EQ(DQMGetInkQuantityBuf(band, 1, 0), nullptr);
  EXPECT_EQ(DQMGetInkQuantityBuf(band, 0, 1), nullptr);
  EXPECT_THAT(std::span(DQMGetIntentBuf(band, 1), 7), ElementsAre(_, _, 8, 8, 9, 9, _));
  EXPECT_THROW(DQMColorConvertDirect(cvt, band, {lines, intent_lines, 2, INT_MAX, 2, 0}), int);
}

TEST(Direct, KeepsSixteenBits) {
  // Every other element is another component's, where the pixels lie two apart.
  const uint16_t values[] = {5, 9, 0xFFFF, 9, 0x1234, 9};
  const uint16_t packed[] = {5, 0xFFFF, 0x1234};
  // Offset 1 reads the packed samples and offset 2 skips the nines, so both must give the same
  // result.
  for (const int offset : {1, 2}) {
    const void* const lines[] = {offset == 1 ? packed : values};
    IntermediateData band = DQMCreateIntermediateData(1, 3, 2, false, {}, -1, SystemHeap());
    DQMColorConvertDirect(DQMCreateColorCvtDirect({101, 2, offset, 0, 3}, 1, InkSet(1)), band,
                          {lines, nullptr, 2, 1, 1, 0});
    // Start 1 and count 2 leave the first position alone. This band is not filled with kUnwritten,
    // so untouched positions are expected to be 0. 0xFFFF and 0x1234 would not survive a cut to
    // eight bits.
    EXPECT_THAT(std::span(DQMGetInkQuantityBuf16(band, 0, 1), 4), ElementsAre(0, 0xFFFF, 0x1234, 0))
        << offset;
  }
}

TEST(Direct, RefusesOtherInkCountsAndHalfWidth) {
  const DQM_IMAGE_INFO image = {104, 1, 1, 0, 8};
  EXPECT_THROW(DQMCreateColorCvtDirect(image, 1, InkSet(3)), int);
  EXPECT_THROW(DQMCreateColorCvtDirect(image, DQM_EXPANSION_HALF, InkSet(4)), int);
  EXPECT_THROW(DQMCreateColorCvtDirectMGZT(image, 1, InkSet(9)), int);
  // Ten inks are accepted where nine are refused, and the count is reported back.
  EXPECT_EQ(DQMGetColorCvtDirectColorNum(DQMCreateColorCvtDirectMGZT(image, 1, InkSet(10))), 10);
}

}  // namespace
}  // namespace kvcg::test
