// The encode buffers, judged by the pages that the printer tool reads from their output.
#include "commands/encode_buffer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>

#include "commands/qrsl3_commands.h"
#include "commands/spooler.h"
#include "imaging/jpeg/errors.h"
#include "imaging/pixel_format.h"
#include "platform/error_codes.h"
#include "printmode/print_info.h"
#include "tests/support/jpeg_support.h"
#include "tests/support/pictures.h"
#include "tests/support/private_logs.h"
#include "tools/printer/pages.h"
#include "tools/printer/strip_decoder.h"

namespace kvcg::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using tools::Image;

constexpr int kColour = 1;
constexpr int kPageHeight = 1000;

// An encode buffer with everything around it.
template <class Buffer = CEncodeRhv2Buffer>
struct Rig {
  explicit Rig(int format = kPixelGray, int output_type = kColour) {
    accepted = buffer.bInitEncodeBuffa(300, format, output_type, {});
  }

  // A band as the band processor hands it in; `clip` lies within it, and `frame` is how many of
  // its columns are left of the page.
  bool Write(const Image& band, uint32_t top, RECT clip, int frame = 0) {
    CEncodeBuffer::Bitmap bitmap{
        band.pixels.data(), band.pixels.size(), {clip.left, 0, clip.right, clip.bottom}};
    CEncodeBuffer::Target target;
    target.x = clip.left - frame;
    target.y = top + clip.top;
    target.width = clip.right - clip.left;
    target.height = clip.bottom - clip.top;
    target.jpeg_position = top;
    target.rows_left = band.height;
    return buffer.bWriteENCODEBuff(bitmap, band.pitch(), target, true);
  }
  bool Write(const Image& band, uint32_t top) {
    return Write(band, top, {0, 0, band.width, band.height});
  }

  tools::Stream Stream() const { return tools::Stream(sent, tools::Language::kQrsl3); }

  Image Page(int width, int height) {
    EXPECT_TRUE(buffer.bFlushENCODEBuff());
    return tools::Render({width, height, {}, ReadImageObjects(Stream())});
  }

  // Of each object so far, as "X,Y WxH from J".
  std::vector<std::string> Places() const {
    std::vector<std::string> places;
    const tools::Stream stream = Stream();
    for (const tools::Command& mkim : stream.All("mkim")) {
      const auto field = [&](char name) { return std::to_string(mkim.fields.at(name)); };
      places.push_back(field('X') + "," + field('Y') + " " + field('W') + "x" + field('H') +
                       " from " + field('J'));
    }
    return places;
  }

  static int Spool(void* self, const BYTE* bytes, uint32_t length) {
    Rig& rig = *static_cast<Rig*>(self);
    if (rig.spool_text != nullptr) throw rig.spool_text;
    if (rig.spool_code != 0) throw rig.spool_code;
    rig.sent.insert(rig.sent.end(), bytes, bytes + length);
    return 1;
  }

  std::vector<uint8_t> sent;
  // Thrown by the spool function. A spooler whose spool function refused a block sends nothing
  // more, so a refusal that the encode buffer can outlive has to be thrown.
  int spool_code = 0;
  const char* spool_text = nullptr;
  bool accepted;
  COndelSpooler spooler{false, Spool, this};
  CQRSL3V1_1 commands{{360, 360}, {720, 720}, {}, {}, {}};
  Buffer buffer{spooler, commands, kPageHeight};
};

Image Black(int width, int height, int channels = 1) {
  return Image::Filled(width, height, channels, 0);
}

