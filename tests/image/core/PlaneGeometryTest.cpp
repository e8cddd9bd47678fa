// Segments, outlines and quadrilaterals: the distance, side, crossing, band
// and bounds questions of anti-aliased drawing.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "foundation/ZcHookList.h"
#include "image/core/ZcDQuad.h"
#include "image/core/ZcDSegment.h"
#include "image/core/ZcPolyPolygon.h"
#include "tests/foundation/TextStreamSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Tests compare rectangles through this text, so a mismatch shows all four edges. Unlike the point
// form below it adds no 0.0: an edge of -0 would print differently from 0.
std::string Text(const ZcDRect& r) {
  return testing::PrintToString(std::vector<double>{r.left, r.top, r.right, r.bottom});
}

// Adding 0.0 prints -0 as 0: equal values compare equal.
std::string Text(const ZcDPoint2d& p) { return testing::PrintToString(std::vector<double>{p.x + 0.0, p.y + 0.0}); }

// Two numbers per point leave z at the point's default; MapRectKeepsZAndLeavesSegments passes a
// third.
ZcPolygon Outline(std::initializer_list<ZcDPoint3d> points) { return ZcPolygon(points); }

// The first point is repeated because BuildSegments joins neighbouring points only and adds no
// closing side: five points give four segments.
ZcPolygon ClosedSquare() { return Outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}); }

TEST(PlaneGeometryTest, SegmentDistanceAndSide) {
  const ZcDSegment segment({0, 0}, {10, 0});
  // The two points past the ends form 3-4-5 triangles: from (-3, 4) to the start (0, 0) is sqrt(9
  // + 16) = 5.
  const struct {
    ZcDPoint2d p;
    double distance;
  } cases[] = {
      {{5, 3}, 3},    // beside: distance to the line
      {{-3, 4}, 5},   // before the start
      {{13, 4}, 5},   // beyond the end
      {{10, -2}, 2},  // at the end's projection
  };
  for (const auto& c : cases) EXPECT_EQ(SegmentDistance(segment, c.p), c.distance) << Text(c.p);
  // Side is signed: positive where the normal (0, 1) points, negative on the other side.
  EXPECT_EQ(segment.Side({5, 3}), 3.0);
  EXPECT_EQ(segment.Side({5, -3}), -3.0);
  EXPECT_EQ(segment.Side({50, 3}), 3.0);  // the infinite line, not the segment
  EXPECT_EQ(Text(segment.GetNormal()), Text({0, 1}));
  EXPECT_EQ(Text(segment.GetDirection()), Text({1, 0}));
  EXPECT_EQ(segment.Length(), 10.0);
  EXPECT_EQ(segment.InverseLength(), 0.1);

  // The difference (3, 4) has length 5, so the direction is (3/5, 4/5) and the normal is that
  // turned to (-dy, dx) / 5.
  const ZcDSegment diagonal({1, 1}, {4, 5});
  EXPECT_EQ(Text(diagonal.GetNormal()), Text({-0.8, 0.6}));
  EXPECT_EQ(Text(diagonal.GetDirection()), Text({0.6, 0.8}));
  EXPECT_EQ(Text(diagonal.Delta()), Text({3, 4}));
}

TEST(PlaneGeometryTest, ZeroLengthSegmentIsAPoint) {
  ZcDSegment segment({7, 7}, {8, 8});
  // Set replaces both ends, so everything below must come from the new point (2, 2) and nothing
  // from the constructor's segment.
  segment.Set({2, 2}, {2, 2});
  EXPECT_EQ(Text(segment.Direction()), Text({1, 0}));
  // A large finite number stands in for 1 / 0, which keeps products with the inverse length
  // finite.
  EXPECT_EQ(segment.InverseLength(), 999999999.9);
  // The distance is the one to the point itself: (3, 4) away from (2, 2) gives 5.
  EXPECT_EQ(SegmentDistance(segment, {5, 6}), 5.0);
  // The fresh normal and direction answer the cached direction's, not NaN.
  EXPECT_EQ(Text(segment.GetNormal()), Text({0, 1}));
  EXPECT_EQ(Text(segment.GetDirection()), Text({1, 0}));
}

