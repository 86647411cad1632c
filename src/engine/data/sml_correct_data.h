// Corrections of dot-size tables. They all act on an ink's weight curve, the ink that it delivers
// at each level; rates are then found by looking the corrected weight up in the original curve,
// which keeps the resource's mixture of dot sizes.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/data/color_cvt_param.h"
#include "engine/data/sml_data.h"

namespace kvcg {

// Level to position on the weight curve, in 8.8.
using LevelCurve = std::array<uint32_t, kInkLevels>;

struct InkWeights {
  Vector<uint32_t> base;
  Vector<uint32_t> job;   // with calibration and duty
  Vector<uint32_t> line;  // with banding correction on top
  enum class State { kJob, kPrepared, kLine } state = State::kJob;

  std::span<const uint32_t> current() const { return state == State::kLine ? line : job; }
};

// By output index.
using QRSL2SmlCorrectData = Vector<InkWeights>;

// Per dot size, in 16.16.
using DotFactors = std::array<uint32_t, kMaxDotSizes>;
inline constexpr uint32_t kDotFactorOne = 0x10000;
inline constexpr DotFactors kPlainDots = {kDotFactorOne, kDotFactorOne, kDotFactorOne,
                                          kDotFactorOne, kDotFactorOne, kDotFactorOne};

Vector<uint32_t> MakeInkWeightTable(const SmlTable& table, const DotFactors& factors);

// Without any correction yet. Throws for a curve that falls or is too heavy.
QRSL2SmlCorrectData DQMCreateQRSL2SmlCorrectData(const QRSL2SmlData& data);

// Whether the block holds plain factors for that many inks.
bool DQMCheckMDFParam(const DutyBlock& duty, int ink_count);
void DQMControlInkWeightQRSL2SmlByRate(QRSL2SmlCorrectData& weights, const DutyBlock& duty);

// Drops the last line's banding correction and allows one more per ink.
void DQMPrepareFinalWeightTable(QRSL2SmlCorrectData& weights);
void DQMSetBrsExcutedInkWeight(InkWeights& weights, const LevelCurve& curve);

// Writes the rates that deliver the current weights.
void DQMGetSmlTable(const SmlTable& table, const InkWeights& weights, std::span<uint32_t> rates);
LevelCurve DQMGetSmlIndexTable(const InkWeights& weights);

}  // namespace kvcg