// Cuts a page into random bands, with gaps, clips and pitches, of which only the clips have ink.
template <class Buffer>
void ExpectPagesComeBack(int format, int output_type, std::vector<int> picks, int tolerance) {
  constexpr int kWidth = 45, kHeight = 120;
  const int size = FindPixelLayout(format)->size, channels = picks.size();
  const uint8_t blank = channels == 4 ? 0 : 255;
  for (int seed = 0; seed < 12; ++seed) {
    SCOPED_TRACE(testing::Message() << "format " << format << ", seed " << seed);
    Random random(seed);
    Rig<Buffer> rig(format, output_type);
    Image expected = Image::Filled(kWidth, kHeight, channels, blank);
    const auto within = [&](int low, int high, int usual) {
      return random.OneIn(2) ? usual : random.Between(low, high);
    };
    for (int top = 0, rows; top + 20 <= kHeight; top += rows + within(0, 9, 0)) {
      rows = within(1, 20, 2);
      Image band = Image::Filled(within(1, kWidth, kWidth), rows, size, blank);
      RECT clip{within(0, band.width - 1, 0), within(0, rows - 1, 0), 0, 0};
      clip.right = within(clip.left + 1, band.width, band.width);
      clip.bottom = within(clip.top + 1, rows, rows);
      for (int y = clip.top; y < clip.bottom; ++y) {
        for (int x = clip.left; x < clip.right; ++x) {
          const std::vector<uint8_t> pixel = random.Noise(size);
          std::copy(pixel.begin(), pixel.end(), &band.Row(y)[x * size]);
          for (int c = 0; c < channels; ++c)
            expected.Row(top + y)[x * channels + c] = pixel[picks[c]];
        }
      }
      const Image before = band;
      ASSERT_TRUE(rig.Write(band, top, clip));
      ASSERT_EQ(band, before);
    }
    ASSERT_LE(MaxError(expected, rig.Page(kWidth, kHeight)), tolerance);
  }
}

TEST(EncodeBuffer, Rhv2PagesComeBackExactly) {
  ExpectPagesComeBack<CEncodeRhv2Buffer>(kPixelGray, kColour, {0}, 0);
  ExpectPagesComeBack<CEncodeRhv2Buffer>(kPixelRgbx, kColour, {0, 1, 2}, 0);
  ExpectPagesComeBack<CEncodeRhv2Buffer>(kPixelBgrx, kColour, {2, 1, 0}, 0);
  ExpectPagesComeBack<CEncodeRhv2Buffer>(kPixelCmyk, kColour, {0, 1, 2, 3}, 0);
  ExpectPagesComeBack<CEncodeRhv2Buffer>(kPixelBgrx, kPrtFormatMono, {0}, 0);
}

TEST(EncodeBuffer, JpegPagesComeBack) {
  ExpectPagesComeBack<CEncodeJpegPlusBuffer>(kPixelRgbx, kColour, {0, 1, 2}, 9);
  ExpectPagesComeBack<CEncodeJpegBuffer>(kPixelBgrx, kColour, {2, 1, 0}, 9);
}

// Decoders that others wrote read each object, from the strip or straight from a band, in several
// pieces.
TEST(EncodeBuffer, OtherDecodersReadItsJpegObjects) {
  constexpr int kWidth = 2001;
  // Objects of rows 0-7 from the strip, 8-23 from the third band, then 24-31, 32-39 and 40-44.
  constexpr int kBands[] = {3, 5, 20, 2, 7, 8};
  const int height = std::accumulate(std::begin(kBands), std::end(kBands), 0);
  Random random(2);
  const Image page = NoisePicture(random, kWidth, height, 3);
  const auto check = [&](auto&& rig, bool bgr, Image (*decode)(Bytes)) {
    for (int top = 0; const int rows : kBands) {
      Image band = Image::Filled(kWidth, rows, 4, 0);
      for (size_t i = 0; i < band.pixels.size(); ++i) {
        if (i % 4 < 3)
          band.pixels[i] = page.pixels[top * page.pitch() + i / 4 * 3 + (bgr ? 2 - i % 4 : i % 4)];
      }
      ASSERT_TRUE(rig.Write(band, top));
      top += rows;
    }
    ASSERT_TRUE(rig.buffer.bFlushENCODEBuff());

    std::vector<uint8_t> data;
    std::vector<int> heights;
    size_t pieces = 0;
    int first_row = 0;
    const tools::Stream stream = rig.Stream();
    for (const tools::Command& command : stream.commands()) {
      if (command.name == "mkim") first_row = command.fields.at('J');
      if (command.name != "dsnd") continue;
      data.insert(data.end(), command.data.begin(), command.data.end());
      ++pieces;
      if (command.fields.at('S') == 0) continue;
      const Image decoded = decode(data);
      Image expected = Image::Filled(kWidth, decoded.height, 3, 0);
      const size_t start = first_row * page.pitch();
      ASSERT_LE(start + expected.pixels.size(), page.pixels.size());
      std::copy_n(&page.pixels[start], expected.pixels.size(), expected.pixels.begin());
      EXPECT_LE(MaxError(decoded, expected), 9) << "rows from " << first_row;
      EXPECT_GT(std::exchange(pieces, 0), 3u) << "the header, two chunks at least, and the end";
      heights.push_back(decoded.height);
      data.clear();
    }
    EXPECT_THAT(heights, ElementsAre(8, 16, 8, 8, 5));
  };
  check(Rig<CEncodeJpegBuffer>(kPixelBgrx), true, DecodeWithLibjpeg);
  check(Rig<CEncodeJpegPlusBuffer>(kPixelRgbx), false, DecodeWithJpegProgram);
}

