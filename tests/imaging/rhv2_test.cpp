// The RHV2 codec, against segments worked out by hand and the printer tool's decoder.
#include "imaging/rhv2/rhv2.h"

#include <gtest/gtest.h>

#include "imaging/rhv2/lines.h"
#include "platform/byte_reader.h"
#include "platform/cpu.h"
#include "tests/support/jpeg_support.h"
#include "tests/support/pictures.h"
#include "tests/support/strip_feed.h"
#include "tools/printer/sheet.h"
#include "tools/printer/strip_decoder.h"

namespace kvcg::test {
namespace {

using tools::Image;
using Buffer = std::vector<uint8_t>;

Rhv2Kind KindOf(const Image& image) {
  return image.channels == 1   ? Rhv2Kind::kGrey
         : image.channels == 3 ? Rhv2Kind::kRgb
                               : Rhv2Kind::kFourComponents;
}

// With buffers of exactly the sizes that the codec asks for. Nothing when it fails.
std::optional<Buffer> RunCodec(Rhv2Mode mode, const Image& shape, Bytes src) {
  const Rhv2Kind kind = KindOf(shape);
  Buffer dst(Rhv2GetRhv2BufSize(mode, kind, shape.width, shape.height, shape.pitch()), 0xAA);
  Buffer work(Rhv2GetWorkBufSize(kind, shape.width, shape.height), 0xAA);
  uint32_t size = 0;
  if (Rhv2CompDecomp(mode, kind, shape.width, shape.height, shape.pitch(), src, dst, work, size)) {
    return std::nullopt;
  }
  dst.resize(size);
  return dst;
}

Buffer Compress(const Image& image) {
  return RunCodec(Rhv2Mode::kCompress, image, image.pixels).value();
}

void ExpectRoundTrip(const Image& image) {
  const Buffer object = Compress(image);
  EXPECT_EQ(RunCodec(Rhv2Mode::kDecompress, image, object), image.pixels);
  EXPECT_EQ(tools::DecodeStrip(object, image.width).pixels, image.pixels);
}

// One grey line from pairs of a value and how often it comes.
Buffer Runs(std::initializer_list<std::pair<int, int>> runs) {
  Buffer line;
  for (const auto& [value, count] : runs) line.insert(line.end(), count, value);
  return line;
}

Image Grey(std::initializer_list<Buffer> lines) {
  Image image{static_cast<int>(lines.begin()->size()), static_cast<int>(lines.size()), 1, {}};
  for (const Buffer& line : lines)
    image.pixels.insert(image.pixels.end(), line.begin(), line.end());
  return image;
}

// Bits in the order in which they are written.
Buffer Bits(std::string_view text) {
  Buffer bytes;
  size_t count = 0;
  for (const char bit : text) {
    if (bit == ' ') continue;
    if (count % 8 == 0) bytes.push_back(0);
    bytes.back() |= (bit == '1') << count++ % 8;
  }
  return bytes;
}

Buffer LastSegment(const Image& image) {
  const Buffer object = Compress(image);
  return ToVector(Bytes(object).last(ByteReader(object).At(4 + 4 * image.height).U32Be()));
}

TEST(Rhv2, CodesAWholeObject) {
  const Buffer line = Runs({{10, 4}, {20, 4}});
  EXPECT_EQ(Compress(Grey({line, line})),
            Hex("FF00 01 00 00000002 00000004 00000002 3765D31F FB01"));
  EXPECT_EQ(Compress({2, 1, 3, Buffer(6)}),
            Hex("FF00 03 01 00000001 000000010000000100000001 7E7E7E"));
}

TEST(Rhv2, ChoosesModesAndCarriesItsState) {
  const std::string to_end = " 1111110 ", continuation = " 111110 111111 1 ";
  const Buffer noise = Random(1).Noise(20);
  const struct {
    const char* what;
    Image image;
    std::string bits;
  } cases[] = {
      {"a run of 255 inside the line", Grey({Runs({{255, 255}, {0, 9}})}),
       "110" + continuation + "1111110  0" + to_end},
      {"a run of 256", Grey({Runs({{255, 256}, {0, 9}})}),
       "110" + continuation + "101  0" + to_end},
      {"the other value, when far", Grey({Runs({{1, 2}, {255, 18}})}),
       "1110 001 101  11110" + to_end},
      {"the other value, when near", Grey({Runs({{250, 2}, {255, 18}})}),
       "1110 100 10 0 101  10 100 10 1" + to_end},
      {"an implied length, once it came twice", Grey({Runs({{1, 3}, {2, 3}, {3, 3}, {4, 11}})}),
       "1110 001 000  10 001 000  0 001  10 001" + to_end},
      {"literals up to an escape", Grey({Runs({{3, 1}, {1, 2}, {2, 4}, {0, 13}})}),
       "11110 0111 0110 101 001 1111111 001  110" + to_end},
      {"a single value at the last pixel", Grey({Runs({{0, 5}, {128, 1}})}),
       "0 0101  1110 1111110"},
      {"the mean of above and left", Grey({Runs({{8, 20}}), Runs({{4, 1}, {7, 19}})}),
       "111110 100 11 0 001 1111111" + to_end},
      {"a run to the end keeps its true length",
       Grey({Runs({{0, 14}, {1, 3}, {2, 3}}), Runs({{3, 3}, {0, 11}, {1, 3}, {2, 3}})}),
       "0 0111  110" + to_end},
      {"a raw line leaves the state alone", Grey({noise, Runs({{255, 20}})}), "110" + to_end},
  };
  for (const auto& [what, image, bits] : cases) {
    SCOPED_TRACE(what);
    EXPECT_EQ(LastSegment(image), Bits(bits));
    ExpectRoundTrip(image);
  }
}

TEST(Rhv2, StoresNoiseRaw) {
  Buffer line = Random(2).Noise(300);
  const Buffer segment = LastSegment(Grey({line}));
  line.insert(line.begin(), 0x7F);
  EXPECT_EQ(segment, line);
}

TEST(Rhv2, RoundTrips) {
  Random random(3);
  for (int length : {253, 254, 255, 256, 257, 509, 510, 511}) {
    ExpectRoundTrip(Grey({Runs({{7, length}, {9, length}, {7, length}, {5, 1}}),
                          Runs({{7, length}, {1, 1}, {2, length}, {3, length}})}));
  }
  for (int round = 0; round < 300; ++round) {
    const int channels = std::array{1, 3, 4}[round % 3];
    const int width = round < 30 ? 1 + round / 10 : random.Between(4, 400);
    Image image = PatchworkPicture(random, width, random.Between(1, 9), channels);
    if (random.OneIn(3)) {
      for (uint8_t& sample : image.pixels) sample &= 0x81;  // few values, so every mode is common
    }
    ExpectRoundTrip(image);
    const Buffer fast = Compress(image);
    const PortableCodeOnly portable;
    ASSERT_EQ(Compress(image), fast);
  }
}

TEST(Rhv2, FailsOnDamagedObjects) {
  Random random(4);
  const Image image = PatchworkPicture(random, 60, 4, 3);
  const Buffer object = Compress(image);
  for (size_t length = 0; length < object.size(); ++length) {
    const Buffer start(object.begin(), object.begin() + length);
    EXPECT_EQ(RunCodec(Rhv2Mode::kDecompress, image, start), std::nullopt) << length;
  }
  // A changed bit may give another valid object, but both decoders then see the same one.
  for (size_t bit = 0; bit < object.size() * 8; ++bit) {
    Buffer changed = object;
    changed[bit / 8] ^= 1 << bit % 8;
    const auto pixels = RunCodec(Rhv2Mode::kDecompress, image, changed);
    if (bit < 8 * 8) {
      EXPECT_EQ(pixels, std::nullopt) << bit;
    }
    try {
      EXPECT_EQ(pixels, tools::DecodeRhv2Strip(changed, image.width).pixels) << bit;
    } catch (const tools::BadStrip&) {
    }
  }
}

// What the printer tool's decoder makes of `data` given in payloads that end at `ends`: the rows,
// one below the other, or its complaint.
struct Fed {
  Buffer pixels;
  int64_t rows = 0;
  std::string failure;

