// Writers of the files in which a printer reports its calibration measurements.
#pragma once

#include <functional>
#include <vector>

#include "tools/resource/resource_writer.h"

namespace kvcg::tools {

struct MeasuredCurve {
  int set;  // the block of a raster measurement, or the pass of an IMS measurement
  uint8_t ink;
  uint8_t base;
  uint8_t micro;
};

// The level to print, in sixteenths, in order to get the density of `level`.
using Measure = std::function<double(const MeasuredCurve& curve, int level)>;

inline double NothingToCorrect(const MeasuredCurve&, int level) { return 16 * level; }

struct HeadGroup {
  uint8_t heads;  // a bit for each
  bool measured = true;
};

// A ".BZ1" file. Block 0 serves the first head group, block 1 all the others.
struct RasterMeasurements {
  Block inks;
  Block bases = {0};
  Block micros = {0};
  std::vector<HeadGroup> groups = {{0b01}, {0b10}, {0b11, false}};
  Block levels = {0, 32, 64, 96, 128, 160, 192, 224, 255};
  int slope_divisor = 32;
  Measure measure = NothingToCorrect;
};

// Follows each curve as closely as the format's signed bytes allow.
Block WriteRasterMeasurements(const RasterMeasurements& file);

struct PassWeights {
  uint8_t heads_in_use;  // a bit for each
  std::vector<int> weights;
};

// A ".CA1" file.
struct ImsMeasurements {
  Block inks;
  Block bases = {0};
  Block micros = {0};
  // For each micro value; the last list also serves those after it.
  std::vector<Block> levels = {{32, 64, 96, 128, 160, 192, 224, 255}};
  int heads = 2;
  int passes = 1;
  std::vector<PassWeights> weights = {{0b11, {1}}};
  Measure measure = NothingToCorrect;
};

Block WriteImsMeasurements(const ImsMeasurements& file);

}  // namespace kvcg::tools
