/*
 * Converts between tone curves, amounts and fixed-point positions, whose upper bits are a level
 * and whose lower bits are the fraction towards the next. FindPositions goes from amounts to
 * positions and AmountsAlong from a curve back to amounts, both over the same table of plain
 * amounts.
 */
#include "calibration/level_positions.h"

#include "resource/curve.h"

namespace kvcg::calibration {
namespace {

constexpr int kFractionBits = DQM_GetUnderDecimalBit(kLevels);
// One kLevelUnit of a curve is one whole level of a position.
constexpr double kPositionsPerUnit = (1 << kFractionBits) / kLevelUnit;

constexpr int kChangeBits = 16;

constexpr int kErrChangeGradations = 6443;
constexpr int kErrChangeBits = 6444;

}  // namespace

LevelTable Rounded(const ToneCurve& amounts) {
  LevelTable table;
  std::transform(amounts.begin(), amounts.end(), table.begin(), Round<uint32_t>);
  return table;
}

LevelTable FindPositions(const LevelTable& amounts, const LevelTable& corrected) {
  LevelTable positions;
  int32_t hint = 0;
  for (int level = 0; level < kLevels; ++level) {
    positions[level] = DQM_GetSmlIndex(amounts, corrected[level], hint);
    // Drops the fraction: with 8 fraction bits, position 2688 is level 10.5 and hints at level 10.
    hint = positions[level] >> kFractionBits;
  }
  return positions;
}

LevelTable AmountsAlong(const LevelTable& amounts, const ToneCurve& curve) {
  LevelTable along = Rounded(curve);
  for (uint32_t& value : along) {
    // The curve was rounded to whole units first, so finer fractions are lost here.
    value = DQM_Interpolation(amounts, Saturate<uint32_t>(value * kPositionsPerUnit));
  }
  return along;
}

LevelTable ChangePositions(LevelTable positions, const ChangeTable& change) {
  // CDG_DQMGetSlutSMLChgData reads 256 values of 16 bits whatever the header of the table says, so
  // its shape is checked first.
  if (change.gradations != kLevels) throw kErrChangeGradations;
  if (change.bits != kChangeBits) throw kErrChangeBits;
  const LevelTable changed = CDG_DQMGetSlutSMLChgData(change);
  for (uint32_t& position : positions) position = DQM_ConvertSmlIndex(changed, position);
  return positions;
}

ToneCurve CurveOf(const LevelTable& positions) {
  ToneCurve curve;
  for (int level = 0; level < kLevels; ++level) curve[level] = positions[level] / kPositionsPerUnit;
  return curve;
}

}  // namespace kvcg::calibration
