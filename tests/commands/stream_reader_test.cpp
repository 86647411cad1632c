// The reader judges every other test's output, so it must refuse what a printer would.
#include <gmock/gmock.h>
#include <png.h>

#include <numeric>
#include <set>
#include <sstream>

#include "imaging/rhv2/rhv2.h"
#include "platform/byte_writer.h"
#include "tests/support/data.h"
#include "tests/support/explore.h"
#include "tests/support/jpeg_support.h"
#include "tests/support/pictures.h"
#include "tests/support/scratch.h"
#include "tools/printer/dot_page.h"
#include "tools/printer/drawing.h"
#include "tools/printer/listing.h"
#include "tools/printer/pages.h"
#include "tools/printer/sheet.h"

namespace kvcg::test {
namespace {

using tools::Stream;

const std::string kRemote = "1B '(R' 0800 00 'REMOTE1'";  // 13 bytes
const std::string kLanguage3 = "1B '(R' 0300 00 'Q3'";    // 8 bytes
// 72 bytes, which open a page of grey lines.
const std::string kRasterPage =
    "1B '(R' 0600 00 'QRSLR'  1B 'q' 09000000 'setq' 000001000000020000"
    "1B 'j' 16000000 'setj' 00000004 00000002 0000 0000 00000004 00000002 00 00"
    "1B 'p' 00000000 'sttp'";

struct BlameCase {
  std::string stream;
  size_t offset;
};

const BlameCase kFaults[] = {
    {"1B '@' 'x'", 2},
    {"1B '@' 1B '(v' 0400 000000", 2},
    {"1B '@' 1B '(v' 0300 000000", 2},
    {"1B '@' 1B '(Z' 0000", 2},
    {"0C 1B 'i' 00 01 02 0200 0100 FE 00", 1},
    {"0C 1B 'i' 00 05 02 0200 0100 00 03000000 FF 00 00", 1},
    {kRemote + "'LD' 0000", 17},
    {kRemote + "'AC' 0100 00  1B000000", 13},
    {kRemote + "'JX' 0500 0000 01 02 01  1B000000", 13},
    {"1B 'p' 0000 'proc'", 0},
    {kLanguage3 + "1B '@' 1B 'p' 0000 'proc'", 10},
    {kLanguage3 + "1B 'p' 0000 'proc'", 8},
    {kLanguage3 + "1B 'p' 0003 'endpF:' 01", 8},
    {kLanguage3 + "1B 'p' 0003 'endpE:' 01", 8},
    {kLanguage3 + "1B 'm' 000A 'slutI:' 0000 '+:' 00000002 00", 8},
    {kLanguage3 + "1B 'o' 0026 'mkim' '#:' 0001 'D:' 0000 'X:' 00000000 'Y:' 00000000"
                  "'W:' 00000001 'H:' 00000001 'J:' 00000000",
     8},
    {kRasterPage + "1B 'd' 08000000 'dsnd' 0000 0000 00 0002 00", 72},
    {kRasterPage + "1B 'd' 09000000 'dsnd' 0000 0000 01 0002 01 00", 72},
    {kRasterPage + "1B 'd' 08000000 'dsnd' 0000 0000 00 0001 00", 72},
    // A line before the pixel layout is set.
    {"1B '(R' 0600 00 'QRSLR'  1B 'p' 00000000 'sttp'  1B 'd' 09000000 'dsnd' 0000 0000 00 0002 "
     "FFFF",
     21},
    // Framed: the offsets count the framing too.
    {"0000 0900  0280 1B '@'  0180 'x'", 10},
    {"0000 0900  0380 1B '@'", 4},
    {"0000 0900  0180 1B  0000 0A00  0180 '@'", 6},
};

TEST(StreamReader, BlamesTheCommandAtFault) {
  for (const auto& [hex, offset] : kFaults) {
    try {
      tools::ReadPages(Stream(Hex(hex)));
      ADD_FAILURE() << "accepted " << hex;
    } catch (const tools::MalformedStream& problem) {
      EXPECT_EQ(problem.offset(), offset) << hex << ": " << problem.what();
    }
  }
}

TEST(StreamReader, JoinsCommandsAcrossBlocksAndListsThem) {
  const Stream stream(Hex("0000 0900  0300 0C 1B 'U'  0180 01  0000 0A00"));
  EXPECT_EQ(stream.Names(), "<9>, FF, ESC U, <10>");
  std::ostringstream listing;
  tools::List(stream, listing);
  EXPECT_THAT(listing.str(), testing::ContainsRegex("escape record 9>\n +6  FF\n +7  ESC U +01\n"));
}

TEST(StreamReader, PlacesLinesOnWhitePaper) {
  const Stream stream(Hex(kRasterPage + "1B 'd' 09000000 'dsnd' 0001 0001 01 0002 FF 07"
                                        "1B 'p' 01000000 'endp' 00"));
  const std::vector<tools::Page> pages = tools::ReadPages(stream);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(tools::Render(pages[0]).pixels, Hex("FFFFFFFF FF0707FF"));
}

TEST(StreamReader, PlacesDotsAndDrawsThemAsInk) {
  const Stream stream(
      Hex("1B '(U' 0500 04 04 02 A005  1B '(v' 0400 01000000  1B '($' 0400 02000000"
          "1B 'i' 00 00 02 0100 0100 F4 0D"
          "1B 'i' 04 01 01 0100 0200 FF 80 0D  0C  0C"));
  const std::vector<tools::DotPage> pages = tools::ReadDotPages(stream);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_TRUE(pages[1].blocks.empty());
  EXPECT_EQ(ToVector(tools::DotPlane(pages[0], 0).Row(1)), Hex("0000 03030100 0000"));
  EXPECT_EQ(ToVector(tools::DotPlane(pages[0], 4).Row(2)), Hex("01000000 00000000"));
  // Two dots to a pixel: half yellow, black, a sixth black, paper.
  EXPECT_EQ(ToVector(tools::Render(pages[0]).Row(1)), Hex("FFF887 0A0A0A D6D6D6 FFFFFF"));

  // Ink past a print area of 8 dots grows the sheet to its last dot, whichever block brings it:
  // a dot at column 9, then one at column 10.
  const std::vector<tools::DotPage> beyond = tools::ReadDotPages(
      Stream(Hex("1B '(S' 0800 08000000 00000000  1B 'i' 00 00 01 0200 0100 0040 0D"
                 "1B 'i' 01 00 01 0200 0100 0020 0D  0C")));
  ASSERT_EQ(beyond.size(), 1u);
  EXPECT_EQ(tools::Render(beyond[0]).width, 11);
}

// A piece laid over another hides it where it has pixels, whichever starts higher: the later one in
// the stream shows, as the printer lays it.
TEST(StreamReader, LaysEachPieceOverThoseBeforeIt) {
  // Grey objects on a page of four columns; each row of a piece is one value, given top down.
  struct Piece {
    int64_t x, y;
    int width;
    std::vector<uint8_t> rows;
  };
  struct OverlapCase {
    int height;
    Piece first, second;
    std::string drawn;  // rows, top down
  };
  const Piece tall{0, 0, 4, {0x40, 0x40, 0xFF, 0xFF, 0x80, 0x80}};  // white where it is clipped
  const Piece black{0, 2, 4, {0x00, 0x00}};
  const Piece left{0, 1, 3, {0x10, 0x10}};
  const Piece right{2, 2, 2, {0x20, 0x20}};
  const OverlapCase kCases[] = {
      {6, black, tall, "40404040 40404040 FFFFFFFF FFFFFFFF 80808080 80808080"},
      {6, tall, black, "40404040 40404040 00000000 00000000 80808080 80808080"},
      {4, left, right, "FFFFFFFF 101010FF 10102020 FFFF2020"},
      {4, right, left, "FFFFFFFF 101010FF 10101020 FFFF2020"},
  };
  const auto object = [](const Piece& piece) {
    tools::Image image{piece.width, static_cast<int>(piece.rows.size()), 1, {}};
    for (const uint8_t value : piece.rows) {
      image.pixels.insert(image.pixels.end(), piece.width, value);
    }
    return tools::ImageObject{0, piece.x, piece.y, std::move(image)};
  };
  for (const auto& [height, first, second, drawn] : kCases) {
    const tools::Page page{4, height, tools::PageEnd::kEjected, {object(first), object(second)}};
    EXPECT_EQ(tools::Render(page).pixels, Hex(drawn)) << drawn;
  }

  // Dots of cyan on a line of four: dots of 3, -, 1, - at row 1, and a block of rows 0 and 1 with a
  // dot of 1 at the first column and none at the third. Ink goes over ink, and a place shows its
  // dots whatever their order: a full layer and a third of cyan, (0, 205, 250) then less a third of
  // what the layer holds back. A blank dot leaves the ink beneath it, and the sizes of a place
  // printed twice add up.
  const std::string one_row = "1B 'i' 02 00 02 0100 0100 C4";
  const std::string two_rows = "1B 'i' 02 00 02 0100 0200 00 40";
  // Small dots of black and of yellow at one place: a third of black leaves 255 - 81 = 174, and a
  // third of yellow over it (255, 242, 15) leaves 174, 174 - 2 and 174 - 54.
  const std::string small_black = "1B 'i' 00 00 02 0100 0100 40";
  const std::string small_yellow = "1B 'i' 04 00 02 0100 0100 40";
  const std::string kDotOrders[][2] = {
      {"1B '(v' 0200 0100" + one_row + "0D 1B '(v' 0200 FFFF" + two_rows + "0C",
       "FFFFFF FFFFFF FFFFFF FFFFFF 00C0F9 FFFFFF AAEFFE FFFFFF"},
      {two_rows + "0D 1B '(v' 0200 0100" + one_row + "0C",
       "FFFFFF FFFFFF FFFFFF FFFFFF 00C0F9 FFFFFF AAEFFE FFFFFF"},
      {small_black + "0D" + small_yellow + "0C", "AEAC78 FFFFFF FFFFFF FFFFFF"},
      {small_yellow + "0D" + small_black + "0C", "AEAC78 FFFFFF FFFFFF FFFFFF"},
  };
  for (const auto& [hex, drawn] : kDotOrders) {
    const std::vector<tools::DotPage> pages = tools::ReadDotPages(Stream(Hex(hex)));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(tools::Render(pages[0]).pixels, Hex(drawn)) << hex;
  }
  EXPECT_EQ(tools::DotPlane(
                tools::ReadDotPages(Stream(Hex(two_rows + "0D 1B '(v' 0200 0100" + one_row + "0C")))
                    .at(0),
                2)
                .pixels,
            Hex("00000000 04000100"));
}

// Reads `stream` from its start.
tools::CommandReader::Source Source(Bytes stream) {
  return [rest = stream](MutableBytes into) mutable {
    const size_t count = std::min(into.size(), rest.size());
    std::copy_n(rest.begin(), count, into.begin());
    rest = rest.subspan(count);
    return count;
  };
}

// What kvcg-printer draws of a stream's one page, as pixels of `format`, with the pages that go
// back up the sheet drawn in bands of `band_bytes`. Counts the readings of the stream.
std::vector<uint8_t> Drawn(Bytes stream, int64_t band_bytes, uint32_t format,
                           int* readings = nullptr) {
  const auto open = [stream, readings] {
    if (readings) ++*readings;
    return Source(stream);
  };
  const ScratchDirectory folder;
  std::ostringstream report;
  const tools::Layout layout = tools::Measure(open());
  const auto file = [&](int) { return folder / "page.png"; };
  EXPECT_EQ(tools::Draw(open, layout, file, {}, report, band_bytes), 1);
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, (folder / "page.png").c_str())) return {};
  png.format = format;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
  EXPECT_TRUE(png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr));
  return pixels;
}