  bool operator==(const Fed&) const = default;
};

Fed Feed(Bytes data, int width, const std::vector<size_t>& ends, bool keep_pixels = true) {
  Fed fed;
  try {
    const auto decoder =
        tools::ImageObjectDecoder(width, keep_pixels, [&](int64_t first, const Image& rows) {
          EXPECT_EQ(first, fed.rows);
          EXPECT_EQ(rows.width, width);
          fed.rows += rows.height;
          fed.pixels.insert(fed.pixels.end(), rows.pixels.begin(), rows.pixels.end());
        });
    TakeInPieces(*decoder, data, ends);
  } catch (const tools::BadStrip& problem) {
    fed.failure = problem.what();
  }
  return fed;
}

// An object of many lines is decoded as its payloads come, and however the data is cut into
// payloads, the rows and the complaints are those of the object given whole.
TEST(Rhv2, DecodesAsTheDataComes) {
  Random random(5);
  // Noise is stored raw, so half the data holds nearly half the lines.
  const Image tall = NoisePicture(random, 40, 500, 3);
  const Buffer object = Compress(tall);
  int64_t decoded = 0;
  Buffer pixels;
  const auto decoder = tools::Rhv2Decoder(tall.width, true, [&](int64_t first, const Image& rows) {
    EXPECT_EQ(first, decoded);
    decoded += rows.height;
    pixels.insert(pixels.end(), rows.pixels.begin(), rows.pixels.end());
  });
  const Bytes data = object;
  constexpr size_t kPayload = 1000;
  for (size_t at = 0; at < data.size() / 2; at += kPayload) {
    decoder->Take(data.subspan(at, std::min(kPayload, data.size() - at)));
  }
  EXPECT_GE(decoded, 200);
  EXPECT_EQ(pixels, Buffer(tall.pixels.begin(), tall.pixels.begin() + pixels.size()));
  EXPECT_EQ(pixels.size(), decoded * tall.pitch());
  for (size_t at = (data.size() / 2 + kPayload - 1) / kPayload * kPayload; at < data.size();
       at += kPayload) {
    decoder->Take(data.subspan(at, std::min(kPayload, data.size() - at)));
  }
  decoder->Finish();
  EXPECT_EQ(pixels, tall.pixels);
  EXPECT_EQ(Feed(object, tall.width, {}, false), (Fed{{}, 500, ""}));
  // Given whole, the lines still go on a few at a time, never all at once.
  int tallest = 0;
  const auto at_once = tools::Rhv2Decoder(tall.width, true, [&](int64_t, const Image& rows) {
    tallest = std::max(tallest, rows.height);
  });
  at_once->Take(object);
  EXPECT_LE(tallest, tools::kPieceStripRows);

  // Two objects, one below the other, and each start of them as a damaged object.
  const Image top = PatchworkPicture(random, 5, 3, 1);
  const Image bottom = PatchworkPicture(random, 5, 2, 1);
  Buffer two = Compress(top);
  const Buffer second = Compress(bottom);
  two.insert(two.end(), second.begin(), second.end());
  Buffer both = top.pixels;
  both.insert(both.end(), bottom.pixels.begin(), bottom.pixels.end());
  ASSERT_EQ(Feed(two, 5, {}), (Fed{both, 5, ""}));
  for (size_t length = 0; length <= two.size(); ++length) {
    const Bytes start = Bytes(two).first(length);
    const Fed whole = Feed(start, 5, {});
    if (length == two.size()) {
      EXPECT_EQ(whole.pixels, both);
    }
    std::vector<size_t> bytes;
    for (size_t end = 1; end < length; ++end) bytes.push_back(end);
    EXPECT_EQ(Feed(start, 5, bytes), whole) << length;
    for (size_t cut = 0; cut <= length; ++cut) EXPECT_EQ(Feed(start, 5, {cut}), whole) << cut;
  }
}

// JPEG is told from RHV2 by the data's first two bytes, even where they come in two payloads.
TEST(Rhv2, IsToldFromJpegHoweverTheFirstBytesCome) {
  Random random(6);
  const Buffer jpeg = Join(EncodeJpeg(NoisePicture(random, 40, 8, 3), ExtendedPattern()));
  const tools::Strip whole = tools::DecodeStrip(jpeg, 40);
  ASSERT_EQ(whole.height, 8);
  for (const size_t cut : {0, 1, 2, 3}) {
    EXPECT_EQ(Feed(jpeg, 40, {cut}), (Fed{whole.pixels, 8, ""})) << cut;
  }
}

// A decoder stopped at a row decodes as a reading of one band of a page does: each reading is
// given the data after what the decoder took before, in the same payloads, from the one where its
// takings end. What its rows make together, each taken the first time it comes above its
// reading's stop, is the object decoded whole.
struct BandedDecoding {
  Buffer pixels;
  int readings = 0;
  size_t most_held = 0;
  size_t last_held = 0;  // at the last stop
};

BandedDecoding DecodeInBands(Bytes data, int width, const std::vector<size_t>& ends,
                             const std::vector<int64_t>& stops, int unit) {
  BandedDecoding banded;
  int64_t done = 0;  // rows taken so far
  int64_t stop = 0;
  const auto decoder =
      tools::ImageObjectDecoder(width, true, [&](int64_t first, const Image& rows) {
        // No gap, no row but those of the unit that reaches the stop past it, and rows that come
        // again come as they came before.
        EXPECT_LE(first, done);
        EXPECT_LT(first, stop);
        EXPECT_LE(first + rows.height, std::max(stop, first + unit));
        const size_t pitch = rows.pitch();
        for (int64_t row = first; row < std::min(first + rows.height, stop); ++row) {
          const auto line = rows.pixels.begin() + (row - first) * pitch;
          if (row < done) {
            EXPECT_TRUE(std::equal(line, line + pitch, banded.pixels.begin() + row * pitch)) << row;
          } else {
            banded.pixels.insert(banded.pixels.end(), line, line + pitch);
            ++done;
          }
        }
      });
  size_t taken = 0;
  for (const int64_t next : stops) {
    stop = next;
    ++banded.readings;
    decoder->StopAt(stop);
    if (taken > 0) decoder->Take({});
    size_t at = 0;
    for (size_t part = 0; part <= ends.size() && !decoder->stopped(); ++part) {
      const size_t end = part < ends.size() ? ends[part] : data.size();
      if (at < taken) decoder->Recall(at, data.subspan(at, std::min(end, taken) - at));
      if (end > taken) {
        const size_t from = std::max(at, taken);
        const size_t took = decoder->Take(data.subspan(from, end - from));
        // All of a payload, unless it stopped.
        EXPECT_TRUE(took == end - from || decoder->stopped()) << stop;
        taken += took;
      }
      at = end;
    }
    banded.most_held = std::max(banded.most_held, decoder->held());
    if (decoder->stopped()) banded.last_held = decoder->held();
    // Stopped, it takes nothing more.
    if (decoder->stopped()) {
      EXPECT_EQ(decoder->Take(data.subspan(taken)), 0u);
      EXPECT_EQ(done, stop) << "the rows above the stop";
    }
  }
  EXPECT_FALSE(decoder->stopped());
  decoder->Finish();
  return banded;
}

// RHV2 stops between lines, JPEG after a row of MCUs, which it decodes again at the next reading;
// both hold about a unit of rows and a piece of the data past their stop.
TEST(StripDecoders, StopAtARowAndGoOnWhereTheyStopped) {
  Random random(37);
  SDataPattern sampled = BaselinePattern();
  sampled.sampling = SDataPattern::Sampling::k2x2;
  const Image rgb = NoisePicture(random, 45, 300, 3);
  const Image grey = NoisePicture(random, 45, 300, 1);
  // More data than the JPEG decoder takes at a time.
  const Image tall = NoisePicture(random, 45, 1200, 3);
  const struct {
    const char* name;
    Buffer data;
    const Image& image;
    int unit;  // rows that the coding decodes together
  } cases[] = {
      {"RHV2", Compress(rgb), rgb, 1},
      {"RHV2 grey", Compress(grey), grey, 1},
      {"JPEG", Join(EncodeJpeg(rgb, BaselinePattern())), rgb, 8},
      {"JPEG 2x2", Join(EncodeJpeg(tall, sampled)), tall, 16},
  };
  for (const auto& c : cases) {
    const int64_t height = c.image.height;
    const tools::Strip whole = tools::DecodeStrip(c.data, c.image.width);
    ASSERT_EQ(whole.height, height) << c.name;
    // Stops at the first row, inside units and at their ends, one row apart, and at random; the
    // last reading has none.
    constexpr int64_t kNone = std::numeric_limits<int64_t>::max();
    std::vector<std::vector<int64_t>> stop_lists = {
        {1, 2, 3, 4, kNone}, {7, 8, 9, 16, 17, 31, 32, 33, kNone}, {height - 1, kNone}};
    for (int draw = 0; draw < 6; ++draw) {
      std::vector<int64_t> stops;
      for (int64_t row = random.Between(1, 80); row < height; row += random.Between(1, 80)) {
        stops.push_back(row);
      }
      stops.push_back(kNone);
      stop_lists.push_back(stops);
    }
    for (const std::vector<int64_t>& stops : stop_lists) {
      // In payloads of a few bytes, of about a unit's data, or all in one.
      for (const size_t payload : {size_t{7}, size_t{1500}, c.data.size()}) {
        std::vector<size_t> ends;
        for (size_t end = payload; end < c.data.size(); end += payload) ends.push_back(end);
        const BandedDecoding banded = DecodeInBands(c.data, c.image.width, ends, stops, c.unit);
        EXPECT_EQ(banded.pixels, whole.pixels) << c.name << ' ' << payload << ' ' << stops[0];
        EXPECT_EQ(banded.readings, static_cast<int>(stops.size()));
        EXPECT_LT(banded.most_held, (64 << 10) + 2 * 16 * c.image.pitch() + height * 3 * 4)
            << c.name;
      }
    }
  }
  // A tall RHV2 object stopped half-way holds neither its table of segment sizes, which the data
  // gives again on the way to the next rows, nor the room of the bytes that waited for it.
  const Image tall_grey = NoisePicture(random, 8, 30000, 1);
  const Buffer tall_rhv2 = Compress(tall_grey);
  for (const size_t payload : {size_t{1500}, tall_rhv2.size()}) {
    std::vector<size_t> ends;
    for (size_t end = payload; end < tall_rhv2.size(); end += payload) ends.push_back(end);
    const BandedDecoding banded =
        DecodeInBands(tall_rhv2, 8, ends, {15000, std::numeric_limits<int64_t>::max()}, 1);
    EXPECT_EQ(banded.pixels, tall_grey.pixels) << payload;
    EXPECT_LT(banded.last_held, 30000 * 4 / 2) << payload;
  }
}

TEST(Rhv2, RefusesBadArgumentsAndShortBuffers) {
  const struct {
    uint32_t mode = 0, kind = 0, width = 8, lines = 2, pitch = 8;
    size_t src = 16, dst = 48, work = 16;
  } good, cases[] = {{.mode = 2},  {.kind = 3}, {.width = 0}, {.lines = 0}, {.pitch = 0},
                     {.pitch = 7}, {.src = 15}, {.dst = 33},  {.work = 15}, {.width = UINT32_MAX}};
  const auto run = [](const auto& c) {
    Buffer dst(c.dst), work(c.work);
    uint32_t size;
    return Rhv2CompDecomp(Rhv2Mode{c.mode}, Rhv2Kind{c.kind}, c.width, c.lines, c.pitch,
                          Random(5).Noise(c.src), dst, work, size);
  };
  EXPECT_EQ(run(good), 0);
  for (const auto& c : cases) EXPECT_EQ(run(c), -1) << &c - cases;

  EXPECT_EQ(Rhv2GetRhv2BufSize(Rhv2Mode::kCompress, Rhv2Kind::kRgb, 100, 8, 0), 96u + 24 * 165 + 8);
  EXPECT_EQ(Rhv2GetRhv2BufSize(Rhv2Mode::kCompress, Rhv2Kind::kRgb, UINT32_MAX, UINT32_MAX, 0), 0u);
  EXPECT_EQ(Rhv2GetWorkBufSize(Rhv2Kind::kRgb, 2, 8), 90u);
}

TEST(Rhv2, EveryLayoutKeepsTheBitsThatItCodes) {
  // What comes back of a pixel with 3 bits a sample, by layout. The Y-U-V layout loses colour.
  const char* const kMasks[] = {"FFFFFFFF",   "FFFFFFFF",   "000000FF",   "FFFFFFFF",
                                "FF",         "E0",         "FF",         "E0",
                                "01",         "01",         "FFFFFFFF01", "E0E0E0E001",
                                "FFFFFFFF01", "E0E0E0E001", "FFFFFFFF",   "FFFFFF"};
  Random random(6);
  for (uint32_t variant = 0; variant < 3 * std::size(kMasks); ++variant) {
    SCOPED_TRACE(variant);
    const Buffer mask = Hex(kMasks[variant / 3]);
    Image image = PatchworkPicture(random, 42, 5, mask.size());
    Rhv2Parameters parameters{
        .width = 42, .lines = 5, .layout = Rhv2Layout{variant / 3}, .sample_bits = 3};
    parameters.pitch = image.pitch();
    parameters.predict_vertically = variant % 3 != 1;
    parameters.raw_fallback = variant % 3 != 2;

    Buffer data(4096), table(20 * mask.size()), work(2 * image.pitch()), back(image.pixels.size());
    uint32_t size = 0;
    ASSERT_EQ(Vip2Rhv2Compress(image.pixels, data, table, work, parameters, size), 0);
    ASSERT_EQ(Vip2Rhv2Decompress(Bytes(data).first(size), back, table, work, parameters), 0);
    for (size_t i = 0; i < back.size(); ++i) {
      image.pixels[i] &= mask[i % mask.size()];
      if (parameters.layout == Rhv2Layout::kFourYuv) back[i] &= mask[i % 4];
    }
    EXPECT_EQ(back, image.pixels);

    parameters.width = 41;
    EXPECT_EQ(Vip2Rhv2Compress(image.pixels, data, table, work, parameters, size),
              parameters.layout == Rhv2Layout::kFourYuv ? -1 : 0);
  }
  // The layout after the last is no layout.
  const Rhv2Parameters unknown{.width = 2,
                               .lines = 1,
                               .layout = static_cast<Rhv2Layout>(std::size(kMasks)),
                               .sample_bits = 8,
                               .pitch = 8};
  Buffer data(4096), table(80), work(64);
  uint32_t size = 0;
  EXPECT_EQ(Vip2Rhv2Compress(Buffer(8), data, table, work, unknown, size), -1);
  EXPECT_EQ(rhv2::FindLineFormat(unknown.layout), nullptr);
}

TEST(Rhv2, PreparesTheLinesOfTheOtherLayouts) {
  const auto prepared = [](Rhv2Layout layout, const Buffer& pixels) {
    Buffer line(pixels.size());
    rhv2::FindLineFormat(layout)->Prepare(pixels, line, 8);
    return line;
  };
  const Buffer pair = {200, 100, 50, 1, 0, 255, 10, 2};
  EXPECT_EQ(prepared(Rhv2Layout::kFourLessGreen, pair),
            (Buffer{228, 100, 78, 1, 129, 255, 139, 2}));
  const Buffer yuv = prepared(Rhv2Layout::kFourYuv, pair);
  EXPECT_EQ(yuv, (Buffer{112, 54, 89, 1, 130, 54, 89, 2}));
  Buffer back(8);
  Rhv2YuvDeconv(yuv, back);
  EXPECT_EQ(back, (Buffer{90, 169, 21, 1, 108, 187, 39, 2}));
}

}  // namespace
}  // namespace kvcg::test
