// The JPEG encoder, against the DCT's definition and decoders that others wrote.
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "platform/cpu.h"
#include "tests/support/explore.h"
#include "tests/support/jpeg_support.h"
#include "tests/support/pictures.h"
#include "tests/support/strip_feed.h"
#include "tools/printer/strip_decoder.h"

namespace kvcg::test {
namespace {

using namespace jpeg;
using ::testing::Each;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using tools::Image;
using Order = SDataPattern::Order;
using Layout = SDataPattern::Layout;
using Sampling = SDataPattern::Sampling;
using Quality = SDataPattern::Quality;

// The most that the steps of quality 1 and the decoder's rounding change a sample of noise.
constexpr int kQ10Error = 9;

// T.81 A.3.3.
Block<double> ExactDct(const Block<double>& samples) {
  // basis holds the one-dimensional transform, with the frequency in k / 8 and the position in k %
  // 8; a row is divided by the root of 8 at frequency 0 and by 2 elsewhere, which makes the rows
  // orthonormal. The output takes one such row for the vertical and one for the horizontal
  // direction. A flat block of level v therefore gives 64 * v / 8 = 8 * v in out[0] and zeros
  // elsewhere, so 127 gives 1016.
  Block<double> basis, out{};
  for (int k = 0; k < 64; ++k) {
    basis[k] =
        std::cos((k % 8 * 2 + 1) * (k / 8) * std::numbers::pi / 16) / std::sqrt(k < 8 ? 8 : 4);
  }
  for (int k = 0; k < 64; ++k) {
    for (int i = 0; i < 64; ++i) {
      out[k] += samples[i] * basis[k / 8 * 8 + i / 8] * basis[k % 8 * 8 + i % 8];
    }
  }
  return out;
}

// The unrounded level of one RGB pixel in one component, which must be 0, 1 or 2 to index the
// rows. The luma row sums to 1 and is lowered by 128, so white gives 127 and black -128; the
// chroma rows sum to 0, so any grey gives 0.
double ExactLevel(int component, const uint8_t* rgb) {
  constexpr double kRows[3][4] = {
      {0.299, 0.587, 0.114, -128}, {-0.1687, -0.3313, 0.5, 0}, {0.5, -0.4187, -0.0813, 0}};
  const double* row = kRows[component];
  return row[0] * rgb[0] + row[1] * rgb[1] + row[2] * rgb[2] + row[3];
}

// Each pixel four times, so that subsampling loses nothing.
Image Doubled(const Image& small, int width, int height) {
  // The small picture needs at least half the width and height, rounded up: its pixel at x / 2, y
  // / 2 is read for each output pixel. The caller's 50 by 25 picture covers sizes up to 100 by 50.
  Image image = Image::Filled(width, height, small.channels, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::copy_n(&small.Row(y / 2)[x / 2 * small.channels], small.channels,
                  &image.Row(y)[x * small.channels]);
    }
  }
  return image;
}

// The string has a length of its own, so the zero bytes of a stream do not end it, and the string
// matchers can be used on binary data.
std::string Text(Bytes bytes) { return std::string(AsText(bytes)); }

TEST(JpegHeader, HasTheBytesThatThePrinterReads) {
  const Image image = Image::Filled(800, 8, 3, 255);
  // FFD8 starts the stream, and two FFEE segments follow, whose lengths, 0030 and 0041, count
  // their own two bytes. The second spells out the quality and the tone range mode as text, so a
  // change of either setting changes these bytes too.
  const std::string maker_segments =
      Text(Hex("FFD8"
               "FFEE 0030 'KELVO M7QD215 ' 00 00 0002 0000 CE02 0004 6001 DA02 0002 8B03 0000"
               "00660100 001F0200 80C40100"
               "FFEE 0041 'KELVO M7QD215 ' 00 01 'Ver3.06' 00 'Q10/QUALTY1/Col01/'"
               "0000000000000000000000 '/' 000000000000000000"));
  // 800 pixels and 1341 white MCUs make 11528 samples a line.
  const std::string frame = "0008 2D08 03 001100 011101 021101 FFDB 0043 00";
  const std::string scan = "FFDA 000C 03 0000 0111 0211 00 3F 00";

  const std::string baseline = Text(EncodeJpeg(image, BaselinePattern()).front());
  EXPECT_EQ(baseline.size(), 736u);
  EXPECT_THAT(baseline, StartsWith(maker_segments + Text(Hex("FFC0 0011 08" + frame + "01 01"))));
  // The four Huffman segments take 432 bytes and end at byte 708. A filler segment of 14 bytes and
  // the scan header of 14 bring the header to 736, which is 46 units of 16.
  EXPECT_EQ(baseline.substr(708 - 432), Text(Join(ExampleHuffmanSegments())) +
                                            Text(Hex("FFE1 000C 00000000000000000000" + scan)));

  const std::string extended = Text(EncodeJpeg(image, ExtendedPattern()).front());
  EXPECT_THAT(extended, StartsWith(maker_segments + Text(Hex("FFC1 0011 0C" + frame + "01 10"))));
  // Here the filler starts at 716 and has 6 bytes, so that the header again ends at 716 + 6 + 14 =
  // 736.
  EXPECT_EQ(extended.substr(716), Text(Hex("FFE1 0004 0000" + scan)));
}

// The frame is widened until it holds more than 1440 blocks, with the same number of MCUs added to
// each row. At 11512 by 8 there are 1439 blocks, and 2 more make 1441; at 11520 there are 1440 and
// nothing is added. Two rows need 1440 / 2 + 1 = 721 across, so 100 gain 621. The count is made in
// blocks of 8 by 8 but the result is added in MCUs: under k2x1, 1441 - 100 = 1341 MCUs of 16
// pixels each.
TEST(JpegHeader, ExtendsOnlyImagesOfFewerThan1440Blocks) {
  const struct {
    int width, height;
    Sampling sampling;
    int frame_width;
  } cases[] = {
      {11512, 8, Sampling::k1x1, 11512 + 2 * 8},
      {11520, 8, Sampling::k1x1, 11520},
      {800, 16, Sampling::k1x1, 800 + 621 * 8},
      {800, 8, Sampling::k2x1, 800 + 1341 * 16},
  };
  for (const auto& [width, height, sampling, frame_width] : cases) {
    SDataPattern pattern = BaselinePattern();
    pattern.sampling = sampling;
    const Image image = Image::Filled(width, height, 3, 0);
    EXPECT_EQ(DecodeWithLibjpeg(Join(EncodeJpeg(image, pattern))).width, frame_width) << width;
  }
}

TEST(JpegHeader, EndsOnAUnitWhateverTheApplicationData) {
  // 3072 bytes is the least that Open takes for its header; RefusesBadArguments shows that 3071 is
  // refused.
  std::vector<uint8_t> out(3072);
  for (size_t length = 1; length <= 16; ++length) {
    SDataPattern pattern = BaselinePattern();
    const std::string data(length, 'x');
    const size_t size = CJpegAPI().Open(out, 8, 8, pattern, 32, AsBytes(data));
    // What is left for the filler once the other parts are taken off: 14 bytes of scan header, 708
    // as without application data, and 19 for the extra segment's marker, length and zero-ended
    // id. The sum is unsigned, so a header that came out too short would wrap to a huge number and
    // fail the upper limit below.
    const size_t filler = size - 14 - (708 + 19 + length);
    EXPECT_EQ(size % 16, 0u);
    // Six bytes is the smallest filler, and 21 the largest that a step of 16 can need. With 5
    // bytes of data the other parts take 746, and 6 more reach 752; with 6 they take 747, where 5
    // would be too few, so the filler grows to 21 and the header to 768.
    EXPECT_TRUE(filler >= 6 && filler <= 21) << filler;
    EXPECT_THAT(Text(out), HasSubstr(std::string("M7QD215 \0", 9) + data + "\xFF\xC0"));
    EXPECT_EQ(pattern.dct, SDataPattern::Dct::kFloat);
  }
}

TEST(JpegEncoder, GivesTheNearestCoefficientsWithBlackPaddingAndAWhiteExtension) {
  Random random(1);
  const Image image = PatchworkPicture(random, 203, 29, 3);
  const auto components = ReadCoefficients(Join(EncodeJpeg(image, BaselinePattern())));
  // 29 lines make 4 rows of blocks, and each row is widened to 361 blocks, of which the 203 pixels
  // fill or touch the first 26.
  const int across = 1440 / 4 + 1;
  for (int c = 0; c < 3; ++c) {
    ASSERT_EQ(components[c].size(), 4u * across);
    const Steps& steps = c == kY ? kYQuantumT10 : kCQuantumT10;
    for (int i = 0; i < 4 * across; ++i) {
      const int left = i % across * 8, top = i / across * 8;
      if (left >= image.width) {
        // The extension is a constant DC with no AC, and it is not what white pixels would give:
        // with a first step of 1, those come to 8 * 127 = 1016, while 1020 stands for a level of
        // 127.5. So these blocks cannot go through the comparison with ExactDct below.
        ASSERT_EQ(components[c][i], Block<int16_t>{static_cast<int16_t>(c == kY ? 1020 : 0)});
        continue;
      }
      Block<double> samples;
      for (int k = 0; k < 64; ++k) {
        constexpr uint8_t kBlack[3] = {};
        const int x = left + k % 8, y = top + k / 8;
        samples[k] =
            ExactLevel(c, x < image.width && y < image.height ? &image.Row(y)[x * 3] : kBlack);
      }
      const Block<double> exact = ExactDct(samples);
      // The nearest whole number is at most 0.5 away; the extra 0.001 allows for the arithmetic in
      // single precision and for nothing more, so a coefficient rounded the wrong way fails.
      for (int k = 0; k < 64; ++k) ASSERT_NEAR(components[c][i][k], exact[k] / steps[k], 0.501);
    }
  }
}

TEST(JpegEncoder, LibjpegReadsEveryEightBitPattern) {
  Random random(2);
  // The variant is read as digits: the order is its remainder by 3, the layout the next digit, and
  // the sampling the rest, 0 to 3. All 36 combinations of these three are met, while quality and
  // transform are drawn at random.
  for (int variant = 0; variant < 3 * 3 * 4; ++variant) {
    SCOPED_TRACE(variant);
    SDataPattern pattern = BaselinePattern();
    pattern.order = static_cast<Order>(variant % 3);
    pattern.layout = static_cast<Layout>(variant / 3 % 3);
    pattern.sampling = static_cast<Sampling>(variant / 9);
    pattern.quality = random.OneIn(2) ? Quality::kQ10 : Quality::kQ12;
    pattern.float_transform = random.OneIn(2);
    const Image image =
        Doubled(PatchworkPicture(random, 50, 25, pattern.order == Order::kGrey ? 1 : 3),
                random.Between(1, 100), random.Between(1, 50));

    const std::vector<uint8_t> stream = Join(EncodeJpeg(image, pattern));
    const Image decoded = DecodeWithLibjpeg(stream);
    // Heights must agree but widths need not, since pictures this small are all widened with the
    // white extension. The last three bytes of the first line fall into it, whatever the number of
    // channels.
    EXPECT_EQ(decoded.height, image.height);
    EXPECT_LE(MaxError(decoded, image), kQ10Error);
    EXPECT_THAT(decoded.Row(0).last(3), Each(255));
    EXPECT_LE(MaxError(decoded, tools::DecodeStrip(stream, image.width)), 4);
  }
}

TEST(JpegEncoder, TheJpegProgramReadsTwelveBitStreams) {
  SDataPattern fine_ac = ExtendedPattern();
  // Both settings together make the AC steps finer, so the same kind of picture must come back
  // within 1 instead of kQ10Error. A stream that kept the coarse steps would fail that limit even
  // if it decoded without complaint.
  fine_ac.ac_16bit = fine_ac.dqt_multiplier = 1;
  SDataPattern grey = ExtendedPattern();
  grey.order = Order::kGrey;
  Random random(3);
  const struct {
    Image image;
    SDataPattern pattern;
    int error;
  } cases[] = {
      {NoisePicture(random, 4001, 8, 3), ExtendedPattern(), kQ10Error},
      {PatchworkPicture(random, 301, 21, 3), ExtendedPattern(), kQ10Error},
      {NoisePicture(random, 1, 1, 3), ExtendedPattern(), kQ10Error},
      {PatchworkPicture(random, 301, 21, 3), fine_ac, 1},
      {PatchworkPicture(random, 77, 13, 1), grey, 3},
  };
  for (const auto& [image, pattern, error] : cases) {
    const std::vector<uint8_t> stream = Join(EncodeJpeg(image, pattern));
    const Image decoded = DecodeWithJpegProgram(stream);
    EXPECT_LE(MaxError(decoded, image), error) << image.width;
    EXPECT_LE(MaxError(decoded, tools::DecodeStrip(stream, image.width)), 1) << image.width;
  }
}

// How many failures the action reports, kept away from the test that runs it.
int FailuresOf(const std::function<void()>& action) {
  ::testing::TestPartResultArray failures;
  {
    // While this object lives, failures raised on this thread go into the array and not to the
    // running test. It has to be gone before the count is returned, so that later failures reach
    // the test again; hence the inner scope.
    const ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    action();
  }
  return failures.size();
}

// The decoders above would pass anything if their complaints went unheard.
TEST(JpegEncoder, TheOtherDecodersNoticeDamage) {
  Random random(10);
  const Image image = NoisePicture(random, 300, 16, 3);
  for (const bool twelve_bits : {false, true}) {
    SCOPED_TRACE(twelve_bits);
    const Chunks chunks = EncodeJpeg(image, twelve_bits ? ExtendedPattern() : BaselinePattern());
    const std::vector<uint8_t> whole = Join(chunks);
    const auto decode = [&](Bytes stream) {
      return twelve_bits ? DecodeWithJpegProgram(stream) : DecodeWithLibjpeg(stream);
    };
    // The sound stream must raise nothing, or the counts below would not show that the damage was
    // what the decoder noticed.
    ASSERT_EQ(FailuresOf([&] { decode(whole); }), 0);

    const size_t header = chunks.front().size();
    std::vector<uint8_t> without_end = whole, with_marker = whole;
    // The header chunk stays whole and half of what follows it is dropped, so the fault lies in
    // the scan and not in a segment.
    without_end.resize(header + (whole.size() - header) / 2);
    // FFD3 is a restart marker, which has no place in a scan that announces no restart interval.
    const std::vector<uint8_t> marker = {0xFF, 0xD3};
    with_marker.insert(with_marker.begin() + header + 100, marker.begin(), marker.end());
    EXPECT_GE(FailuresOf([&] { decode(without_end); }), 1) << "a stream cut short";
    EXPECT_GE(FailuresOf([&] { decode(with_marker); }), 1) << "a marker among the data";
  }
}

TEST(JpegEncoder, CompressesTheToneRangeOfColourOnly) {
  // The ends of the range are cases of their own. Mode 3 leaves 0 and 255 alone but takes 1 to 33
  // and 254 to 222, and mode 2 takes 0 to 32 and 1 to 65. Mode 8 leaves a colour sample of 1 as it
  // is, and so does mode 2 on a grey picture. The pictures are flat, so the decoded value must be
  // exact.
  const struct {
    uint32_t mode;
    int channels, sample, expected;
  } cases[] = {{2, 3, 0, 32}, {2, 3, 1, 65},    {2, 3, 254, 191}, {2, 3, 255, 223}, {3, 3, 0, 0},
               {3, 3, 1, 33}, {3, 3, 254, 222}, {3, 3, 255, 255}, {8, 3, 1, 1},     {2, 1, 1, 1}};
  for (const auto& [mode, channels, sample, expected] : cases) {
    SDataPattern pattern = BaselinePattern();
    pattern.range_mode = mode;
    if (channels == 1) pattern.order = Order::kGrey;
    const Chunks chunks = EncodeJpeg(Image::Filled(8, 8, channels, sample), pattern);
    EXPECT_EQ(DecodeWithLibjpeg(Join(chunks)).pixels[0], expected) << mode << " " << sample;
    // The header names the mode that was asked for, even for the grey picture whose tones are not
    // compressed.
    EXPECT_THAT(Text(chunks.front()), HasSubstr("/Col0" + std::to_string(mode) + "/"));
  }
}

TEST(JpegEncoder, CutsTheSameStreamIntoUnitsAtAnyCapacity) {
  Random random(4);
  const Image image = NoisePicture(random, 2500, 20, 3);
  const std::vector<uint8_t> stream = Join(EncodeJpeg(image, BaselinePattern()));
  EXPECT_LE(MaxError(DecodeWithLibjpeg(stream), image), kQ10Error);
  // 2055 is no multiple of 16. The comparison leaves out the last 15 bytes, as many as the zeros
  // that fill the final unit can number.
  EXPECT_THAT(Text(Join(EncodeJpeg(image, BaselinePattern(), 2055))),
              StartsWith(Text(stream).substr(0, stream.size() - 15)));
  for (const size_t capacity : {2048, 4096, 32768}) {
    const Chunks chunks = EncodeJpeg(image, BaselinePattern(), capacity);
    EXPECT_EQ(Join(chunks), stream);
    int short_chunks = 0;
    for (const auto& chunk : chunks) {
      EXPECT_EQ(chunk.size() % 16, 0u);
      short_chunks += chunk.size() != capacity;
    }
    // 20 lines are 3 rows of MCUs, so 1 for the header, 3 for the rows and 1 for the end make 5. A
    // coder that handed over its output earlier than it must would show up here, although the
    // joined stream would still be right.
    EXPECT_LE(short_chunks, 5) << "the header, the end of each MCU row, and the end";
  }
}

TEST(JpegEncoder, VectorAndPortableCodeGiveTheSameChunks) {
  Random random(5);
  // Bit 0 picks the pattern, bit 1 the order and bit 2 the AC precision. The widths run from 1500
  // to 1507, so every remainder by 8 occurs, and with it every length of tail that a loop over
  // eight pixels can leave.
  for (int variant = 0; variant < 8; ++variant) {
    SDataPattern pattern = variant & 1 ? ExtendedPattern() : BaselinePattern();
    pattern.order = variant & 2 ? Order::kBgr : Order::kRgb;
    pattern.ac_16bit = variant / 4;
    pattern.quality = static_cast<Quality>(variant % 3);
    pattern.range_mode = 1 + variant % 3;  // the two reduced ranges take the portable road
    const Image image = PatchworkPicture(random, 1500 + variant, 35, 3);
    const Chunks fast = EncodeJpeg(image, pattern, 2048);
    // The fast chunks must be made before this object exists, since it turns the vector code off
    // for as long as it lives. It ends with the loop's body, so the next variant starts with
    // vector code again.
    const PortableCodeOnly portable;
    EXPECT_TRUE(fast == EncodeJpeg(image, pattern, 2048)) << variant;
  }
}

// Decoders do not notice a changed rounding, but the bytes of a job must not depend on the compiler
// or change with an optimisation.
TEST(JpegEncoder, KeepsItsBytes) {
  Random random(9);
  const Image image = PatchworkPicture(random, 1999, 61, 3);
  // The sum depends on the order of the bytes as well as on their values, and it wraps at 32 bits,
  // which unsigned arithmetic defines. It tells that something changed but not where; the
  // comparing tests above are the place to look for that.
  const auto checksum = [](const Image& image, const SDataPattern& pattern) {
    uint32_t sum = 0;
    for (const uint8_t byte : Join(EncodeJpeg(image, pattern))) sum = sum * 16777619 + byte;
    return sum;
  };
  EXPECT_EQ(checksum(image, BaselinePattern()), 20935989u);
  EXPECT_EQ(checksum(image, ExtendedPattern()), 3019407966u);

  // MCUs of one colour take a short cut, which rounds in its own way off the vector road.
  Image flat = Image::Filled(1024, 32, 3, 0);
  // Tiles of 16 by 16 pixels, 64 across and 2 down, each get a colour scattered from their number,
  // 0 to 127. Both patterns below have MCUs that fit inside a tile, 8 by 8 and 8 by 16, so no MCU
  // holds two colours.
  for (int y = 0; y < flat.height; ++y) {
    for (int x = 0; x < flat.width; ++x) {
      const uint32_t colour = (y / 16 * 64 + x / 16) * 2654435761u;
      for (int c = 0; c < 3; ++c) flat.Row(y)[3 * x + c] = colour >> (8 * c + 5);
    }
  }
  SDataPattern fixed = ExtendedPattern();
  fixed.float_transform = 0;
  SDataPattern subsampled = BaselinePattern();
  subsampled.sampling = Sampling::k1x2;
  EXPECT_EQ(checksum(flat, fixed), 2267470793u);
  EXPECT_EQ(checksum(flat, subsampled), 4066120586u);
}

// The thrown value must have exactly the type Error, because enumerations do not convert in a
// catch: a COMP_ERR where an ERR is expected fails, even if their numbers agree.
template <class Error>
void ExpectThrown(Error expected, const std::function<void()>& action) {
  EXPECT_THAT(action, ::testing::Throws<Error>(::testing::Eq(expected)));
}

TEST(JpegEncoder, RefusesBadArguments) {
  // The defaults are arguments that Open should take, so that each fault below is the one reason
  // for its refusal. The pitch is generous for that purpose: even 65536 pixels of 4 bytes need
  // 262144, well under 1 << 20, and the case of too great a width is not refused for its pitch.
  struct Arguments {
    size_t buffer = 3072;
    int width = 8, height = 8;
    size_t pitch = 1 << 20, application_data = 0;
    SDataPattern pattern = BaselinePattern();
  };
  // Most faults sit one step past a limit. Eight pixels of 4 bytes need a pitch of 32, so 31 is
  // short; 3073 bytes of data exceed the buffer of 3072. A segment's 16-bit length counts itself
  // and the 15 bytes of the id, so 65519 bytes of data would need 65536, one too many; the buffer
  // grows with them to keep clear of the case before. The modes run from 1 to 8. kMono is a valid
  // sampling, but not for a colour order.
  const std::function<void(Arguments&)> faults[] = {
      [](auto& a) { a.buffer = 3071; },
      [](auto& a) { a.width = 0; },
      [](auto& a) { a.width = 65536; },
      [](auto& a) { a.height = 0; },
      [](auto& a) { a.pitch = 31; },
      [](auto& a) { a.application_data = 3073; },
      [](auto& a) { a.buffer = a.application_data = 65519; },
      [](auto& a) { a.pattern.range_mode = 0; },
      [](auto& a) { a.pattern.range_mode = 9; },
      [](auto& a) { a.pattern.order = Order{3}; },
      [](auto& a) { a.pattern.layout = Layout{3}; },
      [](auto& a) { a.pattern.quality = Quality{3}; },
      [](auto& a) { a.pattern.sampling = Sampling::kMono; },
  };
  for (const auto& fault : faults) {
    SCOPED_TRACE(&fault - faults);
    Arguments a;
    fault(a);
    std::vector<uint8_t> out(a.buffer), data(a.application_data);
    ExpectThrown(ERR::kBadArgument,
                 [&] { CJpegAPI().Open(out, a.width, a.height, a.pattern, a.pitch, data); });
  }
}

TEST(JpegEncoder, RefusesCallsOutOfOrder) {
  // The strip has 8 lines at a pitch of 32, so rows holds exactly the 256 bytes that SetData
  // needs.
  std::vector<uint8_t> out(4096), rows(32 * 8);
  SDataPattern pattern = BaselinePattern();
  CJpegAPI encoder;
  encoder.Open(out, 8, 8, pattern, 32);
  EXPECT_EQ(encoder.Compress(out).progress, CJpegAPI::Progress::kNoInput);
  // A refused call must leave the encoder as it was, since the same object goes on: after an
  // output size one below 2048 and an input one byte short, the proper SetData still succeeds.
  ExpectThrown(ERR::kBadArgument, [&] { encoder.SetData(rows, 2047); });
  ExpectThrown(ERR::kBadArgument, [&] { encoder.SetData(Bytes(rows).subspan(1), 4096); });
  encoder.SetData(rows, 4096);
  // Input that was set has to be compressed before more is taken. Afterwards all 8 lines are in,
  // and a further SetData is refused as a bad argument, not as pending input.
  ExpectThrown(ERR::kInputPending, [&] { encoder.SetData(rows, 4096); });
  EXPECT_EQ(encoder.Compress(out).progress, CJpegAPI::Progress::kStripDone);
  ExpectThrown(ERR::kBadArgument, [&] { encoder.SetData(rows, 4096); });
  ExpectThrown(ERR::kBadArgument, [&] { encoder.Close(MutableBytes(out).first(4095)); });

  CJpegAPI unfinished;
  unfinished.Open(out, 8, 8, pattern, 32);
  // Close insists on all the lines that Open announced; here none were given.
  ExpectThrown(ERR::kLinesMissing, [&] { unfinished.Close(out); });
}

TEST(JpegCoder, RefusesWhatItsTablesOrItsSpillAreaCannotHold) {
  // The DC tables end at differences of 11 bits, so 2047 is the largest and 2048 needs a twelfth.
  // AC values end at 10 bits, 1023 either way, which puts -1024 just outside.
  ExpectThrown(COMP_ERR::kOutsideHuffmanTable, [] { CJpegCoder().FirstCodeHuffman(kY, {2048}); });
  ExpectThrown(COMP_ERR::kOutsideHuffmanTable, [] {
    CJpegCoder().FirstCodeHuffman(kCb, {0, -1024});
  });
  // The spill area holds 9216 bytes: filling it to the last one is allowed, and the next byte
  // throws.
  COutputStream stream;
  stream.CopyByte(std::vector<uint8_t>(9216));
  ExpectThrown(ERR::kSpillExhausted, [&] { stream.SetByte(0); });
}

// Makes a stream of a single MCU of 16 by 16 pixels. The action must code a whole MCU in order,
// four luma blocks, then Cb, then Cr. It sees no buffer: the coded data reaches the stream when
// Close writes it behind the header, and the vector is then cut to the bytes used.
std::vector<uint8_t> JfifStream(const std::function<void(CJpegCoder&)>& code_mcu) {
  std::vector<uint8_t> stream(1024 + 4096);
  CJpegCoder coder;
  const size_t header = coder.Open(stream, 16, 16);
  code_mcu(coder);
  stream.resize(header + coder.Close(MutableBytes(stream).subspan(header)));
  return stream;
}

TEST(JpegCoder, CodesLongRunsAndLargeValues) {
  // DC values are coded as differences from the block before, so these four give -1023, 2046,
  // -1023 and 5. The second needs all 11 bits that the table allows, though no value itself
  // exceeds 1023.
  std::array<Coefficients, 4> blocks{{{-1023}, {1023}, {0}, {5}}};
  // A code holds a run of at most 15 zeros before its value, so 20 zeros take one code for 16
  // zeros and then a run of 4.
  blocks[0][kZigzag[21]] = -1;  // after 20 zeros
  // Position 63 is the last in zigzag order too. The 62 zeros before it take three codes for 16
  // zeros each and a run of 14.
  blocks[1][63] = 1023;         // no end-of-block code follows
  for (int i = 0; i < 5; ++i)
    blocks[2][kZigzag[1 + 15 * i]] = std::array{255, 256, -256, -257, -1023}[i];
  const auto components = ReadCoefficients(JfifStream([&](CJpegCoder& coder) {
    for (const Coefficients& block : blocks) coder.FirstCodeHuffman(kY, block);
    // A block of one colour has a DC alone; it must decode like a block whose other 63
    // coefficients are zero.
    coder.CodeHuffmanUniColor(kCb, -7);
    coder.FirstCodeHuffman(kCr, blocks[2]);
  }));
  for (int i = 0; i < 4; ++i)
    EXPECT_THAT(components[kY][i], ::testing::ElementsAreArray(blocks[i]));
  EXPECT_EQ(components[kCb][0], Block<int16_t>{-7});
  EXPECT_THAT(components[kCr][0], ::testing::ElementsAreArray(blocks[2]));
}

TEST(JpegCoder, TheIntegerRoadMakesAJfifStream) {
  // A single MCU in which red rises by 4 a column, from 40 to 100, and blue falls by 4 a line,
  // from 220 to 160. Neighbours differ so little that chroma taken from one pixel in four still
  // comes near the others.
  Image image = Image::Filled(16, 16, 3, 90);
  for (int i = 0; i < 256; ++i) {
    image.pixels[3 * i] = 40 + i % 16 * 4;
    image.pixels[3 * i + 2] = 220 - i / 16 * 4;
  }
  const std::vector<uint8_t> stream = JfifStream([&](CJpegCoder& coder) {
    coder.YuvToHuffman(
        RgbToYuv411({MakeRangeTable(1), 3, true}, image.pixels.data(), image.pitch()));
  });
  EXPECT_THAT(Text(stream), StartsWith(Text(Hex("FFD8 FFE0 0010 'JFIF' 00 0102 01 0048 0048 0000"
                                                "FFFE 0014 'this is test data' 00"))));
  EXPECT_LE(MaxError(DecodeWithLibjpeg(stream), image), 16);
}

TEST(JpegColour, SubsamplingTakesTheTopLeftPixel) {
  // across and down give the pixels that one chroma sample stands for, and bgr tells where red and
  // blue lie in memory. The integer and the float form of a converter are paired, so that one loop
  // holds both to the same pixel.
  const struct {
    Converter<int16_t> whole;
    Converter<float> fractional;
    int across, down;
    bool bgr;
  } cases[] = {{RgbToYuv111, RgbToYuv111_Float, 1, 1, false},
               {BgrToYuv111, BgrToYuv111_Float, 1, 1, true},
               {RgbToYuvH211, RgbToYuvH211_Float, 1, 2, false},
               {BrgToYuvH211, BrgToYuvH211_Float, 1, 2, true},
               {RgbToYuvW211, RgbToYuvW211_Float, 2, 1, false},
               {BgrToYuvW211, BgrToYuvW211_Float, 2, 1, true},
               {RgbToYuv411, RgbToYuv411_Float, 2, 2, false},
               {BgrToYuv411, BgrToYuv411_Float, 2, 2, true}};
  Random random(6);
  const Image image = NoisePicture(random, 16, 16, 3);
  for (const auto& [whole, fractional, across, down, bgr] : cases) {
    const auto fixed = whole({MakeRangeTable(1), 3, false}, image.pixels.data(), 48);
    const auto floating = fractional({MakeRangeTable(1), 3, true}, image.pixels.data(), 48);
    // The subsampling float converters give chroma that is 0.5 above the exact level, and those at
    // full size do not. The tolerance of 0.001 keeps the two apart.
    const double rounding = across * down > 1 ? 0.5 : 0;
    for (int k = 0; k < 64; ++k) {
      const uint8_t* pixel = &image.Row(k / 8 * down)[k % 8 * across * 3];
      const uint8_t rgb[] = {pixel[bgr ? 2 : 0], pixel[1], pixel[bgr ? 0 : 2]};
      ASSERT_NEAR(fixed.cb[k], ExactLevel(kCb, rgb), 0.7);
      ASSERT_NEAR(floating.cr[k], ExactLevel(kCr, rgb) + rounding, 0.001);
    }
  }
}

TEST(JpegDct, HalvesRoundAwayFromZero) {
  const FloatFactors factors = MakeFloatFactors(kYQuantumT10, false, false);
  // One sample of 20 in an empty block has a DC of 20 / 8 = 2.5, and the first step is 1. Rounding
  // halves to even would give 2 and -2 here.
  EXPECT_EQ(DctAndQtiz_Chen_Float({20}, factors)[0], 3);
  EXPECT_EQ(DctAndQtiz_Chen_Float({-20}, factors)[0], -3);
  EXPECT_EQ(DctAndQtiz_Chen_Float({}, factors), Coefficients{});
}

TEST(JpegDct, TheIntegerFormsFollowTheDefinition) {
  Random random(7);
  const Steps& steps = kYQuantumT;
  for (const int fineness : {1, 16}) {
    // In the 16-bit accuracy the DC alone is 16 times as fine; the AC values keep their scale, as
    // the loop below expects.
    const auto accuracy = fineness == 1 ? JPEG_DC_ACCURACY::k8Bit : JPEG_DC_ACCURACY::k16Bit;
    Block<int16_t> samples;
    Block<double> real;
    for (int k = 0; k < 64; ++k) real[k] = samples[k] = random.Between(-128, 127);
    const Block<double> exact = ExactDct(real);
    const Coefficients rounded = DctAndQtiz_Chen(samples, MakeDivisors(steps), accuracy);
    const Coefficients truncated = DctAndQtiz_Chen_Quick(samples, MakeDivisors(steps), accuracy);
    // This form works in place and replaces the samples with coefficients, so it must come after
    // the other two, which read the same samples.
    DctAndQtiz_ESD2(samples, steps, accuracy);
    for (int k = 0; k < 64; ++k) {
      const int scale = k == 0 ? fineness : 1;
      const double expected = exact[k] * scale / steps[k];
      EXPECT_NEAR(rounded[k], expected, 0.6 * scale);
      // Cutting off towards zero loses between 0 and 1, so the result lies within 0.5 of a point
      // half a step nearer to zero; 0.1 is left for the arithmetic. For 3.7 that point is 3.2 and
      // the result is 3.
      EXPECT_NEAR(truncated[k], expected - std::copysign(0.5, expected), 0.6);
      EXPECT_NEAR(samples[k], expected, 0.6);
    }
  }
}

TEST(JpegStripDecoder, RefusesDamagedStreams) {
  Random random(8);
  const auto stream = Join(EncodeJpeg(NoisePicture(random, 40, 8, 3), ExtendedPattern()));
  // Steps of 97 give the lengths changing remainders by 16, so some cuts break the rule of whole
  // units, and a long enough stream is also cut on a unit.
  for (size_t length = 2; length < stream.size(); length += 97) {
    EXPECT_THROW(tools::DecodeStrip(Bytes(stream).first(length), 40), tools::BadStrip) << length;
  }
  auto gapped = stream;
  // A whole unit of 16 bytes is taken out, so the length stays a multiple of 16 and the damage
  // must be found in the data itself.
  gapped.erase(gapped.end() - 64, gapped.end() - 48);
  EXPECT_THROW(tools::DecodeStrip(gapped, 40), tools::BadStrip);
}

// What a decoder hands on, and how it ends.
struct Decoded {
  // Each entry holds the number of its first line and the lines themselves, in the order in which
  // the decoder handed them on.
  std::vector<std::pair<int64_t, Image>> rows;
  // Empty where no BadStrip was thrown.
  std::string failure;
  int channels = 0;
  tools::StripCoding coding{};
};

// Feeds the stream to a decoder in pieces that end at each of `cuts`, and then the rest.
Decoded DecodeInPieces(Bytes stream, int width, const std::vector<size_t>& cuts,
                       bool keep_pixels = true) {
  Decoded decoded;
  const auto decoder = tools::JpegDecoder(
      width, keep_pixels,
      [&](int64_t first, const Image& rows) { decoded.rows.emplace_back(first, rows); });
  // Rows handed on before a failure stay in the result, so a comparison also covers how far the
  // decoder came. Exceptions other than BadStrip pass through and fail the test.
  try {
    TakeInPieces(*decoder, stream, cuts);
  } catch (const tools::BadStrip& failure) {
    decoded.failure = failure.what();
  }
  // Read after a failure too, so that two runs must also agree on what they had learned from the
  // header by then.
  decoded.channels = decoder->channels();
  decoded.coding = decoder->coding();
  return decoded;
}

// Empty where both hand on the same rows and end alike; otherwise the first difference.
std::string Difference(const Decoded& expected, const Decoded& actual) {
  if (actual.failure != expected.failure) {
    return "fails with \"" + actual.failure + "\", not \"" + expected.failure + "\"";
  }
  // The loop runs to the longer of the two lists, and both lengths are checked before either list
  // is indexed.
  for (size_t i = 0; i < std::max(expected.rows.size(), actual.rows.size()); ++i) {
    if (i >= actual.rows.size()) return "misses the rows from " + std::to_string(i);
    if (i >= expected.rows.size()) return "hands on too many rows, from " + std::to_string(i);
    if (actual.rows[i] != expected.rows[i]) return "differs in rows " + std::to_string(i);
  }
  if (actual.channels != expected.channels || actual.coding != expected.coding) {
    return "differs in channels or coding";
  }
  return "";
}

// Cuts at 1 up to size - 1 leave pieces of one byte each. A stream of no bytes or of one gets no
// cut.
std::vector<size_t> EveryByte(size_t size) {
  std::vector<size_t> cuts;
  for (size_t cut = 1; cut < size; ++cut) cuts.push_back(cut);
  return cuts;
}

TEST(JpegStripDecoder, HandsOnTheSameRowsOfMcusInAnySplit) {
  // shown is the width asked of the decoder. Where it is less than the picture's, the rest of each
  // line is dropped, along with the extension that the encoder adds on the right.
  SDataPattern grey = BaselinePattern(), mono = ExtendedPattern();
  grey.order = mono.order = Order::kGrey;
  mono.sampling = Sampling::kMono;
  const auto sampled = [](SDataPattern pattern, Sampling sampling) {
    pattern.sampling = sampling;
    return pattern;
  };
  const struct {
    SDataPattern pattern;
    int width, height, channels, shown, mcu_height;
  } cases[] = {
      {BaselinePattern(), 37, 21, 3, 37, 8},
      {ExtendedPattern(), 37, 21, 3, 30, 8},
      {grey, 29, 19, 1, 29, 8},
      {mono, 29, 19, 1, 20, 8},
      {sampled(BaselinePattern(), Sampling::k2x2), 45, 21, 3, 40, 16},
      {sampled(ExtendedPattern(), Sampling::k1x2), 20, 33, 3, 20, 16},
      {sampled(BaselinePattern(), Sampling::k2x1), 33, 9, 3, 17, 8},
  };
  Random random(11);
  for (const auto& [pattern, width, height, channels, shown, mcu_height] : cases) {
    SCOPED_TRACE(testing::Message() << &pattern - &cases[0].pattern);
    const std::vector<uint8_t> stream =
        Join(EncodeJpeg(PatchworkPicture(random, width, height, channels), pattern));
    const Decoded whole = DecodeInPieces(stream, shown, {});
    ASSERT_EQ(whole.failure, "");
    EXPECT_EQ(whole.channels, channels);
    EXPECT_EQ(whole.coding, pattern.dc_16bit || pattern.ac_16bit ? tools::StripCoding::kJpeg12
                                                                 : tools::StripCoding::kJpeg8);
    // A row of MCUs at a time, the last cut to the frame's height.
    ASSERT_EQ(whole.rows.size(), static_cast<size_t>((height + mcu_height - 1) / mcu_height));
    // For 21 lines in MCUs of 8, the rows start at 0, 8 and 16 and have 8, 8 and 5 lines: the
    // padding below the picture is not handed on.
    for (size_t i = 0; i < whole.rows.size(); ++i) {
      const auto& [first, rows] = whole.rows[i];
      EXPECT_EQ(first, static_cast<int64_t>(i) * mcu_height);
      EXPECT_EQ(rows.height, std::min<int64_t>(mcu_height, height - first));
      EXPECT_EQ(rows.width, shown);
      EXPECT_EQ(rows.pixels.size(), rows.pitch() * rows.height);
    }

    // Without pixels the decoder still reports each row with its place and size, and leaves the
    // pixels empty.
    const Decoded unkept = DecodeInPieces(stream, shown, {}, false);
    ASSERT_EQ(unkept.rows.size(), whole.rows.size());
    for (size_t i = 0; i < whole.rows.size(); ++i) {
      const Image& rows = whole.rows[i].second;
      EXPECT_EQ(unkept.rows[i], (std::pair{whole.rows[i].first,
                                           Image{rows.width, rows.height, rows.channels, {}}}));
    }

    // The cuts at 0 and at the full size put an empty piece before or after the whole stream,
    // which must change nothing.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
      ASSERT_EQ(Difference(whole, DecodeInPieces(stream, shown, {cut})), "") << "cut at " << cut;
    }
    EXPECT_EQ(Difference(whole, DecodeInPieces(stream, shown, EveryByte(stream.size()))), "");
    EXPECT_EQ(Difference(unkept, DecodeInPieces(stream, shown, EveryByte(stream.size()), false)),
              "");
  }
}

