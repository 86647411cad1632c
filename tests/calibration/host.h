// A generator instance over resources that a test can change: one print mode with four inks.
#pragma once

#include <map>
#include <vector>

#include "kvcg/cdg.h"
#include "tools/resource/calibration_blocks.h"
#include "tools/resource/measurement_files.h"

namespace kvcg::test {

using tools::Block;

struct Generated {
  uint32_t code;
  Block product;

  bool operator==(const Generated&) const = default;
};

class Host {
 public:
  enum BlockId {
    kIndex = 0,
    kDotSizes = 11,
    kHeadRatios = 2100,
    kRasterDuty = 2200,
    kImsDuty = 3200,
    kFirstInkDotSizes = 5000,
    kRasterSection = 0x60001,
    kImsSection = 0x70001,
  };
  // Every key differs, so that two cannot be swapped unnoticed.
  static constexpr CDG_PRINT_MODE_INFO kMode{1, 3, 4, 5, 0, 1440, 720, 2, 0x107};
  static inline const Block kInks = {0, 1, 2, 3};
  static constexpr uint8_t kMicroBase = 9;
  static inline const Block kMicroValues = {21, 22};
  static inline const std::vector<int> kDotWeights = {10, 20, 40};

  // Three dot sizes that together lay exactly sixteen large dots for each level.
  static int Rate(int dot, int level);

  Host();
  ~Host();

  // These set the resources of both command languages, so that the two see the same printer.
  void SetDotSizes(const tools::InkDotSizeSpec& spec);
  void SetHeadRatios(const tools::HeadRatioSpec& spec);
  void SetDutyLimit(uint8_t start, uint8_t knee, uint8_t limit);

  // In an instance of its own.
  Generated Generate(uint32_t generation_mode, CDG_MODE language = CDG_MODE_QRSL2);

  CDG_PRINT_MODE_INFO mode = kMode;
  std::map<int32_t, Block> blocks;
  Block raster_file;
  Block ims_file;
  Block id_block;
  Block head_in_use = {1, 1};
  uint32_t sample_form = CDG_SAMPLES_16BIT;

  CDG_CALLBACK_FUNC callbacks;
  int fetches = 0;
  static inline int live_blocks = 0;
  static inline int allocations_left = 0;

 private:
  void StoreSections();
};

// Two heads that share every row equally.
tools::HeadRatioSpec EvenHeads(std::array<uint32_t, 3> rows = {2, 4, 2}, int row_pitch = 2);
tools::InkDotSizeSpec PlainDotSizes();
tools::RasterMeasurements RasterFile(tools::Measure measure = tools::NothingToCorrect);
tools::ImsMeasurements ImsFile(tools::Measure measure = tools::NothingToCorrect);

using Curve = std::vector<int>;

// Read as the formats describe them, without the library.
Curve CalibrationCurve(const Block& table, uint8_t ink);
Curve BandingCurve(const Block& table, size_t raster, size_t ink_position);
std::array<uint32_t, 3> BandingZones(const Block& table);

}  // namespace kvcg::test
