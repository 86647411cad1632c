// Creation, job start and deletion.
#include "engine/instance.h"

#include "engine/data/duty_factor.h"
#include "engine/data/error_slot.h"

namespace kvcg {
namespace {

enum : int {
  kErrMissingCallback = 20002,
  kErrNoMemMgr = 20003,
  kErrNoInstanceMemory = 20004,
  kErrOptionBlock = 20005,
  kErrStartedAtCreation = 20202,
  kErrAlreadyStarted = 20204,
  kErrResources = 20205,
  kErrController = 20206,
  kErrDataSet = 20207,
  kErrPrinterTables = 20208,
  kErrRHData = 20209,
  kErrDataSetRefused = 20210,
  kErrErrorDiffusion = 20211,
  kErrWhitePrint = 20217,
  kErrCannotHalve = 20218,
  kErrDutyWithoutIntent = 20220,
  kCauseNoClrMgr = 9012,
  kCauseMissingCallback = 9021,
  kCauseNoMemMgr = 9022,
};

bool HasStringCallbacks(const DQM_CALLBACK_FUNC& f) {
  return f.copy_memory && f.fill_memory && f.compare_memory && f.copy_string && f.compare_strings &&
         f.compare_prefixes && f.string_length && f.string_to_int;
}

void DQMSetCreateParamInfo(EngineInstance& instance) {
  instance.blocks = DQMSetOptonInfo(instance.option, instance.memory);
  instance.param.duty.fill(DutyOf(instance.option));
  instance.param.intent_type = {instance.halftone.intent_type, instance.option.intchg_intent_type};
}

void CheckValues(EngineInstance& instance) {
  ColorCvtParam& param = instance.param;
  for (int intent = 0; intent < kMaxIntents; ++intent) {
    Require(param.intent_type[intent] != DQM_INTENT_NONE ||
                param.duty[intent] == DutyOf(instance.option),
            kErrDutyWithoutIntent);
  }
  Require(DQMCheckColorCvtWPrintParam(param.white_print), kErrWhitePrint);
}

ResReadController ReadResources(const EngineInstance& instance, ClrMgr& colors) {
  const DQM_HALFTONE_INFO& halftone = instance.halftone;
  ResReadController resources = DQMCreateResReadController(instance.callbacks, instance.memory);
  DQMFindPrintMode(resources, halftone, instance.param);
  try {
    colors = DQMCreateClrMgr(halftone.output_type, halftone.bit_per_color,
                             DQMGetBlackInkCode(resources));
  } catch (int) {
    RecordAndThrow(kCauseNoClrMgr);
  }
  DQMReadAllResource(resources, colors);
  return resources;
}

// Only the plain LUT conversions have a half-width form.
bool CanHalve(const EngineInstance& instance, const EngineJob& job) {
  return job.controller && DQMIfLutType3D4D(*job.controller) &&
         !(job.data_set && DQMGetLutUserData(*job.data_set)) &&
         instance.param.white_print.output_mode == WPrintMode::kOff && !instance.param.under_white;
}

void BuildParts(EngineInstance& instance, const JobSources& sources, EngineJob& job) {
  if (instance.flags & (DQM_CREATE_QRSL2 | DQM_CREATE_SLUT)) {
    job.controller.emplace(FailingAs(kErrController, [&] {
      return DQMCreateHtController(instance.image, instance.halftone, instance.option,
                                   instance.param, job.colors, instance.memory);
    }));
  }
  if (instance.flags & DQM_CREATE_QRSL2) {
    job.data_set = FailingAs(kErrDataSet,
                             [&] { return DQMCreateQRSL2Data(sources, NeedsOf(*job.controller)); });
  }
  if (instance.flags & DQM_CREATE_SLUT) {
    job.tables = FailingAs(kErrPrinterTables, [&] {
      return DQMCreateQRSL3Data(sources, NeedsOf(*job.controller), PointerTo(job.data_set));
    });
  }
  Require(instance.halftone.h_expansion != DQM_EXPANSION_HALF || CanHalve(instance, job),
          kErrCannotHalve);
  if (instance.flags & DQM_CREATE_RH) {
    // Every failure of the build leaves a code in the slot: its own, or else the build's.
    job.rh_data = FailingAs(kErrRHData, [&] {
      try {
        return DQMCreateRHData(sources);
      } catch (...) {
        DQMSetErrorInfo(kErrRHData);
        throw;
      }
    });
  }
}

void ConnectController(EngineInstance& instance, EngineJob& job) {
  if (!job.data_set) {
    job.controller.reset();
    return;
  }
  FailingAs(kErrDataSetRefused, [&] { DQMSetResourceData(*job.controller, *job.data_set); });
  const int type = instance.halftone.ht_type;
  if (type == DQM_HT_ERROR_DIFFUSION || type == DQM_HT_HYBRID) {
    FailingAs(kErrErrorDiffusion,
              [&] { DQMSetHybridED(*job.controller, instance.halftone, instance.memory); });
  }
}

// The LUT's values count only where the index agrees with them.
void NoteDoubleGamma(const ResReadController& resources, int output_type, EngineJob& job) {
  const LutResParser& lut = DQMGetLutParser(resources, 0);
  const DoubleGamma own =
      output_type != DQM_OUTPUT_MONO ? lut.color_double_gamma : lut.mono_double_gamma;
  if (own.at_0 == DQMGetDblGamma0(resources, 0)) job.lut_gamma.at_0 = own.at_0;
  if (own.at_255 == DQMGetDblGamma255(resources, 0)) job.lut_gamma.at_255 = own.at_255;

  const SmlResParser& sml = DQMGetSmlParser(resources, 0, 0).value();
  for (int ink = 0; ink < DQMGetOutputColorNum(job.colors); ++ink) {
    const int code = DQMGetOutputColorCode(job.colors, ink);
    job.sml_gamma[ink] = {DQMGetSmlDoubleGamma0(sml, code), DQMGetSmlDoubleGamma255(sml, code)};
  }
}

}  // namespace

EngineInstance* CreateEngineInstance(const DQM_IMAGE_INFO& image, const DQM_HALFTONE_INFO& halftone,
                                     const DQM_OPTION_INFO& option,
                                     const DQM_CALLBACK_FUNC& callbacks, int flags) {
  RequireWithCause(HasStringCallbacks(callbacks), kErrMissingCallback, kCauseMissingCallback);
  MemMgrPtr memory = DQMCreateMemMgr(callbacks.allocate, callbacks.release);
  RequireWithCause(memory != nullptr, kErrNoMemMgr, kCauseNoMemMgr);

  Owned<EngineInstance> instance = FailingAs(kErrNoInstanceMemory, [&] {
    return MakeOwned<EngineInstance>(
        *memory, EngineInstance{*memory, image, halftone, option, callbacks, flags, std::nullopt});
  });
  FailingAs(kErrOptionBlock, [&] { DQMSetCreateParamInfo(*instance); });
  // From here on the instance answers for the manager.
  static_cast<void>(memory.release());
  return instance.release();
}

void StartEngineJob(EngineInstance& instance) {
  Require(!instance.started_at_creation, kErrStartedAtCreation);
  Require(instance.job == nullptr, kErrAlreadyStarted);
  CheckValues(instance);

  Owned<EngineJob> job =
      FailingAs(kErrResources, [&] { return MakeOwned<EngineJob>(instance.memory); });
  const ResReadController resources =
      FailingAs(kErrResources, [&] { return ReadResources(instance, job->colors); });
  BuildParts(instance,
             {resources, instance.halftone, instance.option, *instance.blocks, instance.param,
              job->colors, instance.memory},
             *job);
  ConnectController(instance, *job);
  NoteDoubleGamma(resources, instance.halftone.output_type, *job);
  instance.blocks.reset();
  instance.job = std::move(job);
}

void DeleteEngineInstance(EngineInstance* instance) noexcept {
  const MemMgrPtr memory(&instance->memory);
  HeapDeleter{memory.get()}(instance);
}

}  // namespace kvcg
