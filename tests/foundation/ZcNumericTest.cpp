/*
 * Checks the small numeric helpers and the double-precision point type against values worked out
 * by hand. Tables of cases cover the borders where behaviour changes: halves, limits, zero
 * divisors and NaN. Exact comparison is used where the arithmetic gives an exact result, and a
 * tolerance where rounding enters.
 */
#include "foundation/ZcNumeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/ZcDPoint2d.h"
#include "foundation/ZcXyFloats.h"

namespace {

// Comparisons with NaN are false, so the tests using it show which branch a helper falls into when
// no condition holds.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(ZcNumeric, GuardsAndClamps) {
  EXPECT_EQ(NonZero(0), 1);
  EXPECT_EQ(NonZero(-3), -3);
  EXPECT_EQ(kDivisorEpsilon, 9.999999747378752e-05);
  struct AwayCase {
    double x;
    double expected;
  };
  // The limit itself is kept with its sign, but anything closer to zero becomes the positive
  // limit: -5e-5 turns into 1e-4, not -1e-4.
  const AwayCase away[] = {{0.0, 1e-4}, {-1e-4, -1e-4}, {1e-4, 1e-4}, {5e-5, 1e-4}, {-5e-5, 1e-4}, {2.0, 2.0}};
  for (const AwayCase& c : away) EXPECT_EQ(AwayFromZero(c.x, 1e-4), c.expected) << c.x;
  EXPECT_TRUE(std::isnan(AwayFromZero(kNaN, 1e-4)));

  struct ClampCase {
    int32_t v, lo, hi, expected;
  };
  // In the last case the limits are reversed: 5 is below lo = 10, so 10 is returned before hi is
  // considered.
  const ClampCase clamps[] = {{5, 0, 10, 5}, {-1, 0, 10, 0}, {11, 0, 10, 10}, {5, 10, 0, 10}};  // lo first
  for (const ClampCase& c : clamps) EXPECT_EQ(ClampInt(c.v, c.lo, c.hi), c.expected);
  EXPECT_EQ(ClampDouble(-0.5, 0.0, 1.0), 0.0);
  EXPECT_EQ(ClampDouble(1.5, 0.0, 1.0), 1.0);
  EXPECT_TRUE(std::isnan(ClampDouble(kNaN, 0.0, 1.0)));
}

TEST(ZcNumeric, RoundingToASteps) {
  struct Case {
    double x, step, expected;
  };
  // Halves go away from zero on both sides: 15 / 10 = 1.5 becomes 2 and gives 20, and -15 gives
  // -20.
  const Case cases[] = {{15, 10, 20}, {-15, 10, -20}, {0, 10, 0}, {14.9, 10, 10}, {0.25, 0.5, 0.5}, {-0.25, 0.5, -0.5}};
  for (const Case& c : cases) EXPECT_EQ(RoundToMultiple(c.x, c.step), c.expected) << c.x << " by " << c.step;
  EXPECT_EQ(RoundToMultiple(1e12, 1.0), 2147483647.0);  // saturates instead of overflowing
  EXPECT_EQ(RoundToMultiple(kNaN, 1.0), 0.0);

  EXPECT_EQ(RoundToMultipleF(7.0f, 5.0f), 5.0f);
  EXPECT_EQ(RoundToMultipleF(7.5f, 5.0f), 10.0f);  // halves go up
  EXPECT_EQ(RoundToMultipleF(8.0f, 5.0f), 10.0f);
  EXPECT_EQ(RoundToMultipleF(10.0f, 5.0f), 10.0f);
}

TEST(ZcNumeric, FourPointCurvePassesThroughTheInnerPoints) {
  EXPECT_FLOAT_EQ(InterpolateFourPoints(0.0f, 1.0f, 2.0f, 7.0f, 3.0f), 2.0f);
  EXPECT_FLOAT_EQ(InterpolateFourPoints(1.0f, 1.0f, 2.0f, 7.0f, 3.0f), 7.0f);
  EXPECT_FLOAT_EQ(InterpolateFourPoints(0.5f, 0.0f, 1.0f, 2.0f, 3.0f), 1.5f);  // a straight line stays straight
}