// A page whose pieces go back up the sheet is drawn a band at a time, each band from every piece
// that reaches it, in the stream's order, the same as a page drawn whole.
TEST(StreamReader, DrawsPiecesOutOfOrderInBands) {
  const std::string page =
      "1B '(R' 0600 00 'QRSLR'  1B 'q' 09000000 'setq' 000001000000020000"
      "1B 'j' 16000000 'setj' 00000004 00000006 0000 0000 00000004 00000006 00 00"
      "1B 'p' 00000000 'sttp'";
  const auto line = [](const std::string& x_y, const std::string& pixels) {
    return "1B 'd' " + std::string(pixels.size() == 4 ? "09" : "0B") + "000000 'dsnd' " + x_y +
           " 00 00" + (pixels.size() == 4 ? "02 " : "04 ") + pixels;
  };
  const std::vector<uint8_t> lines =
      Hex(page + line("0000 0004", "40404040") + line("0000 0001", "10101010") +
          line("0000 0005", "50505050") + line("0000 0000", "00000000") +
          line("0002 0004", "AAAA") + line("0000 0002", "20202020") + "1B 'p' 01000000 'endp' 00");
  const std::vector<uint8_t> expected =
      Hex("00000000 10101010 20202020 FFFFFFFF 4040AAAA 50505050");
  // Whole, and in bands of one, two, three and four rows of four pixels.
  for (const int64_t band_bytes :
       {tools::Sheet::kBandBytes, int64_t{4}, int64_t{8}, int64_t{12}, int64_t{16}}) {
    EXPECT_EQ(Drawn(lines, band_bytes, PNG_FORMAT_GRAY), expected) << band_bytes;
  }

  // A page drawn in one reading after one that takes several is still told after it.
  const std::vector<uint8_t> two_pages =
      Hex(page + line("0000 0004", "40404040") + line("0000 0001", "10101010") +
          "1B 'p' 01000000 'endp' 00 1B 'p' 00000000 'sttp'" + line("0000 0000", "00000000") +
          "1B 'p' 01000000 'endp' 00");
  const ScratchDirectory folder;
  std::ostringstream report;
  const auto open = [&] { return Source(two_pages); };
  EXPECT_EQ(tools::Draw(
                open, tools::Measure(open()),
                [&](int number) { return folder / ("page-" + std::to_string(number) + ".png"); },
                {}, report, 4),
            2);
  EXPECT_THAT(report.str(), testing::MatchesRegex("page 1: [^\n]*\npage 2: [^\n]*\n"));

  // Dots: a block of one row below a block of two, given first.
  const std::vector<uint8_t> dots =
      Hex("1B '(v' 0200 0100 1B 'i' 02 00 02 0100 0100 C4 0D 1B '(v' 0200 FFFF"
          "1B 'i' 02 00 02 0100 0200 00 40 0C");
  const std::vector<uint8_t> whole = Drawn(dots, tools::Sheet::kBandBytes, PNG_FORMAT_RGB);
  EXPECT_EQ(whole, tools::Render(tools::ReadDotPages(Stream(dots)).at(0)).pixels);
  EXPECT_EQ(Drawn(dots, 12, PNG_FORMAT_RGB), whole);
}

std::string ToHex(Bytes bytes) {
  std::string hex;
  for (const uint8_t byte : bytes)
    hex += "0123456789ABCDEF"[byte >> 4] + std::string(1, "0123456789ABCDEF"[byte & 15]);
  return hex;
}

// Objects of four channels are inks, C, M, Y and K, drawn as the light that they leave: full cyan
// under half black leaves no red and 127 of green and blue, full magenta green alone. A page one
// pixel wide is drawn too.
TEST(StreamReader, DrawsInksAsTheLightTheyLeave) {
  // One line of each plane, raw, as wide as the narrowest coded line.
  const std::string object =
      "FF00 04 00 00000002 00000004 00000004 00000004 00000004"
      "00000004 00000004 00000004 00000004"
      "7F FF0000 7F 000000 7F 000000 7F 800000"
      "7F 000000 7F FF0000 7F 000000 7F 000000";
  const std::vector<uint8_t> page =
      Hex(kLanguage3 +
          "1B 'p' 002B 'make' 'D:' 0000 'M:' 00000000 'N:' 00000000 'T:' 00000000"
          "'L:' 00000000 'W:' 00000001 'H:' 00000002 'A:' 00"
          "1B 'o' 0026 'mkim' '#:' 0001 'D:' 0000 'X:' 00000000 'Y:' 00000000"
          "'W:' 00000001 'H:' 00000002 'J:' 00000000  1B 'p' 0000 'proc'"
          "1B 'd' 000E 'dsnd' '#:' 0001 'S:' 0001 '+:' 000000" +
          ToHex(std::vector<uint8_t>{static_cast<uint8_t>(Hex(object).size())}) + object +
          "1B 'p' 0003 'endp' 'E:' 01");
  EXPECT_EQ(Drawn(page, tools::Sheet::kBandBytes, PNG_FORMAT_RGB), Hex("00 7F 7F  FF 00 FF"));
}

// The first reading only checks that an object decodes, a line at a time, yet finds the size
// and the pixel layout that the drawing needs, and refuses the same damage.
TEST(StreamReader, MeasuresImageObjectsWithoutHoldingThem) {
  // A page of one pixel, and at (1, 1) an RHV2 object of three grey pixels on two raw lines.
  const auto page = [](const std::string& second_line) {
    const std::vector<uint8_t> object =
        Hex(std::string("FF00 01 00 00000002 00000004 000000") +
            (Hex(second_line).size() == 4 ? "04" : "03") + "7F AABBCC" + second_line);
    return Hex(kLanguage3 +
               "1B 'p' 002B 'make' 'D:' 0000 'M:' 00000000 'N:' 00000000 'T:' 00000000"
               "'L:' 00000000 'W:' 00000001 'H:' 00000001 'A:' 00"
               "1B 'o' 0026 'mkim' '#:' 0001 'D:' 0000 'X:' 00000001 'Y:' 00000001"
               "'W:' 00000003 'H:' 00000002 'J:' 00000001  1B 'p' 0000 'proc'"
               "1B 'd' 000E 'dsnd' '#:' 0001 'S:' 0001 '+:' 000000" +
               ToHex(std::vector<uint8_t>{static_cast<uint8_t>(object.size())}) + ToHex(object) +
               "1B 'p' 0003 'endp' 'E:' 01");
  };
  const std::vector<uint8_t> sound = page("7F DDEEFF");
  const tools::Layout layout = tools::Measure(Source(sound));
  ASSERT_EQ(layout.pages.size(), 1u);
  EXPECT_EQ(layout.pages[0].size.width, 4);
  EXPECT_EQ(layout.pages[0].size.height, 3);
  EXPECT_EQ(layout.pages[0].size.channels, 1);
  EXPECT_EQ(Drawn(sound, tools::Sheet::kBandBytes, PNG_FORMAT_GRAY),
            Hex("FFFFFFFF FFAABBCC FFDDEEFF"));
  // A raw line one byte short.
  EXPECT_THROW(tools::Measure(Source(page("7F DDEE"))), tools::MalformedStream);
}

// What a reader makes of a stream: each command's offset, name and bytes, or the offset of a fault.
std::vector<std::string> Reading(const std::function<const tools::Command*()>& next) {
  std::vector<std::string> seen;
  try {
    while (const tools::Command* command = next()) {
      seen.push_back(std::to_string(command->offset) + ' ' + command->name + ' ' +
                     std::to_string(command->parameters.size()) + ' ' +
                     std::to_string(command->data.size()) + ' ' + ToHex(command->bytes));
    }
  } catch (const tools::MalformedStream& problem) {
    seen.push_back("fault at " + std::to_string(problem.offset()));
  }
  return seen;
}

constexpr int kAtOnce = std::numeric_limits<int>::max();

// As a pipe hands it out, a few bytes at a time.
std::vector<std::string> ReadingInPieces(Bytes stream, Random& random, int most) {
  tools::CommandReader reader([&](MutableBytes into) {
    const size_t count = std::min<size_t>(
        {into.size(), stream.size(), static_cast<size_t>(random.Between(1, most))});
    std::copy_n(stream.begin(), count, into.begin());
    stream = stream.subspan(count);
    return count;
  });
  return Reading([&] { return reader.Next(); });
}