TEST(PlaneGeometryTest, CrossingCountsTheLowerEndOnly) {
  const struct {
    ZcDPoint2d p;
    bool crosses;
  } cases[] = {
      {{1, 0}, true},    // the lower end belongs to the span
      {{1, 5}, true},    //
      {{1, 10}, false},  // the upper end does not
      {{0, 5}, false},   // exactly on the crossing
      {{-1, 5}, false},  // right of the point
      {{1, 11}, false},  // outside the span
  };
  // Both directions of the same side must answer alike: the end with the smaller y belongs to the
  // span whichever end is the start. With half-open spans, a corner shared by two sides on one
  // course is counted once in a crossing count.
  for (const ZcDSegment& segment : {ZcDSegment({0, 0}, {0, 10}), ZcDSegment({0, 10}, {0, 0})}) {
    for (const auto& c : cases) {
      EXPECT_EQ(segment.CrossesLeftOf(c.p), c.crosses) << Text(segment.Start()) << " to " << Text(c.p);
    }
  }
  EXPECT_FALSE(ZcDSegment({0, 5}, {10, 5}).CrossesLeftOf({20, 5}));  // horizontal: never
  // Slanted: the row y = 5 meets (0, 0)-(10, 10) at x = 5.
  EXPECT_TRUE(ZcDSegment({0, 0}, {10, 10}).CrossesLeftOf({5.5, 5}));
  // The crossing at x = 5 now lies to the right of the point.
  EXPECT_FALSE(ZcDSegment({0, 0}, {10, 10}).CrossesLeftOf({4.5, 5}));
}