TEST(EncodeBuffer, GathersRowsIntoStripsOfEight) {
  struct Band {
    uint32_t top;
    int rows;
  };
  const struct {
    std::vector<Band> bands;
    std::vector<std::string> at_once;
    std::string at_flush;
  } cases[] = {
      {{{10, 3}}, {}, "0,10 5x3 from 10"},
      {{{2, 2}, {4, 2}, {6, 2}, {8, 2}}, {"0,2 5x8 from 2"}, ""},
      {{{0, 20}}, {"0,0 5x16 from 0"}, "0,16 5x4 from 16"},
      {{{0, 3}, {3, 22}}, {"0,0 5x8 from 0", "0,8 5x16 from 8"}, "0,24 5x1 from 24"},
      {{{0, 2}, {5, 2}}, {}, "0,0 5x7 from 0"},
      {{{0, 2}, {8, 2}}, {"0,0 5x2 from 0"}, "0,8 5x2 from 8"},
      {{{8, 2}, {6, 2}}, {"0,8 5x2 from 8"}, "0,6 5x2 from 6"},
  };
  for (auto [bands, places, at_flush] : cases) {
    Rig rig;
    for (const Band& band : bands) ASSERT_TRUE(rig.Write(Black(5, band.rows), band.top));
    EXPECT_EQ(rig.Places(), places);
    EXPECT_EQ(rig.buffer.ulGetNextRaster(), bands.back().top + bands.back().rows);
    ASSERT_TRUE(rig.buffer.bFlushENCODEBuff());
    if (!at_flush.empty()) places.push_back(at_flush);
    EXPECT_EQ(rig.Places(), places);
  }
}

// Bands may come in any order, and may each cover some columns of the same rows, as those of a
// rotated page do: every row must still print at its own place, with nothing white over it.
TEST(EncodeBuffer, PutsEveryRowInItsOwnPlaceWhateverTheOrder) {
  struct Band {
    uint32_t top;
    int rows;
    int left = 0;
    int right = 10;
  };
  const struct {
    std::vector<Band> bands;
    bool apart;  // no band has rows of another, so neither need any object
  } cases[] = {
      {{{3, 2}, {0, 3}, {5, 2}, {7, 5}}, true},
      {{{0, 3}, {5, 2}, {3, 2}, {7, 5}}, true},
      {{{7, 5}, {5, 2}, {3, 2}, {0, 3}}, true},
      {{{0, 3}, {4, 2}, {2, 3}}, false},  // over rows held and the gap
      {{{0, 11, 0, 5}, {0, 11, 5, 10}, {11, 3}}, false},
  };
  for (const auto& [bands, apart] : cases) {
    Rig rig;
    // Each row of the page has a shade of its own, and is white where no band has been.
    Image expected = Image::Filled(10, 16, 1, 255);
    for (const Band& band : bands) {
      Image rows = Image::Filled(10, band.rows, 1, 255);
      for (int y = 0; y < band.rows; ++y) {
        const auto shade = static_cast<uint8_t>(10 * (band.top + y) + band.left);
        std::fill(rows.Row(y).begin() + band.left, rows.Row(y).begin() + band.right, shade);
        std::fill(expected.Row(band.top + y).begin() + band.left,
                  expected.Row(band.top + y).begin() + band.right, shade);
      }
      ASSERT_TRUE(rig.Write(rows, band.top, {band.left, 0, band.right, band.rows}));
    }
    EXPECT_EQ(MaxError(rig.Page(10, 16), expected), 0) << testing::PrintToString(rig.Places());
    // A band that fills a gap in the strip goes into its place there, not over it.
    std::vector<std::pair<int64_t, int64_t>> rows;
    for (const tools::ImageObject& object : ReadImageObjects(rig.Stream())) {
      rows.push_back({object.y, object.y + object.image.height});
    }
    std::ranges::sort(rows);
    for (size_t i = 1; apart && i < rows.size(); ++i) {
      EXPECT_GE(rows[i].first, rows[i - 1].second) << testing::PrintToString(rig.Places());
    }
  }
}

