// The adjustments of monochrome photos: tone, toning, and a limit on the total ink.
#pragma once

#include <array>

#include "engine/data/clr_mgr.h"
#include "engine/data/lut_data.h"
#include "engine/data/lut_parser.h"
#include "kvcg/dqm.h"
#include "platform/heap.h"

namespace kvcg {

struct SourceMGZTLut {
  Vector<uint32_t> rows;  // a value per ink for each grey level
  InkRow inks;
  int gamma;
  int total_ink_duty;  // 255 is one ink at its maximum; or kNoTotalInkDuty
  int max_value;
  int tone_rate_mode;                        // rates are in 1: percent, 2: per mille
  std::array<ToneControl, 3> tone_controls;  // cyan, magenta, yellow
};

// Throws for settings out of range, and for an ink set that cannot be toned.
void DQMAdjustColorMGZT(SourceMGZTLut& lut, const DQM_MGZT_ADJUST_INFO& adjust);

}  // namespace kvcg
