// The bytes of the overlap masks, worked out by hand.
#include "weave/host/mask_pattern.h"

#include <gmock/gmock.h>

#include <bit>

#include "tests/support/data.h"
#include "weave/host/line_masks.h"

namespace kvcg::test {
namespace {

using namespace weave;

MaskPattern Make(const MaskTables& tables, const MaskSet& set, int passes, int bits = 1) {
  return MakeMaskPattern(SystemHeap(), tables, set, passes, bits, SIZE_MAX);
}

// Reads eight bytes of a first-half row as one big-endian number, so that the row's first dot is
// the top bit and a turn to the right shows as a right shift.
uint64_t Chunk(const MaskPattern& pattern, int variant, int row, int chunk) {
  return LoadBe<uint64_t>(&pattern.Row(kFirstHalf, variant, row)[8 * chunk]);
}

MaskSet SetOfKind(uint16_t kind) {
  MaskSet set;
  set.kind = kind;
  return set;
}

TEST(MaskPattern, GradationRowsTurnTheBaseOfTheirLevel) {
  const uint32_t bases[] = {0x10000000, 0, 0x30000000, 0, 0x70000000, 0, 0xF0000000, 0};
  const int8_t offsets[] = {1, 2, 3};
  const int8_t variants[] = {0, 4};
  MaskTables tables;
  tables.gradation_bases = bases;
  tables.two_bit_offsets = offsets;
  tables.variant_offsets = variants;
  MaskSet set = SetOfKind(kMaskTwoBitGradation);
  set.level_range = {0, 1, 4};
  // Two words make one level's base, so level 2 starts at 0x30000000. Offsets count dots of two
  // bits: chunk 0 turns by 1 dot, or 2 bits, and chunk 1 by 1 + 2 dots, or 6 bits. No set bit
  // passes the low end here, so a plain shift equals the turn.
  const MaskPattern pattern = Make(tables, set, 4);
  // Levels 2, 3, 4 and 4; the offsets run on from row to row.
  EXPECT_EQ(Chunk(pattern, 0, 0, 0), 0x3000000000000000u >> 2);
  EXPECT_EQ(Chunk(pattern, 0, 0, 1), 0x3000000000000000u >> 6);
  EXPECT_EQ(Chunk(pattern, 0, 1, 0), 0x7000000000000000u >> 6);
  EXPECT_EQ(Chunk(pattern, 0, 2, 0), 0xF000000000000000u >> 4);
  EXPECT_EQ(Chunk(pattern, 0, 3, 0), 0xF000000000000000u >> 2);
  // Variant 1 turns this chunk 16 bits further than the 6 of variant 0.
  EXPECT_EQ(Chunk(pattern, 1, 0, 1), 0x3000000000000000u >> 22);
}

TEST(MaskPattern, RotationRowsEndWithTheirPeriod) {
  const uint32_t base[] = {0x80000000, 0};
  const int8_t offsets[] = {1, 60, 3};
  MaskTables tables;
  tables.one_bit_rotation_base = tables.two_bit_rotation_base = base;
  // The computed offsets: 63 that add up to half a turn, and 31 that do too.
  EXPECT_EQ(Make(tables, SetOfKind(kMaskOneBitRotation), 1000).rows, 2 * 63);
  EXPECT_EQ(Make(tables, SetOfKind(kMaskTwoBitRotation), 1000).rows, 2 * 31);
  // 1 + 60 + 3 is a full turn of 64, so the fourth row would repeat the first and three rows do
  // for ten passes.
  tables.one_bit_offsets = offsets;
  EXPECT_EQ(Make(tables, SetOfKind(kMaskOneBitRotation), 10).rows, 3);

  // Steps of 1 would take 64 rows to come round, so the ten passes set the count.
  tables.one_bit_offsets = std::span(offsets).first(1);
  const MaskPattern pattern = Make(tables, SetOfKind(kMaskOneBitRotation), 10);
  EXPECT_EQ(pattern.rows, 10);
  EXPECT_EQ(std::countl_zero(Chunk(pattern, 0, 2, 0)), 3);
  // The base has a single dot, so the leading zeros give the turn: 3 + 7 * 180 = 1263, which
  // leaves 47 after whole turns of 64.
  EXPECT_EQ(std::countl_zero(Chunk(pattern, 0, 2, 7)), (2 + 7 * 180 + 1) % 64);
}

TEST(MaskPattern, LateThresholdRowsMirrorTheEarlyOnes) {
  const uint8_t values[] = {10, 200, 90, 250, 40, 130};
  const ThresholdMatrix matrix{2, 3, values};
  const int16_t levels[] = {100, 100, 0, 155};
  MaskTables tables;
  tables.threshold_matrices = {&matrix, 1};
  MaskSet set = SetOfKind(kMaskThreshold);
  set.levels = levels;
  set.threshold = {2, 0, 2};
  // Level 100 keeps the first value of each matrix row and drops the second, hence CC. The last
  // pass, at 155, gives the inverse of 255 - 155 = 100, hence 33. The last four rows, the second
  // half, invert the first four.
  EXPECT_EQ(ToVector(Make(tables, set, 4, 2).bytes),
            Hex("CC CC  CC CC  00 00  33 33    33 33  33 33  FF FF  CC CC"));
  // Level 50 also drops the 90 of matrix row 1, which makes the order of the matrix rows visible;
  // at 100 they all look alike.
  const int16_t low[] = {50};
  set.levels = low;
  // Matrix rows 0, 2, 1, 0, 2, 1, 0, 2.
  EXPECT_EQ(ToVector(Make(tables, set, 1).Row(kFirstHalf, 0, 0)), Hex("A2 8A"));
}

TEST(MaskPattern, TableRowsRepeatTheirSlice) {
  const std::vector<uint8_t> rows = Hex("A1 02  03 04  05 06  07 08");
  const MaskTable table{2, 4, rows, {}, {}};
  MaskTables tables;
  tables.mask_tables = {&table, 1};
  MaskSet set = SetOfKind(kMaskTable);
  set.table = {5, 0};
  // The two-byte slice is cut off at five bytes; the second half starts from the table's third
  // row.
  EXPECT_EQ(ToVector(Make(tables, set, 1).bytes), Hex("A1 02 A1 02 A1  05 06 05 06 05"));
  // At two bits each table bit is doubled before the cut: A1 becomes CC 03.
  EXPECT_EQ(ToVector(Make(tables, set, 1, 2).bytes), Hex("CC 03 00 0C CC  00 33 00 3C 00"));
}

TEST(MaskPattern, ReadingPositionsAreComputedWhenTheModelHasNone) {
  EXPECT_THAT(ReadingPositions({}).first(4), testing::ElementsAre(26, 25, 12, 3));
}

TEST(Masking, RowsOfAnyLengthRepeatFromTheirOffset) {
  const std::vector<uint8_t> first = Hex("F1 F2 F3");
  const std::vector<uint8_t> second = Hex("1F 2F 3F 4F");
  std::vector<uint8_t> line = Hex("FF FF FF 0F FF FF FF");
  // The first byte is FF & F3 & 2F = 23; each mask then wraps at its own length, and the line is
  // masked in place.
  PMM_Masking_RasterData_polpol(line, {first, 2}, {second, 1}, line);
  EXPECT_EQ(line, Hex("23 31 42 03 21 32 43"));
  // A row of one byte, such as a phase's word, masks every byte alike.
  const uint8_t words[] = {0x5A, 0xFF};
  // The span ends before the FF, which would leave every second byte unchanged if it were read.
  PMM_Masking_RasterData_pol(line, {Bytes(words).first(1), 0}, line);
  EXPECT_EQ(line, Hex("02 10 42 02 00 12 42"));
}

}  // namespace
}  // namespace kvcg::test
