// Writers of the calibration data generator's resources.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "kvcg/cdg.h"
#include "tools/resource/resource_writer.h"

namespace kvcg::tools {

// The numbers under which the generator asks for its fixed resources.
inline constexpr int kRasterIndexBlock = 2000;
inline constexpr int kRasterMicroBlock = 2991;
inline constexpr int kImsIndexBlock = 3000;
inline constexpr int kImsMicroBlock = 3991;

struct MicroEntry {
  std::string name;
  uint8_t base;
  Block values;  // the count is stored in full, the values up to the sixth
};

Block WriteMicroTable(const std::vector<MicroEntry>& entries);

// In percent.
struct DutyEntry {
  uint8_t ink;
  uint8_t start;
  uint8_t knee;
  uint8_t limit;
};

Block WriteDutyTable(const std::vector<DutyEntry>& entries);

struct CalibratedMode {
  CDG_PRINT_MODE_INFO keys;
  int duty_block;
  int head_ratio_block = 0;  // raster calibration only
};

Block WriteRasterIndex(const std::vector<CalibratedMode>& modes, const Block& table_levels);
Block WriteImsIndex(const std::vector<CalibratedMode>& modes);

struct HeadRatioSpec {
  Block inks;
  Block table_of_ink;  // empty: all share table 0
  Block levels = {0, 255};
  int heads = 2;
  int row_pitch = 1;
  std::array<uint32_t, 3> rows{};  // upper, normal, lower
  // Not asked about the last head. Rows count through all zones.
  std::function<int(int table, int head, int row, int level)> percent;
};

Block WriteHeadRatios(const HeadRatioSpec& spec);

// One ink's dot sizes for command language 3. Tables that are left empty are left out.
struct InkDotSizeSpec {
  std::vector<int> weights;
  int gradations = 256;
  std::function<int(int dot, int gradation)> rate;
  // Bytes from one rate to the next, of which the first two hold it. The last rate ends the table.
  int rate_width = 2;
  std::vector<std::vector<int>> id_offsets;  // by dot size
  int id_offset_width = 1;
  // By dot size: 256 values, or a line as x0, y0, x1, y1.
  std::vector<std::vector<int>> coefficients;
  int coefficient_form = -1;  // the stored form; -1 for 1 with lines and 0 with values
  std::vector<int> change;    // 256 positions
  int change_bits = 16;
};

Block WriteInkDotSizes(const InkDotSizeSpec& spec);

}  // namespace kvcg::tools
