/*
 * Decodes the overlap mask data: the model's tables, and the mask sets that a unit chooses from.
 * The model's counts all come first and its tables follow in a fixed order, with an unannounced
 * table counting as empty. Mask tables and mask sets vary in layout, and a flag word at the front
 * of each tells which optional parts follow. Nothing marks where a part begins, so a flag read
 * wrongly would shift all that comes after it.
 */
#include "weave/resource/mask_data.h"

namespace kvcg::weave {
namespace {

constexpr int kErrModelTableMemory = 2014;
constexpr int kErrMaskSetMemory = 2023;

// The option bits that announce a table.
constexpr uint16_t kHasGradationBases = 0x01;
constexpr uint16_t kHasOneBitRotationBase = 0x02;
constexpr uint16_t kHasTwoBitRotationBase = 0x04;
constexpr uint16_t kHasOneBitOffsets = 0x08;
constexpr uint16_t kHasTwoBitOffsets = 0x10;
constexpr uint16_t kHasVariantOffsets = 0x20;
constexpr uint16_t kHasReadingPositions = 0x40;
constexpr uint16_t kHasThresholdMatrices = 0x100;
constexpr uint16_t kHasMaskTables = 0x200;
// The offset and reading-position tables are computed, whatever their own bits say.
constexpr uint16_t kComputesSequences = 0x8000;

constexpr uint32_t kTableHasBoundaries = 0x4;

ThresholdMatrix ReadThresholdMatrix(ResourceReader& in) {
  const int width = in.I8();
  const int height = in.U8();
  return {width, height, in.Values<uint8_t>(kErrModelTableMemory, width, height)};
}

MaskTable ReadMaskTable(ResourceReader& in) {
  // Where the word is not stored, 0 leaves out the row values and the boundaries.
  const uint32_t parts = in.version().From(4) ? in.U32() : 0;
  MaskTable table;
  table.period = in.I8();
  table.row_count = in.Count();
  table.rows = in.Values<uint8_t>(kErrModelTableMemory, table.period, table.row_count);
  for (size_t i = 0; i < table.row_values.size(); ++i) {
    // Bits 0 and 1 announce the two columns of row values, bit 2 the boundaries. Parts of 0x6 mean
    // the second column and the boundaries.
    if ((parts >> i & 1) == 0) continue;
    table.row_values[i] = in.Values<uint8_t>(kErrModelTableMemory, table.row_count);
  }
  if ((parts & kTableHasBoundaries) != 0) {
    table.boundaries = in.Values<uint32_t>(kErrModelTableMemory, in.U8());
  }
  return table;
}

MaskSet ReadMaskSet(ResourceReader& in) {
  // A set with any of these kinds stores no levels, though its pass count is still present.
  constexpr uint16_t kWithoutLevels =
      kMaskOneBitRotation | kMaskTwoBitRotation | kMaskTable | kMaskLevelRange;
  MaskSet set;
  set.kind = in.U16();
  set.pass_count = in.U16();
  if ((set.kind & kWithoutLevels) == 0) {
    set.levels = in.Values<int16_t>(kErrMaskSetMemory, set.pass_count);
  }
  // The optional parts are independent of one another and are stored in this order.
  if ((set.kind & kMaskThreshold) != 0) set.threshold = {in.U16(), in.U8(), in.U8()};
  if ((set.kind & kMaskLevelRange) != 0) set.level_range = {in.U16(), in.U16(), in.U16()};
  if ((set.kind & kMaskTable) != 0) {
    set.table = {in.I16(), in.version().From(7) ? in.I16() : in.U8()};
  }
  return set;
}

}  // namespace

MaskTables ReadMaskTables(ResourceReader& in, uint16_t options) {
  // Clearing the bits means that neither a count nor data is read for these three tables. Variant
  // offsets are still read if announced.
  if ((options & kComputesSequences) != 0) {
    options &= ~(kHasOneBitOffsets | kHasTwoBitOffsets | kHasReadingPositions);
  }
  const auto count_of = [&](uint16_t option) { return (options & option) != 0 ? in.Count() : 0; };
  // The counts are not in the order of the option bits: variant offsets and reading positions come
  // last.
  const int gradation_bases = count_of(kHasGradationBases);
  const int one_bit_rotation = count_of(kHasOneBitRotationBase);
  const int two_bit_rotation = count_of(kHasTwoBitRotationBase);
  const int one_bit_offsets = count_of(kHasOneBitOffsets);
  const int two_bit_offsets = count_of(kHasTwoBitOffsets);
  const int threshold_matrices = count_of(kHasThresholdMatrices);
  const int mask_tables = count_of(kHasMaskTables);
  const int variant_offsets = count_of(kHasVariantOffsets);
  const int reading_positions = count_of(kHasReadingPositions);

  constexpr int kCode = kErrModelTableMemory;
  // Initialisers in braces run in the order written, which must stay the order of the stored
  // tables.
  return {
      .gradation_bases = in.Values<uint32_t>(kCode, gradation_bases),
      .one_bit_rotation_base = in.Values<uint32_t>(kCode, one_bit_rotation),
      .two_bit_rotation_base = in.Values<uint32_t>(kCode, two_bit_rotation),
      .one_bit_offsets = in.Values<int8_t>(kCode, one_bit_offsets),
      .two_bit_offsets = in.Values<int8_t>(kCode, two_bit_offsets),
      .threshold_matrices =
          in.Records<ThresholdMatrix>(kCode, threshold_matrices, 2, ReadThresholdMatrix),
      .mask_tables = in.Records<MaskTable>(kCode, mask_tables, 3, ReadMaskTable),
      .variant_offsets = in.Values<int8_t>(kCode, variant_offsets),
      .reading_positions = in.Values<int8_t>(kCode, reading_positions),
  };
}

Table<MaskSet> ReadMaskSets(ResourceReader& in, int count) {
  // A set takes at least 4 bytes, two each for kind and pass count.
  return in.Records<MaskSet>(kErrMaskSetMemory, count, 4, ReadMaskSet);
}

}  // namespace kvcg::weave
