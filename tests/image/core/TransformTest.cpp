// The placement transform: corners, coefficients, forward and inverse
// mapping, lazy recomputation and rescaling.

#include <gtest/gtest.h>

#include <cmath>

#include "image/core/ZcTransform.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr double kNear = 1e-9;

void ExpectPoint(const ZcDPoint2d& actual, double x, double y) {
  EXPECT_NEAR(actual.x, x, kNear);
  EXPECT_NEAR(actual.y, y, kNear);
}

ZcDPoint2d Mapped(ZcTransform& transform, ZcDPoint2d point) {
  transform.MapPoint(point);
  return point;
}

// The source point of a target point from the fields the compositions read.
ZcDPoint2d Inverse(const ZcTransform& t, const ZcDPoint2d& target) {
  const double dx = target.x - t.center.x;
  const double dy = target.y - t.center.y;
  return {t.anchor.x + t.inverse[0] * dx + t.inverse[1] * dy, t.anchor.y + t.inverse[3] * dx + t.inverse[2] * dy};
}

// Counts the recomputations that Update asks for.
class CountingTransform : public ZcTransform {
 public:
  using ZcTransform::ZcTransform;
  void Recompute() override {
    ++recomputes;
    ZcTransform::Recompute();
  }
  int recomputes = 0;
};

TEST(TransformTest, UnturnedCornersCoefficientsAndMapping) {
  ZcTransform t({10, 20}, {4, 2}, 0.0);
  const ZcDPoint2d corners[4] = {{8, 19}, {8, 21}, {12, 19}, {12, 21}};
  for (int16_t i = 0; i < 4; ++i) ExpectPoint(t.GetCorner(i), corners[i].x, corners[i].y);
  const double forward[4] = {4, 0, 2, 0};
  const double inverse[4] = {0.25, 0, 0.5, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(t.forward[i], forward[i], kNear) << i;
    EXPECT_NEAR(t.inverse[i], inverse[i], kNear) << i;
  }
  ExpectPoint(Mapped(t, {0, 0}), 8, 19);
  ExpectPoint(Mapped(t, {1, 1}), 12, 21);
  ExpectPoint(Mapped(t, {0.5, 0.5}), 10, 20);
}

TEST(TransformTest, QuarterTurnIsCounterClockwiseOnScreen) {
  ZcTransform t({10, 20}, {4, 2}, kHalfPi);
  const ZcDPoint2d corners[4] = {{9, 22}, {11, 22}, {9, 18}, {11, 18}};
  for (int16_t i = 0; i < 4; ++i) ExpectPoint(t.GetCorner(i), corners[i].x, corners[i].y);
  // The middle of the source's right edge lands above the centre.
  ExpectPoint(Mapped(t, {1, 0.5}), 10, 18);
}

TEST(TransformTest, InverseGivesTheMappedPointBack) {
  const struct {
    double angle;
    ZcDPoint2d size;
    ZcDPoint2d extent;
    ZcDPoint2d anchor;
    ZcDPoint2d point;
  } cases[] = {
      {kHalfPi, {4, 2}, {1, 1}, {0.5, 0.5}, {0.3, 0.9}},
      {0.7, {30, 12}, {1, 1}, {0.5, 0.5}, {-2, 5}},
      {-2.5, {6, 9}, {40, 16}, {12, 3}, {33.5, -7.25}},
  };
  for (const auto& c : cases) {
    ZcTransform t({10, 20}, c.size, c.angle);
    t.sourceExtent = c.extent;
    t.SetAnchor(c.anchor);
    const ZcDPoint2d back = Inverse(t, Mapped(t, c.point));
    EXPECT_NEAR(back.x, c.point.x, 1e-9) << c.angle;
    EXPECT_NEAR(back.y, c.point.y, 1e-9) << c.angle;
  }
}

TEST(TransformTest, RecomputesOncePerChange) {
  CountingTransform t({10, 20}, {4, 2}, 0.0);
  EXPECT_TRUE(t.IsDirty());
  t.Update();
  t.Update();
  Mapped(t, {0, 0});
  t.GetCorner(2);
  t.GetYDirection();
  EXPECT_EQ(t.recomputes, 1);
  // The three setters of a run cost one recompute, and the next mapping
  // sees all three.
  t.SetSize({8, 4});
  t.SetCenter({0, 0});
  t.SetAnchor({0, 0});
  EXPECT_EQ(t.recomputes, 1);
  ExpectPoint(Mapped(t, {1, 1}), 8, 4);
  EXPECT_EQ(t.recomputes, 2);
  // The plain getters never recompute and answer what was set, also while dirty.
  t.SetCenter({3, 4});
  ExpectPoint(t.GetCenter(), 3, 4);
  ExpectPoint(t.GetAnchor(), 0, 0);
  t.GetXDirection();
  EXPECT_EQ(t.GetWidth(), 8);
  EXPECT_EQ(t.GetHeight(), 4);
  EXPECT_EQ(t.recomputes, 2);
  t.MarkDirty();
  t.Update();
  EXPECT_EQ(t.recomputes, 3);
}

TEST(TransformTest, DirectionsAndUnrotatedBand) {
  ZcTransform t({0, 0}, {1, 1}, 0.0);
  const ZcDPoint2d x = t.GetXDirection();
  EXPECT_EQ(x.x, 1.0);
  EXPECT_EQ(x.y, 0.0);
  EXPECT_TRUE(std::signbit(x.y));
  ExpectPoint(t.GetYDirection(), 0, 1);
  const struct {
    double angle;
    bool unrotated;
  } cases[] = {{0.0005, true}, {0.0, true}, {-0.0005, true}, {0.0006, false}, {-0.0006, false}, {NAN, false}};
  for (const auto& c : cases) {
    ZcTransform turned({0, 0}, {1, 1}, c.angle);
    EXPECT_EQ(turned.IsUnrotated(), c.unrotated) << c.angle;
  }
}

TEST(TransformTest, RescaleFollowsTheTargetsExtent) {
  ZcTransform t({10, 20}, {4, 2}, 0.0);
  t.Update();
  t.Rescale({200, 100}, {100, 50}, 'E', false);
  EXPECT_TRUE(t.IsDirty());
  ExpectPoint(t.GetCenter(), 20, 40);
  ExpectPoint(t.size, 8, 4);
  // keepAspect scales the size by the larger ratio; the centre follows the letter.
  ZcTransform aspect({10, 20}, {4, 2}, 0.0);
  aspect.Rescale({200, 300}, {100, 100}, 'E', true);
  ExpectPoint(aspect.GetCenter(), 20, 60);
  ExpectPoint(aspect.size, 12, 6);
}

TEST(TransformTest, NoAreaLeavesTheInverseDefined) {
  ZcTransform t({10, 20}, {0, 2}, 0.3);
  t.Update();
  EXPECT_FALSE(t.HasArea());
  for (double value : t.inverse) EXPECT_EQ(value, 0.0);
  // Corner indexes outside 0..3 answer the nearest corner.
  ZcTransform square({10, 20}, {4, 2}, 0.0);
  ExpectPoint(square.GetCorner(-1), 8, 19);
  ExpectPoint(square.GetCorner(7), 12, 21);
}

}  // namespace
