/*
 * Produces the level table that a head pass compares with its thresholds, rebuilding it only when
 * no kept one fits. DQMSetSmlData makes working copies for each colour; once per line the
 * correction function is asked for curves; then each pass clears the last curve, picks its own and
 * fetches its table. Uncorrected tables are recognised by head count kind and rate, corrected ones
 * by their curve as well.
 */
#include "engine/halftone/runtime_sml.h"

#include <algorithm>
#include <utility>

#include "engine/data/error_slot.h"

namespace kvcg {
namespace {

QRSL2SmlDataMgr& Manager(const RuntimeSml& sml, SmlSource source) {
  QRSL2SmlDataMgr* manager = sml.managers.at(source.intent).at(source.kind);
  Require(manager != nullptr);
  return *manager;
}

LevelCurve InLevelSteps(BrsCurve sixteenths) {
  LevelCurve curve;
  // An entry of 20 becomes 320.
  for (size_t level = 0; level < curve.size(); ++level) curve[level] = sixteenths[level] * 16;
  return curve;
}

void Build(RuntimeSml::Working& working, QRSL2SmlDataMgr& manager, int color_code, int rate,
           ColorCvtMode mode, const QRSL2LutMGZTData* gray_lut, const ClrMgr& colors,
           bool byte_quantities) {
  const int output_index = DQMGetOutputColorOrder(colors, color_code);
  SmlTable& table = working.table;
  DQMResetQRSL2SmlMgrDot(manager, table, output_index);

  // A direct photo has its rates corrected and scaled in the coarse table, since `table` has the
  // layout of the expanded one.
  SmlTable& plain = working.coarse ? *working.coarse : table;
  const std::span<uint32_t> rates = std::span(plain.rates).first(plain.rate_count());
  DQMGetSDMSmlTable(manager, rates, color_code);
  if (rate != kFullPassRate) {
    // Multiplying first keeps the precision, and the quotient is rounded down: at half the full
    // rate, 1001 becomes 500.
    for (uint32_t& value : rates) value = value * rate / kFullPassRate;
  }

  if (mode == ColorCvtMode::kMGZT) {
    Require(gray_lut != nullptr);
    DQMMergeLutInSml(manager, plain, *gray_lut, output_index, DQMGetLutColorNum(colors),
                     DQMGetLutColorOrder(colors, color_code));
  } else if (mode == ColorCvtMode::kDirectMGZT) {
    DQMExpandMGZTDrtSml(manager, plain, output_index);
  }
  if (IsMonochromePhoto(mode)) {
    // Photo levels are taken from the manager's MGZT tables, so this has to follow the merge or
    // expansion above.
    const SmlTable& fine = DQMGetSDMOrgMGZTSmlTable(manager).at(output_index);
    table.gradation_count = fine.gradation_count;  // which the last build may have sampled
    DQMCopyQRSL2SmlDotRate(fine, table);
    if (mode == ColorCvtMode::kDirectMGZT && byte_quantities) DQMSampleQRSL2SmlMGZTByteRows(table);
  }

  // Comes last, as the levels are made from the final rates.
  MakeLevelTable(table, DQMIsV6UpperColor(colors, color_code) == 1);
}

}  // namespace

RuntimeSml DQMCreateRuntimeSml(const DQM_BRS_FUNC* brs) {
  RuntimeSml sml;
  DQMSetBrsRuntimeSml(sml, brs);
  return sml;
}

void DQMSetBrsRuntimeSml(RuntimeSml& sml, const DQM_BRS_FUNC* brs) {
  // A record without a function is stored as an empty one, so that testing `function` is enough
  // elsewhere. The old answer and curve go with the function that gave them.
  sml.brs = brs != nullptr && brs->function != nullptr ? *brs : DQM_BRS_FUNC{};
  sml.answered = 0;
  sml.curve.reset();
}

void DQMSetSmlData(RuntimeSml& sml, QRSL2SmlDataMgr& manager, SmlSource source, ColorCvtMode mode,
                   const ClrMgr& colors) {
  Require(DQMGetHalftoneColorNum(colors) > 0);
  sml.managers.at(source.intent).at(source.kind) = &manager;
  for (int color = 0; color < DQMGetHalftoneColorNum(colors); ++color) {
    const int output_index = DQMGetOutputColorOrderByHalftoneIndex(colors, color);
    // The working set belongs to the intent, not to the kind: setting the manager of a second kind
    // replaces it and drops the tables kept so far.
    RuntimeSml::Working working{DQMCopySDMSmlDataEveryColor(manager, output_index), std::nullopt,
                                std::nullopt, CorrectedTables(manager.data.get_allocator().heap())};
    if (mode == ColorCvtMode::kDirectMGZT) {
      working.coarse =
          std::exchange(working.table, DQMCopySDMSmlMGZTDataEveryColor(manager, output_index));
    }
    sml.working[source.intent][color] = std::move(working);
  }
}

void DQMBrsGetCorrection(RuntimeSml& sml, std::span<const BRSCORES_INK_POSITION> pairs) {
  if (sml.brs.function == nullptr) return;
  Require(pairs.size() <= sml.pairs.size());
  // Cleared before the call, so that a failure leaves no curve of the line before in use.
  sml.answered = 0;
  sml.curves.fill(nullptr);
  std::copy(pairs.begin(), pairs.end(), sml.pairs.begin());

  const int asked = static_cast<int>(pairs.size());
  BRSCORES_GET_CORRECTION_INFO request{asked, sml.pairs.data(), sml.curves.data()};
  const uint32_t result = sml.brs.function(sml.brs.context, &request);
  // The function may lower the count but not raise it, since only the first `asked` entries were
  // filled in.
  RequireOrRecord(result == 0 && request.Count >= 0 && request.Count <= asked, kErrBrsFunction);
  sml.answered = request.Count;
}

void DQMPrepareEveryLineSml(RuntimeSml& sml, SmlSource source) {
  DQMPrepareEveryLineCorrection(Manager(sml, source));
  // Without this, a pass that gets no curve would be corrected with that of the pass before.
  sml.curve.reset();
}

void DQMCorrectBrs(RuntimeSml& sml, int color_code, int position) {
  if (sml.brs.function == nullptr) return;
  const auto answered = std::span(sml.pairs).first(sml.answered);
  const auto pair = std::find_if(answered.begin(), answered.end(), [&](const auto& candidate) {
    return candidate.InkCode == (color_code & kInkCodeMask) && candidate.VPos == position;
  });
  // An ink that the answer leaves out altogether throws; only a null curve means no correction.
  Require(pair != answered.end());
  const uint32_t* const curve = sml.curves[pair - answered.begin()];
  if (curve != nullptr) sml.curve = BrsCurve(curve, BrsCurve::extent);
}

const SmlTable& DQMGetRnrzSmlTable(RuntimeSml& sml, int color_code, SmlSource source, int rate,
                                   ColorCvtMode mode, const QRSL2LutMGZTData* gray_lut,
                                   const ClrMgr& colors) {
  QRSL2SmlDataMgr& manager = Manager(sml, source);
  auto& working = sml.working[source.intent].at(DQMGetHalftoneColorOrder(colors, color_code));
  Require(working.has_value());
  // The mode, the gray table and the colours are not part of the key, so they must stay the same
  // for as long as kept tables are in use.
  const PassKey key{source.kind, rate};
  if (!sml.curve && working->uncorrected_for == key) return working->table;
  if (sml.curve) {
    // Returning a kept table leaves `working->table` alone, so `uncorrected_for` stays true.
    if (const SmlTable* kept = working->corrected.Find(*sml.curve, key)) return *kept;
    // Must come before Build, which reads the colour's rates from the manager.
    DQMExecBrs(manager, InLevelSteps(*sml.curve), color_code);
  }

  // Reset first, so that a build that throws halfway does not leave a key that vouches for a
  // half-made table.
  working->uncorrected_for.reset();
  Build(*working, manager, color_code, rate, mode, gray_lut, colors, sml.byte_quantities);
  if (!sml.curve) {
    working->uncorrected_for = key;
  } else if (mode != ColorCvtMode::kDirectMGZT) {  // whose tables are too large to keep
    working->corrected.Keep(*sml.curve, key, working->table);
  }
  return working->table;
}

const SmlTable* DQMGetRnrzOrgSmlTable(const RuntimeSml& sml, int color_code, SmlSource source,
                                      const ClrMgr& colors) {
  const QRSL2SmlData& tables = DQMGetSDMOrgSmlTable(Manager(sml, source));
  const int output_index = DQMGetOutputColorOrder(colors, color_code);
  // A colour without an output index gives null here instead of an access outside the tables.
  return output_index >= 0 && output_index < std::ssize(tables) ? &tables[output_index] : nullptr;
}

}  // namespace kvcg
