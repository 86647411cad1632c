// The three dither resources: the switch block says which dither serves which ink in which area of
// the page, a dither block holds thresholds, and the offset block displaces each ink's dither.
// The parsers point into their blocks.
#pragma once

#include <array>

#include "engine/data/dither_data.h"
#include "platform/bytes.h"

namespace kvcg {

struct DthSwcResParser {
  int ink_count = 0;
  int area_count = 0;
  std::array<Bytes, kMaxDitherAreas> areas;
};

DthSwcResParser DQMCreateDthSwcResParser(Bytes block);

inline int DQMGetDthSwcResAreaNum(const DthSwcResParser& parser) { return parser.area_count; }

// The resource number of the dither for a dither-offset position. Throws when there is none.
int DQMGetDthResNo(const DthSwcResParser& parser, int area, int position);

enum class DthResType { kMatrix = 0, kUBEC = 1 };

struct DthResParser {
  DthResType type = DthResType::kMatrix;
  DthShape shape{};
  Bytes thresholds;
  int threshold_bits = 16;
  // The unit blocks of the UBEC form; -1 for a matrix.
  int block_size = -1;
  int block_width = -1;
  int block_height = -1;
  int block_count = -1;
  int blocks_across = -1;
  int blocks_down = -1;
};

DthResParser DQMCreateDthResParser(Bytes block);

inline DthResType DQMGetDthResType(const DthResParser& dither) { return dither.type; }
inline int DQMGetDthSizeH(const DthResParser& dither) { return dither.shape.width; }
inline int DQMGetDthSizeV(const DthResParser& dither) { return dither.shape.height; }
inline int DQMGetDthShiftH(const DthResParser& dither) { return dither.shape.h_shift; }
inline int DQMGetDthShiftV(const DthResParser& dither) { return dither.shape.v_shift; }
inline int DQMGetDthUBECBlockNum(const DthResParser& dither) { return dither.block_count; }
inline int DQMGetDthUBECBlockNumH(const DthResParser& dither) { return dither.blocks_across; }
inline int DQMGetDthUBECBlockNumV(const DthResParser& dither) { return dither.blocks_down; }
inline int DQMGetDthUBECBlockSize(const DthResParser& dither) { return dither.block_size; }
inline int DQMGetDthUBECBlockSizeH(const DthResParser& dither) { return dither.block_width; }
inline int DQMGetDthUBECBlockSizeV(const DthResParser& dither) { return dither.block_height; }

// Each is -1 outside the dither, or for its other form.
int DQMGetDthThresh(const DthResParser& dither, int x, int y);
int DQMGetDthUBECThresh(const DthResParser& dither, int block, int entry);
// Which entry of the block holds the threshold of the place `entry`.
int DQMGetDthUBECOrder(const DthResParser& dither, int block, int entry);

struct DthOffResParser {
  Bytes entries;
};

DthOffResParser DQMCreateDthOffResParser(Bytes block);

// The offset of a dither of that width or height, in every area. Throws when there is none.
int DQMGetDthOffsetH(const DthOffResParser& parser, int position, int size);
int DQMGetDthOffsetV(const DthOffResParser& parser, int position, int size);

}  // namespace kvcg
