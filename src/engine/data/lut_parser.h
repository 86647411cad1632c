// The LUT block: the colour tables of one print mode, in chunks that are all optional.
#pragma once

#include <array>
#include <optional>
#include <span>

#include "engine/data/double_gamma.h"
#include "engine/data/lut_grid.h"

namespace kvcg {

// Which inks of an entry are read; the others read as 0.
struct InkFilter {
  enum Mode { kAll, kAllBut, kOnly } mode = kAll;
  int ink = -1;

  bool Keeps(int index) const { return mode == kAll || (mode == kOnly) == (index == ink); }
};

// One table of the block. The numbers of an absent one are -1.
struct LutResTable {
  int dimension = -1;
  int unit_size = -1;  // values per entry
  int output_type = -1;
  int grid_count = -1;
  int ink_count = -1;
  int gamma = -1;
  int max_value = -1;
  Bytes ink_codes;
  GridPositions grid;
  Bytes entries;

  int InkCode(int index) const { return At(ink_codes, index); }
  int GridPos(int index) const { return At(grid, index); }

 private:
  static int At(Bytes list, int i) { return i >= 0 && i < std::ssize(list) ? list[i] : -1; }
};

// How much of an ink toning adds (rates) at each distance from the colour circle's centre.
struct ToneControl {
  std::array<int, 6> positions{};
  std::array<int, 6> rates{};
};

// A photo LUT without a total ink duty (no "inkd" chunk, or one below 1) puts no limit on the
// total of its inks.
constexpr int kNoTotalInkDuty = -1;

// It points into the block.
struct LutResParser {
  LutResTable color;
  LutResTable mono;
  LutResTable gray16;
  LutResTable mgzt;
  DoubleGamma color_double_gamma;
  DoubleGamma mono_double_gamma;
  int gamma = -1;
  int total_ink_duty = kNoTotalInkDuty;
  int tone_index_width = -1;
  int tone_rate_mode = -1;
  // Cyan, magenta and yellow; then cyan and magenta of an ink set that has their light inks.
  std::array<ToneControl, 5> tone_controls{};
};

LutResParser DQMCreateLutResParser(Bytes block);

// Each copies the inks of one entry, which `inks` must have room for; false when there is none.
bool DQMGetLutColor3dLut(const LutResParser& lut, std::array<int, 3> node, InkFilter filter,
                         MutableBytes inks);
bool DQMGetLutColor4dLut(const LutResParser& lut, std::array<int, 4> node, InkFilter filter,
                         MutableBytes inks);
bool DQMGetLutMonoLut(const LutResParser& lut, int point, MutableBytes inks);
bool DQMGetLut16GrayLut(const LutResParser& lut, int point, InkFilter filter,
                        std::span<int32_t> inks);
bool DQMGetLutMGZTLut(const LutResParser& lut, int point, std::span<uint32_t> inks);

// For cyan, magenta and yellow. Nothing when the table has just one of the two light inks.
std::optional<std::array<ToneControl, 3>> DQMGetLutMGZTColorControlParam(const LutResParser& lut);

}  // namespace kvcg
