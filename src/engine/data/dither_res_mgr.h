// The dither resources of a print mode, by page area and ink.
#pragma once

#include "engine/data/clr_mgr.h"
#include "engine/data/dither_parser.h"
#include "engine/data/res_mgr.h"

namespace kvcg {

struct DthResMgr {
  Vector<DthResParser> dithers;  // one for each resource number
  Vector<InkRow> areas;          // by dither-offset position: the ink's place in `dithers`
  DthOffResParser offsets;
  ClrMgr colors;

  // Both throw for an area or an ink that does not exist.
  int PositionOf(int ink_code) const;
  const DthResParser& Dither(int area, int ink_code) const;
};

// `switch_number` may also name a dither block, which then serves all inks.
DthResMgr DQMCreateDthResMgr(int switch_number, int offset_number, const ClrMgr& colors,
                             ResMgr& resources, Heap& heap);

inline int DQMGetDthResAreaNum(const DthResMgr& manager) {
  return static_cast<int>(manager.areas.size());
}

// One fact about the dither of an area and an ink.
template <int (&kQuery)(const DthResParser&)>
int QueryDither(const DthResMgr& manager, int area, int ink_code) {
  return kQuery(manager.Dither(area, ink_code));
}
inline constexpr auto& DQMGetDthResMgrSizeH = QueryDither<DQMGetDthSizeH>;
inline constexpr auto& DQMGetDthResMgrSizeV = QueryDither<DQMGetDthSizeV>;
inline constexpr auto& DQMGetDthResMgrShiftH = QueryDither<DQMGetDthShiftH>;
inline constexpr auto& DQMGetDthResMgrShiftV = QueryDither<DQMGetDthShiftV>;
inline constexpr auto& DQMGetDthResMgrUBECBlockNum = QueryDither<DQMGetDthUBECBlockNum>;
inline constexpr auto& DQMGetDthResMgrUBECBlockNumH = QueryDither<DQMGetDthUBECBlockNumH>;
inline constexpr auto& DQMGetDthResMgrUBECBlockNumV = QueryDither<DQMGetDthUBECBlockNumV>;
inline constexpr auto& DQMGetDthResMgrUBECBlockSize = QueryDither<DQMGetDthUBECBlockSize>;
inline constexpr auto& DQMGetDthResMgrUBECBlockSizeH = QueryDither<DQMGetDthUBECBlockSizeH>;
inline constexpr auto& DQMGetDthResMgrUBECBlockSizeV = QueryDither<DQMGetDthUBECBlockSizeV>;

int DQMGetDthResMgrOffsetH(const DthResMgr& manager, int area, int ink_code);
int DQMGetDthResMgrOffsetV(const DthResMgr& manager, int area, int ink_code);

inline bool DQMIsSameDth(const DthResMgr& manager, int area, int ink_code, int other_area,
                         int other_ink_code) {
  return &manager.Dither(area, ink_code) == &manager.Dither(other_area, other_ink_code);
}

// Either form of dither can be read as the other. Both throw for a place outside it.

int DQMGetDthResMgrThresh(const DthResMgr& manager, int area, int ink_code, int x, int y);

struct UBECEntry {
  int threshold;  // the block's entry-th smallest
  int order;      // the rank of the threshold at the block's entry-th place
};
UBECEntry DQMGetDthResMgrUBECThresh(const DthResMgr& manager, int area, int ink_code, int block,
                                    int entry, int block_width, int block_height);

}  // namespace kvcg
