/*
 * Checks a rectangle of doubles through exact comparisons: taking over integer edges, growing to
 * hold a point, fitting into a target, insetting, indexing and the extent test. Each test builds
 * its own values, so the tests share no state and can run in any order.
 */
#include "foundation/ZcDRect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void ExpectRect(const ZcDRect& r, double l, double t, double rt, double b) {
  EXPECT_EQ(r, ZcDRect(l, t, rt, b)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
}

TEST(ZcDRectTest, FromRectTakesTheEdgesAsTheyAre) {
  ZcDRect r;
  ExpectRect(r.FromRect(ZcRect(0, 0, 99, 49)), 0, 0, 99, 49);
  ExpectRect(r.FromRect(ZcRect(0, 0, -1, -1)), 0, 0, -1, -1);
  EXPECT_FALSE(r.HasExtent());
}

TEST(ZcDRectTest, IncludePointMovesEachEdgeOnItsOwn) {
  ZcDRect r(0, 0, -1, -1);
  r.IncludePoint(ZcDPoint2d(5, 7));
  ExpectRect(r, 0, 0, 5, 7);
  ZcDRect at(5, 7, 5, 7);
  at.IncludePoint(ZcDPoint2d(5, 7));
  ExpectRect(at, 5, 7, 5, 7);
  at.IncludePoint(ZcDPoint2d(-1, 10));
  ExpectRect(at, -1, 7, 5, 10);
  // Comparisons with NaN are false, so a NaN point moves no edge.
  at.IncludePoint(ZcDPoint2d(std::nan(""), std::nan("")));
  ExpectRect(at, -1, 7, 5, 10);
}

TEST(ZcDRectTest, FitCentredKeepsTheAspectAndCentres) {
  struct Case {
    ZcDRect source, target, expected;
  };
  // Fitted right and bottom edges stop one short of the full size: 10 by 10 scales to 100 by 100
  // in a 200 by 100 target, starts at (200 - 100) / 2 = 50 and ends at 50 + 100 - 1 = 149.
  const Case cases[] = {
      {{0, 0, 10, 10}, {0, 0, 200, 100}, {50, 0, 149, 99}},
      {{0, 0, 20, 10}, {0, 0, 100, 100}, {0, 25, 99, 74}},
      {{0, 0, 20, 10}, {0, 0, 100, 50}, {0, 0, 99, 49}},  // exact fit: the width fit stands
      {{3, 0, 3, 10}, {0, 0, 100, 100}, {3, 0, 3, 10}},   // zero width: unchanged
      {{0, 4, 10, 4}, {0, 0, 100, 100}, {0, 4, 10, 4}},   // zero height: unchanged
  };
  for (const Case& c : cases) {
    ZcDRect r = c.source;
    r.FitCentred(c.target);
    EXPECT_EQ(r, c.expected) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
}

TEST(ZcDRectTest, InsetIndexingEqualityAndExtent) {
  ZcDRect r(0, 0, 10, 10);
  r.Inset(2);
  ExpectRect(r, 2, 2, 8, 8);
  ZcDRect grown(0, 0, 10, 10);
  grown.Inset(-1);
  ExpectRect(grown, -1, -1, 11, 11);

  ZcDRect indexed(1, 2, 3, 4);
  EXPECT_EQ(indexed[0], 1);
  EXPECT_EQ(indexed[1], 2);
  EXPECT_EQ(indexed[4], 4);
  // Indexes outside 0 to 3 fall through to bottom, below as well as above.
  EXPECT_EQ(indexed[-1], 4);
  indexed[2] = 30;
  EXPECT_EQ(indexed.right, 30);

  EXPECT_FALSE(ZcDRect(0, 0, 1, 1) == ZcDRect(0, 0, 1, 1 + 1e-12));
  EXPECT_FALSE(ZcDRect(0, 0, 1, std::nan("")) == ZcDRect(0, 0, 1, std::nan("")));

  EXPECT_TRUE(ZcDRect(0, 5, 10, 5).HasExtent());
  EXPECT_FALSE(ZcDRect(3, 3, 3, 3).HasExtent());
  // One growing axis is enough: the width is -10 here, but the height is 10.
  EXPECT_TRUE(ZcDRect(10, 0, 0, 10).HasExtent());
  EXPECT_FALSE(ZcDRect(std::nan(""), 0, 1, 0).HasExtent());
}

}  // namespace
