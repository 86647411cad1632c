// What the builders of a job's data work from.
#pragma once

#include "engine/data/option_blocks.h"
#include "engine/data/res_read_controller.h"

namespace kvcg {

struct JobSources {
  const ResReadController& resources;
  const DQM_HALFTONE_INFO& halftone;
  const DQM_OPTION_INFO& option;
  const OptionBlocks& blocks;
  const ColorCvtParam& param;
  const ClrMgr& colors;
  Heap& heap;

  int intent_count() const { return DQMGetIntentNum(resources); }
};

}  // namespace kvcg
