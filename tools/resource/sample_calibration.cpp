/*
 * Makes the calibration blocks for the sample's index modes, and the measurement files of a
 * matching made-up printer. Modes refer to the shared head ratio and duty tables by number, so
 * each number given in a mode needs a block added under it. The measurements are computed from the
 * gains in the header, which makes the expected correction known in advance.
 */
#include "tools/resource/sample_calibration.h"

#include "tools/resource/calibration_blocks.h"
#include "tools/resource/measurement_files.h"
#include "tools/resource/packer.h"
#include "tools/resource/sample_engine.h"

namespace kvcg::tools {
namespace {

constexpr int kFourInkHeadRatios = 2100;
constexpr int kSixInkHeadRatios = 2101;
constexpr int kDutyLimits = 2200;

const Block kFourInks = {0, 1, 2, 3};
const Block kSixInks = {0, 1, 2, 3, 4, 5};

Block HeadRatios(const Block& inks) {
  HeadRatioSpec spec;
  spec.inks = inks;
  spec.row_pitch = kSampleRowPitch;
  spec.rows.fill(2 * kSampleRowsPerTurn);
  spec.percent = [](int, int, int row, int) {
    // Row 7 gives 90 percent, row 8 gives 100 - 90 = 10, and row 16 is back at 90.
    const bool first_leads = row / kSampleRowsPerTurn % 2 == 0;
    return first_leads ? kSampleLeadingHeadPercent : 100 - kSampleLeadingHeadPercent;
  };
  return WriteHeadRatios(spec);
}

}  // namespace

void AddSampleCalibrationBlocks(ResourceWriter& file, uint32_t unit) {
  std::vector<CalibratedMode> modes;
  // Goes through the same list as the engine's index, so a mode added there is covered here too.
  for (const IndexMode& mode : SampleIndexModes()) {
    const auto key = [](int value) { return static_cast<uint32_t>(value); };
    modes.push_back(
        {{1, key(mode.media), key(mode.doc_type), key(mode.sub_type), key(mode.halftone),
          key(mode.h_resolution), key(mode.v_resolution), key(mode.bits), unit},
         kDutyLimits,
         mode.sub_type == kSampleSixInkSubType ? kSixInkHeadRatios : kFourInkHeadRatios});
  }
  file.AddEngineBlock(kRasterIndexBlock,
                      PackBlock(WriteRasterIndex(modes, {0, 64, 128, 192, 255})));
  file.AddEngineBlock(kImsIndexBlock, PackBlock(WriteImsIndex(modes)));
  file.AddEngineBlock(kFourInkHeadRatios, HeadRatios(kFourInks));
  file.AddEngineBlock(kSixInkHeadRatios, HeadRatios(kSixInks));

  const Block micro_table = WriteMicroTable({{IndexMode().micro, 0, {0}}});
  file.AddEngineBlock(kRasterMicroBlock, micro_table);
  file.AddEngineBlock(kImsMicroBlock, micro_table);

  std::vector<DutyEntry> limits;
  for (const uint8_t ink : kSixInks) limits.push_back({ink, 70, 95, 90});
  file.AddEngineBlock(kDutyLimits, WriteDutyTable(limits));
}

Block SampleRasterMeasurements() {
  RasterMeasurements file;
  file.inks = kSixInks;
  file.measure = [](const MeasuredCurve& curve, int level) {
    // `set` is block 0 or 1 and picks the head's gain; the ink plays no part. Level 230 at gain
    // 1.15 gives 3680 / 1.15 = 3200.
    return 16 * level / kSampleHeadGains[curve.set];
  };
  return WriteRasterMeasurements(file);
}

Block SampleImsMeasurements() {
  ImsMeasurements file;
  file.inks = kSixInks;
  file.weights = {{0b01, {1}}, {0b10, {1}}, {0b11, {1}}};
  file.measure = [](const MeasuredCurve& curve, int level) {
    // The ink code is the index here, so the inks have to stay within the six gains. Level 100 of
    // ink 0 gives 1600 / 1.25 = 1280.
    return 16 * level / kSampleInkGains[curve.ink];
  };
  return WriteImsMeasurements(file);
}

}  // namespace kvcg::tools