TEST(ZcNumeric, CubicKernels) {
  struct Case {
    double x, expected;
  };
  const Case cases[] = {{0, 1}, {1, 0}, {-1, 0}, {-0.5, 0.5625}, {0.5, 0.5625}, {1.5, -0.0625}, {2, 0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(CubicKernel(c.x), c.expected) << c.x;

  struct RadialCase {
    double d2;
    float expected;
  };
  // The argument is the squared distance, looked up in a table with 256 entries per unit. 3.999 *
  // 256 is about 1023.7, so the nearest entry is 1024, the one for distance 2.
  const RadialCase radial[] = {
      {0.0, 1.0f},
      {0.25, 0.5625f},   // distance 0.5
      {1.0, 0.0f},       // distance 1
      {2.25, -0.0625f},  // distance 1.5
      {3.999, 0.0f},     // entry 1024
      {4.0, 0.0f},
      {100.0, 0.0f},
  };
  for (const RadialCase& c : radial) EXPECT_FLOAT_EQ(RadialCubicKernel(c.d2), c.expected) << c.d2;
  // Between entries the nearest one answers.
  EXPECT_EQ(RadialCubicKernel(0.25 + 0.4 / 256), RadialCubicKernel(0.25));
}

TEST(ZcDPoint2d, EqualWithinTolerance) {
  const ZcDPoint2d p(1, 1);
  EXPECT_TRUE(p.Equals(ZcDPoint2d(1 + 0.5e-7, 1)));
  EXPECT_FALSE(p.Equals(ZcDPoint2d(1 + 2e-7, 1)));
  EXPECT_TRUE(p.Differs(ZcDPoint2d(1, 1 - 2e-7)));
  EXPECT_FALSE(ZcDPoint2d(kNaN, 0).Equals(ZcDPoint2d(kNaN, 0)));
  EXPECT_EQ(kUnsetDPoint2d.x, -99999.0);
  EXPECT_EQ(kUnsetDPoint2d.y, -99999.0);
}

TEST(ZcDPoint2d, Arithmetic) {
  const ZcDPoint2d a(3, 4);
  EXPECT_EQ(a.DistanceSquared(ZcDPoint2d()), 25.0);
  EXPECT_EQ(a.Distance(ZcDPoint2d()), 5.0);
  EXPECT_TRUE(a.IsWithin(ZcDPoint2d(), 5.0));
  EXPECT_FALSE(a.IsWithin(ZcDPoint2d(), 4.999));
  EXPECT_EQ(a.DividedBy(ZcDPoint2d(2, 8)), ZcDPoint2d(1.5, 0.5));
  EXPECT_EQ(a.TimesEach(ZcDPoint2d(2, 3)), ZcDPoint2d(6, 12));
  ZcDPoint2d b = a;
  b.ScaleBy(ZcDPoint2d(-1, 2));
  EXPECT_EQ(b, ZcDPoint2d(-3, 8));
  b.SwapXY();
  EXPECT_EQ(b, ZcDPoint2d(8, -3));

  ZcDPoint2d r(1, 0);
  // A positive quarter turn takes +x to -y. The cosine of M_PI / 2 is not exactly 0 in floating
  // point, hence the tolerance.
  r.Rotate(M_PI / 2);
  EXPECT_NEAR(r.x, 0.0, 1e-12);
  EXPECT_NEAR(r.y, -1.0, 1e-12);

  const ZcXyFloats f(ZcDPoint2d(0.1, 1e300));
  EXPECT_EQ(f.x, 0.1f);
  EXPECT_TRUE(std::isinf(f.y));
}

TEST(ZcDPoint2d, ScaleToSize) {
  struct Case {
    char mode;
    ZcDPoint2d expected;
  };
  // The ratios are 50 / 200 = 0.25 for x and 50 / 100 = 0.5 for y. E scales each axis by its own
  // ratio, M scales both by the larger and N both by the smaller; X leaves the size as it is.
  const Case cases[] = {{'E', {25, 25}}, {'M', {50, 25}}, {'N', {25, 12.5}}, {'X', {100, 50}}};
  for (const Case& c : cases) {
    ZcDPoint2d size(100, 50);
    size.ScaleToSize(ZcDPoint2d(50, 50), ZcDPoint2d(200, 100), c.mode);
    EXPECT_EQ(size, c.expected) << c.mode;
  }
  // A zero source axis is guarded, and a NaN ratio makes both modes take y.
  ZcDPoint2d size(1, 1);
  size.ScaleToSize(ZcDPoint2d(2, 3), ZcDPoint2d(0, 1), 'E');
  EXPECT_DOUBLE_EQ(size.x, 2 / kDivisorEpsilon);
  EXPECT_EQ(size.y, 3.0);
  // Here x is 0 / 0. Neither a greater-than nor a less-than test holds against NaN, so both modes
  // end up with the y ratio of 3 for both axes.
  for (char mode : {'M', 'N'}) {
    ZcDPoint2d nanCase(1, 1);
    nanCase.ScaleToSize(ZcDPoint2d(0, 3), ZcDPoint2d(0, 1), mode);
    EXPECT_EQ(nanCase, ZcDPoint2d(3, 3)) << mode;
  }
}

}  // namespace
