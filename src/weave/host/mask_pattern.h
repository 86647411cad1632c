// The rows of an overlap mask. Two passes over one raster take the same row, the one from the
// first half and the other from the second, so that together they print every dot once.
#pragma once

#include <array>

#include "weave/platform.h"
#include "weave/resource/mask_data.h"

namespace kvcg::weave {

constexpr uint16_t kMaskGradation = kMaskOneBitGradation | kMaskTwoBitGradation;
constexpr uint16_t kMaskRotation = kMaskOneBitRotation | kMaskTwoBitRotation;
// The kinds whose second half is the inverse of the first.
constexpr uint16_t kMaskComputed = kMaskGradation | kMaskRotation | kMaskThreshold;
constexpr uint16_t kMaskWord = kMaskWordByParity | kMaskWordByArea;

constexpr bool PMM_CheckKindPOLMaskPatternExists(uint16_t kind) {
  return (kind & (kMaskComputed | kMaskTable)) != 0;
}
constexpr bool PMM_CheckKindGradationDispersionPOL(uint16_t kind) {
  return (kind & kMaskGradation) != 0;
}

struct MaskPattern {
  explicit MaskPattern(Heap& heap) : bytes(heap) {}

  // A variant that the pattern lacks stands for its last one.
  Bytes Row(MaskHalf half, int variant, int row) const;

  int row_length = 0;
  int rows = 0;  // 0: there is no pattern
  int variants = 1;
  Vector<uint8_t> bytes;             // halves x variants x rows x row_length
  const MaskTable* table = nullptr;  // that a table mask was taken from
};

// The pattern of `set` for a cycle of `passes` rows. Throws when it would take more than
// `max_bytes`, or needs a table that the model lacks.
MaskPattern MakeMaskPattern(Heap& heap, const MaskTables& tables, const MaskSet& set, int passes,
                            int bits_per_dot, size_t max_bytes);

// The model's reading positions, or the computed ones.
Table<int8_t> ReadingPositions(const MaskTables& tables);

// Each bit becomes a two-bit dot.
std::array<uint8_t, 2> PMM_Expand_BitFlagTwice(uint8_t bits);

}  // namespace kvcg::weave