// Many commands, so that the reader forgets the first ones, in blocks of random lengths with
// escape records between some of the commands.
std::vector<uint8_t> LongFramedStream(Random& random) {
  constexpr int kMove = 9;  // bytes of "ESC ( v" with 4 parameter bytes
  ByteWriter plain;
  for (int i = 0; i < 300000; ++i) plain.Append(Hex("1B '(v' 0400")).U32(i);
  ByteWriter framed;
  framed.U16(0).U16(9);
  for (Bytes rest = plain.bytes(); !rest.empty();) {
    const size_t length = std::min<size_t>(rest.size(), random.Between(1, 32765));
    framed.U16(length).Append(rest.first(length));
    rest = rest.subspan(length);
    if (rest.size() % kMove == 0 && random.OneIn(2)) framed.U16(0).U16(random.Between(1, 14));
  }
  return ToVector(framed.bytes());
}

TEST(StreamReader, ReadsTheSameCommandsAndFaultsHoweverTheBytesArrive) {
  std::vector<std::vector<uint8_t>> streams;
  for (const BlameCase& fault : kFaults) streams.push_back(Hex(fault.stream));
  // Commands whose ends the reader finds by looking ahead.
  streams.push_back(Hex("11 11 11 11 0C 000000 1B 01 '@KJL 1284.4' 0A '@KJL     ' 0A 11 11"));
  streams.push_back(Hex("0000 0900  0480 11 11 1B '@'  0000 0A00  0200 11 11  0180 0C"));
  streams.push_back(Hex(kRemote + "'LD' 0000  1B000000  1B '(R' 0500 00 'PAGE'"
                                  "1D '1mw{E' 01  1D '2;3;4ds{E' 05 1B 01"));
  streams.push_back(Hex(kRemote + "'LD' 0000"));  // ends in remote mode
  // Coded dots, whose end is found by counting what their runs stand for, and runs that fall short.
  for (const std::string last : {"D6", "DC"}) {
    streams.push_back(
        Hex("1B 'i' 02 01 01 0200 9600  82 80  04 FF0FF03CC3  84 01" + last + "00 0C"));
  }
  // Runs that the bytes held may end inside, past what the reader always looks ahead.
  std::vector<uint8_t> runs(100, 0x0C);
  runs.insert(runs.end(), 100, 0x11);
  runs.push_back(0x0C);
  runs.insert(runs.end(), 100, 0x11);
  streams.push_back(runs);
  Explore(40, [&](uint32_t, Random& random) {
    for (const std::vector<uint8_t>& stream : streams) {
      EXPECT_EQ(ReadingInPieces(stream, random, 1 + random.Between(0, 9)),
                ReadingInPieces(stream, random, kAtOnce))
          << ToHex(stream);
    }
  });
  Random random(1);
  std::vector<uint8_t> stream = LongFramedStream(random);
  const std::vector<std::string> whole = ReadingInPieces(stream, random, kAtOnce);
  ASSERT_EQ(whole.size(), 300000u);
  EXPECT_EQ(ReadingInPieces(stream, random, 1 << 16), whole);
  // The same, with an escape record inside the last command.
  const std::vector<uint8_t> split = Hex("0300 1B '(v'  0000 0500  0600 0400 01000000");
  stream.insert(stream.end(), split.begin(), split.end());
  const std::vector<std::string> faulty = ReadingInPieces(stream, random, kAtOnce);
  ASSERT_EQ(faulty.back(), "fault at " + std::to_string(stream.size() - split.size() + 2));
  EXPECT_EQ(ReadingInPieces(stream, random, 1 << 16), faulty);
}

// The listing that kvcg-printer gives as it reads is that of the stream read whole, escape records
// and all, however the bytes arrive and however much the reader has forgotten.
TEST(StreamReader, ListsAsItReadsWhatItListsWhole) {
  Random random(2);
  const std::vector<uint8_t> streams[] = {
      Hex("0000 0900  0300 0C 1B 'U'  0180 01  0000 0300  0000 0A00  0180 0C  0000 0B00"),
      LongFramedStream(random)};
  for (Bytes stream : streams) {
    std::ostringstream whole, read;
    tools::List(Stream(stream), whole);
    tools::CommandReader reader([&, rest = stream](MutableBytes into) mutable {
      const size_t count =
          std::min<size_t>({into.size(), rest.size(), static_cast<size_t>(random.Between(1, 99))});
      std::copy_n(rest.begin(), count, into.begin());
      rest = rest.subspan(count);
      return count;
    });
    tools::ListAsRead(reader, read);
    while (reader.Next() != nullptr) {
    }
    EXPECT_EQ(read.str(), whole.str());
    EXPECT_THAT(whole.str(), testing::HasSubstr("escape record"));
  }
}

constexpr size_t kPart = tools::CommandReader::kPartBytes;

// Run-length coded dots of random runs, with the end of each run.
struct CodedDots {
  std::vector<uint8_t> coded;
  std::vector<size_t> run_ends;
};

// `size` bytes of dots: a third of the runs repeat one byte 2 to `most` times, the others give 1 to
// `most` bytes as they stand.
CodedDots RandomRuns(Random& random, size_t size, int most = 128,
                     std::vector<uint8_t>* dots_out = nullptr) {
  CodedDots dots;
  std::vector<uint8_t> expanded;
  for (size_t done = 0; done < size; dots.run_ends.push_back(dots.coded.size())) {
    const size_t left = size - done;
    if (left >= 2 && random.OneIn(3)) {
      const size_t copies = std::min<size_t>(left, random.Between(2, std::min(most, 129)));
      const uint8_t byte = static_cast<uint8_t>(random.Between(0, 255));
      dots.coded.push_back(static_cast<uint8_t>(257 - copies));
      dots.coded.push_back(byte);
      expanded.insert(expanded.end(), copies, byte);
      done += copies;
    } else {
      const size_t units = std::min<size_t>(left, random.Between(1, most));
      dots.coded.push_back(static_cast<uint8_t>(units - 1));
      const std::vector<uint8_t> noise = random.Noise(units);
      dots.coded.insert(dots.coded.end(), noise.begin(), noise.end());
      expanded.insert(expanded.end(), noise.begin(), noise.end());
      done += units;
    }
  }
  if (dots_out) *dots_out = std::move(expanded);
  return dots;
}

// A command of long data, and where its parts begin within it.
struct LongCommand {
  size_t start;  // in the plain stream
  std::vector<size_t> parts;
  size_t data_size;
  bool stated;  // the header states the data's size
};

// Parts of `size` bytes at most, of a part's length each but the last.
std::vector<size_t> PlainParts(size_t size) {
  std::vector<size_t> parts;
  for (size_t start = 0; start < size; start += kPart) parts.push_back(start);
  return parts;
}

// As many whole runs as a part holds.
std::vector<size_t> CodedParts(const std::vector<size_t>& run_ends) {
  std::vector<size_t> parts = {0};
  size_t end = 0;
  for (const size_t run_end : run_ends) {
    if (run_end - parts.back() > kPart) parts.push_back(end);
    end = run_end;
  }
  return parts;
}

// Language 3's "dsnd" of 2 parts and more, an uncoded "ESC i" of the long form and a coded one of
// the short form, each followed by a short command.
struct LongStream {
  std::vector<uint8_t> bytes;
  std::vector<LongCommand> long_commands;
  std::vector<size_t> starts;  // of every command
};

LongStream MakeLongStream(Random& random) {
  LongStream stream;
  ByteWriter out;
  const auto command = [&](Bytes bytes) {
    stream.starts.push_back(out.size());
    out.Append(bytes);
  };
  command(Hex(kLanguage3));
  const size_t dsnd_size = 2 * kPart + 1234;
  command(Hex("1B 'd' 000E 'dsnd' '#:' 0001 'S:' 0001 '+:' 0020 04D2"));
  out.Append(random.Noise(dsnd_size));
  stream.long_commands.push_back({stream.starts.back(), PlainParts(dsnd_size), dsnd_size, true});
  command(Hex("1B '@'"));
  // 2000 bytes by 1000 lines, and their size.
  command(Hex("1B 'i' 02 04 02 D007 E803 00 80841E00"));
  out.Append(random.Noise(2000 * 1000));
  stream.long_commands.push_back({stream.starts.back(), PlainParts(2000000), 2000000, true});
  command(Hex("0D"));
  // 4000 bytes by 1500 lines.
  const CodedDots dots = RandomRuns(random, 4000 * 1500);
  command(Hex("1B 'i' 01 01 02 A00F DC05"));
  out.Append(dots.coded);
  stream.long_commands.push_back(
      {stream.starts.back(), CodedParts(dots.run_ends), dots.coded.size(), false});
  command(Hex("0C"));
  stream.bytes = ToVector(out.bytes());
  return stream;
}

// `plain` in blocks of random lengths after an opening escape record, with a record at each of
// `records`, in order; `marks` become the offsets of the same bytes in the framed stream.
std::vector<uint8_t> Framed(Bytes plain, const std::vector<size_t>& records,
                            std::vector<size_t>& marks, Random& random) {
  ByteWriter framed;
  framed.U16(0).U16(9);
  auto record = records.begin();
  std::vector<size_t> placed(marks.size());
  for (size_t at = 0; at < plain.size() || record != records.end();) {
    for (; record != records.end() && *record == at; ++record) framed.U16(0).U16(10);
    size_t end = std::min<size_t>(plain.size(), at + random.Between(1, 32765));
    if (record != records.end()) end = std::min(end, *record);
    if (end == at) continue;
    framed.U16(end - at);
    for (size_t i = 0; i < marks.size(); ++i) {
      if (marks[i] >= at && marks[i] < end) placed[i] = framed.size() + marks[i] - at;
    }
    framed.Append(plain.subspan(at, end - at));
    at = end;
  }
  marks = placed;
  return ToVector(framed.bytes());
}

// A reader fed in pieces of random lengths, as a pipe feeds it.
tools::CommandReader::Source InPieces(Bytes stream, Random& random) {
  return [&random, rest = stream](MutableBytes into) mutable {
    const size_t count =
        std::min<size_t>({into.size(), rest.size(), static_cast<size_t>(random.Between(1, 99999))});
    std::copy_n(rest.begin(), count, into.begin());
    rest = rest.subspan(count);
    return count;
  };
}

