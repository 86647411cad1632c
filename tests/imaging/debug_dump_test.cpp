/*
 * Runs the debug dumps of band bitmaps, DQMOUT dots and JPEG strips and compares the files they
 * leave, byte for byte. Each test takes its log folder from a PrivateLogs object and makes the
 * dumps' subfolders in it before dumping. A DQMOUT dump is a sequence of INITIALIZE, BEGIN, one
 * WRITE for each line, and END, while a JPEG file gathers the pieces from a first one to a last.
 */
#include "imaging/debug_dump.h"

#include <gtest/gtest.h>

#include "imaging/pixel_format.h"
#include "tests/support/data.h"
#include "tests/support/private_logs.h"
#include "tests/support/unprivileged.h"

namespace kvcg::test {
namespace {

TEST(DebugDump, WritesFilesThatViewersOpen) {
  const PrivateLogs logs;
  for (const char* folder : {"BANDBMP", "BANDJPEG", "DQMOUT"}) {
    std::filesystem::create_directory(logs / folder);
  }
  const std::string two_lines_of_one_pixel =
      "'BM' 3E000000 00000000 36000000  28000000 01000000 02000000 0100 1800 00000000 08000000"
      "00000000 00000000 00000000 00000000";

  _DEBUG_DUMP_BANDBITMAP(4, Hex("00 010203  00 040506").data(), {5, 5, 6, 7}, kPixelXrgb);
  // Rows lie bottom up with blue first: the second row, 04 05 06, leads as 06 05 04, and FF fills
  // it to 4 bytes.
  EXPECT_EQ(ReadBytes(logs / "BANDBMP/0000.bmp"),
            Hex(two_lines_of_one_pixel + "060504FF 030201FF"));

  std::array<uint8_t, 6> dots = {0x40, 0, 0, 0, 0, 0x80};  // cyan and light magenta
  _DEBUG_DUMP_DQMOUT_INITIALIZE({1, dots.data(), 1, 2, DotLayout::kCmykLight, 2});
  _DEBUG_DUMP_DQMOUT_BEGIN();
  _DEBUG_DUMP_DQMOUT_WRITE();
  // Each WRITE reads the dots anew through the pointer given to INITIALIZE, so this changes the
  // second line alone.
  dots[3] = 0xC0;
  _DEBUG_DUMP_DQMOUT_WRITE();
  _DEBUG_DUMP_DQMOUT_END();
  EXPECT_EQ(ReadBytes(logs / "DQMOUT/0000.bmp"), Hex(two_lines_of_one_pixel + "000000FF FFAA00FF"));

  _DEBUG_DUMP_JPEGBITMAP(AsBytes("a"), StripPiece::kFirst);
  _DEBUG_DUMP_JPEGBITMAP(AsBytes("b"), StripPiece::kLast);
  // A first piece after a last one starts the next number, and is in its file without a last
  // piece.
  _DEBUG_DUMP_JPEGBITMAP(AsBytes("c"), StripPiece::kFirst);
  EXPECT_EQ(ReadText(logs / "BANDJPEG/0000.JPG"), "ab");
  EXPECT_EQ(ReadText(logs / "BANDJPEG/0001.JPG"), "c");
}

// A dump's folder lies where anyone may have made it; through a link nothing is written.
TEST(DebugDump, WritesNothingThroughALinkedFolder) {
  const PrivateLogs logs;
  std::filesystem::create_directory(logs / "elsewhere");
  for (const char* folder : {"BANDBMP", "BANDJPEG", "DQMOUT"}) {
    std::filesystem::create_directory_symlink("elsewhere", logs / folder);
  }
  _DEBUG_DUMP_BANDBITMAP(4, Hex("00 010203  00 040506").data(), {5, 5, 6, 7}, kPixelXrgb);
  std::array<uint8_t, 6> dots{};
  _DEBUG_DUMP_DQMOUT_INITIALIZE({1, dots.data(), 1, 2, DotLayout::kCmykLight, 2});
  _DEBUG_DUMP_DQMOUT_BEGIN();
  _DEBUG_DUMP_DQMOUT_WRITE();
  _DEBUG_DUMP_DQMOUT_END();
  _DEBUG_DUMP_JPEGBITMAP(AsBytes("a"), StripPiece::kFirst);
  _DEBUG_DUMP_JPEGBITMAP(AsBytes("b"), StripPiece::kLast);
  EXPECT_TRUE(std::filesystem::is_empty(logs / "elsewhere"));
}

TEST(DebugDump, IsWrittenIntoAFolderThatMayBeSearchedButNotListed) {
  const PrivateLogs logs;
  std::filesystem::create_directory(logs / "BANDJPEG");
  std::optional<int> status;
  {
    // The folders can be listed again once this object is gone, as the iterator below needs.
    const UnlistedFolders unlisted({logs.path(), logs / "BANDJPEG"});
    status = AsUnprivilegedUser([] { _DEBUG_DUMP_JPEGBITMAP(AsBytes("a"), StripPiece::kFirst); });
  }
  ASSERT_TRUE(status) << "root cannot become user 65534 here, so nothing was shown";
  ASSERT_EQ(status, 0);
  const std::filesystem::directory_iterator dumps(logs / "BANDJPEG");
  ASSERT_NE(dumps, std::filesystem::directory_iterator());
  EXPECT_EQ(ReadText(dumps->path()), "a");
}

}  // namespace
}  // namespace kvcg::test
