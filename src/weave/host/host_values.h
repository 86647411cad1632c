// Records of the host-side driver's values that have no id in the C interface.
#pragma once

#include "kvcg/irac.h"
#include "weave/table_store.h"

namespace kvcg::weave {

struct CuringInfo {
  int32_t first_feed = 0;
  int32_t buffered_rasters = 0;  // ahead of the first pass
  bool curing = false;
  int nozzle_pitch = 0;
};

// Both included.
struct RasterSpan {
  int32_t first = 0;
  int32_t last = 0;
};

struct ShiftCount {
  bool enabled = false;
  int count = 0;
};

struct ShiftArray {
  int resolution = 0;
  int count = 0;
};

struct BasicJobInfo {
  int horizontal_resolution = 0;
  int vertical_resolution = 0;
  int vertical_denominator = 0;
  uint8_t dot_size = 0;
  uint32_t method = 0;
  int phase_count = 0;
  int32_t buffer_depth = 0;
  int32_t print_length = 0;
  IRACS_VALUE margins{};
  IRACS_IGNORE_RASTER unprinted{};
};

struct FunctionInfo {
  bool mono_color_switching = false;
  bool top_of_page_with_settings = false;
  bool command_option = false;
  bool banding_correction = false;
  bool curing = false;
};

// Per head column, `columns` corrections as fractions of an inch.
struct CorrectionArray {
  int16_t rows = 0;
  int16_t columns = 0;
  const int16_t* const* numerators = nullptr;
  const int16_t* const* denominators = nullptr;
};

struct ChipUse {
  int chip = 0;
  Table<int16_t> heads;
};

}  // namespace kvcg::weave
