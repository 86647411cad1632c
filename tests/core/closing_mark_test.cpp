/*
 * Builds closing marks in many pixel formats and compares their bytes with hand-written lines. A
 * mark is white but for a dot on its first line, and the tests also pin the clip and band that go
 * with the bitmap.
 */
#include "core/closing_mark.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/data.h"

namespace kvcg {
namespace {

using test::Hex;
using testing::FieldsAre;

// Each case is two pixels wide inside a frame of one.
TEST(ClosingMark, IsADotOnTheFormatsOwnWhite) {
  struct Case {
    ClosingMark::Format format;
    const char* first_line;
    const char* white;
  };
  // The first two cases differ only in resolution: at 300 the dot is one pixel, at 600 it is two.
  const Case cases[] = {
      {{7, false, false, false, 300}, "FFFFFF00 FFFF0000 FFFFFF00 FFFFFF00", "FFFFFF00"},
      {{7, false, false, false, 600}, "FFFFFF00 FFFF0000 FFFF0000 FFFFFF00", "FFFFFF00"},
      {{7, false, false, true, 600}, "FFFFFF00 0000FF00 FFFFFF00 FFFFFF00", "FFFFFF00"},
      {{8, false, false, false, 300}, "FFFFFF00 00FFFF00 FFFFFF00 FFFFFF00", "FFFFFF00"},
      {{3, false, false, false, 300}, "00FFFFFF 00FFFF00 00FFFFFF 00FFFFFF", "00FFFFFF"},
      {{2, false, false, false, 300}, "FFFFFF 00FFFF FFFFFF FFFFFF", "FFFFFF"},
      {{0, false, false, true, 600}, "FF 00 FF FF", "FF"},
      {{4, false, false, true, 300}, "00000000 0000FF00 00000000 00000000", "00"},
      {{4, true, false, false, 300},
       "0000000000000000 00000000FFFF0000 0000000000000000 0000000000000000",
       "00"},
      {{105, false, false, false, 300}, "0000000000 0000FF0000 0000000000 0000000000", "00"},
  };
  for (const Case& c : cases) {
    const ClosingMark mark(c.format, 2, 1);
    std::vector<uint8_t> expected = Hex(c.first_line);
    // Two pixels and a frame of one on both sides make four, so a four-byte format needs 16 bytes
    // a line.
    ASSERT_EQ(mark.bitmap.WidthBytes, expected.size()) << c.first_line;
    // The other seven of the eight lines hold nothing but white.
    while (expected.size() < 8 * mark.bitmap.WidthBytes) {
      for (const uint8_t byte : Hex(c.white)) expected.push_back(byte);
    }
    EXPECT_EQ(test::ToVector({mark.bitmap.Bits, expected.size()}), expected) << c.first_line;
    // The clip spans columns 1 to 3, which leaves the frame out, while the band covers all four.
    EXPECT_THAT(mark.clip, FieldsAre(1, 0, 3, 8));
    EXPECT_THAT(mark.band, FieldsAre(0, 1, 4, 9));
    EXPECT_EQ(mark.os_dep.ImageFrameSize, 1);
  }
}

TEST(ClosingMark, MarksOnePlaneOfPlanarData) {
  const ClosingMark mark({7, true, true, false, 600}, 3, 0);
  ASSERT_EQ(mark.bitmap.WidthBytes, 6u);
  const auto first_line = [&](int plane) {
    return test::ToVector({mark.bitmap.PlaneBits[plane], 6});
  };
  EXPECT_EQ(first_line(1), Hex("FFFF FFFF FFFF"));
  // Two 16-bit pixels of this plane are dark and the third is white; plane 1 stays white
  // throughout.
  EXPECT_EQ(first_line(2), Hex("0000 0000 FFFF"));
}

}  // namespace
}  // namespace kvcg
