/*
 * Checks the bounds and byte order of the block reader and writer, the lifetime of a noted block
 * length, and how exceptions become return codes.
 */
#include <gtest/gtest.h>

#include "platform/block_length.h"
#include "platform/byte_reader.h"
#include "platform/byte_writer.h"
#include "platform/guard.h"
#include "tests/support/data.h"

namespace kvcg::test {
namespace {

TEST(Bytes, FieldsHaveTheirWidthAndOrder) {
  ByteWriter out;
  out.U8(1).U16(-2).U32Be(0x03040506).Text("ab").U16(0).PadTo(4);
  // Offset 9 is the U16(0) placeholder, after 1 + 2 + 4 + 2 bytes; the padding then fills 11 bytes
  // up to 12.
  out.PatchLe<uint16_t>(9, 0x0708);
  EXPECT_EQ(ToVector(out.bytes()), Hex("01 FEFF 03040506 'ab' 0807 00"));

  ByteReader in(out.bytes());
  EXPECT_EQ(in.U8(), 1);
  EXPECT_EQ(in.I16(), -2);
  EXPECT_EQ(in.U32Be(), 0x03040506u);
  // A failed match must not advance, or the next one would miss "ab".
  EXPECT_FALSE(in.Match("ac"));
  EXPECT_TRUE(in.Match("ab"));
  EXPECT_EQ(in.Array<uint16_t>(SystemHeap(), 1).at(0), 0x0708);
}

TEST(Bytes, ReaderRefusesToLeaveItsBlock) {
  const auto block = Hex("01 02 03");
  ByteReader in(block);
  EXPECT_THROW(in.U32(), Truncated);
  EXPECT_THROW(in.Take(-1), Truncated);
  // 2^63 times 2 wraps to 0 in 64 bits, so an unchecked product would pass as an empty read.
  EXPECT_THROW(in.Take(uint64_t{1} << 63, 2), Truncated);
  EXPECT_THROW(in.Array<uint16_t>(SystemHeap(), 1, 2), Truncated);
  EXPECT_THROW(in.At(4), Truncated);
  EXPECT_THROW(in.Sub(1).U16(), Truncated);
  // Only Sub(1) moved the reader, by one byte; the refused reads left it in place.
  EXPECT_EQ(in.U16(), 0x0302);
}

TEST(Bytes, LentBlocksKeepTheirLength) {
  const auto block = Hex("01 02 03");
  {
    const BlockLengthNote note(block);
    EXPECT_EQ(LentBlock(block.data()).size(), 3u);
  }
  // The note ends with its scope.
  EXPECT_FALSE(NotedBlockLength(block.data()));
}

TEST(Guard, TurnsEveryExceptionIntoACode) {
  constexpr FailureCodes kCodes{.out_of_memory = 2, .other = 3};
  EXPECT_EQ(Guard(kCodes, [] { return 7; }), 7);
  EXPECT_EQ(Guard(kCodes, []() -> int { throw 1; }), 1);
  EXPECT_EQ(Guard(kCodes, []() -> int { throw std::bad_alloc(); }), 2);
  EXPECT_EQ(Guard(kCodes, [] { return ByteReader().U8(); }), 3);
  // The inner 4 wins over kCodes.other.
  EXPECT_EQ(Guard(kCodes, [] { return TruncatedAs(4, [] { return ByteReader().U8(); }); }), 4);
}

}  // namespace
}  // namespace kvcg::test
