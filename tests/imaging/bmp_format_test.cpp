// The pixel converters and the widener, on buffers of exactly their size.
#include "imaging/bmp_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "imaging/widener.h"
#include "platform/cpu.h"
#include "tests/support/data.h"

namespace kvcg::test {
namespace {

using Buffer = std::vector<uint8_t>;

// Copies the samples in the machine's own byte order, as the 16-bit converters read them.
Buffer Samples16(std::initializer_list<uint16_t> samples) {
  Buffer bytes(samples.size() * 2);
  std::memcpy(bytes.data(), samples.begin(), bytes.size());
  return bytes;
}

// Each case converts two pixels in place. The grey of 100, 150, 200 is (100 x 30 + 150 x 59 + 200
// x 11) / 100 = 140.5, and the line converters drop the half: 8C.
TEST(BmpFormat, LineConverters) {
  const struct {
    std::shared_ptr<CBMPFormat> converter;
    const char* line;
    const char* start_of_result;
    const char* x_line;
  } cases[] = {
      {std::make_shared<CBGRtoRGB>(), "010203 040506", "030201 060504", "EE EE"},
      {std::make_shared<CRGBXtoXRGB>(), "01020304 05060708", "04010203 08050607", "EE EE"},
      {std::make_shared<CBGRXtoXRGB>(), "01020304 05060708", "04030201 08070605", "EE EE"},
      {std::make_shared<CRGBXtoRGB>(), "01020304 05060708", "010203 050607", "EE EE"},
      {std::make_shared<CBGRto8BITGRAY>(), "C89664 000000", "8C 00 FF", "EE EE"},
      {std::make_shared<CRGBXto8BITGRAY>(), "6496C807 FFFFFF09", "8C FF FF", "07 09"},
      {std::make_shared<CBGRXto8BITGRAY>(), "C8966407 00000009", "8C 00 FF", "07 09"},
      {std::make_shared<CCMYKto8BITGRAY>(), "00000000 14141414", "FF D9 FF", "EE EE"},
      {std::make_shared<CBGRtoRGBX>(), "010203 040506", "03020100 06050400", "EE EE"},
      {std::make_shared<CXRGBtoRGBX>(), "01020304 05060708", "02030401 06070805", "EE EE"},
      {std::make_shared<CBGRXtoRGBX>(), "01020304 05060708", "03020104 07060508", "EE EE"},
      {std::make_shared<CRGBXtoKXforRHV2>(true), "01020304 05060708", "01020304", "EE EE"},
  };
  for (const auto& [converter, text, start, expected_x] : cases) {
    Buffer line = Hex(text);
    line.resize(std::max(line.size(), Hex(start).size()));  // room for pixels that grow
    // The filler EE shows which converters write here: only the two that turn four-byte RGB pixels
    // into grey store the fourth bytes.
    Buffer x_line(2, 0xEE);
    converter->Convert(line.data(), 2, x_line.data());
    // Only the expected length is compared. For grey that is one byte more than the two pixels,
    // and it must be white.
    line.resize(Hex(start).size());
    EXPECT_EQ(line, Hex(start)) << text;
    EXPECT_EQ(x_line, Hex(expected_x)) << text;
  }
}

// Each colour keeps what its ink and black let through, rounded to the nearest, and the grey of
// that is taken as for RGB.
TEST(BmpFormat, TheGreyOfInksIsTheirBrightness) {
  // The final grey drops its fraction: full magenta leaves red and blue, (30 + 11) x 255 / 100 =
  // 104.55, and 104 is expected.
  const struct {
    const char* cmyk;
    uint8_t gray;
  } cases[] = {
      {"00000000", 255},  // paper
      {"000000FF", 0},   {"FFFFFF00", 0},
      {"FFFFFFFF", 0},   {"FF000000", 178},  // cyan leaves green and blue: (59 + 11) x 255 / 100
      {"00FF0000", 104}, {"0000FF00", 226},
      {"14141414", 217},  // 235 x 235 / 255 = 216.6 for each colour
      {"01020304", 249},  // 250, 249 and 248 of light
      {"00000080", 127},  // half black: 255 x 127 / 255
  };
  for (const auto& [cmyk, gray] : cases) {
    Buffer line = Hex(cmyk);
    CCMYKto8BITGRAY().Convert(line.data(), 1);
    EXPECT_EQ(line[0], gray) << cmyk;
    EXPECT_EQ(line[1], 0xFF) << "paper after the line";
  }
}

TEST(BmpFormat, BlockConvertersPadWithWhite) {
  // Rows are 6 bytes apart but hold one pixel of 4 bytes. The EE filler between them must not
  // reach the result.
  const Buffer source = Hex("6496C807 EEEE  FFFFFF01");  // two rows of one pixel
  const struct {
    std::shared_ptr<CBMPFormat> converter;
    size_t width;
    const char* block;
  } cases[] = {
      {std::make_shared<CRGBXtoRGBXforRHV2>(false), 2, "6496C807 FFFFFF00 FFFFFF01 FFFFFF00"},
      {std::make_shared<CRGBXtoRGBXforRHV2>(true), 0, "6496C800 FFFFFF00"},
      {std::make_shared<CRGBXtoGrayRGBXforRHV2>(false), 1, "8D8D8D07 FFFFFF01"},
      {std::make_shared<CRGBXtoKXforRHV2>(true), 3, "8D00 FF00 FF00 FF00 FF00 FF00"},
  };
  // A width beyond the single source pixel is filled with white, and a width of 0 means the
  // source's own. The flag true replaces the fourth byte by 0. Here the grey of 140.5 becomes 8D,
  // unlike in the line converters.
  for (const auto& [converter, width, expected] : cases) {
    Buffer block(Hex(expected).size());
    converter->Convert(source.data(), 1, 6, 2, block.data(), width);
    EXPECT_EQ(block, Hex(expected));
  }
}

// The expected bytes fit (sample + dither) / 257 without the fraction. With a dither of 2, 0x807E
// reaches 0x8080 = 128 x 257 and gives 80, while 0x807D ends one short and gives 7F. Both samples
// of a pixel get the same dither.
TEST(BmpFormat, NarrowingDithersEachPixelAsAWholeAndCarriesOn) {
  // The generator runs 0, 1, 0x02E90EDE: dithers of 0, 0 and 2.
  Buffer line = Samples16({0x8000, 0xFFFF, 0x8000, 0, 0x807E, 0x807D});
  uint32_t seed = 0;
  Nch16to8(line.data(), line.data(), 2, 1, 2, seed);
  EXPECT_EQ(seed, 48828126u);
  // The seed goes on from the first call, so this pixel is the third and gets the dither of 2.
  Nch16to8(line.data() + 8, line.data() + 4, 1, 1, 2, seed);
  line.resize(6);
  EXPECT_EQ(line, Hex("7F FF  7F 00  80 7F"));

  // A converter starts the generator at 0 too, and carries it on from line to line.
  CBMPFormat narrowing(1);
  narrowing.SetFormat(true, false);
  Buffer first = Samples16({0x807E, 0x807E}), second = Samples16({0x807E});
  // Two pixels use up the dithers of 0, so the same sample gives 7F twice here and 80 on the next
  // line.
  narrowing.Convert(first.data(), 2);
  narrowing.Convert(second.data(), 1);
  first.resize(2);
  second.resize(1);
  EXPECT_EQ(first, Hex("7F 7F"));
  EXPECT_EQ(second, Hex("80"));
}

TEST(BmpFormat, PlanesConvertLikeInterleavedPixels) {
  constexpr size_t kPixels = 37;
  const Buffer interleaved = Random(1).Noise(kPixels * 4 * 2);
  std::array<Buffer, 4> planes;
  // Samples take two bytes, so i / 2 is the sample and its remainder by 4 the plane: bytes 8 and 9
  // go to plane 0 again.
  for (size_t i = 0; i < interleaved.size(); ++i) planes[i / 2 % 4].push_back(interleaved[i]);
  const uint8_t* rows[] = {planes[0].data(), planes[1].data(), planes[2].data(), planes[3].data()};

  // Two separate converters, so that each starts its generator at 0 and both apply the same
  // dithers.
  CBGRXtoXRGB plain, planar;
  plain.SetFormat(true, false);
  planar.SetFormat(true, true);
  Buffer expected = interleaved, line(interleaved.size());
  plain.Convert(expected.data(), kPixels);
  planar.ConvertCopy(rows, line.data(), kPixels);
  EXPECT_EQ(line, expected);
}

void ExpectWidened(bool wide_samples) {
  const size_t sample = wide_samples ? 2 : 1;
  CRGBtoRGBX widener;
  // This call also sets what Convert will expect, so it has to come first.
  ASSERT_EQ(widener.GetSrcFormat(kPixelRgb, wide_samples), kPixelRgbx);
  // One widener serves all widths. The largest comes first, so later lines are shorter than what
  // it has handled before, and 7, 8 and 9 surround a group of eight pixels.
  for (ULONG width : {33, 1, 7, 8, 9, 16}) {
    Buffer source = Random(width).Noise(2 * width * 3 * sample), expected;
    for (size_t i = 0; i < source.size(); ++i) {
      expected.push_back(source[i]);
      // After three samples one zero sample follows: one byte for 8-bit pixels, two after every
      // six bytes for 16-bit ones.
      if ((i + 1) % (3 * sample) == 0) expected.resize(expected.size() + sample);
    }
    tagBANDBMP out{};
    ASSERT_TRUE(widener.Convert(2, width, {ULONG(source.size() / 2), source.data(), nullptr}, out));
    EXPECT_EQ(Buffer(out.Bits, out.Bits + 2 * out.WidthBytes), expected) << width;
  }
}

TEST(Widener, AddsAZeroToEachPixel) {
  ExpectWidened(false);
  ExpectWidened(true);
  // From here to the end of the test the portable code is used, so the 8-bit case is run again.
  const PortableCodeOnly portable;
  ExpectWidened(false);
}

TEST(Widener, PassesOtherFormatsAndRefusesWhatItCannotRead) {
  uint8_t row[6] = {};
  uint8_t* planes[] = {row, row + 2, row + 4};
  CRGBtoRGBX widener;
  tagBANDBMP out{};
  EXPECT_EQ(widener.GetSrcFormat(kPixelBgr), kPixelBgr);
  ASSERT_TRUE(widener.Convert(1, 2, {2, row, planes}, out));
  // A format that needs no widening is handed on with the caller's own pointers and nothing is
  // copied.
  EXPECT_TRUE(out.WidthBytes == 2 && out.Bits == row && out.PlaneBits == planes);

  widener.GetSrcFormat(kPixelRgb, false, true);
  ASSERT_TRUE(widener.Convert(1, 2, {2, nullptr, planes}, out));
  // Planar input keeps its three planes and gains a fourth, whose last pixel is checked for 0.
  EXPECT_EQ(out.PlaneBits[2], planes[2]);
  EXPECT_EQ(out.PlaneBits[3][1], 0);

  widener.GetSrcFormat(kPixelRgb);
  // Three pixels need 9 bytes, more than the 6 of the row. The next two calls lack pixels or ask
  // for more rows than a buffer can hold.
  EXPECT_FALSE(widener.Convert(1, 3, {6, row, nullptr}, out));
  EXPECT_FALSE(widener.Convert(1, 2, {6, nullptr, nullptr}, out));
  EXPECT_FALSE(widener.Convert(0x7FFFFFFF, 2, {6, row, nullptr}, out));
  // A widened line may take up to 2^31 - 1 bytes.
  EXPECT_TRUE(widener.Takes(1, 0x1FFFFFFF, {0x60000000, row, nullptr}));
  EXPECT_FALSE(widener.Takes(1, 0x20000000, {0x60000000, row, nullptr}));
}

}  // namespace
}  // namespace kvcg::test