// A row of MCUs is handed on once its data has come, not when the stream ends.
TEST(JpegStripDecoder, HandsOnRowsBeforeTheDataIsAllThere) {
  Random random(12);
  const Image image = NoisePicture(random, 300, 44, 3);
  for (const SDataPattern& pattern : {BaselinePattern(), ExtendedPattern()}) {
    const Chunks chunks = EncodeJpeg(image, pattern, 2048);
    // 44 lines are 6 rows of MCUs. The callback counts them and checks on the way that they come
    // in order, each 8 lines after the last.
    int rows = 0;
    const auto decoder = tools::JpegDecoder(
        image.width, true, [&](int64_t first, const Image&) { EXPECT_EQ(first, 8 * rows++); });
    for (size_t i = 0; i + 1 < chunks.size(); ++i) decoder->Take(chunks[i]);
    EXPECT_EQ(rows, 5) << "all but the last row, before the chunk that closes the stream";
    decoder->Take(chunks.back());
    // The last row comes with the last chunk and does not wait for Finish, which then has to
    // accept the stream as complete.
    EXPECT_EQ(rows, 6);
    decoder->Finish();
  }
}

TEST(JpegStripDecoder, TellsEachFaultInTheSameWordsWholeOrSplit) {
  Random random(13);
  for (const SDataPattern& pattern : {BaselinePattern(), ExtendedPattern()}) {
    const Chunks chunks = EncodeJpeg(NoisePicture(random, 40, 16, 3), pattern);
    const std::vector<uint8_t> stream = Join(chunks);
    const size_t header = chunks.front().size();
    // A stuffed zero follows an FF in the data, so the last FFD9 is the end marker. The check
    // below makes sure that at least one zero follows it, for the cases that cut or change the
    // final byte need one.
    const size_t end_marker = Text(stream).rfind("\xFF\xD9");
    ASSERT_LT(end_marker + 2, stream.size()) << "zeros fill the last unit";

    const auto changed = [&](const std::function<void(std::vector<uint8_t>&)>& change) {
      std::vector<uint8_t> bytes = stream;
      change(bytes);
      return bytes;
    };
    const auto first = [&](size_t length) {
      return std::vector<uint8_t>(stream.begin(), stream.begin() + length);
    };
    // The filler segment before the scan's header, one byte longer.
    const std::vector<uint8_t> long_header = changed([&](auto& bytes) {
      // The scan header takes the last 14 bytes, so the search backwards from there meets the
      // filler. Its length field is at most 19 and the increment cannot carry. With the zero put
      // in, the segment is still well formed, and the size of the header is the fault to be told.
      const size_t filler = Text(bytes).rfind("\xFF\xE1", header - 14);
      ++bytes[filler + 3];
      bytes.insert(bytes.begin() + filler + 4, 0);
    });
    // Sixteen zeros keep the length a multiple of 16, so the rule of whole units does not hide the
    // fault under test.
    const std::vector<uint8_t> with_junk =
        changed([&](auto& bytes) { bytes.insert(bytes.begin() + end_marker, 16, 0); });
    // A fault is told as the data brings it, so that nothing after the last block is held.
    const auto take = [&] {
      const auto decoder = tools::JpegDecoder(40, false, [](int64_t, const Image&) {});
      decoder->Take(Bytes(with_junk).first(end_marker + 16));
    };
    EXPECT_THAT(take, testing::ThrowsMessage<tools::BadStrip>(
                          testing::StrEq("JPEG: data follows the last block")));
    // The 12 bytes put in also break the rule of whole units, but the bad code comes first in the
    // stream and must be the fault that is told. That holds as well where the end is cut off.
    const std::vector<uint8_t> ones = changed([&](auto& bytes) {
      for (int i = 0; i < 6; ++i) bytes.insert(bytes.begin() + header + 40, {0xFF, 0x00});
    });
    const std::string early = "JPEG: the stream ends early";
    const std::string units = "JPEG: the stream is no multiple of 16 bytes";
    const struct {
      const char* fault;
      std::vector<uint8_t> bytes;
      std::string failure;
    } cases[] = {
        {"no data", {}, early},
        {"a cut in the start marker", first(1), early},
        {"a cut in a header segment", first(header / 2), early},
        // The matrix segment, whole, with its maker's id changed.
        {"a bad segment that ends the data", changed([](auto& bytes) {
           // Two bytes of start marker, two of segment marker and the 0x30 that the length counts.
           // The id begins behind the two length bytes, at 6. Although the data ends here, the bad
           // id must be told and not an early end.
           bytes.resize(2 + 2 + 0x30);
           bytes[6] = 'k';
         }),
         "JPEG: bad maker id"},
        {"a cut in the scan's header", first(header - 3), early},
        {"a cut in the scan", first((header + end_marker) / 2), early},
        {"a cut before the end marker", first(end_marker), early},
        {"a cut in the end marker", first(end_marker + 1), early},
        {"a cut in the last unit", first(stream.size() - 1), units},
        {"a byte more", changed([](auto& bytes) { bytes.push_back(0); }), units},
        {"a unit more", changed([](auto& bytes) { bytes.resize(bytes.size() + 16); }),
         "JPEG: data follows the end marker"},
        {"data after the end", changed([](auto& bytes) { bytes.back() = 1; }),
         "JPEG: data follows the end marker"},
        {"a header of 16 bytes and one", long_header,
         "JPEG: the header is no multiple of 16 bytes"},
        {"a marker among the data", changed([&](auto& bytes) {
           bytes.insert(bytes.begin() + header + 100, {0xFF, 0xD3});
         }),
         "JPEG: the scan ends early"},
        {"no end marker", changed([&](auto& bytes) { bytes[end_marker + 1] = 0xD3; }),
         "JPEG: no end marker"},
        {"data after the last block", with_junk, "JPEG: data follows the last block"},
        // Stuffed, 48 one bits: no code is all ones, and none reads more than 31 bits.
        {"a bad code", ones, "JPEG: bad Huffman code"},
        {"a bad code in a scan cut short", std::vector(ones.begin(), ones.end() - 100),
         "JPEG: bad Huffman code"},
        // Two codes of one bit fill the whole space of codes, so that one is all ones.
        {"a full Huffman table", changed([](auto& bytes) {
           // The marker, two bytes of length and one that names the table stand before the 16
           // counts, hence the 5.
           const size_t table = Text(bytes).find("\xFF\xC4");
           std::fill_n(bytes.begin() + table + 5, 16, 0);
           bytes[table + 5] = 2;
         }),
         "JPEG: a Huffman table has too many codes"},
    };
    for (const auto& [fault, bytes, failure] : cases) {
      SCOPED_TRACE(fault);
      const std::vector<uint8_t>& stream_bytes = bytes;  // a lambda may not take a binding
      EXPECT_THAT([&] { tools::DecodeJpegStrip(stream_bytes, 40); },
                  testing::ThrowsMessage<tools::BadStrip>(testing::StrEq(failure)));
      // The decoder fed with one piece must use the same words as DecodeJpegStrip, and it is then
      // the measure for each split.
      const Decoded whole = DecodeInPieces(bytes, 40, {});
      EXPECT_EQ(whole.failure, failure);
      // Every seventh cut, and every one near the end, where the rules of the unit hold.
      for (size_t cut = 0; cut <= bytes.size(); cut += cut + 32 < bytes.size() ? 7 : 1) {
        ASSERT_EQ(Difference(whole, DecodeInPieces(bytes, 40, {cut})), "") << "cut at " << cut;
      }
      EXPECT_EQ(Difference(whole, DecodeInPieces(bytes, 40, EveryByte(bytes.size()))), "");
    }
  }
}

