// The sample file's colour and halftone data, for ideal inks that darken each other like filters.
//
// The index has a print mode for every combination of what follows, so the link tables must hand
// the engine:
//   media type       kSampleEngineMedia
//   ink set, subtype 1 (C M Y K) or 0 (K) with kSampleRgbSubType; 1 with kSampleCmykSubType for
//                    four-component input; 3 (C M Y K c m) with kSampleSixInkSubType
//   document type    0 (standard), 4 (no colour management), 6 (vivid); 7 (monochrome photo) for
//                    three-component input on colour inks
//   halftone type    3, 5 or 6
//   resolution       one of kSampleResolutions
//   bits per colour  1 (one dot size) or 2 (three)
#pragma once

#include <array>
#include <vector>

#include "tools/resource/engine_blocks.h"

namespace kvcg::tools {

inline constexpr int kSampleEngineMedia = 1;

inline constexpr int kSampleRgbSubType = 0;
inline constexpr int kSampleCmykSubType = 1;
inline constexpr int kSampleSixInkSubType = 2;

inline constexpr std::array<int, 2> kSampleResolutions[] = {
    {300, 300}, {300, 600}, {600, 600}, {1200, 1200}, {2400, 1200}};

// Block numbers.
enum SampleEngineBlock {
  kSampleIndex = 0,
  kSampleStandardLut = 10,
  kSampleVividLut,
  kSampleCmykLut,
  kSampleSixInkLut,
  kSampleOneDotSize = 20,
  kSampleThreeDotSizes,
  kSampleDither = 30,
  kSampleDitherOffsets,
};

void AddSampleEngineBlocks(ResourceWriter& file);

// What the blocks hold, for tests to compare with.

std::vector<IndexMode> SampleIndexModes();
// C, M, Y and K from 0 to 255 for document types 0 and 4. Grey on black alone is 255 - grey.
std::vector<int> SampleInks(const std::vector<int>& rgb);
// Of 4080 pixels at an ink level, how many get each dot size, from the smallest.
std::vector<int> SampleDotRates(int bits, int level);
const Thresholds& SampleThresholds();

}  // namespace kvcg::tools
