/*
 * Prepares what the mixing of dot sizes needs. The constructor of DotMix reads weights and rates
 * once into arrays, from which Amounts sums the ink of each level. MeasuredCorrection keeps one
 * line through measured points for each micro value and passes single rates through it.
 */
#include "calibration/dot_mix.h"

namespace kvcg::calibration {

DotMix::DotMix(const DotSizes& dot_sizes, uint8_t ink, int code_range)
    : m_dot_count(dot_sizes.cb_getSmlDotNum(ink)) {
  // With 1024 gradations the step is 4, and level 255 reads gradation 1020. Fewer than 256
  // gradations give 0 and are refused.
  const int step = dot_sizes.cb_getSmlGradNum(ink) / kLevels;
  if (step == 0) throw code_range + kBadGradations;
  if (m_dot_count == 0) throw code_range + kNoDotSizesOfInk;

  int heaviest = 0;
  for (int dot = 0; dot < m_dot_count; ++dot) {
    heaviest = std::max(heaviest, dot_sizes.cb_getSmlDotWeight(ink, dot));
  }
  if (heaviest == 0) throw code_range + kNoDotWeights;

  for (int dot = 0; dot < m_dot_count; ++dot) {
    m_weights[dot] = static_cast<double>(dot_sizes.cb_getSmlDotWeight(ink, dot)) / heaviest;
    for (int level = 0; level < kLevels; ++level) {
      const int rate = dot_sizes.cb_getSmlGenerateRate(ink, dot, level * step);
      if (rate > kFullScale) throw code_range + kBadGradations;
      m_rates[dot][level] = rate;
    }
  }
}

void MeasuredCorrection::Add(const CurvePoints& points, int code_range) {
  const Coordinates x(points.x.data(), points.count);
  const Coordinates y(points.y.data(), points.count);
  m_curves.push_back(FailingAs(code_range + kBadMeasuredCurve, [&] {
    // Equal neighbours pass this test, but the interpolation then refuses them as a segment of
    // zero width.
    Expect(std::is_sorted(x.begin(), x.end()));
    return CDGCreateLinearInterpolation(m_curves.get_allocator().heap(), x, y);
  }));
}

int MeasuredCorrection::operator()(int dot, int rate) const {
  const LinearInterpolationInfo& curve = m_curves[std::min<size_t>(dot, m_curves.size() - 1)];
  // The curve is entered by level, so rate 2040 is looked up at 127.5.
  const double corrected = CDGLinearInterpolation(curve, static_cast<double>(rate) / kLevelUnit);
  return std::min(Round<uint16_t>(corrected), m_highest_rate);
}

}  // namespace kvcg::calibration
