// Tables for halftoning by unit blocks (UBEC). A block's ink value is encoded as the number of one
// combination of dot counts; decoding gives the dots, which the block's order puts in their places.
#pragma once

#include <array>
#include <cstdint>

#include "engine/data/clr_mgr.h"
#include "engine/data/dither_data.h"
#include "engine/data/lut_slice.h"
#include "engine/data/sml_data_mgr.h"

namespace kvcg {

// The tables of all halftone colours that share a dither and their dot rates.
struct UBECTables {
  static constexpr int kSteps = 32;  // ink values kept of the 256

  int block_width;
  int block_height;
  int blocks_across;
  int blocks_down;
  int shift;                     // horizontal, in blocks
  Vector<uint8_t> encode;        // per block and step: a code, the first step with its dots
  Vector<uint16_t> pre_decode;   // per block and code: the number of a combination of dots
  Vector<uint32_t> post_decode;  // per combination: a base-4 digit per dot, the large ones lowest
  Vector<uint8_t> order;         // per block: the ranks of its places, packed into 8 bytes
};

struct QRSL2UBECData {
  Vector<UBECTables> sets;
  InkRow set_of_color;  // by halftone index
};

// Dither areas are not supported, so there is just one.
struct QRSL2UBECDataMgr {
  QRSL2UBECData area;
};

// With `calibrated` the tables follow the corrected rates.
QRSL2UBECDataMgr DQMCreateQRSL2UBECDataMgr(const QRSL2LutSlc& lut, const QRSL2SmlDataMgr& sml,
                                           const QRSL2DthDataMgr& dither, bool calibrated,
                                           const ClrMgr& colors, Heap& heap);

inline int DQMGetQRSL2UBECAreaNum(const QRSL2UBECDataMgr&) { return 1; }
inline const QRSL2UBECData* DQMGetQRSL2UBECDataMgrUBECInfo(const QRSL2UBECDataMgr& manager,
                                                           int area) {
  return area >= 0 ? &manager.area : nullptr;
}
inline const UBECTables* DQMGetQRSL2UBECDataDblDecSingleInfo(const QRSL2UBECData& data,
                                                             int halftone_index) {
  const int set = data.set_of_color.At(halftone_index);
  return set >= 0 ? &data.sets[set] : nullptr;
}
inline const UBECTables* DQMGetQRSL2UBECDataMgrDblDecSingleInfo(const QRSL2UBECDataMgr& manager,
                                                                int area, int halftone_index) {
  const QRSL2UBECData* data = DQMGetQRSL2UBECDataMgrUBECInfo(manager, area);
  return data ? DQMGetQRSL2UBECDataDblDecSingleInfo(*data, halftone_index) : nullptr;
}

}  // namespace kvcg
