// Curves through given points: monotone cubic and piecewise linear.
#pragma once

#include <limits>
#include <span>

#include "calibration/curves/levels.h"
#include "platform/heap.h"

namespace kvcg::calibration {

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

constexpr int kErrTooFewPoints = -1;
constexpr int kErrZeroWidthSegment = -30;

using Coordinates = std::span<const double>;

// A piecewise cubic that never overshoots monotone points. `x` rises strictly.
struct CubicHermiteInterpolationInfo {
  Vector<double> x;
  Vector<double> y;
  Vector<double> d;  // the derivative at each point
};

// Both throw kErrTooFewPoints.
CubicHermiteInterpolationInfo CDGCreateCubicHermiteInterpolation(Heap& heap, Coordinates x,
                                                                 Coordinates y);
void CDGReStructCubicHermiteInterpolationInfo(CubicHermiteInterpolationInfo& cubic, Coordinates x,
                                              Coordinates y);

// Outside the points, the first or the last piece goes on.
double CDGCubicHermiteInterpolation(const CubicHermiteInterpolationInfo& cubic, double x);

struct LinearInterpolationInfo {
  explicit LinearInterpolationInfo(Heap& heap) : x(heap), y(heap), slope(heap) {}

  Vector<double> x;
  Vector<double> y;
  Vector<double> slope;
};

// Both throw kErrTooFewPoints and kErrZeroWidthSegment.
LinearInterpolationInfo CDGCreateLinearInterpolation(Heap& heap, Coordinates x, Coordinates y);
void CDGReStructLinearInterpolationInfo(LinearInterpolationInfo& line, Coordinates x,
                                        Coordinates y);

// Outside the points, the first or the last segment goes on.
double CDGLinearInterpolation(const LinearInterpolationInfo& line, double x);

// Samples every level. From the first level that lies on no segment, `curve` is left as it was.
void CDGLinearInterpolation_256(const LinearInterpolationInfo& line, ToneCurve& curve);

}  // namespace kvcg::calibration
