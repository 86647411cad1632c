// What the weave resource holds for the overlap masks.
#pragma once

#include <array>
#include <optional>

#include "weave/resource/reader.h"

namespace kvcg::weave {

// Of two passes over one raster, each prints through one half of the mask.
enum MaskHalf { kFirstHalf, kSecondHalf };

struct ThresholdMatrix {
  int width = 0;
  int height = 0;
  Bytes values;
};

struct MaskTable {
  int period = 0;
  int row_count = 0;  // the first half feeds the pattern, the second its complement
  Bytes rows;         // row_count x period
  // Optional, one byte per row; nothing draws with them.
  std::array<Bytes, 2> row_values;
  // The rows at which the halftone layers of a layered mask begin.
  Table<uint32_t> boundaries;
};

// The model's tables. Each may be empty.
struct MaskTables {
  // Pairs of words, the high one first.
  Table<uint32_t> gradation_bases;
  Table<uint32_t> one_bit_rotation_base;
  Table<uint32_t> two_bit_rotation_base;
  Table<int8_t> one_bit_offsets;
  Table<int8_t> two_bit_offsets;
  Table<ThresholdMatrix> threshold_matrices;
  Table<MaskTable> mask_tables;
  Table<int8_t> variant_offsets;
  Table<int8_t> reading_positions;
};

// The bits of a mask set's kind.
constexpr uint16_t kMaskOneBitGradation = 0x1;
constexpr uint16_t kMaskTwoBitGradation = 0x2;
constexpr uint16_t kMaskOneBitRotation = 0x4;
constexpr uint16_t kMaskTwoBitRotation = 0x8;
constexpr uint16_t kMaskWordByParity = 0x10;
constexpr uint16_t kMaskWordByArea = 0x20;
constexpr uint16_t kMaskThreshold = 0x40;
constexpr uint16_t kMaskTable = 0x200;
constexpr uint16_t kMaskShiftByColumn = 0x2000;
constexpr uint16_t kMaskLevelRange = 0x4000;
constexpr uint16_t kMaskShiftByPass = 0x8000;

struct MaskSet {
  struct Threshold {
    int row_length = 0;
    int matrix = 0;
    int row_step = 0;
    bool operator==(const Threshold&) const = default;
  };
  struct LevelRange {
    int reserved = 0;
    int first = 0;
    int last = 0;
    bool operator==(const LevelRange&) const = default;
  };
  struct TableReference {
    int row_length = 0;
    int table = 0;
    bool operator==(const TableReference&) const = default;
  };

  uint16_t kind = 0;
  int pass_count = 0;     // the rows of its cycle; 0 leaves that to the transfer passes
  Table<int16_t> levels;  // one per pass, or none; the values of a phase-word set
  std::optional<Threshold> threshold;
  std::optional<LevelRange> level_range;
  std::optional<TableReference> table;
};

// `options` are the model's two option bytes, the first as the low byte.
MaskTables ReadMaskTables(ResourceReader& in, uint16_t options);
Table<MaskSet> ReadMaskSets(ResourceReader& in, int count);

}  // namespace kvcg::weave
