// Checks each ink's table, and turns identifiers or calibration curves into weight curves.
#include "engine/data/sml_builder.h"

#include <algorithm>
#include <numeric>

#include "engine/data/error_slot.h"
#include "resource/curve.h"

namespace kvcg {
namespace {

// Each number goes with one RequireOrRecord check on resource or printer data, so that one failed
// condition can be told from another. The plain Require checks below carry none.
enum : int {
  kErrNoGradations = 6751,
  kErrGradationCount = 6752,
  kErrSmlMaxValue = 6753,
  kErrDotCount = 6754,
  kErrFallingWeights = 6755,
  kErrWeightlessDot = 6756,
  kErrUnequalDoubleGamma = 6758,
  kErrNoSuchId = 6851,
  kErrTooManyIds = 6857,
};

// Limits in 16.16, one half and about 1.496. Their low bytes are 0, so MakeInkWeightTable, which
// drops the lowest 8 bits of a factor, uses them exactly.
constexpr int kLeastDotFactor = 0x8000;
constexpr int kMostDotFactor = 0x17F00;

uint32_t RowSum(const SmlTable& table, size_t level) {
  return std::reduce(table.Row(level), table.Row(level) + table.dot_count);
}

// A weight of 0 marks a size without ink and is passed over, but the heaviest weight so far is
// kept across it: 10, 0, 20 passes, while 20, 0, 10 fails.
void CheckWeights(const SmlTable& table) {
  uint32_t heaviest = 0;
  for (const uint32_t weight : table.dot_weights) {
    RequireOrRecord(weight == 0 || weight >= heaviest, kErrFallingWeights);
    heaviest = std::max(heaviest, weight);
  }
  // Rates lie row after row, so the remainder by the dot count is the dot size. A size that is
  // printed at some level must have a weight, or its ink would be missing from the weight curve.
  for (size_t i = 0; i < table.rate_count(); ++i) {
    RequireOrRecord(table.rates[i] == 0 || table.dot_weights[i % table.dot_count] != 0,
                    kErrWeightlessDot);
  }
}

SmlTable ReadTable(const SmlResParser& resource, int code, int levels, int dots, Heap& heap) {
  RequireOrRecord(DQMGetSmlGradNum(resource, code) != 0, kErrNoGradations);
  RequireOrRecord(DQMGetSmlGradNum(resource, code) == levels, kErrGradationCount);
  RequireOrRecord(DQMGetSmlMaxValue(resource, code) == kFullDotRate, kErrSmlMaxValue);
  RequireOrRecord(dots != 0 && DQMGetSmlDotNum(resource, code) == dots, kErrDotCount);

  // Weights start at 0, so sizes beyond `dots` stay weightless and CheckWeights passes over them.
  SmlTable table{levels, dots, {}, Vector<uint32_t>(levels * dots, heap)};
  for (int dot = 0; dot < dots; ++dot) {
    table.dot_weights[dot] = DQMGetSmlDotWeight(resource, code, dot);
  }
  for (int level = 0; level < levels; ++level) {
    for (int dot = 0; dot < dots; ++dot) {
      table.Row(level)[dot] = DQMGetSmlGenerateRate(resource, code, dot, level);
    }
    Require(RowSum(table, level) <= kFullDotRate);
  }
  CheckWeights(table);
  return table;
}

// A block that is refused holds no curves, and so leaves every ink as it is.
void ApplyCalibration(QRSL2SmlDataMgr& manager, Bytes calib_table) {
  const ClbTblParser tables = DQMCreateClbTblParser(calib_table);
  for (int ink = 0; ink < manager.inks.count; ++ink) {
    const Bytes curve = DQMSearchCalibTable(tables, manager.inks.At(ink));
    // An ink without a curve keeps the job weights it has, which at this point equal its base.
    if (curve.empty()) continue;
    InkWeights& weights = manager.weights[ink];
    const int levels = static_cast<int>(weights.base.size());
    Require(levels == kInkLevels || levels == 2 * kInkLevels);
    // Of twice as many levels, the odd ones lie halfway between two of the curve's.
    const int step = levels / kInkLevels;
    for (int level = 0; level < levels; ++level) {
      // With 512 levels, level 3 averages entries 1 and 2, while level 4 takes entry 2 twice. The
      // cap matters for level 511, which would otherwise ask for entry 256. With 256 levels both
      // entries are the same one.
      const int above = std::min((level + step - 1) / step, kInkLevels - 1);
      const int position =
          (DQMGetCalibData(curve, level / step) + DQMGetCalibData(curve, above)) / 2;
      // The curve gives a position on the base curve, not a weight. Reading `base` and writing
      // `job` keeps levels already corrected out of the later lookups.
      weights.job[level] = Interpolation(weights.base, position);
    }
  }
}

uint32_t DotFactor(const IdCorrection& correction, const CrctIdParser& ids, int ink_code, int dot,
                   const ClrMgr& colors) {
  const CorrectOffsets offsets =
      DQMGetCorrectOffset(correction.positions, ink_code, dot, correction.position_size, colors);
  // The count divides the sum below, so it must not be 0.
  Require(offsets.count > 0);
  int sum = 0;
  for (int i = 0; i < offsets.count; ++i) {
    const int id = DQMGetCrctId(ids, offsets.values[i]);
    RequireOrRecord(id >= 0, kErrNoSuchId);
    sum += id;
  }
  // The mean is cut to a whole number: identifiers 10, 11 and 13 give 34 / 3 = 11.
  const int factor = DQMGetCorrectValue(correction.rates, ink_code, dot, sum / offsets.count);
  // The test for -1 must come before the clamp, which would turn "no correction" into a factor of
  // one half.
  return factor == -1 ? kDotFactorOne : std::clamp(factor, kLeastDotFactor, kMostDotFactor);
}

void ApplyPrinterId(QRSL2SmlDataMgr& manager, const JobSources& job, int intent) {
  const std::optional<IdCorrection> correction = FindIdCorrection(job, intent);
  if (!correction) return;
  const CrctIdParser ids = DQMCreateCrctIdParser(job.blocks.printer_id);
  // For positions of size 1, this keeps the number of identifiers below the value that
  // EmptyCorrectOffset gives for that size, so no identifier's offset can be mistaken for it.
  RequireOrRecord(correction->position_size > 1 || std::ssize(ids.ids) < EmptyCorrectOffset(1),
                  kErrTooManyIds);
  // A printer that was never measured says 0 throughout.
  if (DQMIsCrctIdAllZero(ids)) return;

  for (int ink = 0; ink < manager.inks.count; ++ink) {
    DotFactors factors = kPlainDots;
    for (int dot = 0; dot < manager.data[ink].dot_count; ++dot) {
      factors[dot] = DotFactor(*correction, ids, manager.inks.At(ink), dot, job.colors);
    }
    // The curve is computed afresh from the dot rates and replaces the whole job curve. With plain
    // factors it would equal the base, which the same function made.
    manager.weights[ink].job = MakeInkWeightTable(manager.data[ink], factors);
  }
}

}  // namespace

QRSL2SmlData DQMCreateQRSL2SmlData(const SmlResParser& resource, int gradation_count,
                                   const ClrMgr& colors, Heap& heap) {
  const int first = DQMGetOutputColorCode(colors, 0);
  // When the count comes from the first ink, ReadTable still holds every other ink to it.
  const int levels = gradation_count != 0 ? gradation_count : DQMGetSmlGradNum(resource, first);
  QRSL2SmlData data(heap);
  data.reserve(DQMGetOutputColorNum(colors));
  // Tables are added in output order, so an ink's place here is its output index, which the
  // weights and later lookups rely on.
  for (int ink = 0; ink < DQMGetOutputColorNum(colors); ++ink) {
    data.push_back(ReadTable(resource, DQMGetOutputColorCode(colors, ink), levels,
                             DQMGetOutputDotNum(colors, ink), heap));
  }
  for (const int code : colors.output) {
    RequireOrRecord(
        DQMGetSmlDoubleGamma0(resource, code) == DQMGetSmlDoubleGamma0(resource, first) &&
            DQMGetSmlDoubleGamma255(resource, code) == DQMGetSmlDoubleGamma255(resource, first),
        kErrUnequalDoubleGamma);
  }
  return data;
}

// The configuration serves both intents, the rates only this one, and both are needed. The result
// refers to the rate parser inside the job's resources, so it must not outlive them.
std::optional<IdCorrection> FindIdCorrection(const JobSources& job, int intent) {
  const std::optional<CfgResParser>& config = DQMGetCfgRateParser(job.resources);
  const std::optional<RateResParser>& rates = DQMGetRateParser(job.resources, intent);
  if (!config || !rates) return std::nullopt;
  const Bytes positions = DQMSearchCorrectMode(
      *config, job.halftone.output_type, job.halftone.bit_per_color,
      DQMGetMicroStr(job.resources, intent), DQMGetInkSetStr(job.resources, intent));
  if (positions.empty()) return std::nullopt;
  return IdCorrection{positions, DQMGetIdPosSize(*config), *rates};
}

// The order of steps matters. Calibration and identifiers overwrite job weights, while duty scales
// them in place, so duty comes last and acts on top of either.
std::optional<QRSL2SmlDataMgr> DQMCreateQRSL2SmlDataMgr(const JobSources& job, int intent, int kind,
                                                        const SmlRequest& request) {
  const std::optional<SmlResParser>& resource = DQMGetSmlParser(job.resources, intent, kind);
  if (!resource) return std::nullopt;

  QRSL2SmlDataMgr manager(
      DQMCreateQRSL2SmlData(*resource, request.gradation_count, job.colors, job.heap), job.colors);
  // This is made from the dot tables themselves. The corrections below change only weight curves
  // and do not reach it.
  if (job.halftone.intent_type == DQM_INTENT_MGZT) {
    manager.mgzt = DQMCreateQRSL2SmlMGZTData(manager.data, request.need_lut);
  }
  // The choice depends on the block being present, not on its use: a calibration block that turns
  // out to hold no curves still keeps the identifiers from being applied.
  if (!job.blocks.calib_table.empty()) {
    ApplyCalibration(manager, job.blocks.calib_table);
  } else if (request.use_printer_id && !job.blocks.printer_id.empty()) {
    ApplyPrinterId(manager, job, intent);
  }
  if (request.apply_duty) DQMExecMultyDutyFactor(manager, job.param.duty.at(intent));
  return manager;
}

bool DQM8CheckQRSL2SmlMDFParam(const ColorCvtParam& param, const ClrMgr& colors) {
  return std::ranges::all_of(param.duty, [&](const DutyBlock& duty) {
    return DQMCheckMDFParam(duty, DQMGetOutputColorNum(colors));
  });
}

uint32_t DQMCalibPatternDitherUpperValue(const QRSL2SmlDataMgr& manager, uint32_t upper_value,
                                         int output_index, int ink_code) {
  SmlTable table = DQMCopySDMSmlDataEveryColor(manager, output_index);
  const uint32_t levels = table.gradation_count;
  Require(upper_value < levels);
  // The wanted sum must be taken before the next call overwrites the copied rates with corrected
  // ones.
  const uint32_t wanted = RowSum(table, upper_value);
  DQMGetSDMSmlTable(manager, table.rates, ink_code);

  for (uint32_t level = 0; level < levels; ++level) {
    const uint32_t sum = RowSum(table, level);
    if (sum < wanted) continue;
    // Picks the nearer of the two levels around the wanted sum, the higher one on a tie. For 100
    // between 97 and 108 it is the lower level, between 90 and 104 the higher. Neither difference
    // can wrap, since the row before was still below the wanted sum.
    return level > 0 && sum - wanted > wanted - RowSum(table, level - 1) ? level - 1 : level;
  }
  // No corrected row reaches the wanted sum, as may happen when ink is reduced, so the top level
  // is the closest offer.
  return levels - 1;
}

SmlTable CorrectedSmlTable(const QRSL2SmlDataMgr& manager, int output_index) {
  // The copy supplies the shape and a buffer of the right size; its rates are then all replaced.
  SmlTable table = DQMCopySDMSmlDataEveryColor(manager, output_index);
  DQMGetSDMSmlTable(manager, table.rates, manager.inks.At(output_index));
  return table;
}

}  // namespace kvcg
