// Vector forms of the three steps of a conversion. Call them only when UseAvx2() allows it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/convert/color_cvt_job.h"
#include "engine/convert/ink_run.h"
#include "engine/convert/pixel_run.h"

namespace kvcg {

// Reads pixels of up to four bytes whose components lie side by side. Returns how many it has read,
// which is none for other layouts; the caller does the rest.
int GatherInterleavedAvx2(const ComponentLines& lines, size_t step, int count, Color* colors);

// The plain three-component conversion of a band without intents, at full width.
void ConvertPlain3DAvx2(const ColorCvtJob& job, int ink_count);

// Deals node words out to their lines. Returns how many it has done; the caller does the rest.
int ScatterAvx2(const uint32_t* words, int count, const WordLines& lines);

}  // namespace kvcg
