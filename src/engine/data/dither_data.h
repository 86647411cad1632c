// Threshold matrices in the form in which halftoning reads them, for each ink and page area.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/heap.h"
#include "resource/ink_code.h"

namespace kvcg {

inline constexpr int kMaxDitherAreas = 6;

// Thresholds are stored with this addition, so that a borrow shows in one bit of the difference.
inline constexpr int kThresholdAddition = 0x2000;
// Pixels are dithered in aligned groups of this many.
inline constexpr int kGroupPixels = 4;

// How the binariser wants thresholds stored.
struct DthLayout {
  enum class Order { kRows = 1, kRowPairs = 2 };
  enum class DataType { kMatrix = 1, kUBEC = 2, kBoth = 3 };
  enum class UBECBlock { kOfResource = 1, k4x4 = 2, k4x2 = 3, k2x4 = 4 };

  Order order = Order::kRows;
  int threshold_addition = kThresholdAddition;
  int threshold_bytes = 2;  // 2, or 4 as two halves with the low one first
  // Thresholds fetched at once; rows are padded so that no fetch wraps.
  int update_pixels = kGroupPixels;
  UBECBlock ubec_block = UBECBlock::kOfResource;
  DataType data_type = DataType::kMatrix;
};

// Each tile lies h_shift further right than the one above, and v_shift further down than the one
// to its left.
struct DthShape {
  int width;
  int height;
  int h_shift;
  int v_shift;

  bool operator==(const DthShape&) const = default;
};

struct DthMatrix : DthShape {
  Vector<uint16_t> thresholds;  // with the addition; a row runs on into the tiles to its right
  int pitch;                    // thresholds per stored row
};

// From width x height plain thresholds, row by row.
DthMatrix CreateDthData(const DthShape& shape, std::span<const uint16_t> thresholds,
                        const DthLayout& layout, Heap& heap);

// A matrix cut into unit blocks: each block's thresholds in ascending order, and each place's rank.
struct UBECDthData {
  int block_width;
  int block_height;
  int blocks_across;
  int blocks_down;
  int h_shift;
  int v_shift;
  Vector<uint32_t> thresholds;
  Vector<uint32_t> orders;
};

struct DthOffset {
  int horizontal = 0;
  int vertical = 0;
};

// One distinct dither, in the forms that the layout asked for.
struct DthForms {
  std::optional<DthMatrix> matrix;
  std::optional<UBECDthData> ubec = std::nullopt;
};

// Both are by output index.
using QRSL2DthData = std::array<int, kMaxOutputInks>;  // positions in QRSL2DthDataMgr::dithers
using QRSL2DthOffData = std::array<DthOffset, kMaxOutputInks>;

struct DthArea {
  QRSL2DthData dithers{};
  QRSL2DthOffData offsets{};
};

struct QRSL2DthDataMgr {
  Vector<DthForms> dithers;  // in the order of their first use
  Vector<DthArea> areas;
  int ink_count = kMaxOutputInks;
};

inline int DQMGetQRSL2DthAreaNum(const QRSL2DthDataMgr& manager) {
  return static_cast<int>(manager.areas.size());
}
inline int DQMGetQRSL2DthDataNum(const QRSL2DthDataMgr& manager) {
  return static_cast<int>(manager.dithers.size());
}
inline std::span<const DthForms> DQMGetQRSL2DthSingleInfoDataList(const QRSL2DthDataMgr& manager) {
  return manager.dithers;
}

// A single area answers for all. Areas and inks that do not exist give null, or -1.
const QRSL2DthData* DQMGetQRSL2DthDataMgrDthInfo(const QRSL2DthDataMgr& manager, int area);
const QRSL2DthOffData* DQMGetQRSL2DthDataMgrDthOffInfo(const QRSL2DthDataMgr& manager, int area);
int DQMSherchQRSL2DthSingleInfoData(const QRSL2DthDataMgr& manager, int area, int output_index);
const DthMatrix* DQMGetQRSL2DthDataMgrDthSingleInfo(const QRSL2DthDataMgr& manager, int area,
                                                    int output_index);
const UBECDthData* DQMGetQRSL2DthDataMgrUBECSingleInfo(const QRSL2DthDataMgr& manager, int area,
                                                       int output_index);
const DthOffset* DQMGetQRSL2DthDataMgrDthOffSingleInfo(const QRSL2DthDataMgr& manager, int area,
                                                       int output_index);

}  // namespace kvcg
