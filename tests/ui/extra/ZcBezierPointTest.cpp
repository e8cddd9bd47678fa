// The Bezier point record's own block: what it leaves out, how its numbers
// and tag are written, and how it reads entries, odd ones and cut blocks.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "foundation/ZcFourCC.h"
#include "tests/foundation/TextStreamSupport.h"
#include "tests/support/TestSupport.h"
#include "ui/extra/data/ZcBezierPoint.h"

namespace {

// Writes and reads single point records as bare blocks, with no class name and no curve around
// them. Both tests run a table of cases: one goes from a point to its text and back, the other
// from odd texts to the point they give. Results are compared through Describe, so that a mismatch
// shows all the fields at once.
constexpr ZcDPoint2d kUnset = kUnsetDPoint2d;

ZcBezierPoint BezierPointOf(ZcDPoint2d anchor, ZcDPoint2d handle1, ZcDPoint2d handle2, ZcID tag) {
  ZcBezierPoint point;
  point.anchor = anchor;
  point.handle1 = handle1;
  point.handle2 = handle2;
  point.tag = tag;
  return point;
}

// The four fields to twelve digits, for comparing in one line.
std::string Describe(const ZcBezierPoint& point) {
  // Streams the coordinates as numbers and the tag as its integer value, so an unset point shows
  // its -99999 pair and not a blank.
  std::ostringstream out;
  out.precision(12);  // tells 0.333333 from a third
  for (const ZcDPoint2d& p : {point.anchor, point.handle1, point.handle2}) out << "(" << p.x << "," << p.y << ") ";
  out << point.tag;
  return out.str();
}

std::string Written(const ZcBezierPoint& point) {
  TestTextStream out;
  point.Write(out);
  return out.Written();
}

TEST(ZcBezierPointTest, WritesOnlyTheFieldsOffTheirDefaultsWithTrimmedSixDecimals) {
  struct Case {
    const char* name;
    ZcBezierPoint point;
    std::string text;
    ZcBezierPoint readBack;
  };
  const ZcBezierPoint full = BezierPointOf({10.5, 20}, {8, 20}, {13, 20}, ZcFourCC("abcd"));
  // A point counts as unset only when both axes lie close to -99999: an error of 0.00000005 still
  // does, but (-99999,0) is written whole. The last two cases lose digits for good, as 1/3 becomes
  // 0.333333 and 0.0000001 becomes 0, so their expected point after reading differs from the one
  // written.
  const Case cases[] = {
      {"defaults", ZcBezierPoint(), "{ }", ZcBezierPoint()},
      {"every field", full, "{ Anchor(10.5,20) Handle1(8,20) Handle2(13,20) Tag(abcd) }", full},
      {"within the bound of undefined", BezierPointOf(kUnset, {-99999.00000005, -99999}, kUnset, 0), "{ }", ZcBezierPoint()},
      {"one axis undefined", BezierPointOf(kUnset, {-99999, 0}, kUnset, 0), "{ Handle1(-99999,0) }",
       BezierPointOf(kUnset, {-99999, 0}, kUnset, 0)},
      {"a third and a half", BezierPointOf({1.0 / 3.0, -2.5}, kUnset, kUnset, 0), "{ Anchor(0.333333,-2.5) }",
       BezierPointOf({0.333333, -2.5}, kUnset, kUnset, 0)},
      {"below six decimals", BezierPointOf(kUnset, kUnset, {0.0000001, 7}, 0), "{ Handle2(0,7) }",
       BezierPointOf(kUnset, kUnset, {0, 7}, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = Written(c.point);
    EXPECT_EQ(text, c.text);
    TestTextStream in(text);
    ZcBezierPoint read;
    read.Read(in);
    EXPECT_EQ(Describe(read), Describe(c.readBack));
  }
}

TEST(ZcBezierPointTest, ReadsEntriesByExactNameAndCopesWithOddBlocks) {
  const ZcBezierPoint unset;
  std::string many = "{ ";
  for (int i = 0; i < 99999; ++i) many += "Tag(aaaa) ";
  // This is entry number 100000, one past the limit, so the tag must stay "aaaa".
  many += "Tag(bbbb) }";
  struct Case {
    const char* name;
    std::string text;
    ZcBezierPoint read;
    bool reported;  // "Read past end of file, probably unclosed bracket"
  };
  // A name without a value still sets its field: a bare Anchor gives (0,0), not the unset point,
  // and a bare Tag clears an earlier one. In the brace case, Colour and its opening brace are
  // passed over, Anchor is read as the point's own, and the first closing brace ends the block, so
  // Handle1 is never reached.
  const Case cases[] = {
      {"a later entry wins", "{ Anchor(1,2) Anchor(3,4) }", BezierPointOf({3, 4}, kUnset, kUnset, 0), false},
      {"names are case-sensitive", "{ anchor(1,2) }", unset, false},
      {"a bare keyword is an empty value", "{ Anchor }", BezierPointOf({0, 0}, kUnset, kUnset, 0), false},
      {"a missing item is 0", "{ Handle2(5) }", BezierPointOf(kUnset, kUnset, {5, 0}, 0), false},
      {"items past the second are dropped", "{ Handle1(1,2,3) }", BezierPointOf(kUnset, {1, 2}, kUnset, 0), false},
      {"a bare tag is 0", "{ Tag(abcd) Tag }", unset, false},
      {"unknown names are passed over", "{ Weight(3) Handle2(4,5) }", BezierPointOf(kUnset, kUnset, {4, 5}, 0), false},
      {"a tag alone", "{ Tag(wxyz) }", BezierPointOf(kUnset, kUnset, kUnset, ZcFourCC("wxyz")), false},
      {"cut inside the block", "{ Anchor(1,2) Handle1(3,4)", BezierPointOf({1, 2}, {3, 4}, kUnset, 0), true},
      {"no block at all", "", unset, false},
      {"a brace inside opens no block", "{ Colour { Anchor(1,2) } Handle1(3,4) }", BezierPointOf({1, 2}, kUnset, kUnset, 0),
       false},
      {"at most 99999 entries", many, BezierPointOf(kUnset, kUnset, kUnset, ZcFourCC("aaaa")), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZcDebugReportCapture reports;
    TestTextStream in(c.text);
    ZcBezierPoint point;
    point.Read(in);
    EXPECT_EQ(Describe(point), Describe(c.read));
    // Only a block that was opened and then cut is reported; an empty text leaves the point unset
    // without a report.
    EXPECT_EQ(reports.Saw("Read past end of file, probably unclosed bracket"), c.reported);
  }
}

}  // namespace
