// The reader judges every other test's output, so it must refuse what a printer would.
#include <gmock/gmock.h>

#include <sstream>

#include "tests/support/data.h"
#include "tools/printer/dot_page.h"
#include "tools/printer/listing.h"
#include "tools/printer/pages.h"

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

TEST(StreamReader, BlamesTheCommandAtFault) {
  const struct {
    std::string stream;
    size_t offset;
  } cases[] = {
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
      {kRasterPage + "1B 'd' 08000000 'dsnd' 0000 0000 00 0002 00", 72},
      {kRasterPage + "1B 'd' 09000000 'dsnd' 0000 0000 01 0002 01 00", 72},
      {kRasterPage + "1B 'd' 08000000 'dsnd' 0000 0000 00 0001 00", 72},
      // Framed: the offsets count the framing too.
      {"0000 0900  0280 1B '@'  0180 'x'", 10},
      {"0000 0900  0380 1B '@'", 4},
      {"0000 0900  0180 1B  0000 0A00  0180 '@'", 6},
  };
  for (const auto& [hex, offset] : cases) {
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
}

}  // namespace
}  // namespace kvcg::test