// A command of long data comes in parts that join up to the command that Stream reads whole, each
// with the header and place of the whole: its data cut at a part's length, or between runs where
// they are coded, and its size known where the header states it and at its last part.
TEST(StreamReader, ReadsLongDataInParts) {
  // Each seed draws the dots' runs, the data, the framing's blocks and the pieces that the reader
  // is fed in. The commands' lengths and the records' places stay, so that the parts are worked out
  // from the runs alone.
  Explore(3, [](uint32_t, Random& random) {
    const LongStream stream = MakeLongStream(random);
    // Records before and after the long commands, and the offsets of the long commands when framed.
    std::vector<size_t> starts = stream.starts;
    const std::vector<uint8_t> framed = Framed(
        stream.bytes, {stream.starts[1], stream.starts[2], stream.starts[5]}, starts, random);
    for (const auto& [bytes, offsets] :
         {std::pair(Bytes(stream.bytes), stream.starts), std::pair(Bytes(framed), starts)}) {
      const Stream whole(bytes);
      ASSERT_EQ(whole.commands().size(), 7u);
      tools::CommandReader reader(InPieces(bytes, random));
      std::ostringstream listed, listed_whole;
      tools::ListAsRead(reader, listed);
      tools::List(whole, listed_whole);
      for (size_t index = 0; index < whole.commands().size(); ++index) {
        const tools::Command& expected = whole.commands()[index];
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(expected.offset, offsets[index]);
        EXPECT_FALSE(expected.more);
        EXPECT_EQ(expected.data_size, expected.data.size());
        // Every other command is long.
        const bool in_parts = index % 2 == 1;
        const LongCommand* long_command = in_parts ? &stream.long_commands[index / 2] : nullptr;
        std::vector<size_t> parts;
        std::vector<uint8_t> data, all;
        const tools::Command* part = nullptr;
        do {
          part = reader.Next();
          ASSERT_NE(part, nullptr);
          EXPECT_EQ(part->offset, expected.offset);
          EXPECT_EQ(part->name, expected.name);
          EXPECT_EQ(ToVector(part->parameters), ToVector(expected.parameters));
          EXPECT_EQ(part->fields, expected.fields);
          EXPECT_EQ(part->data_start, data.size());
          if (!in_parts || long_command->stated || !part->more) {
            EXPECT_EQ(part->data_size, expected.data.size());
          } else {
            EXPECT_EQ(part->data_size, std::nullopt);
          }
          parts.push_back(part->data_start);
          data.insert(data.end(), part->data.begin(), part->data.end());
          all.insert(all.end(), part->bytes.begin(), part->bytes.end());
        } while (part->more);
        EXPECT_EQ(data, ToVector(expected.data));
        EXPECT_EQ(all, ToVector(expected.bytes));
        if (in_parts) {
          EXPECT_EQ(parts, long_command->parts);
          EXPECT_EQ(expected.data.size(), long_command->data_size);
        } else {
          EXPECT_EQ(parts.size(), 1u);
        }
      }
      EXPECT_EQ(reader.Next(), nullptr);
      EXPECT_EQ(listed.str(), listed_whole.str());
      EXPECT_THAT(listed.str(),
                  testing::HasSubstr("ESC i     01 01 02 A0 0F DC 05 and " +
                                     std::to_string(stream.long_commands[2].data_size) +
                                     " bytes of data\n"));
    }
  });
}

// A long command is refused at its own offset whatever part the fault lies in: an escape record
// inside its data, or the stream's end.
TEST(StreamReader, RefusesLongDataAtItsCommand) {
  Random random(4);
  const LongStream stream = MakeLongStream(random);
  const LongCommand& dsnd = stream.long_commands[0];
  const LongCommand& coded = stream.long_commands[2];
  const size_t dsnd_data = dsnd.start + 22;
  std::vector<size_t> marks = {dsnd.start};
  const std::vector<uint8_t> record_inside =
      Framed(stream.bytes, {stream.starts[1], dsnd_data + kPart + 100}, marks, random);
  const size_t coded_data = coded.start + 9;
  const Bytes cut = Bytes(stream.bytes).first(coded_data + coded.parts[1] + 5000);
  const Bytes cut_early = Bytes(stream.bytes).first(dsnd_data + 1000);
  struct Fault {
    Bytes stream;
    size_t offset;
    std::string problem;
    size_t parts;  // that come before it
  };
  const Fault kFaults[] = {
      {record_inside, marks[0], "an escape record inside a command", 2},
      {cut, coded.start, "the stream ends inside a command", 9},
      {cut_early, dsnd.start, "the stream ends inside a command", 1},
  };
  for (const auto& [bytes, offset, problem, parts] : kFaults) {
    const std::string fault = "byte " + std::to_string(offset) + ": " + problem;
    try {
      Stream{bytes};
      ADD_FAILURE() << "Stream accepted " << fault;
    } catch (const tools::MalformedStream& refused) {
      EXPECT_EQ(refused.what(), fault);
    }
    tools::CommandReader reader(InPieces(bytes, random));
    size_t read = 0;
    try {
      while (reader.Next()) ++read;
      ADD_FAILURE() << "CommandReader accepted " << fault;
    } catch (const tools::MalformedStream& refused) {
      EXPECT_EQ(refused.what(), fault);
    }
    EXPECT_EQ(read, parts) << fault;
  }
}

// A setting of the raster language states its length in 32 bits: one that claims more than the
// command can have is refused by its claim, before its bytes are read, even from a pipe that never
// ends.
TEST(StreamReader, RefusesALongSettingBeforeReadingIt) {
  const std::vector<uint8_t> start = Hex("1B '(R' 0600 00 'QRSLR'  1B 'm' FFFFFFFF 'setm'");
  size_t given = 0;
  tools::CommandReader reader([&](MutableBytes into) {
    if (given > (size_t{64} << 20)) throw std::runtime_error("read far past the claim");
    const size_t count = into.size();
    for (size_t i = 0; i < count; ++i) {
      into[i] = given + i < start.size() ? start[given + i] : 0;
    }
    given += count;
    return count;
  });
  EXPECT_THAT(
      [&] {
        while (reader.Next()) {
        }
      },
      testing::ThrowsMessage<tools::MalformedStream>(
          testing::StrEq("byte 11: \"setm\" has 4294967295 parameter bytes")));
}

// The stream's commands, each once, however they come.
size_t CommandCount(Bytes stream) { return tools::Measure(Source(stream)).commands; }

// An image object and a block of dots whose data passes a part are drawn as the same piece sent in
// small commands, and each command is counted once.
TEST(StreamReader, DrawsLongDataAsSmallCommands) {
  Random random(5);
  // Noise of 1000 by 800 pixels, coded as RHV2 objects of 8 rows, one below the other, in one
  // "dsnd" and in one "dsnd" for each.
  constexpr int kWidth = 1000;
  constexpr int kRows = 8;
  constexpr int kBands = 100;
  const std::vector<uint8_t> picture = random.Noise(size_t{3} * kWidth * kRows * kBands);
  std::vector<std::vector<uint8_t>> bands;
  for (int band = 0; band < kBands; ++band) {
    std::vector<uint8_t> coded(
        Rhv2GetRhv2BufSize(Rhv2Mode::kCompress, Rhv2Kind::kRgb, kWidth, kRows, 3 * kWidth));
    std::vector<uint8_t> work(Rhv2GetWorkBufSize(Rhv2Kind::kRgb, kWidth, kRows));
    uint32_t size = 0;
    ASSERT_EQ(Rhv2CompDecomp(Rhv2Mode::kCompress, Rhv2Kind::kRgb, kWidth, kRows, 3 * kWidth,
                             Bytes(picture).subspan(size_t{3} * kWidth * kRows * band,
                                                    size_t{3} * kWidth * kRows),
                             coded, work, size),
              kRhv2Ok);
    coded.resize(size);
    bands.push_back(std::move(coded));
  }
  const auto object_page = [&](bool one_dsnd) {
    ByteWriter page;
    page.Append(Hex(kLanguage3 +
                    "1B 'p' 002B 'make' 'D:' 0000 'M:' 00000000 'N:' 00000000 'T:' 00000000"
                    "'L:' 00000000 'W:' 000003E8 'H:' 00000320 'A:' 00"
                    "1B 'o' 0026 'mkim' '#:' 0001 'D:' 0000 'X:' 00000000 'Y:' 00000000"
                    "'W:' 000003E8 'H:' 00000320 'J:' 00000000  1B 'p' 0000 'proc'"));
    const auto dsnd = [&](bool last, size_t size) {
      page.Append(Hex("1B 'd' 000E 'dsnd' '#:' 0001 'S:'")).U16Be(last).Text("+:").U32Be(size);
    };
    size_t total = 0;
    for (const auto& band : bands) total += band.size();
    if (one_dsnd) dsnd(true, total);
    for (size_t band = 0; band < bands.size(); ++band) {
      if (!one_dsnd) dsnd(band + 1 == bands.size(), bands[band].size());
      page.Append(bands[band]);
    }
    page.Append(Hex("1B 'p' 0003 'endp' 'E:' 01"));
    return ToVector(page.bytes());
  };
  const std::vector<uint8_t> one_object = object_page(true);
  ASSERT_GT(one_object.size(), 2 * kPart);
  EXPECT_EQ(Drawn(one_object, tools::Sheet::kBandBytes, PNG_FORMAT_RGB), picture);
  EXPECT_EQ(Drawn(object_page(false), tools::Sheet::kBandBytes, PNG_FORMAT_RGB), picture);
  EXPECT_EQ(CommandCount(one_object), 6u);

  // Dots of 2 bits, 256 bytes by 5000 lines, in one "ESC i" coded in runs that cross the ends of
  // lines and strips, or as they stand in the long form, and in blocks of 100 lines, one below
  // the other, each in runs of its own or as they stand.
  constexpr size_t kLineBytes = 256;
  constexpr size_t kLines = 5000;
  constexpr size_t kBlockLines = 100;
  std::vector<uint8_t> dots;
  const CodedDots coded = RandomRuns(random, kLineBytes * kLines, 4, &dots);
  ASSERT_GT(coded.coded.size(), kPart);
  const auto dot_page = [&](bool in_runs, size_t lines_each) {
    ByteWriter page;
    for (size_t top = 0; top < kLines; top += lines_each) {
      const Bytes block = Bytes(dots).subspan(top * kLineBytes, lines_each * kLineBytes);
      if (top > 0) page.Append(Hex("0D 1B '(v' 0200")).U16(lines_each);
      page.Append(Hex("1B 'i' 02")).U8(in_runs ? 1 : 4).U8(2).U16(kLineBytes).U16(lines_each);
      if (!in_runs) page.U8(0).U32(block.size()).Append(block);
      if (in_runs && lines_each == kLines) page.Append(coded.coded);
      // As they stand, in runs of one byte.
      for (size_t i = 0; in_runs && lines_each < kLines && i < block.size(); ++i) {
        page.U8(0).U8(block[i]);
      }
    }
    page.U8(0x0C);
    return ToVector(page.bytes());
  };
  const std::vector<uint8_t> in_blocks = dot_page(true, kBlockLines);
  const std::vector<uint8_t> whole =
      tools::Render(tools::ReadDotPages(Stream(in_blocks)).at(0)).pixels;
  EXPECT_EQ(Drawn(in_blocks, tools::Sheet::kBandBytes, PNG_FORMAT_RGB), whole);
  for (const bool in_runs : {true, false}) {
    const std::vector<uint8_t> one_block = dot_page(in_runs, kLines);
    EXPECT_EQ(Drawn(one_block, tools::Sheet::kBandBytes, PNG_FORMAT_RGB), whole) << in_runs;
    EXPECT_EQ(CommandCount(one_block), 2u);
  }
}

