// Tone curves as fixed-point positions on the scale of levels, the way the engine searches them.
#pragma once

#include "calibration/curves/levels.h"
#include "calibration/formats/slut_sml.h"

namespace kvcg::calibration {

using LevelTable = std::array<uint32_t, kLevels>;

LevelTable Rounded(const ToneCurve& amounts);

// For each level, the position at which the plain amounts reach the corrected one.
LevelTable FindPositions(const LevelTable& amounts, const LevelTable& corrected);

// The amounts at the positions of a curve.
LevelTable AmountsAlong(const LevelTable& amounts, const ToneCurve& curve);

// Moves positions onto the printer's own scale. Throws for a table of the wrong shape.
LevelTable ChangePositions(LevelTable positions, const ChangeTable& change);

ToneCurve CurveOf(const LevelTable& positions);

}  // namespace kvcg::calibration
