// The order of the floating-point operations here decides table bytes: do not rearrange them.
#include "calibration/curves/interpolation.h"

#include <algorithm>
#include <cmath>

namespace kvcg::calibration {
namespace {

// Products too small to trust count as neither.
bool SameSign(double a, double b) { return a * b >= kEpsilon; }
bool OppositeSigns(double a, double b) { return a * b <= -kEpsilon; }

struct Segment {
  double width;
  double slope;
};

// The three-point estimate, cut back where it would make the end piece overshoot.
double EndDerivative(Segment end, Segment next) {
  const double both = end.width + next.width;
  const double d = ((end.width + both) / both) * end.slope - (end.width / both) * next.slope;
  // A steep next segment can turn the estimate round: with widths of 1 and slopes 1 and 4 it is
  // 1.5 - 2 = -0.5, and the end is made flat instead.
  if (!SameSign(d, end.slope)) return 0;
  const double steepest = 3 * end.slope;
  // With widths of 1 and slopes 1 and -5 the estimate is 1.5 + 2.5 = 4, which is cut back to 3.
  const bool overshoots = OppositeSigns(end.slope, next.slope) && std::abs(d) > std::abs(steepest);
  return overshoots ? steepest : d;
}

// Brodlie's weighted harmonic mean of the two slopes; flat at a peak or beside a flat segment.
double InnerDerivative(Segment left, Segment right) {
  // Also keeps `steeper` from being 0 in the divisions below.
  if (!SameSign(left.slope, right.slope)) return 0;
  const double both = left.width + right.width;
  const double left_weight = (both + left.width) / (3 * both);
  const double right_weight = (both + right.width) / (3 * both);
  const double steeper = std::max(std::abs(left.slope), std::abs(right.slope));
  const double flatter = std::min(std::abs(left.slope), std::abs(right.slope));
  // Widths of 1 and slopes 1 and 3 give 1 / (0.5 / 3 + 0.5) = 1.5. Two falling slopes make the
  // divisor negative, and with it the result, although `flatter` has no sign.
  return flatter / (left_weight * left.slope / steeper + right_weight * right.slope / steeper);
}

// Estimates the derivatives after Fritsch and Carlson.
void genpchinfo(CubicHermiteInterpolationInfo& cubic) {
  const auto segment = [&](size_t i) {
    const double width = cubic.x[i + 1] - cubic.x[i];
    return Segment{width, (cubic.y[i + 1] - cubic.y[i]) / width};
  };
  const size_t last = cubic.x.size() - 1;
  cubic.d.assign(last + 1, segment(0).slope);
  // Two points have one segment and no neighbour to weigh it against; with its slope at both ends
  // the cubic is a straight line.
  if (last == 1) return;
  cubic.d[0] = EndDerivative(segment(0), segment(1));
  for (size_t i = 1; i < last; ++i) cubic.d[i] = InnerDerivative(segment(i - 1), segment(i));
  // The end piece is passed first here too, so EndDerivative sees the curve mirrored.
  cubic.d[last] = EndDerivative(segment(last - 1), segment(last - 2));
}

template <class Info>
void SetPoints(Info& info, Coordinates x, Coordinates y) {
  if (x.size() < 2 || y.size() != x.size()) throw kErrTooFewPoints;
  info.x.assign(x.begin(), x.end());
  info.y.assign(y.begin(), y.end());
}

// A node belongs to the segment on its left.
size_t SegmentAt(Coordinates nodes, double x) {
  // The first and the last node are left out of the search, so an x outside the points gets the
  // nearest end segment. With nodes 0, 10 and 20, x = 10 gives segment 0 and x = 25 gives segment
  // 1.
  return std::lower_bound(nodes.begin() + 1, nodes.end() - 1, x) - nodes.begin() - 1;
}

double OnSegment(const LinearInterpolationInfo& line, size_t i, double x) {
  return (x - line.x[i]) * line.slope[i] + line.y[i];
}

}  // namespace

CubicHermiteInterpolationInfo CDGCreateCubicHermiteInterpolation(Heap& heap, Coordinates x,
                                                                 Coordinates y) {
  CubicHermiteInterpolationInfo cubic{Vector<double>(heap), Vector<double>(heap),
                                      Vector<double>(heap)};
  CDGReStructCubicHermiteInterpolationInfo(cubic, x, y);
  return cubic;
}

void CDGReStructCubicHermiteInterpolationInfo(CubicHermiteInterpolationInfo& cubic, Coordinates x,
                                              Coordinates y) {
  SetPoints(cubic, x, y);
  genpchinfo(cubic);
}

double CDGCubicHermiteInterpolation(const CubicHermiteInterpolationInfo& cubic, double x) {
  const size_t i = SegmentAt(cubic.x, x);
  const double t = x - cubic.x[i];
  const double width = cubic.x[i + 1] - cubic.x[i];
  const double slope = (cubic.y[i + 1] - cubic.y[i]) / width;
  // The coefficients of t squared and t cubed are chosen so that the piece starts at y[i] with
  // derivative d[i] and arrives at y[i + 1] with d[i + 1]. Both vanish when the two derivatives
  // equal the slope.
  const double c2 = -(2 * cubic.d[i] + cubic.d[i + 1] - 3 * slope) / width;
  const double c3 = (cubic.d[i] + cubic.d[i + 1] - 2 * slope) / (width * width);
  return cubic.y[i] + t * (cubic.d[i] + t * (c2 + t * c3));
}

LinearInterpolationInfo CDGCreateLinearInterpolation(Heap& heap, Coordinates x, Coordinates y) {
  LinearInterpolationInfo line(heap);
  CDGReStructLinearInterpolationInfo(line, x, y);
  return line;
}

void CDGReStructLinearInterpolationInfo(LinearInterpolationInfo& line, Coordinates x,
                                        Coordinates y) {
  SetPoints(line, x, y);
  line.slope.resize(x.size() - 1);
  for (size_t i = 0; i < line.slope.size(); ++i) {
    const double width = x[i + 1] - x[i];
    // Caught before the division. The order of the points is not tested here, but SegmentAt
    // searches by halves and needs x to rise.
    if (width == 0) throw kErrZeroWidthSegment;
    line.slope[i] = (y[i + 1] - y[i]) / width;
  }
}

double CDGLinearInterpolation(const LinearInterpolationInfo& line, double x) {
  return OnSegment(line, SegmentAt(line.x, x), x);
}

void CDGLinearInterpolation_256(const LinearInterpolationInfo& line, ToneCurve& curve) {
  // Level 0 is set apart because a segment excludes its left node in the test below, so one that
  // starts at 0 would not hold it.
  curve[0] = OnSegment(line, 0, 0);
  size_t i = 0;
  for (int level = 1; level < kLevels; ++level) {
    // Nodes count by their whole part: a segment from 9.5 to 20.7 serves the levels 10 to 20. One
    // whose nodes share a whole part serves none and is passed over. `i` never goes back, as both
    // levels and nodes rise.
    while (!(std::trunc(line.x[i]) < level && level <= std::trunc(line.x[i + 1]))) {
      // A level below the first node ends the sampling as well: with points that start at 5, level
      // 1 runs through all segments and only curve[0] is written.
      if (++i == line.slope.size()) return;
    }
    curve[level] = OnSegment(line, i, level);
  }
}

}  // namespace kvcg::calibration