// What the printer's first reading makes of a stream: "" where it takes it, else its fault.
std::string Measured(Bytes stream) {
  try {
    tools::Measure([rest = stream](MutableBytes into) mutable {
      const size_t count = std::min(into.size(), rest.size());
      std::copy_n(rest.begin(), count, into.begin());
      rest = rest.subspan(count);
      return count;
    });
    return "";
  } catch (const tools::MalformedStream& problem) {
    return problem.what();
  }
}

// A page that is never ended is no page, in any language: the printer never ejects it. Paper after
// the last page may still wait for the job's end.
TEST(StreamReader, RefusesAPageThatNeverEnds) {
  const std::string block = "1B 'i' 00 00 02 0100 0100 C0";  // 10 bytes
  const std::string line = "1B 'd' 09000000 'dsnd' 0001 0001 01 0002 FF 07";
  const std::pair<std::string, std::string> kCases[] = {
      {block, "byte 0: this page never ends"},
      {block + "0C 0D" + block, "byte 12: this page never ends"},
      {block + "0C", ""},
      {kRasterPage + line, "byte 72: this page never ends"},
      {kRasterPage + line + "1B 'p' 01000000 'endp' 00", ""},
  };
  for (const auto& [hex, fault] : kCases) EXPECT_EQ(Measured(Hex(hex)), fault) << hex;
}

// No page is wider than 1097 mm or longer than 21600 mm, at the page's own resolution: a damaged
// size is refused before anything is drawn, however little data claims it.
TEST(StreamReader, RefusesAPageBeyondThePrintersLargest) {
  constexpr char kTooLarge[] = "the page is too large to draw";
  // Language 2 at 720 dpi across and 360 down: 31096 dots by 306141 lines. The paper has 3 mm
  // margins, 84 dots each.
  const std::string units = "1B '(U' 0500 04 04 02 A005";
  const std::string block = "1B 'i' 00 00 02 0100 0100 C0";  // four dots
  const auto paper = [](const std::string& width) { return "1B '(S' 0800" + width + "00000000"; };
  const auto at = [&](const std::string& x) { return units + "1B '($' 0400" + x + block + "0C"; };
  const auto down = [&](const std::string& y) { return units + "1B '(v' 0400" + y + block + "0C"; };
  // The raster language at 360 dpi: 15548 by 306141 pixels.
  const auto raster = [](const std::string& width, const std::string& height,
                         const std::string& x) {
    return "1B '(R' 0600 00 'QRSLR'  1B 'q' 09000000 'setq' 000001000000020000"
           "1B 'j' 16000000 'setj' 00000004 00000002 0000 0000" +
           width + height + "00 00  1B 'p' 00000000 'sttp'  1B 'd' 09000000 'dsnd'" + x +
           "0000 01 0002 FF 07  1B 'p' 01000000 'endp' 00";
  };
  // Language 3 at 300 dpi: 12956 by 255118 pixels, or a banner of open length.
  const auto make = [](const std::string& width, const std::string& height,
                       const std::string& image = "") {
    return kLanguage3 + "1B 'p' 002B 'make' 'D:' 012C 'M:' 00000000 'N:' 00000000 'T:' 00000000" +
           "'L:' 00000000 'W:'" + width + "'H:'" + height + "'A:' 02" + image +
           "1B 'p' 0003 'endpE:' 01";
  };
  // An image object is refused on its claim alone, before any of its data.
  const auto mkim = [](const std::string& x, const std::string& width) {
    return "1B 'o' 0026 'mkim' '#:' 0001 'D:' 0000 'X:'" + x + "'Y:' 00000000 'W:'" + width +
           "'H:' 00000001 'J:' 00000000";
  };
  struct SizeCase {
    std::string stream;
    std::string fault;  // "" where the page is taken
  };
  const SizeCase kCases[] = {
      {at("74790000"), ""},  // the dots reach 31096
      {at("77790000"), std::string("byte 19: ") + kTooLarge},
      {down("DCAB0400"), ""},
      {down("DDAB0400"), std::string("byte 19: ") + kTooLarge},
      {units + paper("207A0000") + "0C", ""},
      // A step of 0 leaves that resolution unknown, which bounds nothing.
      {"1B '(U' 0500 04 04 00 A005  1B '($' 0400 77790000" + block + "0C", ""},
      {"1B '(U' 0500 04 00 02 A005  1B '(v' 0400 DDAB0400" + block + "0C", ""},
      {units + paper("217A0000") + "0C", std::string("byte 23: ") + kTooLarge},
      {raster("00003CBC", "0004ABDD", "3CBA"), ""},
      {raster("00003CBD", "00000001", "0000"), std::string("byte 62: ") + kTooLarge},
      {raster("00000004", "0004ABDE", "0000"), std::string("byte 62: ") + kTooLarge},
      {raster("00000004", "00000001", "3CBB"), std::string("byte 72: ") + kTooLarge},
      {raster("00000004", "00000001", "FFFF"), std::string("byte 72: ") + kTooLarge},
      {make("0000329C", "0003E48E"), ""},
      {make("0000329C", "FFFFFFFF"), ""},
      {make("0000329D", "00000001"), std::string("byte 8: ") + kTooLarge},
      {make("00EE0A6A", "00000001"), std::string("byte 8: ") + kTooLarge},
      {make("00000001", "0003E48F"), std::string("byte 8: ") + kTooLarge},
      {make("00000004", "00000004", mkim("00003290", "0000000D")),
       std::string("byte 59: ") + kTooLarge},
      {make("00000004", "00000004", mkim("00000000", "03FFFFFF")),
       std::string("byte 59: ") + kTooLarge},
      // Dots whose declared data cannot hold them, raw or in runs, however far the stream goes on.
      {"1B 'i' 00 04 02 FFFF FFFF 00 02000000 C0C0 0C" + std::string(60, '0'),
       "byte 0: the dots differ from their declared size"},
      {"1B 'i' 00 05 02 FFFF FFFF 00 80000000 80C0 0C" + std::string(60, '0'),
       "byte 0: the dots differ from their declared size"},
  };
  for (const auto& [hex, fault] : kCases) EXPECT_EQ(Measured(Hex(hex)), fault) << hex;
}

// A block of dots taller than a strip is read, drawn and listed a strip at a time, its runs
// expanded as they go, and gives what the block gives whole.
TEST(StreamReader, DrawsATallBlockOfDotsAStripAtATime) {
  // Cyan, one bit a dot, two bytes a line, 150 lines: strips of 64, 64 and 22 lines. The runs cross
  // the ends of lines and of both strips, which end at bytes 128 and 256.
  const std::string tall =
      "1B 'i' 02 01 01 0200 9600  82 80  04 FF0FF03CC3  84 01  04 AA55AA55AA  DB 00";
  std::vector<uint8_t> cyan(127, 0x80);
  for (const uint8_t byte : Hex("FF0FF03CC3")) cyan.push_back(byte);
  cyan.insert(cyan.end(), 125, 0x01);
  for (const uint8_t byte : Hex("AA55AA55AA")) cyan.push_back(byte);
  cyan.insert(cyan.end(), 38, 0x00);
  ASSERT_EQ(cyan.size(), 300u);
  // Black, raw, eight dots on eight lines from (4, 60), across the end of the first strip.
  const std::string small = "1B 'i' 00 00 01 0100 0800  FF00FF00F00F8118";
  const std::vector<uint8_t> black = Hex("FF00FF00F00F8118");
  const std::string kOrders[] = {
      tall + "0D 1B '(v' 0200 3C00 1B '($' 0400 04000000" + small + "0C",
      "1B '(v' 0200 3C00 1B '($' 0400 04000000" + small + "0D 1B '(v' 0200 C4FF" + tall + "0C",
  };
  // A full layer of cyan on paper, of black, and of cyan over black.
  const auto colour = [&](int x, int y) -> std::vector<uint8_t> {
    const bool c = cyan[y * 2 + x / 8] >> (7 - x % 8) & 1;
    const bool k = x >= 4 && x < 12 && y >= 60 && y < 68 && (black[y - 60] >> (11 - x) & 1);
    return k ? (c ? Hex("00090A") : Hex("0A0A0A")) : (c ? Hex("00CDFA") : Hex("FFFFFF"));
  };
  std::vector<uint8_t> drawn;
  for (int y = 0; y < 150; ++y) {
    for (int x = 0; x < 16; ++x) {
      for (const uint8_t value : colour(x, y)) drawn.push_back(value);
    }
  }
  // The strips go back up the sheet by 128 - 60 rows, or the block goes back by 60.
  const int64_t kBack[] = {68, 60};
  for (int order = 0; order < 2; ++order) {
    const std::vector<uint8_t> stream = Hex(kOrders[order]);
    const std::vector<tools::DotPage> pages = tools::ReadDotPages(Stream(stream));
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].blocks.size(), 2u);
    const tools::DotBlock& whole = pages[0].blocks[order == 0 ? 0 : 1];
    EXPECT_EQ(whole.y, 0);
    EXPECT_EQ(whole.lines, 150);
    EXPECT_EQ(whole.packed, cyan);
    EXPECT_EQ(tools::Render(pages[0]).pixels, drawn);
    EXPECT_EQ(tools::Measure(Source(stream)).dot_pages.at(0).order.back, kBack[order]);
    // Whole, and in bands of ten rows of 16 places of 8 inks.
    for (const int64_t band_bytes : {tools::Sheet::kBandBytes, int64_t{10 * 16 * 8}}) {
      EXPECT_EQ(Drawn(stream, band_bytes, PNG_FORMAT_RGB), drawn) << order << ' ' << band_bytes;
    }
  }
  // Alone, it goes top down, and is drawn in one reading.
  EXPECT_EQ(tools::Measure(Source(Hex(tall + "0C"))).dot_pages.at(0).order.back, 0);

  std::ostringstream listing;
  const std::vector<uint8_t> first = Hex(kOrders[0]);
  tools::CommandReader reader(Source(first));
  tools::ListAsRead(reader, listing);
  tools::Measure(reader);
  EXPECT_EQ(listing.str(),
            "         0  ESC i     02 01 01 02 00 96 00 and 18 bytes of data\n"
            "        27  CR\n"
            "        28  ESC ( v   3C 00\n"
            "        35  ESC ( $   04 00 00 00\n"
            "        44  ESC i     00 00 01 01 00 08 00 and 8 bytes of data\n"
            "        61  FF\n");

  // Runs that pass the end of the block, or fall short of it and take what follows for runs.
  EXPECT_EQ(Measured(Hex(tall.substr(0, tall.size() - 5) + "DA 00 0C")),
            "byte 0: a run passes the end of its dots");
  EXPECT_EQ(Measured(Hex(tall.substr(0, tall.size() - 5) + "DC 00 0C")),
            "byte 0: the stream ends inside a command");
}

