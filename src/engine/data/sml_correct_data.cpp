// Weight curves, and the way back from a corrected weight to dot rates.
#include "engine/data/sml_correct_data.h"

#include <algorithm>

#include "engine/data/error_slot.h"
#include "resource/curve.h"

namespace kvcg {
namespace {

constexpr int kErrWeightCurve = 6852;
// Exclusive. A row at the full rate of 4080 passes with a dot weight of 1028 (4194240) but not
// with 1029 (4198320).
constexpr uint32_t kWeightLimit = 0x400000;
constexpr uint32_t kMaxInkDuty = 4 * DQM_DUTY_ONE;

// Finds rising weights on a base curve, each search starting where the last one ended.
class WeightFinder {
 public:
  explicit WeightFinder(CurveTable base)
      : m_base(base), m_fraction_bits(DQM_GetUnderDecimalBit(base.size())) {}

  int fraction_bits() const { return m_fraction_bits; }

  uint32_t PositionOf(uint32_t weight) {
    const uint32_t position = GetSmlIndex(m_base, weight, m_entry);
    // Shifting out the fraction leaves the whole level: with 8 fraction bits, position 0x0340
    // gives entry 3. The next weight may still lie between levels 3 and 4, so the search must not
    // start any later.
    m_entry = static_cast<int32_t>(position >> m_fraction_bits);
    return position;
  }

 private:
  CurveTable m_base;
  int m_fraction_bits;
  int32_t m_entry = 0;
};

}  // namespace

Vector<uint32_t> MakeInkWeightTable(const SmlTable& table, const DotFactors& factors) {
  Vector<uint32_t> weights(table.gradation_count, table.rates.get_allocator());
  for (int level = 0; level < table.gradation_count; ++level) {
    uint64_t sum = 0;
    for (int dot = 0; dot < table.dot_count; ++dot) {
      // Factors are cut to 8.8 here and the sum is rounded back below. A plain factor, weight 10
      // and rate 100 give 256 * 1000, and so 1000. The sum is 64 bits wide because the products
      // can outgrow 32, and the result is capped instead of wrapping.
      sum += uint64_t{factors[dot] >> 8} * table.dot_weights[dot] * table.Row(level)[dot];
    }
    weights[level] = static_cast<uint32_t>(std::min<uint64_t>((sum + 128) >> 8, UINT32_MAX));
  }
  return weights;
}

QRSL2SmlCorrectData DQMCreateQRSL2SmlCorrectData(const QRSL2SmlData& data) {
  QRSL2SmlCorrectData weights(data.get_allocator());
  weights.reserve(data.size());
  for (const SmlTable& table : data) {
    const Vector<uint32_t> base = MakeInkWeightTable(table, kPlainDots);
    // Equal neighbours are allowed. As the curve never falls, testing its last weight against the
    // limit covers all of them; the test for an empty curve must precede back().
    RequireOrRecord(!base.empty() && std::ranges::is_sorted(base) && base.back() < kWeightLimit,
                    kErrWeightCurve);
    weights.push_back({base, base, base});
  }
  return weights;
}

// Looks only at the first `ink_count` factors; the count is tested first, as it sets the end of
// the range.
bool DQMCheckMDFParam(const DutyBlock& duty, int ink_count) {
  return ink_count >= 1 && ink_count <= kMaxOutputInks &&
         std::all_of(duty.begin(), duty.begin() + ink_count,
                     [](uint32_t factor) { return factor <= kMaxInkDuty; });
}

void DQMControlInkWeightQRSL2SmlByRate(QRSL2SmlCorrectData& weights, const DutyBlock& duty) {
  Require(DQMCheckMDFParam(duty, static_cast<int>(weights.size())));
  for (size_t ink = 0; ink < weights.size(); ++ink) {
    for (uint32_t& weight : weights[ink].job) {
      // Divides by 1024 in two shifts, rounding to nearest: weight 1001 with factor 512 gives
      // 2002, then 501. The weights are scaled in place, so a second call would scale them again.
      weight = static_cast<uint32_t>(((uint64_t{weight} * duty[ink] >> 8) + 2) >> 2);
    }
    weights[ink].state = InkWeights::State::kJob;
  }
}

void DQMPrepareFinalWeightTable(QRSL2SmlCorrectData& weights) {
  // From here current() returns the job curve again; the old contents of `line` stay but are not
  // read.
  for (InkWeights& ink : weights) ink.state = InkWeights::State::kPrepared;
}

void DQMSetBrsExcutedInkWeight(InkWeights& weights, const LevelCurve& curve) {
  // A second correction of the same ink fails here until the weights are prepared again.
  Require(weights.state == InkWeights::State::kPrepared);
  WeightFinder finder(weights.base);
  for (size_t level = 0; level < weights.job.size(); ++level) {
    // Goes from job weight to position, through the correction curve to a new position, and back
    // to a weight. Starting from `job` and not `line` keeps corrections from piling up from line
    // to line.
    const uint32_t position = finder.PositionOf(weights.job[level]);
    const uint32_t corrected = Interpolation(curve, static_cast<int32_t>(position));
    weights.line[level] = Interpolation(weights.base, static_cast<int32_t>(corrected));
  }
  weights.state = InkWeights::State::kLine;
}

void DQMGetSmlTable(const SmlTable& table, const InkWeights& weights, std::span<uint32_t> rates) {
  Require(rates.size() >= table.rate_count());
  WeightFinder finder(weights.base);
  const int bits = finder.fraction_bits();
  const uint32_t whole = 1u << bits;
  const uint32_t last = table.gradation_count - 1;

  auto rate = rates.begin();
  for (const uint32_t weight : weights.current()) {
    // Weights beyond the curve's end are held at the last row, where the fraction is 0.
    const uint32_t position = std::min(finder.PositionOf(weight), last << bits);
    const uint32_t fraction = position % whole;
    const uint32_t* below = table.Row(position >> bits);
    // With no fraction both rows are the same one, so nothing past the last row is touched.
    const uint32_t* above = fraction != 0 ? below + table.dot_count : below;
    // Blends the two rows, rounding to nearest. With 8 fraction bits, position 0x0340 is row 3 and
    // fraction 64, so rates 100 and 200 give 125.
    for (int dot = 0; dot < table.dot_count; ++dot) {
      *rate++ = (above[dot] * fraction + below[dot] * (whole - fraction) + whole / 2) >> bits;
    }
  }
}

LevelCurve DQMGetSmlIndexTable(const InkWeights& weights) {
  WeightFinder finder(weights.base);
  const CurveTable current = weights.current();
  LevelCurve positions;
  for (size_t level = 0; level < positions.size(); ++level) {
    // Picks 256 evenly spaced levels whatever the table's count: of 512 levels, entry 3 comes from
    // level 6.
    const uint32_t weight = current[level * current.size() / positions.size()];
    positions[level] = std::min(finder.PositionOf(weight), 255u << finder.fraction_bits());
  }
  return positions;
}

}  // namespace kvcg