// Sound and damaged streams of every record that the encoder takes, fed in random pieces, give
// the rows and the failure of the whole stream. Left out: streams that no encoder of ours writes,
// as of other tables or segment orders, which only the damage reaches.
TEST(JpegStripDecoder, ExploreSplitStreams) {
  Explore(300, [](uint32_t, Random& random) {
    SDataPattern pattern = random.OneIn(2) ? BaselinePattern() : ExtendedPattern();
    pattern.order = static_cast<Order>(random.Between(0, 2));
    const bool grey = pattern.order == Order::kGrey;
    pattern.layout = static_cast<Layout>(random.Between(0, 2));
    // The value 4 is drawn for grey pictures alone, because Open refuses kMono with a colour
    // order.
    pattern.sampling = static_cast<Sampling>(random.Between(0, grey ? 4 : 3));
    pattern.quality = static_cast<Quality>(random.Between(0, 2));
    pattern.range_mode = random.Between(1, 8);
    pattern.float_transform = random.OneIn(2);
    if (random.OneIn(4)) pattern.ac_16bit = pattern.dqt_multiplier = 1;
    const int width = random.Between(1, random.OneIn(8) ? 3000 : 200);
    const int height = random.Between(1, 50);
    const Image image = random.OneIn(2) ? NoisePicture(random, width, height, grey ? 1 : 3)
                                        : PatchworkPicture(random, width, height, grey ? 1 : 3);
    // The capacity runs from 2048 to 32768 bytes in whole units.
    std::vector<uint8_t> stream = Join(EncodeJpeg(image, pattern, 16 * random.Between(128, 2048)));
    // Two streams in five are sound.
    const int damage = random.Between(0, 4);
    // Values 3 and 4 leave the stream as it is. Case 0 may also keep the full length, so a stream
    // that was to be damaged can still be sound; nothing below assumes that it fails.
    switch (damage) {
      case 0:
        stream.resize(random.Between(0, stream.size()));
        break;
      case 1:
        for (int flips = random.Between(1, 3); flips > 0; --flips) {
          stream[random.Between(0, stream.size() - 1)] ^= 1 << random.Between(0, 7);
        }
        break;
      case 2: {
        const std::vector<uint8_t> noise = random.Noise(random.Between(1, 20));
        stream.insert(stream.begin() + random.Between(0, stream.size()), noise.begin(),
                      noise.end());
        break;
      }
    }
    // Narrower, as wide, or wider than the frame, which is then refused.
    const int shown = random.OneIn(10) ? random.Between(-1, 70000) : random.Between(0, width);
    const bool keep_pixels = !random.OneIn(4);
    std::vector<size_t> cuts;
    // The first cut is at 0, and a step may be 0 as well, so empty pieces occur at the start and
    // between others. Half of the steps are at most 16 bytes, which splits markers and codes
    // often.
    for (size_t cut = 0; cut < stream.size();
         cut += random.Between(0, random.OneIn(2) ? 16 : 3000)) {
      cuts.push_back(cut);
    }
    const Decoded whole = DecodeInPieces(stream, shown, {}, keep_pixels);
    // A sound stream must decode at any width up to the picture's. Beyond that the outcome depends
    // on the extension, and at -1 on the check of the width, so there the test asks just that
    // whole and split agree.
    if (damage > 2 && shown >= 0 && shown <= width) {
      EXPECT_EQ(whole.failure, "");
    }
    EXPECT_EQ(Difference(whole, DecodeInPieces(stream, shown, cuts, keep_pixels)), "")
        << cuts.size() << " pieces of " << stream.size() << " bytes";
  });
}

}  // namespace
}  // namespace kvcg::test
