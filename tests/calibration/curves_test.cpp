/*
 * Checks the numeric helpers behind the calibration curves on small inputs whose results can be
 * worked out beforehand: cubic and straight interpolation, a gamma curve with its inverse, and the
 * correction that lifts a light curve back to full strength. An interpolation is first built from
 * its points and then evaluated, and unusable points are reported while building, as thrown
 * integers. The duty limit bends a tone curve in place along a cubic, so the shape rules tested
 * first also decide how that bend looks.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "calibration/curves/double_gamma.h"
#include "calibration/curves/duty_limit.h"
#include "calibration/curves/interpolation.h"
#include "tests/support/data.h"
#include "tests/support/thrown.h"

namespace kvcg::test {
namespace {

using namespace calibration;
using Values = std::vector<double>;

// The expected inner derivative is a harmonic mean of both neighbouring slopes, weighted by the
// widths: slopes 1 and 2 over widths 1 and 2 give 9 / (5 / 1 + 4 / 2) = 9/7. It is 0 where the
// slopes differ in sign or one is flat. An end uses a three-point estimate, cut to 0 if it points
// against the end's own slope, and beside a peak to three times that slope: 6.5 becomes 3.
TEST(Cubic, DerivativesFollowTheShapeOfTheData) {
  const struct {
    const char* shape;
    Values x, y, derivatives;
  } cases[] = {
      {"two points", {0, 4}, {1, 3}, {0.5, 0.5}},
      {"uneven widths", {0, 1, 3}, {0, 1, 5}, {2.0 / 3, 9.0 / 7, 8.0 / 3}},
      {"an end that would dip", {0, 1, 2}, {0, 1, 10}, {0, 1.8, 13}},
      {"a peak beside a steep fall", {0, 1, 2}, {0, 1, -9}, {3, 0, -15.5}},
      {"flat on one side", {0, 1, 2}, {5, 5, 7}, {0, 0, 3}},
      {"all but flat", {0, 1, 2}, {0, 1e-9, 2e-9}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    const auto cubic = CDGCreateCubicHermiteInterpolation(SystemHeap(), c.x, c.y);
    for (size_t i = 0; i < c.x.size(); ++i) {
      // The tolerance is finer than the slopes of 1e-9 in the last case, so those have to count as
      // flat.
      EXPECT_NEAR(cubic.d[i], c.derivatives[i], 1e-12) << c.shape << ", point " << i;
      EXPECT_NEAR(CDGCubicHermiteInterpolation(cubic, c.x[i]), c.y[i], 1e-12) << c.shape;
    }
  }
}

TEST(Cubic, NeverOvershootsRisingPoints) {
  Random random(2);
  Values x = {0};
  Values y = {0};
  while (x.size() < 60) {
    x.push_back(x.back() + random.Between(1, 9));
    y.push_back(y.back() + (random.OneIn(3) ? 0 : random.Between(1, 500)));
  }
  const auto cubic = CDGCreateCubicHermiteInterpolation(SystemHeap(), x, y);
  // An eighth is exact in binary, so the position gathers no rounding error over the walk.
  for (double at = 0; at < x.back(); at += 0.125) {
    ASSERT_LE(CDGCubicHermiteInterpolation(cubic, at),
              CDGCubicHermiteInterpolation(cubic, at + 0.125) + 1e-9);
  }
}

TEST(Linear, ExtrapolatesSingleValuesButNotSamples) {
  const auto line =
      CDGCreateLinearInterpolation(SystemHeap(), Values{0, 100, 200}, Values{10, 210, 310});
  // The outer segments run on: 10 - 5 * 2 = 0 below the first point and 310 + 50 * 1 = 360 above
  // the last.
  EXPECT_EQ(CDGLinearInterpolation(line, -5), 0);
  EXPECT_EQ(CDGLinearInterpolation(line, 250), 360);

  ToneCurve samples;
  // The line stays at 10 or more from level 0 up, so a -1 that survives marks a level that was
  // left unwritten.
  samples.fill(-1);
  CDGLinearInterpolation_256(line, samples);
  for (int level = 0; level < kLevels; ++level) {
    ASSERT_EQ(samples[level], level <= 200 ? CDGLinearInterpolation(line, level) : -1);
  }
  // A segment of no width is -30, and too few points -1.
  EXPECT_EQ(CodeOf([] {
              CDGCreateLinearInterpolation(SystemHeap(), Values{1, 1}, Values{0, 1});
            }),
            -30);
  EXPECT_EQ(CodeOf([] { CDGCreateLinearInterpolation(SystemHeap(), Values{1}, Values{0}); }), -1);
}

// The inverse is built from the curve with a whole-number divisor, which may be a level off; the
// straight curve's is exact.
TEST(DoubleGamma, TheInverseUndoesTheCurve) {
  const struct {
    DoubleGamma gamma;
    int off;
  } kCases[] = {{{100, 100}, 0}, {{200, 100}, 1}, {{60, 100}, 1}};
  for (const auto& [gamma, off] : kCases) {
    const DblGammaInterpolation inverse = CDGCreateDblGammaInterpolation(gamma);
    for (int level = 0; level < kLevels; ++level) {
      ASSERT_NEAR(CDGInvDblGamma(inverse, CDGDblGamma(gamma.a, gamma.b, level)), level, off);
    }
    // Input outside the levels is held at the nearest end.
    EXPECT_EQ(CDGInvDblGamma(inverse, -1), 0);
    EXPECT_EQ(CDGInvDblGamma(inverse, 300), 255);
  }
  EXPECT_THROW(CDGCreateDblGammaInterpolation({0, 0}), int);
}

TEST(DutyLimit, ALightCurveRisesToTheIdentityAtTheKnee) {
  ToneCurve light;
  for (int level = 0; level < kLevels; ++level) light[level] = 14 * level;

  for (const DutyLimitInfo duty :
       {DutyLimitInfo{150, 230, 3600}, {150, 255, 4000}, {2, 100, 4000}, {0, 255, 4000}}) {
    ToneCurve curve = light;
    CDGDutyLimitCorrect(SystemHeap(), curve, 16, duty);
    EXPECT_TRUE(std::is_sorted(curve.begin(), curve.end()));
    EXPECT_TRUE(std::equal(light.begin(), light.begin() + duty.start + 1, curve.begin()));
    // The first step lies between the curve's own 14 and the identity's 16.
    EXPECT_NEAR(curve[duty.start + 1] - curve[duty.start], 15, 1.01) << "a kink at the start";
    for (int level = duty.knee; level < kLevels; ++level)
      EXPECT_NEAR(curve[level], 16 * level, 1e-9);
  }

  // On a curved tone the bend takes its direction from the stretch that ends at the start. Worked
  // by hand: the cubic through (97, 588.0625), (100, 625), (200, 3200) and (201, 3216), whose
  // slopes there are 11.9211, 14.9972, 18.3373 and 15.9035.
  ToneCurve curved;
  for (int level = 0; level < kLevels; ++level) curved[level] = level * level / 16.0;
  const ToneCurve before = curved;
  CDGDutyLimitCorrect(SystemHeap(), curved, 16, {100, 200, 3000});
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + 101, curved.begin()));
  const std::pair<int, double> bent[] = {
      {101, 640.2845886}, {120, 1026.0849784}, {150, 1870.7485855}, {199, 3181.4086994}};
  // Halfway, at 150, the cubic gives (625 + 3200) / 2 + 100 / 8 * (14.9972 - 18.3373) = 1870.749.
  for (const auto& [level, value] : bent) EXPECT_NEAR(curved[level], value, 1e-6) << level;
  EXPECT_NEAR(curved[200], 3200, 1e-9);

  // A knee at or below the start gets no bend: it keeps its own level, 14 * 100, and the line of
  // 16 * level takes over from the level above it.
  for (const DutyLimitInfo duty : {DutyLimitInfo{100, 100, 4000}, {120, 100, 4000}}) {
    ToneCurve curve = light;
    CDGDutyLimitCorrect(SystemHeap(), curve, 16, duty);
    EXPECT_TRUE(std::equal(light.begin(), light.begin() + 101, curve.begin())) << duty.start;
    EXPECT_EQ(curve[100], 1400);
    EXPECT_EQ(curve[101], 1616);
    EXPECT_EQ(curve[255], 4080);
  }

  // The third number decides whether to correct at all: the curve already reaches it at the knee,
  // 14 * 230 = 3220, and stays untouched.
  ToneCurve curve = light;
  CDGDutyLimitCorrect(SystemHeap(), curve, 16, {150, 230, 14 * 230});
  EXPECT_EQ(curve, light);
  // A knee beyond the curve is refused with 20.
  EXPECT_EQ(CodeOf([&] { CDGDutyLimitCorrect(SystemHeap(), curve, 16, {150, 256, 4000}); }), 20);
}

}  // namespace
}  // namespace kvcg::test