// Rows are handed on as soon as no piece can reach them, and an average never straddles two strips.
// A grey piece of language 3: its place, its printed rows (Y to Y + H - 1) and its coded rows from
// J down, each row of one value, sent as RHV2 objects of raw lines of these many rows each.
struct TallPiece {
  int64_t x, y, width, height, j;
  std::vector<uint8_t> rows;
  std::vector<size_t> objects;
};

std::vector<uint8_t> RawRhv2(const TallPiece& piece) {
  const size_t coded = std::max<int64_t>(piece.width, 3);  // the narrowest line that RHV2 codes
  ByteWriter data;
  size_t from = 0;
  for (const size_t lines : piece.objects) {
    data.U16Be(0xFF00).U8(1).U8(0).U32Be(lines);
    for (size_t line = 0; line < lines; ++line) data.U32Be(coded + 1);
    for (size_t line = from; line < from + lines; ++line)
      data.U8(0x7F).Fill(coded, piece.rows[line]);
    from += lines;
  }
  return ToVector(data.bytes());
}

// A page of language 3, four columns wide, with the pieces on it in that order, each object's data
// in payloads of `payload` bytes.
std::vector<uint8_t> TallPage(int64_t height, const std::vector<TallPiece>& pieces,
                              size_t payload) {
  ByteWriter page;
  page.Append(Hex(kLanguage3 +
                  "1B 'p' 002B 'make' 'D:' 0000 'M:' 00000000 'N:' 00000000 'T:' 00000000"
                  "'L:' 00000000 'W:' 00000004 'H:'"));
  page.U32Be(height).Text("A:").U8(0);
  for (size_t number = 1; const TallPiece& piece : pieces) {
    page.Append(Hex("1B 'o' 0026 'mkim' '#:'")).U16Be(number).Text("D:").U16Be(0);
    page.Text("X:").U32Be(piece.x).Text("Y:").U32Be(piece.y).Text("W:").U32Be(piece.width);
    page.Text("H:").U32Be(piece.height).Text("J:").U32Be(piece.j);
    page.Append(Hex("1B 'p' 0000 'proc'"));
    const std::vector<uint8_t> data = RawRhv2(piece);
    for (size_t at = 0; at < data.size(); at += payload) {
      const size_t length = std::min(payload, data.size() - at);
      page.Append(Hex("1B 'd' 000E 'dsnd' '#:'")).U16Be(number).Text("S:");
      page.U16Be(at + length == data.size()).Text("+:").U32Be(length);
      page.Append(Bytes(data).subspan(at, length));
    }
    ++number;
  }
  page.Append(Hex("1B 'p' 0003 'endp' 'E:' 01"));
  return ToVector(page.bytes());
}

// Each row of the page shows, at each column, the row of the last piece in the stream that covers
// it.
std::vector<uint8_t> LastOnTop(int64_t height, const std::vector<TallPiece>& pieces) {
  std::vector<uint8_t> page(4 * height, 0xFF);
  for (const TallPiece& piece : pieces) {
    for (int64_t row = 0; row < piece.height; ++row) {
      const uint8_t value = piece.rows[piece.y - piece.j + row];
      std::fill_n(&page[(piece.y + row) * 4 + piece.x], piece.width, value);
    }
  }
  return page;
}

// Where the reader put each piece that it handed on, of how many rows, and whether with pixels.
class StripRecorder : public tools::PageSink {
 public:
  explicit StripRecorder(bool pixels) : m_pixels(pixels) {}
  void Open(int64_t, int64_t) override {}
  void Add(tools::ImageObject object) override {
    strips.push_back({static_cast<int64_t>(object.offset), object.y, object.image.height,
                      static_cast<int64_t>(object.image.pixels.size())});
  }
  void Close(tools::PageEnd) override {}
  bool WantsPixels() const override { return m_pixels; }

  std::vector<std::array<int64_t, 4>> strips;

 private:
  bool m_pixels;
};

// A piece taller than a strip is handed on, and drawn, a strip at a time, under and over others,
// with its hidden rows and those past its height left out.
TEST(StreamReader, DrawsATallPieceInStrips) {
  std::vector<uint8_t> counting(150);
  std::iota(counting.begin(), counting.end(), 0);
  // 150 coded rows as RHV2 objects of 100 and 50 lines: all of them printed from the top, or rows
  // 70 to 141 printed at page rows 75 to 146, more rows hidden than a strip holds.
  const TallPiece whole{0, 0, 4, 150, 0, counting, {100, 50}};
  const TallPiece cut{0, 75, 4, 72, 5, counting, {100, 50}};
  for (const TallPiece& tall : {whole, cut}) {
    // Laid first or last, in payloads of a few lines each or all in one.
    for (const int order : {0, 1, 2, 3}) {
      const bool tall_first = order % 2 == 0;
      const size_t payload = order < 2 ? 37 : 100000;
      // Across the first strip's foot.
      const TallPiece small{1,   tall.y + 54, 3, 20, tall.y + 54, std::vector<uint8_t>(20, 0xF0),
                            {20}};
      const std::vector<TallPiece> pieces =
          tall_first ? std::vector{tall, small} : std::vector{small, tall};
      const std::vector<uint8_t> expected = LastOnTop(150, pieces);
      const std::vector<uint8_t> stream = TallPage(150, pieces, payload);
      const std::string name = (tall.j ? "cut, " : "whole, ") +
                               std::string(tall_first ? "first, " : "last, ") +
                               std::to_string(payload);
      // Whole, and in bands of 40 rows.
      EXPECT_EQ(Drawn(stream, tools::Sheet::kBandBytes, PNG_FORMAT_GRAY), expected) << name;
      EXPECT_EQ(Drawn(stream, 160, PNG_FORMAT_GRAY), expected) << name;

      const std::vector<tools::Page> pages = tools::ReadPages(Stream(stream));
      ASSERT_EQ(pages.size(), 1u);
      ASSERT_EQ(pages[0].objects.size(), 2u) << name;
      EXPECT_EQ(pages[0].objects[tall_first ? 0 : 1].image.height, tall.height);
      EXPECT_EQ(tools::Render(pages[0]).pixels, expected) << name;

      // The strips of 64 rows from the piece's top, the same with pixels and without.
      for (const bool pixels : {true, false}) {
        StripRecorder recorder(pixels);
        tools::PageReader reader(recorder);
        const Stream commands(stream);
        for (const tools::Command& command : commands.commands()) reader.Take(command);
        reader.Finish();
        std::vector<std::array<int64_t, 3>> tall_strips;
        std::set<int64_t> offsets;
        for (const auto& [offset, y, height, bytes] : recorder.strips) {
          if (y == small.y && height == small.height) continue;
          tall_strips.push_back({y, height, bytes});
          offsets.insert(offset);
        }
        EXPECT_EQ(offsets.size(), 1u);  // that of the piece's "mkim"
        const int64_t row = pixels ? 4 : 0;
        const std::vector<std::array<int64_t, 3>> strips =
            tall.j ? std::vector<std::array<int64_t, 3>>{{75, 64, 64 * row}, {139, 8, 8 * row}}
                   : std::vector<std::array<int64_t, 3>>{
                         {0, 64, 64 * row}, {64, 64, 64 * row}, {128, 22, 22 * row}};
        EXPECT_EQ(tall_strips, strips) << name << pixels;
      }
    }
  }

  // Strips that go down the sheet go back up none of it: a page whose pieces come top-down is read
  // once to measure it and once to draw it, however small the bands would be.
  const TallPiece above{1, 0, 3, 20, 0, std::vector<uint8_t>(20, 0xF0), {20}};
  int readings = 0;
  EXPECT_EQ(Drawn(TallPage(150, {above, cut}, 37), 160, PNG_FORMAT_GRAY, &readings),
            LastOnTop(150, {above, cut}));
  EXPECT_EQ(readings, 2);

  // Read as the stream sent them, without a page: an object that prints no rows is one too.
  const TallPiece none{0, 20, 4, 0, 20, counting, {10}};
  const std::vector<tools::ImageObject> objects =
      tools::ReadImageObjects(Stream(TallPage(150, {cut, none}, 37)));
  ASSERT_EQ(objects.size(), 2u);
  const std::vector<uint8_t> page = LastOnTop(150, {cut});
  EXPECT_EQ(objects[0].image.pixels, std::vector(page.begin() + 75 * 4, page.begin() + 147 * 4));
  EXPECT_EQ(objects[1].image.height, 0);

  // Fewer coded rows than the rows printed, or a top above the coded rows.
  for (const TallPiece& short_piece : {TallPiece{0, 8, 4, 148, 5, counting, {100, 50}},
                                       TallPiece{0, 4, 4, 100, 5, counting, {100, 50}}}) {
    const std::vector<uint8_t> stream = TallPage(150, {short_piece}, 500);
    try {
      tools::Measure(Source(stream));
      ADD_FAILURE() << short_piece.y;
    } catch (const tools::MalformedStream& problem) {
      EXPECT_THAT(problem.what(), testing::HasSubstr("fewer rows than it declares"));
    }
  }
}

