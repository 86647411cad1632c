#include "resource/packed_block.h"

#include <gtest/gtest.h>

#include <variant>

#include "platform/byte_writer.h"
#include "tests/support/data.h"
#include "tools/resource/packer.h"

namespace kvcg::test {
namespace {

using tools::Block;
using Outcome = std::variant<Block, int>;

Outcome Unpack(const Block& block) {
  try {
    PackedStreamDecoder decoder;
    return ToVector(UnpackBlock(block, decoder, SystemHeap()));
  } catch (int code) {
    return code;
  }
}

// At first symbols 0 to 119 are their own 8-bit codes, and symbol s from 120 has code s + 120 of
// 9 bits.
TEST(PackedBlock, DecodesHandMadeStreams) {
  const struct {
    const char* what;
    std::string sizes_and_bits;
    Outcome expected;
  } cases[] = {
      {"empty", "04000000 00000000", Block{}},
      {"one literal", "05000000 01000000 41", Hex("'A'")},
      {"match of classes 1 and 1", "07000000 04000000 41 C180", Hex("'AAAA'")},
      {"class 0 at first is distance 1, length 3", "07000000 04000000 41 BC80", Hex("'AAAA'")},
      {"match cut at the size", "07000000 03000000 41 BC80", Hex("'AAA'")},
      {"match before the first byte", "06000000 03000000 BC80", Hex("00 00 00")},
      {"zeros past the end", "05000000 02000000 41", Hex("41 00")},
      {"size equal to N - 12", "0D000000 01000000 41 0000000000000000", Hex("'A'")},
      {"end marker", "06000000 01000000 BC00", -200},
      {"stream longer than the block", "06000000 01000000 41", -200},
      {"stream without its size", "03000000 010000", -200},
      {"size that no such stream can have", "05000000 F0FFFFFF 41", -200},
      {"only the magic", "", -200},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Unpack(Hex("7ACF865C7D903CB9" + c.sizes_and_bits)), c.expected) << c.what;
  }
  EXPECT_FALSE(IsPackedBlock(Hex("7ACF86007D903CB9 04000000 00000000")));
  EXPECT_FALSE(IsPackedBlock(Hex("7ACF865C7D903C")));
}

TEST(PackedBlock, RebuildsItsCodeAfterSymbol1096) {
  // By then "A" outweighs all other symbols together, so its code is the single bit 0.
  ByteWriter block;
  block.Append(Hex("7ACF865C7D903CB9")).U32(4 + 1097).U32(1096 + 8).Fill(1096, 'A').U8(0);
  EXPECT_EQ(Unpack(block.Release()), Outcome(Block(1096 + 8, 'A')));
}

// Counts that double from symbol to symbol make a tree deeper than 12 levels, whose codes have to
// be shortened; the third window is decoded with them.
TEST(PackedBlock, DecodesCodesThatWereShortened) {
  Block content;
  for (int i = 0; i < 1096; ++i) content.push_back(i % 251);
  const std::pair<uint8_t, int> second_window[] = {{'A', 2200}, {'B', 800}, {'C', 400},
                                                   {'D', 200},  {'E', 100}, {'F', 4}};
  for (const auto& [symbol, count] : second_window) content.insert(content.end(), count, symbol);
  for (int i = 0; i < 600; ++i) content.push_back(i * 7 % 256);
  const Block bits = tools::PackLiterals(content);
  ByteWriter block;
  block.Append(Hex("7ACF865C7D903CB9")).U32(4 + bits.size()).U32(content.size()).Append(bits);
  EXPECT_EQ(Unpack(block.Release()), Outcome(content));
}

TEST(PackedBlock, RoundTripsPastManyRebuilds) {
  Random random(2);
  Block content = random.Noise(5000);
  while (content.size() < 300000) {
    // Skewed literals give codes that have to be limited; copies come from the whole window.
    const size_t distance = random.Between(1, std::min<int>(content.size(), 17000));
    const int length = random.OneIn(20) ? random.Between(3, 300) : 0;
    for (int i = 0; i < length; ++i) content.push_back(content[content.size() - distance]);
    content.push_back(random.Between(0, (1 << random.Between(0, 8)) - 1));
  }
  EXPECT_EQ(Unpack(tools::PackBlock(content)), Outcome(content));
}

TEST(PackedBlock, InterleavesThePlanesOfALut) {
  const auto as_lut = [](const Block& stored) {
    Block block = tools::PackBlock(stored);
    block[7] = 0xBA;
    return block;
  };
  // The older layout's version is a blank or a 2, then 1 to 3.
  const auto older = [](const std::string& node_size, const std::string& version = " 1") {
    return "'KV............" + version + std::string(56, '.') + "' 010102 " + node_size +
           " 00 00 00FF";
  };
  const std::string chunks =
      "'KV............155...' 'clut' 1C000000 'clut' 03 02 00 010102 0001 00 00 00FF";
  for (const std::string& head : {older("02"), older("02", "23"), chunks}) {
    EXPECT_EQ(Unpack(as_lut(Hex(head + "'abAB'"))), Outcome(Hex(head + "'aAbB'")));
    EXPECT_EQ(Unpack(as_lut(Hex(head + "'abA'"))), Outcome(-300));
  }
  EXPECT_EQ(Unpack(as_lut(Hex(older("02", "24") + "'abAB'"))), Outcome(-300));
  // Nodes of one byte are a single plane; nodes of none make no table.
  EXPECT_EQ(Unpack(as_lut(Hex(older("01") + "'ab'"))), Outcome(Hex(older("01") + "'ab'")));
  EXPECT_EQ(Unpack(as_lut(Hex(older("00") + "'ab'"))), Outcome(-300));
  EXPECT_EQ(Unpack(as_lut(Hex("'KV............155...none'"))), Outcome(-300));

  // Eight nodes of four bytes on a grid of 2 x 2 x 2.
  const std::string cube =
      "'KV............155...' 'clut' 1C000000 'clut' 03 04 00 020202 00000000 000000000000";
  EXPECT_EQ(Unpack(as_lut(Hex(cube + "A0A1A2A3A4A5A6A7 B0B1B2B3B4B5B6B7 C0C1C2C3C4C5C6C7"
                                     "D0D1D2D3D4D5D6D7"))),
            Outcome(Hex(cube + "A0B0C0D0 A1B1C1D1 A2B2C2D2 A3B3C3D3 A4B4C4D4 A5B5C5D5"
                               "A6B6C6D6 A7B7C7D7")));
}

}  // namespace
}  // namespace kvcg::test
