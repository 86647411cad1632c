// Writers of the colour and halftone engine's blocks. They check nothing, so that tests can write
// wrong ones too.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/resource/resource_writer.h"

namespace kvcg::tools {

// ---- The print-mode index ----

struct IndexMode {
  // What a job asks for.
  int media = 1;
  int doc_type = 0;
  int sub_type = 0;
  int halftone = 3;
  int h_resolution = 600;
  int v_resolution = 600;
  int bits = 2;
  // What it gets; -1 for none.
  int lut = -1;
  int sml = -1;
  int dither = -1;
  int dither_offset = -1;
  int second_sml = -1;
  int rate = -1;
  std::string ink_set = "0";  // begins with the code of the black ink
  std::string micro = "MW1";
  std::array<int, 2> double_gamma = {100, 100};
};

// Media count from 1.
Block IndexBlock(const std::vector<IndexMode>& modes);

// ---- LUT blocks ----

// Ink values at a colour, in the table's ink order.
using InkFunction = std::function<std::vector<int>(const std::vector<int>& color)>;

std::vector<int> EvenGrid(int points);

Block ColorLutChunk(int dimension, const std::vector<int>& inks, const std::vector<int>& grid,
                    const InkFunction& values);
Block MonoLutChunk(const std::vector<int>& grid, const InkFunction& values);
// The neutral axis, with values up to 255.
Block GrayLutChunk(const std::vector<int>& inks, const std::vector<int>& grid, int gamma,
                   const InkFunction& values);
// "cdbg" and "mdbg" with their two values, or "gama" with its one.
Block ValueChunk(std::string_view id, const std::vector<int>& values);

// The table of monochrome photos, with values up to 65280; its ink limit, 255 being one full ink;
// and a toning that takes `percent` of an ink at one edge of the colour circle and adds it at the
// other.
Block PhotoLutChunk(const std::vector<int>& inks, int gamma, const InkFunction& values);
Block InkLimitChunk(int total_duty);
Block ToningChunk(int percent);

Block LutBlock(const std::vector<Block>& chunks);
// The first chunk is the colour table, which is stored plane by plane.
Block PackedLutBlock(const std::vector<Block>& chunks);

// ---- Dot sizes and their correction ----

struct DotSizeInk {
  int code;
  std::vector<int> weights;
  std::function<std::vector<int>(int level)> rates;  // one per dot size, out of 4080
  std::array<int, 2> double_gamma = {100, 100};
};

Block DotSizeBlock(const std::vector<DotSizeInk>& inks, int levels = 256);

struct RateInk {
  int code;
  std::vector<std::optional<std::array<int, 4>>> lines;  // x0, y0, x1, y1 per dot size
};

Block RateBlock(const std::vector<RateInk>& inks);

struct CorrectionMode {
  int output_type;
  int bits;
  std::string micro;  // empty for any
  std::string ink_set;
  // Per ink (K first) and dot size, the positions of its correction identifiers.
  std::vector<std::vector<int>> positions;
};

Block ConfigBlock(const std::vector<CorrectionMode>& modes, int value_size = 1);

// ---- Dithers ----

struct Thresholds {
  int width;
  int height;
  std::vector<int> values;  // row by row, below 4080
  int h_shift = 0;          // only one of the two
  int v_shift = 0;
};

// `bits` is 12 or 16.
Block MatrixDitherBlock(const Thresholds& matrix, int bits = 16);
Block UnitBlockDitherBlock(const Thresholds& matrix, int block_width, int block_height);

// Per area and ink (K first), the number of a dither block.
Block DitherSwitchBlock(const std::vector<std::vector<int>>& areas);

// Per ink (K first): multiplier, divisor and addend for the width, then for the height.
Block DitherOffsetBlock(const std::vector<std::array<int, 6>>& inks);

}  // namespace kvcg::tools