TEST(EncodeBuffer, PlacesClippedBands) {
  Rig rig;
  rig.Write(Black(40, 2), 0, {10, 0, 20, 2});
  rig.Write(Black(40, 2), 2, {15, 0, 30, 2});
  rig.Write(Black(40, 2), 4, {10, 0, 20, 2}, 3);  // its columns do not line up with the strip's
  rig.Write(Black(40, 12), 20, {0, 10, 40, 12});  // the clip lies within the rows held back,
                                                  // which show no more than it does
  rig.Write(Black(40, 12), 40, {0, 3, 40, 9});    // no band can follow on its last row
  EXPECT_THAT(rig.Places(), ElementsAre("10,0 20x4 from 0", "7,4 10x2 from 4", "0,30 40x2 from 28",
                                        "0,43 40x6 from 40"));
  EXPECT_EQ(rig.buffer.ulGetLastWritePos(), 49u);
}

TEST(EncodeBuffer, SendsTheCommandsOfEachCoding) {
  const auto pieces = [](const auto& rig) {
    std::string statuses;
    const tools::Stream stream = rig.Stream();
    EXPECT_THAT(stream.Names(), testing::StartsWith("mkim, proc, dsnd"));
    EXPECT_EQ(stream.First("mkim").fields.at('D'), 300u);
    for (const tools::Command& dsnd : stream.All("dsnd")) {
      statuses += dsnd.fields.at('S') ? "last" : "more";
      statuses += dsnd.data.empty() ? "(0) " : dsnd.data.size() == 32768 ? "(full) " : " ";
    }
    return statuses;
  };
  Rig rhv2;
  rhv2.Write(Black(5, 21), 0, {0, 0, 5, 20});
  EXPECT_EQ(pieces(rhv2), "more more more last(0) ");

  Random random(1);
  const Image noise = NoisePicture(random, 2000, 16, 4);
  Rig<CEncodeJpegPlusBuffer> extended(kPixelRgbx);
  extended.Write(noise, 0);
  EXPECT_EQ(pieces(extended), "more more(full) more more(full) more last ");

  const auto coding = [](auto&& rig) {
    rig.Write(Black(8, 8, 4), 0);
    std::vector<uint8_t> data;
    const tools::Stream stream = rig.Stream();
    for (const auto& dsnd : stream.All("dsnd"))
      data.insert(data.end(), dsnd.data.begin(), dsnd.data.end());
    return tools::DecodeStrip(data, 8).coding;
  };
  EXPECT_EQ(coding(Rig<CEncodeBuffer>()), tools::StripCoding::kJpeg12);
  EXPECT_EQ(coding(Rig<CEncodeJpegPlusBuffer>()), tools::StripCoding::kJpeg12);
  EXPECT_EQ(coding(Rig<CEncodeJpegBuffer>()), tools::StripCoding::kJpeg8);
}

TEST(EncodeBuffer, TheBannerObjectEndsOnThePagesLastRow) {
  const std::pair<int, const char*> cases[] = {
      {995, "0,1995 8x5 from 1995"}, {990, "0,1992 8x8 from 1992"}, {1000, "0,1992 2x8 from 1992"}};
  for (const auto& [end, last_place] : cases) {
    Rig<CEncodeJpegPlusBuffer> rig(kPixelRgbx);
    rig.buffer.vBaseVPositionIncriment();
    rig.Write(Black(2, 8, 4), end - 8);
    ASSERT_TRUE(rig.buffer.bOutBunnerObject());
    EXPECT_EQ(rig.Places().back(), last_place);
    EXPECT_EQ(rig.buffer.ulGetLastWritePos(), 2000u);
    EXPECT_THAT(ReadImageObjects(rig.Stream()).back().image.pixels,
                testing::Each(end == kPageHeight ? 0 : 255));
  }
  // Rows that came bottom-up, as those of a page turned over do, or after rows below them, already
  // reach the page's end: white there would hide them.
  for (const uint32_t later : {0u, 500u}) {
    Rig<CEncodeJpegPlusBuffer> rig(kPixelRgbx);
    rig.buffer.vBaseVPositionIncriment();
    rig.Write(Black(2, 8, 4), kPageHeight - 8);
    rig.Write(Black(2, 8, 4), later);
    const size_t objects = ReadImageObjects(rig.Stream()).size();
    ASSERT_TRUE(rig.buffer.bOutBunnerObject());
    EXPECT_EQ(ReadImageObjects(rig.Stream()).size(), objects) << later;
  }
  Rig no_height;
  no_height.Write(Black(2, 2), 0);
  no_height.buffer.ResetPageHeight(0);
  EXPECT_TRUE(no_height.buffer.bOutBunnerObject());
  EXPECT_THAT(no_height.sent, IsEmpty());
}