TEST(PlaneGeometryTest, SquareInsideAndDistance) {
  ZcPolyPolygon shape;
  shape.AddPolygon(ClosedSquare());
  shape.AddPolygon(Outline({{50, 100}, {60, 100}, {60, 110}, {50, 100}}));  // far below the row
  shape.AddPolygon(Outline({{3, 3}}));                                      // a single point adds nothing
  shape.BuildSegments();
  // Four sides of the square, three of the triangle, none for the single point.
  EXPECT_EQ(shape.Segments().size(), 7u);
  // The band is the row plus and minus the margin, here rows 0 to 10. The square's top and bottom
  // just touch its ends, and the triangle at rows 100 to 110 stays out.
  EXPECT_EQ(shape.SelectBand(5, 5).size(), 4u);
  EXPECT_EQ(shape.BandMargin(), 5.0);

  // Every point lies on row 5, the row the band was selected for; the answers come from that
  // band's segments. The distance is unsigned, and the return value alone tells inside from
  // outside.
  const struct {
    ZcDPoint2d p;
    bool inside;
    double distance;
  } cases[] = {
      {{5, 5}, true, 5},
      {{15, 5}, false, 5},
      {{2, 5}, true, 2},
      {{-1, 5}, false, 1},
  };
  for (const auto& c : cases) {
    double distance = 0;
    EXPECT_EQ(shape.DistanceAndInside(c.p, distance), c.inside) << Text(c.p);
    EXPECT_EQ(distance, c.distance) << Text(c.p);
  }

  // Without the repeated first point the left side is missing.
  ZcPolyPolygon open;
  // Inside is decided by the sides crossed to the left of the point. Without (0, 10)-(0, 0) the
  // row through (5, 5) crosses none there, so the point counts as outside.
  open.AddPolygon(Outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
  open.BuildSegments();
  open.SelectBand(5, 5);
  double distance = 0;
  EXPECT_FALSE(open.DistanceAndInside({5, 5}, distance));
}

TEST(PlaneGeometryTest, BandEndsAreInclusive) {
  ZcPolyPolygon shape;
  shape.AddPolygon(Outline({{0, 20}, {10, 20}}));
  shape.AddPolygon(Outline({{0, 30}, {0, 40}}));
  shape.BuildSegments();
  // Rows 10 to 20 touch the horizontal line at 20, and in the next check rows 40 to 50 touch the
  // lower end of the vertical one.
  EXPECT_EQ(shape.SelectBand(15, 5).size(), 1u);
  EXPECT_EQ(shape.SelectBand(45, 5).size(), 1u);
  // Rows 20.1 to 29.9 miss both segments. The empty band stays selected for the distance question
  // below, which then answers outside and leaves the large starting distance.
  EXPECT_EQ(shape.SelectBand(25, 4.9).size(), 0u);
  double distance = 0;
  EXPECT_FALSE(shape.DistanceAndInside({0, 0}, distance));
  EXPECT_EQ(distance, 99999999.0);
  // Each selection replaces the one before: the empty band becomes two segments again.
  EXPECT_EQ(shape.SelectBand(25, 5).size(), 2u);
}

// The rectangle starts as 0, 0, -1, -1 and only grows. For (10, 20) and (30, 40), left stays
// min(0, 10) = 0 while right becomes max(-1, 30) = 30, so the bounds are tight only on sides the
// points push past that start.
TEST(PlaneGeometryTest, BoundsStartFromTheEmptyIntegerRectangle) {
  const struct {
    ZcPolygon outline;
    ZcDRect bounds;
  } cases[] = {
      {Outline({{10, 20}, {30, 40}}), {0, 0, 30, 40}},  // reaches 0 on the left and top
      {Outline({{-5, -6}, {3, 4}}), {-5, -6, 3, 4}},
      {Outline({}), {0, 0, -1, -1}},
  };
  for (const auto& c : cases) {
    ZcPolyPolygon shape;
    shape.AddPolygon(c.outline);
    EXPECT_EQ(Text(shape.GetBounds()), Text(c.bounds));
  }
  EXPECT_EQ(Text(ZcPolyPolygon().GetBounds()), Text({0, 0, -1, -1}));
}

TEST(PlaneGeometryTest, MapRectKeepsZAndLeavesSegments) {
  ZcPolyPolygon shape;
  shape.AddPolygon(Outline({{5, 5, 7}, {10, 0, -1}}));
  shape.BuildSegments();
  // x = 5 is halfway through 0 to 10 and maps to 100 + 5 * 20 / 10 = 110; y maps likewise to 210.
  shape.MapRect({0, 0, 10, 10}, {100, 200, 120, 220});
  const ZcDPoint3d& p = shape[0][0];
  EXPECT_EQ(p.x, 110);
  EXPECT_EQ(p.y, 210);
  EXPECT_EQ(p.z, 7);
  EXPECT_EQ(shape[0][1].x, 120);
  EXPECT_EQ(shape[0][1].y, 200);
  // Mapping moves the points alone: the segments built before it still hold the source
  // coordinates.
  EXPECT_EQ(Text(shape.Segments()[0].Start()), Text({5, 5}));
}

TEST(PlaneGeometryTest, AssignmentCopiesListsButNotTheMargin) {
  ZcPolyPolygon shape;
  shape.AddPolygon(ClosedSquare());
  shape.BuildSegments();
  // Rows 2 to 8 leave out the top at 0 and the bottom at 10.
  shape.SelectBand(5, 3);  // the two sides only
  ZcPolyPolygon copy;
  // Gives the target a margin of its own, 9, so that the check below can tell it from the source's
  // 3.
  copy.SelectBand(0, 9);
  copy = shape;
  EXPECT_EQ(copy.size(), 1u);
  EXPECT_EQ(copy.Segments().size(), 4u);
  EXPECT_EQ(copy.Band().size(), 2u);
  EXPECT_EQ(copy.BandMargin(), 9.0);
  ZcPolyPolygon& self = copy;
  // Assigning an object to itself must not empty the lists it is about to copy from.
  copy = self;
  EXPECT_EQ(copy.Segments().size(), 4u);

  // The caller owns the one reference that Duplicate returns. Adopt takes it over without adding
  // another, hence the count of 1.
  ZcPtr<ZcPolyPolygon> duplicate = ZcPtr<ZcPolyPolygon>::Adopt(shape.Duplicate());
  EXPECT_EQ((*duplicate)[0].size(), 5u);
  EXPECT_EQ(duplicate->Band().size(), 2u);
  EXPECT_EQ(duplicate->RefCount(), 1u);
}

// Registers the class before the test body, since reading an object back from a stream starts from
// nothing but its class name.
class PolyPolygonRegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZcHookLists lists;
    lists.classRegistration.Add(&ZcPolyPolygon::Register);
    lists.RunClassRegistration();
  }
  ZcShellCapture m_Shell;
};

