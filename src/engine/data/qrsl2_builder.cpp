// LUTs, dot sizes and dithers for each intent, and the limits that depend on two of them.
#include "engine/data/qrsl2_builder.h"

#include "engine/data/dither_builder.h"
#include "engine/data/duty_factor.h"
#include "engine/data/error_slot.h"
#include "engine/data/lut_builder.h"
#include "engine/data/sml_builder.h"

namespace kvcg {
namespace {

constexpr int kErrNoDutyRecord = 6151;
constexpr int kErrDutyFactor = 6152;

// Intent 0 follows the option's main flag, the other intent its own separate one.
ClearFlag ClearFlagOf(const DQM_OPTION_INFO& option, int intent) {
  return static_cast<ClearFlag>(intent == 0 ? option.clear_flag : option.intchg_clear_flag);
}

// Stands in for BuildLuts when no conversion LUT is wanted but UBEC data is, because the UBEC
// builder reads each intent's `lut`.
void BuildGammaTables(QRSL2Data& data, const JobSources& job, ColorCvtMode mode) {
  for (int intent = 0; intent < job.intent_count(); ++intent) {
    data.intents[intent].lut = DQMCreateQRSL2LutSlcOnlyDbg(DQMGetLutParser(job.resources, intent),
                                                           mode, job.halftone, job.heap);
  }
}

// The same ink has different positions in different lists: `upper_values` goes by halftone colour,
// the SML tables by output order and the LUT by its own order. The ink code links them. The kind 0
// tables must exist already, as value() throws without them.
void SetPatternDitherLimits(QRSL2IntentData& data, std::span<const uint32_t> upper_values,
                            const ClrMgr& colors) {
  for (int color = 0; color < DQMGetHalftoneColorNum(colors); ++color) {
    const int code = DQMGetHalftoneColorCode(colors, color);
    const uint32_t limit = DQMCalibPatternDitherUpperValue(
        data.sml[0].value(), upper_values[color], DQMGetOutputColorOrder(colors, code), code);
    // An ink that the LUT lacks has no limit to keep.
    DQMSetQRSL2LUTSlcPatternDitherUpperValue(data.lut, limit, DQMGetLutColorOrder(colors, code));
  }
}

}  // namespace

// Per-ink duty settles the matter at once, and the option's record is then not examined. Otherwise
// a missing record is reported ahead of a bad factor, and false means that the record passed both
// checks.
bool HasPerInkDuty(const JobSources& job, int no_record, int bad_factor) {
  if (DQM8CheckQRSL2SmlMDFParam(job.param, job.colors)) return true;
  const DutyFactorCheck check = DQMCheckDutyFactorParam(DutyOf(job.option));
  RequireOrRecord(check != DutyFactorCheck::kNoRecord, no_record);
  RequireOrRecord(check != DutyFactorCheck::kBadFactor, bad_factor);
  return false;
}

// An intent that is skipped keeps its default `lut`. The clear flag is picked per intent, while
// type and grid count are common to both.
void BuildLuts(QRSL2Data& data, const JobSources& job, LutType type, int grid_count) {
  for (int intent = 0; intent < job.intent_count(); ++intent) {
    const LutResParser& resource = DQMGetLutParser(job.resources, intent);
    // Beside a monochrome photo, an intent without such a table prints with the photo's.
    if (intent > 0 && type == LutType::kMGZT && resource.mgzt.grid_count < 0) continue;
    const LutRequest request{
        type, grid_count, job.halftone, job.option, ClearFlagOf(job.option, intent), job.colors};
    data.intents[intent].lut = DQMCreateQRSL2LutSlc(resource, request, job.heap);
  }
}

// The resource is turned into dither data once, for intent 0; intent 1 is constructed from that
// result, so intent 0 has to come first.
void BuildDithers(QRSL2Data& data, const JobSources& job, const DthLayout& layout) {
  data.intents[0].dither =
      DQMCreateQRSL2DthDataMgr(DQMGetDthResMgr(job.resources), layout, job.heap);
  if (job.intent_count() > 1) data.intents[1].dither.emplace(*data.intents[0].dither);
}

// The duty check runs while the SML request is filled in, so a bad duty record throws before any
// table is built. After that the order follows the dependencies: LUTs, SML tables and dithers
// first, then the UBEC data that is made from all three.
QRSL2Data DQMCreateQRSL2Data(const JobSources& job, const DataNeeds& needs) {
  const bool need_lut = needs.lut_type != LutType::kNone;
  const SmlRequest sml{.gradation_count = needs.gradation_count,
                       .need_lut = need_lut,
                       .use_printer_id = true,
                       .apply_duty = HasPerInkDuty(job, kErrNoDutyRecord, kErrDutyFactor)};
  QRSL2Data data;
  if (need_lut) {
    BuildLuts(data, job, needs.lut_type, needs.grid_count);
    if (!job.blocks.user_spec_color.empty()) {
      data.user_colors = DQMCreateQRSL2LutUserData(
          job.blocks.user_spec_color, ClearFlagOf(job.option, 0), job.colors, job.heap);
    }
  } else if (needs.ubec) {
    BuildGammaTables(data, job, needs.mode);
  }

  for (int kind = 0; kind < kSmlKinds; ++kind) {
    for (int intent = 0; intent < job.intent_count(); ++intent) {
      data.intents[intent].sml[kind] = DQMCreateQRSL2SmlDataMgr(job, intent, kind, sml);
    }
  }
  if (needs.dither) BuildDithers(data, job, needs.dither_layout);

  for (int intent = 0; intent < job.intent_count(); ++intent) {
    QRSL2IntentData& own = data.intents[intent];
    // UBEC data needs a dither: value() throws if `needs.ubec` is set without `needs.dither`.
    if (needs.ubec) {
      own.ubec = DQMCreateQRSL2UBECDataMgr(own.lut, own.sml[0].value(), own.dither.value(),
                                           needs.ubec_calibrated, job.colors, job.heap);
    }
    // Only the 3D and 4D LUTs take these limits. They are written into `lut` after the UBEC
    // builder has been given it, so swapping the two steps would change that builder's input.
    if (needs.lut_type == LutType::k3D || needs.lut_type == LutType::k4D) {
      SetPatternDitherLimits(own, job.param.pattern_dither_upper[intent], job.colors);
    }
  }
  return data;
}

}  // namespace kvcg