// What a reading keeps for the next stays within its budget, is offered to the next reading only,
// and is taken once, as what it was kept as.
TEST(StreamReader, KeepsPiecesForTheNextReadingWithinItsBudget) {
  struct Piece : tools::HeldPieces::Piece {
    explicit Piece(size_t bytes) : bytes(bytes) {}
    size_t held() const override { return bytes; }
    size_t bytes;
  };
  struct OtherPiece : Piece {
    using Piece::Piece;
  };
  tools::HeldPieces held(100);
  held.Next();
  held.Keep(1, std::make_unique<Piece>(60));
  held.Keep(2, std::make_unique<Piece>(50));  // 110 in all: not kept
  held.Keep(3, std::make_unique<Piece>(40));  // 100
  held.Keep(4, std::make_unique<Piece>(0));
  held.Next();
  EXPECT_EQ(held.Take<OtherPiece>(1), nullptr);
  const std::unique_ptr<Piece> first = held.Take<Piece>(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->bytes, 60u);
  EXPECT_EQ(held.Take<Piece>(2), nullptr);
  EXPECT_NE(held.Take<Piece>(3), nullptr);
  EXPECT_EQ(held.Take<Piece>(3), nullptr);
  // A new reading's budget is whole again; what the one before did not take goes.
  held.Keep(5, std::make_unique<Piece>(100));
  held.Next();
  EXPECT_EQ(held.Take<Piece>(4), nullptr);
  EXPECT_NE(held.Take<Piece>(5), nullptr);
}

// A reading of a stream that draws one band of a page, as the drawing does: it wants the rows of
// its band, and what reaches below it is kept in `held` for the next.
class BandReading : public tools::PageSink, public tools::DotSink {
 public:
  BandReading(int64_t first, int64_t end, tools::HeldPieces& held)
      : m_first(first), m_end(end), m_held(held) {}

  void Open(int64_t, int64_t) override {}
  void Add(tools::ImageObject object) override {
    for (int row = 0; row < object.image.height; ++row) {
      const Bytes pixels = object.image.Row(row);
      Hand(object.offset, object.y + row, {pixels.begin(), pixels.end()});
      past += object.y + row >= m_end;
    }
  }
  void Close(tools::PageEnd) override {}
  bool Wants(int64_t top, int64_t rows) const override {
    return top < m_end && top + rows > m_first;
  }
  int64_t BandEnd() const override { return m_end; }
  tools::HeldPieces* Held() const override { return &m_held; }

  bool Wants(const tools::DotBlock& head) override { return Wants(head.y, head.lines); }
  void Add(tools::DotBlock block) override {
    for (int line = 0; line < block.lines; ++line) {
      const auto dots = block.packed.begin() + size_t{1} * line * block.line_bytes;
      Hand(block.offset, block.y + line, {dots, dots + block.line_bytes});
    }
  }
  void Eject(const tools::DotPage&) override {}

  // Of each piece, by its command's offset, the rows handed on by their place on the page.
  std::map<size_t, std::map<int64_t, std::vector<uint8_t>>> rows;
  int64_t handed = 0;  // rows, counted as often as they come
  int64_t past = 0;    // rows of objects below the band

 private:
  void Hand(size_t offset, int64_t y, std::vector<uint8_t> row) {
    ++handed;
    rows[offset][y] = std::move(row);
  }

  int64_t m_first;
  int64_t m_end;
  tools::HeldPieces& m_held;
};

// The rows of a piece by their place on the page.
using PieceRows = std::map<size_t, std::map<int64_t, std::vector<uint8_t>>>;

// Reads the stream once for each band of `band` rows of a page `height` rows tall, in parts as
// the drawing reads it, keeping what a band leaves for the next within `budget` bytes. Checks that
// each reading hands on every row that `whole` holds in its band, and no row of an object below
// it (a strip of dots that reaches past it goes on whole), and returns how many rows were handed
// on in all.
int64_t ReadInBands(Bytes stream, int64_t height, int64_t band, size_t budget,
                    const PieceRows& whole) {
  tools::HeldPieces held(budget);
  int64_t handed = 0;
  for (int64_t first = 0; first < height; first += band) {
    held.Next();
    BandReading reading(first, first + band, held);
    tools::CommandReader reader(Source(stream));
    tools::PageReader pages(reading);
    tools::DotReader dots(reading);
    while (const tools::Command* command = reader.Next()) {
      pages.Take(*command);
      dots.Take(*command);
    }
    handed += reading.handed;
    EXPECT_EQ(reading.past, 0) << first;
    for (const auto& [offset, rows] : whole) {
      for (auto row = rows.lower_bound(first); row != rows.end() && row->first < first + band;
           ++row) {
        const auto& got = reading.rows[offset];
        const auto found = got.find(row->first);
        EXPECT_TRUE(found != got.end() && found->second == row->second)
            << "piece " << offset << ", row " << row->first << ", band from " << first;
      }
    }
  }
  return handed;
}

// A page whose pieces lie side by side is read once for each band, and each reading goes on
// decoding a piece where the one before stopped, at the band's end: however many bands a piece
// crosses, its rows are decoded about once. Pieces over the budget are decoded from the start again
// and give the same rows.
TEST(StreamReader, DecodesEachPieceOnceHoweverManyBandsItCrosses) {
  Random random(34);
  // An RHV2 object with hidden rows and a JPEG object of 16-row MCUs with coded rows past its
  // foot, side by side, in payloads of odd sizes.
  constexpr int kRows = 600;
  const tools::Image left = NoisePicture(random, 5, kRows, 3);
  const tools::Image right = NoisePicture(random, 19, kRows, 3);
  std::vector<uint8_t> rhv2(
      Rhv2GetRhv2BufSize(Rhv2Mode::kCompress, Rhv2Kind::kRgb, 5, kRows, left.pitch()));
  std::vector<uint8_t> work(Rhv2GetWorkBufSize(Rhv2Kind::kRgb, 5, kRows));
  uint32_t size = 0;
  ASSERT_EQ(Rhv2CompDecomp(Rhv2Mode::kCompress, Rhv2Kind::kRgb, 5, kRows, left.pitch(), left.pixels,
                           rhv2, work, size),
            kRhv2Ok);
  rhv2.resize(size);
  SDataPattern sampled = BaselinePattern();
  sampled.sampling = SDataPattern::Sampling::k2x2;
  const std::vector<uint8_t> jpeg = Join(EncodeJpeg(right, sampled));
  // In payloads of odd sizes, or each object in one, which the decoder may then hold to its end.
  for (const size_t payload : {size_t{333}, rhv2.size() + jpeg.size()}) {
    ByteWriter page;
    page.Append(Hex(kLanguage3 +
                    "1B 'p' 002B 'make' 'D:' 0000 'M:' 00000000 'N:' 00000000 'T:' 00000000"
                    "'L:' 00000000 'W:' 00000018 'H:' 00000258 'A:' 00"));
    const auto object = [&](int number, int x, int y, int width, int height, Bytes data) {
      page.Append(Hex("1B 'o' 0026 'mkim' '#:'")).U16Be(number).Text("D:").U16Be(0);
      page.Text("X:").U32Be(x).Text("Y:").U32Be(y).Text("W:").U32Be(width);
      page.Text("H:").U32Be(height).Text("J:").U32Be(0);
      page.Append(Hex("1B 'p' 0000 'proc'"));
      for (size_t at = 0; at < data.size(); at += payload) {
        const size_t length = std::min(payload, data.size() - at);
        page.Append(Hex("1B 'd' 000E 'dsnd' '#:'")).U16Be(number).Text("S:");
        page.U16Be(at + length == data.size()).Text("+:").U32Be(length);
        page.Append(data.subspan(at, length));
      }
    };
    object(1, 0, 7, 5, kRows - 7, rhv2);
    object(2, 5, 0, 19, kRows - 9, jpeg);
    page.Append(Hex("1B 'p' 0003 'endp' 'E:' 01"));
    const std::vector<uint8_t> objects = ToVector(page.bytes());

    PieceRows whole;
    const std::vector<tools::Page> pages = tools::ReadPages(Stream(objects));
    ASSERT_EQ(pages.size(), 1u);
    for (const tools::ImageObject& piece : pages[0].objects) {
      for (int row = 0; row < piece.image.height; ++row) {
        const Bytes pixels = piece.image.Row(row);
        whole[piece.offset][piece.y + row] = {pixels.begin(), pixels.end()};
      }
    }
    ASSERT_EQ(whole.size(), 2u);
    // In bands of 40 rows, across strips and MCUs at every alignment, and of 1 and 7 rows.
    for (const int64_t band : {40, 1, 7}) {
      const int64_t bands = (kRows + band - 1) / band;
      const int64_t handed = ReadInBands(objects, kRows, band, tools::Sheet::kBandBytes, whole);
      // Each strip of 64 rows at most once more for each band.
      EXPECT_LE(handed, 2 * kRows + 2 * bands * tools::kPieceStripRows) << band;
      ReadInBands(objects, kRows, band, 0, whole);
    }
    EXPECT_EQ(Drawn(objects, 40 * 24 * 3, PNG_FORMAT_RGB), tools::Render(pages[0]).pixels);
  }

  // Dots: an uncoded block of the long form and one coded in runs over it, each passing a part of
  // the reader, 2 bits a dot.
  constexpr size_t kLineBytes = 100;
  constexpr size_t kLines = 11000;
  std::vector<uint8_t> under = random.Noise(kLineBytes * kLines);
  std::vector<uint8_t> over;
  const CodedDots coded = RandomRuns(random, kLineBytes * kLines, 3, &over);
  ASSERT_GT(under.size(), kPart);
  ASSERT_GT(coded.coded.size(), kPart);
  ByteWriter dots;
  dots.Append(Hex("1B 'i' 01 04 02")).U16(kLineBytes).U16(kLines).U8(0).U32(under.size());
  dots.Append(under).Append(Hex("0D 1B 'i' 02 01 02")).U16(kLineBytes).U16(kLines);
  dots.Append(coded.coded).U8(0x0C);
  const std::vector<uint8_t> blocks = ToVector(dots.bytes());
  const std::vector<tools::DotPage> dot_pages = tools::ReadDotPages(Stream(blocks));
  ASSERT_EQ(dot_pages.size(), 1u);
  PieceRows lines;
  for (const tools::DotBlock& block : dot_pages[0].blocks) {
    for (int line = 0; line < block.lines; ++line) {
      const auto at = block.packed.begin() + size_t{1} * line * block.line_bytes;
      lines[block.offset][block.y + line] = {at, at + block.line_bytes};
    }
  }
  ASSERT_EQ(lines.size(), 2u);
  constexpr int64_t kDotBand = 400;
  EXPECT_LE(ReadInBands(blocks, kLines, kDotBand, tools::Sheet::kBandBytes, lines),
            2 * kLines + 2 * (kLines / kDotBand + 1) * tools::kPieceStripRows);
  EXPECT_EQ(Drawn(blocks, kDotBand * 400 * 8, PNG_FORMAT_RGB), tools::Render(dot_pages[0]).pixels);
}