TEST(EncodeBuffer, ForgetsTheRowsOfAnAbortedPage) {
  Rig rig;
  rig.Write(Black(5, 3), kPageHeight - 3);
  rig.buffer.ForgetPage();
  EXPECT_EQ(rig.buffer.ulGetNextRaster(), 0u);
  EXPECT_TRUE(rig.buffer.bFlushENCODEBuff());
  EXPECT_THAT(rig.sent, IsEmpty());
  // Nor does the next sheet reach as far as the forgotten rows did.
  rig.Write(Black(5, 3), 0);
  ASSERT_TRUE(rig.buffer.bOutBunnerObject());
  EXPECT_THAT(rig.Places(), ElementsAre("0,992 8x8 from 992"));
}

TEST(EncodeBuffer, RefusesFormatsAndRectanglesThatItCannotTake) {
  const PrivateLogs logs;
  EXPECT_FALSE(Rig<CEncodeJpegBuffer>(kPixelCmyk).accepted);
  Rig<CEncodeRhv2Buffer> refused(kPixelBgr);
  EXPECT_FALSE(refused.accepted);
  // Without a format it knows no pixel size, so it takes no rows.
  EXPECT_FALSE(refused.Write(Black(8, 8, 4), 0));
  refused.spooler.Flush();
  EXPECT_THAT(refused.sent, IsEmpty());
  EXPECT_THAT(logs.DebugLog(), HasSubstr("CEncodeRhv2Buffer::bInitJepgBuffa()"));
  EXPECT_THAT(logs.DebugLog(), HasSubstr("illegal parameter sInputBitmapFormat"));

  Rig<CEncodeJpegPlusBuffer> rig(kPixelGray);
  EXPECT_FALSE(rig.Write(Black(8, 8), 0)) << "grey must come as four-byte pixels";
  for (const RECT clip :
       {RECT{-1, 0, 8, 8}, {0, 0, 9, 8}, {0, 0, 8, 9}, {5, 0, 4, 8}, {0, 0, 8, -1}}) {
    EXPECT_FALSE(rig.Write(Black(8, 8, 4), 0, clip));
  }
  EXPECT_THROW(rig.Write(Black(65536, 8, 4), 0), ERR);
  rig.spooler.Flush();
  EXPECT_THAT(rig.sent, IsEmpty());
}

TEST(EncodeBuffer, AStripThatCouldNotBeSentKeepsItsRows) {
  const PrivateLogs logs;
  Rig rig;
  rig.Write(Black(5, 3), 0);
  rig.spool_code = kErrSpool;
  EXPECT_THROW(rig.buffer.bFlushENCODEBuff(), int);
  rig.spool_code = 0;
  rig.spool_text = "100%s lost";
  EXPECT_FALSE(rig.Write(Black(5, 5), 3));
  EXPECT_THAT(logs.DebugLog(), HasSubstr("100%s lost"));

  rig.spool_text = nullptr;
  EXPECT_TRUE(rig.buffer.bFlushENCODEBuff());
  EXPECT_EQ(rig.Places().back(), "0,0 5x8 from 0");
}

TEST(EncodeBuffer, AnRhv2ObjectIsEndedEvenWhenTheCodecFails) {
  Rig rig;
  EXPECT_FALSE(rig.Write(Black(5, 8), 0, {2, 0, 2, 8}));
  EXPECT_EQ(rig.Stream().Names(), "mkim, proc, dsnd");
}

}  // namespace
}  // namespace kvcg::test
