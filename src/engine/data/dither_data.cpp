// Lays thresholds out for the binariser, and finds an ink's dither.
#include "engine/data/dither_data.h"

#include "engine/data/error_slot.h"
#include "platform/arithmetic.h"

namespace kvcg {
namespace {

constexpr int kErrOddMatrix = 6951;

// A negative area gives null even when there is a single area, which otherwise answers for any
// number.
const DthArea* FindArea(const QRSL2DthDataMgr& manager, int area) {
  if (area >= 0 && manager.areas.size() == 1) return &manager.areas[0];
  return area >= 0 && area < std::ssize(manager.areas) ? &manager.areas[area] : nullptr;
}

// Tests against the inks in use, not the array's length: the slots beyond them hold 0 and would
// wrongly name the first dither.
bool HasInk(const QRSL2DthDataMgr& manager, int output_index) {
  return output_index >= 0 && output_index < manager.ink_count;
}

// The dither and the offset of an ink that exists, in one area.

const DthMatrix* DQMGetQRSL2DthDataSingleInfo(const QRSL2DthDataMgr& manager,
                                              const QRSL2DthData& area, int output_index) {
  // Indexes without checks, so callers test the area and the ink first. The pointer leads into the
  // manager and lasts only as long as its dithers stay in place. It is null when the layout did
  // not ask for a matrix.
  const DthForms& dither = manager.dithers[area[output_index]];
  return dither.matrix ? &*dither.matrix : nullptr;
}

const UBECDthData* DQMGetQRSL2DthDataUBECSingleInfo(const QRSL2DthDataMgr& manager,
                                                    const QRSL2DthData& area, int output_index) {
  // Null here means either that the layout asked for no blocks or that this dither could not be
  // cut into them.
  const DthForms& dither = manager.dithers[area[output_index]];
  return dither.ubec ? &*dither.ubec : nullptr;
}

const DthOffset* DQMGetDthOffSingle(const QRSL2DthOffData& area, int output_index) {
  return &area[output_index];
}

}  // namespace

DthMatrix CreateDthData(const DthShape& shape, std::span<const uint16_t> thresholds,
                        const DthLayout& layout, Heap& heap) {
  const int64_t width = shape.width;
  const int64_t height = shape.height;
  Require(width > 0 && height > 0 && std::ssize(thresholds) == width * height);
  Require(layout.threshold_bytes == 2 || layout.threshold_bytes == 4);
  const bool in_pairs = layout.order == DthLayout::Order::kRowPairs;
  const bool padded = !in_pairs && layout.update_pixels > 1;
  // Row pairs need an even height, so that each row has a partner.
  RequireOrRecord(!in_pairs || (width % 2 == 0 && height % 2 == 0), kErrOddMatrix);

  // Leaves at least update_pixels - 1 thresholds after the last column, and an even pitch. With 4
  // pixels, a width of 16 gives 20 and a width of 15 gives 18, where a fetch from column 14 ends
  // at column 17.
  const int pitch = padded ? (shape.width + layout.update_pixels) & ~1 : shape.width;
  const int halves = layout.threshold_bytes / 2;
  DthMatrix matrix{shape, Vector<uint16_t>(pitch * height * halves, heap), pitch};
  for (int64_t y = 0; y < height; ++y) {
    // Each round copies from one tile to the right. A narrow matrix needs several: a width of 2
    // with 4 pixels has a pitch of 6, filled by three tiles.
    for (int64_t left = 0; left < pitch; left += width) {
      const int64_t row = FloorMod(y + left / width * shape.v_shift, height);
      // The last tile is cut off where the stored row ends.
      for (int64_t x = left; x < std::min<int64_t>(left + width, pitch); ++x) {
        const uint32_t value = thresholds[row * width + x - left] + layout.threshold_addition;
        // In pairs, two rows interleave, with the even row at the even places. With a pitch of 16,
        // x = 5 and y = 3 go to 2 * 16 + 10 + 1 = 43.
        const int64_t place = in_pairs ? (y & ~1) * pitch + 2 * x + (y & 1) : y * pitch + x;
        matrix.thresholds[place * halves] = static_cast<uint16_t>(value);
        // The sum can need more than 16 bits: 65535 + 8192 = 73727 is stored as 8191, then 1.
        if (halves == 2) matrix.thresholds[place * 2 + 1] = static_cast<uint16_t>(value >> 16);
      }
    }
  }
  return matrix;
}

const QRSL2DthData* DQMGetQRSL2DthDataMgrDthInfo(const QRSL2DthDataMgr& manager, int area) {
  const DthArea* found = FindArea(manager, area);
  return found ? &found->dithers : nullptr;
}

const QRSL2DthOffData* DQMGetQRSL2DthDataMgrDthOffInfo(const QRSL2DthDataMgr& manager, int area) {
  const DthArea* found = FindArea(manager, area);
  return found ? &found->offsets : nullptr;
}

// Gives the position in the manager's list of dithers, so two inks with equal results share one
// dither.
int DQMSherchQRSL2DthSingleInfoData(const QRSL2DthDataMgr& manager, int area, int output_index) {
  const QRSL2DthData* dithers = DQMGetQRSL2DthDataMgrDthInfo(manager, area);
  return dithers && HasInk(manager, output_index) ? (*dithers)[output_index] : -1;
}

const DthMatrix* DQMGetQRSL2DthDataMgrDthSingleInfo(const QRSL2DthDataMgr& manager, int area,
                                                    int output_index) {
  const QRSL2DthData* dithers = DQMGetQRSL2DthDataMgrDthInfo(manager, area);
  // Both tests must come before the lookup, which indexes its arrays unchecked.
  if (dithers == nullptr || !HasInk(manager, output_index)) return nullptr;
  return DQMGetQRSL2DthDataSingleInfo(manager, *dithers, output_index);
}

const UBECDthData* DQMGetQRSL2DthDataMgrUBECSingleInfo(const QRSL2DthDataMgr& manager, int area,
                                                       int output_index) {
  const QRSL2DthData* dithers = DQMGetQRSL2DthDataMgrDthInfo(manager, area);
  if (dithers == nullptr || !HasInk(manager, output_index)) return nullptr;
  return DQMGetQRSL2DthDataUBECSingleInfo(manager, *dithers, output_index);
}

const DthOffset* DQMGetQRSL2DthDataMgrDthOffSingleInfo(const QRSL2DthDataMgr& manager, int area,
                                                       int output_index) {
  const QRSL2DthOffData* offsets = DQMGetQRSL2DthDataMgrDthOffInfo(manager, area);
  if (offsets == nullptr || !HasInk(manager, output_index)) return nullptr;
  return DQMGetDthOffSingle(*offsets, output_index);
}

}  // namespace kvcg