// The data of an RHV2 object of the picture.
std::vector<uint8_t> CodedRhv2(const tools::Image& picture) {
  const Rhv2Kind kind = picture.channels == 1 ? Rhv2Kind::kGrey : Rhv2Kind::kRgb;
  std::vector<uint8_t> coded(Rhv2GetRhv2BufSize(Rhv2Mode::kCompress, kind, picture.width,
                                                picture.height, picture.pitch()));
  std::vector<uint8_t> work(Rhv2GetWorkBufSize(kind, picture.width, picture.height));
  uint32_t size = 0;
  EXPECT_EQ(Rhv2CompDecomp(Rhv2Mode::kCompress, kind, picture.width, picture.height,
                           picture.pitch(), picture.pixels, coded, work, size),
            kRhv2Ok);
  coded.resize(size);
  return coded;
}

// A random page of language 3 whose image objects lie anywhere, over and beside each other, or of
// language 2 whose blocks of dots do, drawn in bands of random heights, gives the page drawn whole
// from its pieces read whole. Left out: four channels, whose drawing is the light that the inks
// leave (held by DrawsInksAsTheLightTheyLeave); the raster language, whose lines are a row each and
// so never go on from one band to the next; and streams of several pages, which are drawn one
// after another, each in its own bands.
TEST(StreamReader, ExploreBandsOfPagesWhosePiecesGoBackUpTheSheet) {
  Explore(150, [](uint32_t, Random& random) {
    std::vector<uint8_t> stream;
    uint32_t format = PNG_FORMAT_RGB;
    std::vector<uint8_t> whole;
    int64_t pitch = 1;
    if (random.OneIn(2)) {
      const int channels = random.OneIn(2) ? 1 : 3;
      const int width = random.Between(1, 40);
      const int height = random.Between(1, 300);
      ByteWriter page;
      page.Append(Hex(kLanguage3 +
                      "1B 'p' 002B 'make' 'D:' 0000 'M:' 00000000 'N:' 00000000 'T:' 00000000"
                      "'L:' 00000000 'W:'"));
      page.U32Be(width).Text("H:").U32Be(height).Text("A:").U8(0);
      for (int number = 1, pieces = random.Between(1, 6); number <= pieces; ++number) {
        const bool jpeg = random.OneIn(2);
        const int w = random.Between(jpeg ? 1 : 3, 40);
        const int coded_rows = random.Between(1, 400);
        const tools::Image picture = random.OneIn(3)
                                         ? PatchworkPicture(random, w, coded_rows, channels)
                                         : NoisePicture(random, w, coded_rows, channels);
        std::vector<uint8_t> data;
        if (jpeg) {
          SDataPattern pattern = BaselinePattern();
          if (channels == 1) pattern.order = SDataPattern::Order::kGrey;
          if (channels == 3)
            pattern.sampling = static_cast<SDataPattern::Sampling>(random.Between(0, 3));
          data = Join(EncodeJpeg(picture, pattern));
        } else {
          data = CodedRhv2(picture);
        }
        const int hidden = random.Between(0, coded_rows - 1);
        const int y = random.Between(hidden, hidden + height);
        const int h = random.Between(0, coded_rows - hidden);
        page.Append(Hex("1B 'o' 0026 'mkim' '#:'")).U16Be(number).Text("D:").U16Be(0);
        page.Text("X:").U32Be(random.Between(0, width)).Text("Y:").U32Be(y).Text("W:").U32Be(w);
        page.Text("H:").U32Be(h).Text("J:").U32Be(y - hidden);
        page.Append(Hex("1B 'p' 0000 'proc'"));
        const size_t payload = random.OneIn(4) ? data.size() : random.Between(1, 3000);
        for (size_t at = 0; at < data.size(); at += payload) {
          const size_t length = std::min(payload, data.size() - at);
          page.Append(Hex("1B 'd' 000E 'dsnd' '#:'")).U16Be(number).Text("S:");
          page.U16Be(at + length == data.size()).Text("+:").U32Be(length);
          page.Append(Bytes(data).subspan(at, length));
        }
      }
      page.Append(Hex("1B 'p' 0003 'endp' 'E:' 01"));
      stream = ToVector(page.bytes());
      const std::vector<tools::Page> pages = tools::ReadPages(Stream(stream));
      ASSERT_EQ(pages.size(), 1u);
      const tools::Image drawn = tools::Render(pages[0]);
      whole = drawn.pixels;
      pitch = std::max<int64_t>(1, drawn.pitch());
      // A page whose objects print no rows is white, in colour.
      format = drawn.channels == 1 ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB;
    } else {
      ByteWriter page;
      int64_t y = 0;
      for (int pieces = random.Between(1, 5); pieces > 0; --pieces) {
        const int64_t top = random.Between(0, 300);
        page.Append(Hex("1B '(v' 0200")).U16(static_cast<uint16_t>(top - y));
        y = top;
        page.Append(Hex("1B '($' 0400")).U32(random.Between(0, 100));
        const int kinds[] = {0, 1, 4, 5};
        const int compression = kinds[random.Between(0, 3)];
        const int line_bytes = random.Between(1, 12);
        const int lines = random.Between(1, 400);
        const int colours[] = {0, 1, 2, 4, 0x10};
        page.U8(0x1B).Text("i").U8(colours[random.Between(0, 4)]).U8(compression);
        page.U8(random.Between(1, 2)).U16(line_bytes).U16(lines);
        const std::vector<uint8_t> dots = random.Noise(size_t{1} * line_bytes * lines);
        const std::vector<uint8_t> data =
            compression & 1 ? RandomRuns(random, dots.size(), random.Between(2, 128)).coded : dots;
        if (compression & 4) page.U8(0).U32(data.size());
        page.Append(data).U8(0x0D);
      }
      stream = ToVector(page.U8(0x0C).bytes());
      const std::vector<tools::DotPage> pages = tools::ReadDotPages(Stream(stream));
      ASSERT_EQ(pages.size(), 1u);
      const tools::Image drawn = tools::Render(pages[0]);
      whole = drawn.pixels;
      pitch = std::max<int64_t>(1, int64_t{drawn.width} * 8);
    }
    const int64_t band = random.Between(1, 60);
    EXPECT_EQ(Drawn(stream, band * pitch, format), whole) << "bands of " << band << " rows";
  });
}

TEST(StreamReader, HandsOnASheetFromTheTopDown) {
  std::vector<uint8_t> drawn;
  tools::Sheet sheet(
      3, 5, 1, 0xFF,
      [&](const tools::Image& rows) {
        EXPECT_EQ(rows.width, 2);
        drawn.insert(drawn.end(), rows.pixels.begin(), rows.pixels.end());
      },
      2, 2);
  const auto put = [&](int64_t y, const std::vector<uint8_t>& row) {
    sheet.Reach(y, 1);
    std::ranges::copy(row, sheet.Row(y).begin());
  };
  put(1, {40, 80, 120});
  put(3, {0, 0, 0});
  EXPECT_EQ(drawn, Hex("9D BB"));  // (255 + 255 + 40 + 80) / 4, (255 + 120) / 2
  put(2, {255, 255, 0});           // in the block that row 3 keeps open
  put(4, {100, 200, 50});
  EXPECT_THROW(sheet.Reach(1, 1), std::runtime_error);
  sheet.Finish();
  EXPECT_EQ(drawn, Hex("9D BB  7F 00  96 32"));

  // Blank paper follows the window's last row in the same block.
  drawn.clear();
  tools::Sheet column(
      1, 5, 1, 0xFF,
      [&](const tools::Image& rows) {
        drawn.insert(drawn.end(), rows.pixels.begin(), rows.pixels.end());
      },
      1, 2);
  column.Reach(0, 1);
  column.Row(0)[0] = 0;
  column.Reach(4, 1);
  column.Row(4)[0] = 0;
  column.Finish();
  EXPECT_EQ(drawn, Hex("7F FF 00"));
}

}  // namespace
}  // namespace kvcg::test