// The outlines are not stored: a stream holds the class name alone, and the
// object reads back empty; so does a clone.
TEST_F(PolyPolygonRegistrationTest, StreamsAndClonesAsAnEmptyObject) {
  EXPECT_FALSE(ZcPolyPolygon::Register(false));
  ASSERT_NE(GetClassRegistry().Lookup(ZcString("ZcPolyPolygon")), nullptr);

  ZcPolyPolygon shape;
  shape.AddPolygon(ClosedSquare());
  EXPECT_EQ(shape.GetClassName().Std(), "ZcPolyPolygon");
  ZcPtr<ZcStreamable> clone = ZcPtr<ZcStreamable>::Adopt(shape.Clone());
  // Checked with ASSERT, because the static_cast on the next line is valid only for an object of
  // this type.
  ASSERT_NE(dynamic_cast<ZcPolyPolygon*>(clone.Get()), nullptr);
  EXPECT_TRUE(static_cast<ZcPolyPolygon*>(clone.Get())->empty());

  TestTextStream out;
  out.GetParser()->SetObjectIndexMode(false);
  out.WriteObject(&shape);
  EXPECT_EQ(out.Written(), "ZcPolyPolygon\r\n");
  // More text follows the name, and the read still ends with an empty object.
  TestTextStream in(out.Written() + " END");
  ZcPtr<ZcStreamable> read = ZcPtr<ZcStreamable>::Adopt(in.ReadObject());
  ASSERT_NE(dynamic_cast<ZcPolyPolygon*>(read.Get()), nullptr);
  EXPECT_TRUE(static_cast<ZcPolyPolygon*>(read.Get())->empty());
}

TEST(PlaneGeometryTest, QuadEdgesAndBounds) {
  ZcDQuad square;
  square.c0 = {0, 0};
  square.c1 = {10, 0};
  square.c2 = {10, 10};
  square.c3 = {0, 10};
  // The edges are built from the corners as they stand, so this comes after all four are set and
  // before any distance question.
  square.BuildEdges();
  EXPECT_EQ(square.DistanceToEdges({5, 5}), 5.0);
  EXPECT_EQ(square.DistanceToEdges({2, 5}), 2.0);
  // The sign is positive inside and negative outside. (15, 5) is 5 beyond the right edge and at
  // least 5 within the others, so the smallest signed distance is -5.
  EXPECT_EQ(square.DistanceToEdges({15, 5}), -5.0);
  // The last edge closes the outline, from c3 back to c0.
  EXPECT_EQ(Text(square.e3.Start()), Text({0, 10}));
  EXPECT_EQ(Text(square.e3.End()), Text({0, 0}));

  ZcDQuad quad;
  quad.c0 = {5, 5};
  quad.c1 = {25, 5};
  quad.c2 = {21, 8};
  quad.c3 = {1, 8};
  EXPECT_EQ(quad.AverageWidth(), 20.0);
  // The height is the length of the slanted sides, (-4, 3) long and so 5, not the vertical extent
  // of 3. No BuildEdges is needed: averages and bounds come from the corners.
  EXPECT_EQ(quad.AverageHeight(), 5.0);
  EXPECT_EQ(Text(quad.GetBounds()), Text({1, 5, 25, 8}));
}

}  // namespace
