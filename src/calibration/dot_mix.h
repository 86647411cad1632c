// From corrections of single dot sizes to the ink that each level lays.
//
// A level prints a mix of dot sizes, and each size is corrected on its own. A generator works out
// how much ink the corrected mix lays, and then looks for the level whose plain mix lays as much.
#pragma once

#include "calibration/dot_sizes.h"
#include "calibration/formats/measurements.h"
#include "calibration/formats/micro_table.h"

namespace kvcg::calibration {

// Offsets in a generator's range of codes.
constexpr int kBadGradations = 40;
constexpr int kNoDotSizesOfInk = 41;
constexpr int kNoDotWeights = 42;
constexpr int kBadMeasuredCurve = 51;
constexpr int kBadMeasurements = 60;
constexpr int kNoTableWriter = 65;
constexpr int kBadDutyLimit = 70;

class DotMix {
 public:
  DotMix(const DotSizes& dot_sizes, uint8_t ink, int code_range);

  // In dots of the heaviest size, with each rate replaced by correct(dot size, rate).
  template <class Correction>
  ToneCurve Amounts(const Correction& correct) const {
    ToneCurve amounts{};
    for (int level = 0; level < kLevels; ++level) {
      for (int dot = 0; dot < m_dot_count; ++dot) {
        amounts[level] += m_weights[dot] * correct(dot, m_rates[dot][level]);
      }
    }
    return amounts;
  }
  ToneCurve Amounts() const {
    return Amounts([](int, int rate) { return rate; });
  }

 private:
  int m_dot_count;
  std::array<double, kMaxDotSizes> m_weights{};
  std::array<std::array<uint16_t, kLevels>, kMaxDotSizes> m_rates{};
};

// A correction by the curves of the micro values: the first for the first dot size and so on, and
// the last for all further sizes.
class MeasuredCorrection {
 public:
  // measure(micro value) gives the curve. There is at least one value.
  template <class Measure>
  MeasuredCorrection(Heap& heap, const MicroInfo& micro, uint16_t highest_rate, int code_range,
                     const Measure& measure)
      : m_curves(heap), m_highest_rate(highest_rate) {
    for (const uint8_t value : std::span(micro.values).first(micro.count)) {
      Add(TruncatedAs(code_range + kBadMeasurements, [&] { return measure(value); }), code_range);
    }
  }

  int operator()(int dot, int rate) const;

 private:
  void Add(const CurvePoints& points, int code_range);

  Vector<LinearInterpolationInfo> m_curves;
  uint16_t m_highest_rate;
};

}  // namespace kvcg::calibration
