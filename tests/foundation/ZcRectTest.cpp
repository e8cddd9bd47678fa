/*
 * Checks the integer point and rectangle arithmetic on which layout depends, mostly by applying
 * one operation to a known start value and comparing all edges. Right and bottom edges belong to
 * the rectangle, so a width is right - left + 1, and a rectangle with equal edges still covers one
 * pixel. Most operations change the object in place, so several tests carry one rectangle from
 * step to step and their order matters. The two stream operators serve only the failure messages.
 */
#include "foundation/ZcRect.h"

#include <gtest/gtest.h>

#include <ostream>

// Readable failures (found by argument-dependent lookup, so at global scope).
static std::ostream& operator<<(std::ostream& out, const ZcRect& r) {
  return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
static std::ostream& operator<<(std::ostream& out, const ZcPoint& p) { return out << "(" << p.x << ", " << p.y << ")"; }

namespace {

TEST(ZcPoint, ArithmeticAndFitting) {
  ZcPoint p(3, 4);
  EXPECT_EQ(p.Plus(ZcPoint(1, 1)), ZcPoint(4, 5));
  EXPECT_EQ(p.Minus(ZcPoint(5, 5)), ZcPoint(-2, -1));
  // 3 + INT32_MAX is 2^31 + 2, which comes round to INT32_MIN + 2.
  p.Add(ZcPoint(INT32_MAX, 0));  // wraps instead of overflowing
  EXPECT_EQ(p.x, INT32_MIN + 2);
  p.Set(7, 9);
  p.SwapXY();
  EXPECT_EQ(p, ZcPoint(9, 7));
  EXPECT_EQ(p.Component(0), 9);
  EXPECT_EQ(p.Component(1), 7);
  // Index 0 is x and the other indexes tried give y, even a negative one. The result is a
  // reference, so the next statement can write through it.
  EXPECT_EQ(p.Component(-5), 7);
  p.Component(0) = 1;
  EXPECT_EQ(p.x, 1);
  EXPECT_EQ(ZcPoint(), ZcPoint(0, 0));

  struct Case {
    ZcPoint size, box, expected;
  };
  // The side that fills the box first sets the scale and the other follows in proportion: 640x480
  // in a width of 100 gives 480 * 100 / 640 = 75. A size of 0x0 must not divide by zero; it takes
  // the box's width and a height of 0.
  const Case cases[] = {
      {{200, 100}, {100, 100}, {100, 50}},
      {{100, 200}, {100, 100}, {50, 100}},
      {{0, 0}, {100, 100}, {100, 0}},
      {{640, 480}, {100, 100}, {100, 75}},
  };
  for (const Case& c : cases) {
    ZcPoint size = c.size;
    size.FitSizeInto(c.box);
    EXPECT_EQ(size, c.expected) << c.size.x << "x" << c.size.y;
  }
}

TEST(ZcRect, InclusiveEdgesAndEmptiness) {
  ZcRect r(10, 20, 19, 29);
  EXPECT_EQ(r.Width(), 10);
  EXPECT_EQ(r.Height(), 10);
  // Left and top stay put; right becomes 10 + 10 - 1 = 19.
  r.SetSize(ZcPoint(10, 10));
  EXPECT_EQ(r, ZcRect(10, 20, 19, 29));
  EXPECT_TRUE(kEmptyRect.IsEmpty());
  EXPECT_FALSE(kEmptyRect.IsNonEmpty());
  EXPECT_FALSE(ZcRect(0, 0, 0, 0).IsEmpty());
  // The limits stay well inside 32 bits, so the width, 0x1FFFFFFF, still fits an int32_t.
  EXPECT_EQ(kUnboundedRect, ZcRect(-0x0FFFFFFF, -0x0FFFFFFF, 0x0FFFFFFF, 0x0FFFFFFF));
  EXPECT_TRUE(r.Contains(ZcPoint(19, 29)));
  EXPECT_FALSE(r.Contains(ZcPoint(20, 29)));

  const int32_t edges[] = {10, 20, 19, 29, 29, 29};
  // 0 to 3 are left, top, right and bottom; 4 and -1 both fall to bottom.
  const int32_t indexes[] = {0, 1, 2, 3, 4, -1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(r.Edge(indexes[i]), edges[i]) << indexes[i];
  r.Edge(2) = 50;
  EXPECT_EQ(r.right, 50);
}

TEST(ZcRect, SimpleChanges) {
  struct Case {
    const char* name;
    // The lambdas capture nothing, so they convert to plain function pointers and can sit in the
    // table.
    void (*change)(ZcRect&);
    ZcRect expected;
  };
  // Offsets are distances between edges, not sizes: SetRightOffset(5) puts right at 2 + 5 = 7,
  // which makes the rectangle 6 wide. Transpose exchanges width and height about the centre, so 5
  // by 6 at (2, 3) becomes 6 by 5 at (1, 3).
  const Case cases[] = {
      {"SetRightOffset", [](ZcRect& r) { r.SetRightOffset(5); }, {2, 3, 7, 8}},
      {"SetBottomOffset", [](ZcRect& r) { r.SetBottomOffset(1); }, {2, 3, 6, 4}},
      {"MoveTo", [](ZcRect& r) { r.MoveTo(ZcPoint(-1, -1)); }, {-1, -1, 3, 4}},
      {"Offset", [](ZcRect& r) { r.Offset(ZcPoint(1, -3)); }, {3, 0, 7, 5}},
      {"Inset", [](ZcRect& r) { r.Inset(1, 2); }, {3, 5, 5, 6}},
      {"Inflate", [](ZcRect& r) { r.Inflate(2); }, {0, 1, 8, 10}},
      {"SetWidthAboutCentre", [](ZcRect& r) { r.SetWidthAboutCentre(3); }, {3, 3, 5, 8}},
      {"SetHeightAboutCentre", [](ZcRect& r) { r.SetHeightAboutCentre(2); }, {2, 4, 6, 5}},
      {"Transpose", [](ZcRect& r) { r.Transpose(); }, {1, 3, 6, 7}},
      {"Normalize (non-empty)", [](ZcRect& r) { r.Normalize(); }, {2, 3, 6, 8}},
      {"IncludePoint", [](ZcRect& r) { r.IncludePoint(ZcPoint(10, 0)); }, {2, 0, 10, 8}},
  };
  for (const Case& c : cases) {
    ZcRect r(2, 3, 6, 8);  // 5 wide, 6 high
    c.change(r);
    EXPECT_EQ(r, c.expected) << c.name;
  }
  EXPECT_EQ(ZcRect(2, 3, 6, 8).OffsetCopy(ZcPoint(1, 1)), ZcRect(3, 4, 7, 9));
  // x is scaled by 0.5 and y by 1.5. -1.5 becomes -1 and -7.5 becomes -7, where rounding down
  // would give -2 and -8.
  EXPECT_EQ(ZcRect(-3, 3, 5, -5).ScaledCopy(ZcDPoint2d(0.5, 1.5)), ZcRect(-1, 4, 2, -7));  // toward zero
  ZcRect copy;
  // CopyTo returns the very object it filled, hence the comparison of addresses.
  EXPECT_EQ(&ZcRect(1, 2, 3, 4).CopyTo(copy), &copy);
  EXPECT_EQ(copy, ZcRect(1, 2, 3, 4));
  int32_t l, t, r, b;
  copy.GetLTRB(l, t, r, b);
  EXPECT_EQ(ZcRect(l, t, r, b), copy);
}

TEST(ZcRect, NormalizeExchangesCrossedEdges) {
  struct Case {
    ZcRect input, expected;
  };
  // Both axes crossed, then only the vertical one, then only the horizontal one: each pair is
  // exchanged independently.
  const Case cases[] = {{{5, 5, 1, 1}, {1, 1, 5, 5}}, {{1, 5, 5, 1}, {1, 1, 5, 5}}, {{5, 1, 1, 5}, {1, 1, 5, 5}}};
  for (const Case& c : cases) {
    ZcRect r = c.input;
    r.Normalize();
    EXPECT_EQ(r, c.expected) << c.input;
  }
}

TEST(ZcRect, Combinations) {
  // The two share the single pixel (9, 9), which is enough because edges are inclusive. Starting
  // at 10 they merely touch and share none.
  EXPECT_TRUE(ZcRect(0, 0, 9, 9).Intersects(ZcRect(9, 9, 20, 20)));
  EXPECT_FALSE(ZcRect(0, 0, 9, 9).Intersects(ZcRect(10, 0, 20, 9)));
  EXPECT_FALSE(ZcRect(0, 0, 9, 9).Intersects(ZcRect(5, 5, 4, 9)));  // empty
  EXPECT_TRUE(ZcRect(0, 0, 9, 9).Overlaps(ZcRect(9, 9, 20, 20)));
  EXPECT_FALSE(ZcRect(0, 0, 9, 9).Overlaps(ZcRect(10, 0, 20, 9)));

  ZcRect u = kEmptyRect;
  EXPECT_EQ(u.Union(ZcRect(1, 1, 5, 5)), ZcRect(1, 1, 5, 5));
  // Union has already changed u, and an empty argument adds nothing to it.
  EXPECT_EQ(u.Union(kEmptyRect), ZcRect(1, 1, 5, 5));
  EXPECT_EQ(u.Union(ZcRect(-2, 3, 4, 9)), ZcRect(-2, 1, 5, 9));
  ZcRect w = kEmptyRect;
  // Unlike Union, UnionWith lets the empty rectangle's own edges count, so its left and top of 0
  // pull the result to the origin.
  w.UnionWith(ZcRect(1, 1, 5, 5));
  EXPECT_EQ(w, ZcRect(0, 0, 5, 5));

  ZcRect i(0, 0, 9, 9);
  i.IntersectWith(ZcRect(5, -5, 20, 3));
  EXPECT_EQ(i, ZcRect(5, 0, 9, 3));
  // Without a common area the larger left and top and the smaller right and bottom are still
  // taken. They cross, and crossed edges are what makes the result empty.
  EXPECT_EQ(i.ClipTo(ZcRect(20, 20, 30, 30)), ZcRect(20, 20, 9, 3));
  EXPECT_TRUE(i.IsEmpty());

  int32_t l = -5, t = 2, r = 50, b = 8;
  // The four arguments are changed, not the rectangle: -5 rises to 0, 50 falls to 9, and 2 and 8
  // are already inside.
  ZcRect(0, 0, 9, 9).ClampEdges(l, t, r, b);
  EXPECT_EQ(ZcRect(l, t, r, b), ZcRect(0, 2, 9, 8));
}

TEST(ZcRect, Placement) {
  struct Case {
    const char* name;
    ZcRect start;
    void (*place)(ZcRect&);
    ZcRect expected;
  };
  // FitCentred scales the first rectangle into the second: 200x100 in 100x100 becomes 100x50, and
  // half of the 50 spare rows puts top at 25. MatchAspect only grows: 150x100 at 1.2 to 1 needs
  // 150 / 1.2 = 125 rows, from 49 - 62 = -13 to 111. CentreOn takes 99 / 2 = 49 as the middle and
  // subtracts half of 10, hence 44. CentreHorizontally also moves the rows, from 50..59 to 0..9.
  const Case cases[] = {
      {"FitCentred wide into square", {7, 7, 7, 7},
       [](ZcRect& r) { r.FitCentred(ZcRect(0, 0, 199, 99), ZcRect(0, 0, 99, 99)); }, {0, 25, 99, 74}},
      {"FitCentred tall into offset box", {0, 0, 0, 0},
       [](ZcRect& r) { r.FitCentred(ZcRect(0, 0, 49, 99), ZcRect(10, 10, 109, 59)); }, {47, 10, 71, 59}},
      {"FitCentred width 0 changes nothing", {7, 7, 8, 8},
       [](ZcRect& r) { r.FitCentred(ZcRect(0, 0, -1, 9), ZcRect(0, 0, 99, 99)); }, {7, 7, 8, 8}},
      // Spans and products beyond 32 bits: the whole range, and a box wider
      // than INT32_MAX, fit as small ones do.
      {"FitCentred into a box 2^31 wide", {0, 0, 0, 0},
       [](ZcRect& r) { r.FitCentred(ZcRect(0, 0, 199, 99), ZcRect(-(1 << 30), -(1 << 30), (1 << 30) - 1, (1 << 30) - 1)); },
       {-(1 << 30), -(1 << 29), (1 << 30) - 1, (1 << 29) - 1}},
      {"FitCentred of the whole range", {7, 7, 8, 8},
       [](ZcRect& r) { r.FitCentred(ZcRect(INT32_MIN, 0, INT32_MAX, 0), ZcRect(0, 0, 99, 99)); }, {0, 50, 99, 49}},
      {"FitCentred into the whole range", {0, 0, 0, 0},
       [](ZcRect& r) {
         // Source and box are both square, so the box is filled exactly. It is 2^32 pixels wide, a
         // span that no 32-bit integer can hold although each edge fits.
         r.FitCentred(ZcRect(0, 0, INT32_MAX - 1, INT32_MAX - 1), ZcRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX));
       },
       {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}},
      {"CentreOn", {0, 50, 9, 59}, [](ZcRect& r) { r.CentreOn(ZcRect(0, 0, 99, 99)); }, {44, 44, 53, 53}},
      {"CentreHorizontally", {0, 50, 9, 59}, [](ZcRect& r) { r.CentreHorizontally(ZcRect(0, 0, 99, 99)); },
       {44, 0, 53, 9}},
      {"MatchAspect widens", {0, 0, 99, 99}, [](ZcRect& r) { r.MatchAspect(2, 1); }, {-51, 0, 148, 99}},
      {"MatchAspect heightens", {0, 0, 99, 99}, [](ZcRect& r) { r.MatchAspect(1, 2); }, {0, -51, 99, 148}},
      {"MatchAspect equal", {0, 0, 199, 99}, [](ZcRect& r) { r.MatchAspect(2, 1); }, {0, 0, 199, 99}},
      {"MatchAspect compares as doubles", {0, 0, 149, 99}, [](ZcRect& r) { r.MatchAspect(1.2, 1); },
       {0, -13, 149, 111}},
      {"ScaleAboutCentre doubles", {0, 0, 10, 10},
       [](ZcRect& r) { r.ScaleAboutCentre(ZcPoint(1, 1), ZcPoint(2, 2)); }, {-4, -4, 15, 15}},
      {"ScaleAboutCentre halves x", {0, 0, 10, 10},
       [](ZcRect& r) { r.ScaleAboutCentre(ZcPoint(2, 1), ZcPoint(1, 1)); }, {3, 0, 8, 10}},
  };
  for (const Case& c : cases) {
    // The start value matters even where it is overwritten: a source of width 0 must leave it
    // standing.
    ZcRect r = c.start;
    c.place(r);
    EXPECT_EQ(r, c.expected) << c.name;
  }
}

}  // namespace
