// The sample file's calibration data, and the measurements of a printer that goes with it.
//
// The printer has two heads. In the normal zone, rasters take most of their dots from the first and
// from the second head by turns. Every print mode of the sample index is covered, in colour.
#pragma once

#include "tools/resource/resource_writer.h"

namespace kvcg::tools {

// Vertical positions that share a head ratio, and so a curve.
inline constexpr int kSampleRowPitch = 2;
// Rows that lean on one head before the other takes over.
inline constexpr int kSampleRowsPerTurn = 8;
inline constexpr int kSampleLeadingHeadPercent = 90;

// How much ink a dot has, against a nominal one.
inline constexpr double kSampleHeadGains[] = {1.15, 0.85};
inline constexpr double kSampleInkGains[] = {1.25, 0.9, 1.0, 1.1, 0.95, 1.05};  // by ink code

// `unit` is the packed weave unit that the link tables give.
void AddSampleCalibrationBlocks(ResourceWriter& file, uint32_t unit);

// The ".BZ1" file, which knows of the heads, and the ".CA1" file, which knows of the inks.
Block SampleRasterMeasurements();
Block SampleImsMeasurements();

}  // namespace kvcg::tools
