// What a DQM_HANDLE points to, and its life: created, given values, started, deleted.
#pragma once

#include <optional>

#include "engine/data/mem_mgr.h"
#include "engine/ht_controller.h"
#include "engine/rh_data.h"
#include "engine/slut.h"

namespace kvcg {

// What the job start builds. The controller points into the data set, so it stays in one place.
struct EngineJob {
  ClrMgr colors;
  std::optional<QRSL2Data> data_set;
  std::optional<HtController> controller;
  std::optional<SLUT> tables;
  Owned<RHData> rh_data;
  DoubleGamma lut_gamma;
  std::array<DoubleGamma, kMaxOutputInks> sml_gamma;
};

// It lives in its own memory manager.
struct EngineInstance {
  MemMgr& memory;
  DQM_IMAGE_INFO image;
  DQM_HALFTONE_INFO halftone;
  DQM_OPTION_INFO option;  // its pointers are the caller's, and not to be followed
  DQM_CALLBACK_FUNC callbacks;
  int flags;
  std::optional<OptionBlocks> blocks;  // until the job has started
  ColorCvtParam param{};
  bool started_at_creation = false;
  Owned<EngineJob> job = nullptr;  // null until started
};

// These throw the code that their entry point answers with.
EngineInstance* CreateEngineInstance(const DQM_IMAGE_INFO& image, const DQM_HALFTONE_INFO& halftone,
                                     const DQM_OPTION_INFO& option,
                                     const DQM_CALLBACK_FUNC& callbacks, int flags);
void SetEngineValue(EngineInstance& instance, int key, const void* value);
// A failure leaves the instance unstarted.
void StartEngineJob(EngineInstance& instance);

void DeleteEngineInstance(EngineInstance* instance) noexcept;

}  // namespace kvcg
