#include "calibration/curves/duty_limit.h"

#include <algorithm>

#include "calibration/curves/interpolation.h"

namespace kvcg::calibration {
namespace {

// How far below the start the bend takes its direction from.
constexpr int kLeadIn = 3;

// The two outer points make the bend leave the curve and join the line without a kink.
CubicHermiteInterpolationInfo MakeBend(Heap& heap, std::span<const double> curve, double slope,
                                       int start, int knee) {
  Vector<double> x(heap);
  Vector<double> y(heap);
  const auto add = [&](int level) {
    x.push_back(level);
    y.push_back(level <= start ? curve[level] : slope * level);
  };
  if (start > 0) add(std::max(start - kLeadIn, 0));
  add(start);
  add(knee);
  if (knee < kTopLevel) add(knee + 1);
  return CDGCreateCubicHermiteInterpolation(heap, x, y);
}

}  // namespace

void CDGDutyLimitCorrect(Heap& heap, std::span<double> curve, int slope, DutyLimitInfo duty) {
  if (curve.size() > kLevels || duty.knee >= curve.size()) throw kErrOutsideCurve;
  if (Round<uint32_t>(curve[duty.knee]) >= duty.limit) return;

  if (duty.start < duty.knee) {
    const auto bend = MakeBend(heap, curve, slope, duty.start, duty.knee);
    for (int level = duty.start + 1; level <= duty.knee; ++level) {
      curve[level] = CDGCubicHermiteInterpolation(bend, level);
    }
  }
  for (size_t level = duty.knee + 1; level < curve.size(); ++level) {
    curve[level] = static_cast<double>(slope) * level;
  }
}

}  // namespace kvcg::calibration
