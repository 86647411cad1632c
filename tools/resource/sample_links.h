// The sample file's link tables: one made-up printer that takes every medium in every language.
#pragma once

#include "tools/resource/sample.h"

namespace kvcg::tools {

// `prt_format` may be 0 (with `lut_format` 0), 1 or 101 (C M Y K), or 3 (six inks). A job with this
// `lut_format` delivers four-component pixels.
inline constexpr int kSampleFourComponentLut = 104;

// In tenths of a millimetre, for jobs that ask for page gaps: above a sheet's first page, and
// between its pages.
inline constexpr int kSampleFirstPageGap = 50;
inline constexpr int kSampleNextPageGap = 100;

// What a small, a medium and a large dot weigh, in hundredths of a picolitre. GetInkAmount then
// answers in microlitres.
inline constexpr int kSampleDotWeights[] = {350, 700, 1200};

void AddSampleLinkTables(ResourceWriter& file, const SampleOptions& options);

}  // namespace kvcg::tools
