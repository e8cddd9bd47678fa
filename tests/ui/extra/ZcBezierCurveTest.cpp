// The Bezier curve and its fields: what a curve writes (the point list, the
// sub-curve and auxiliary data records, the handle), how it reads back,
// what its duplicates share, how chains are freed, and the hostile streams
// (nested and cyclic chains, cut blocks, misfit elements).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ZcCodecList.h"
#include "foundation/ZcCodecZst.h"
#include "foundation/ZcHookList.h"
#include "foundation/ZcTreeList.h"
#include "tests/foundation/TextStreamSupport.h"
#include "tests/support/TestSupport.h"
#include "ui/extra/data/ZcBezierCurve.h"

namespace {

// Builds curves in memory, turns them into text or binary, reads the result back and compares
// either the rewritten text or the one-line form that Describe gives. SetUp registers the curve
// and tree list classes first, because a stream names its objects by class and the reader has to
// create them from that name. Hand-written input goes through ReadCurve when a class name leads
// it, and straight to the curve's own Read when it is a bare block. Sharing and lifetime are
// checked by reference counts and by g_Gone, a global list that the noted classes append to as
// they are destroyed.
class BezierCurveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZcHookLists lists;
    lists.classRegistration.Add(&RegisterZcBezierCurve);
    lists.classRegistration.Add(&RegisterZcTreeList);
    lists.RunClassRegistration();
  }
  ZcShellCapture m_Shell;
};

// The defaults are the unset point and tag 0, which the writer leaves out, so Point({30, 40}) is
// written as just Anchor(30,40).
ZcBezierPoint Point(ZcDPoint2d anchor, ZcDPoint2d handle1 = kUnsetDPoint2d, ZcDPoint2d handle2 = kUnsetDPoint2d,
                    ZcID tag = 0) {
  ZcBezierPoint point;
  point.anchor = anchor;
  point.handle1 = handle1;
  point.handle2 = handle2;
  point.tag = tag;
  return point;
}

// The text form of `object` as the root of a stream; object-index mode as
// asked.
std::string Written(ZcStreamable& object, bool indexMode = false) {
  TestTextStream out;
  // Set before the write, since the mode decides whether a shared object is numbered in the text,
  // as in ZcBezierCurve(0).
  out.GetParser()->SetObjectIndexMode(indexMode);
  out.WriteObject(&object);
  return out.Written();
}

// The root object of a text.
ZcPtr<ZcStreamable> Read(const std::string& text) {
  // The added word keeps the root's closing brace from being the very end of the stream.
  TestTextStream in(text + " END");
  return ZcPtr<ZcStreamable>::Adopt(in.ReadObject());
}

// Gives null when the root is of another class or nothing was read, so callers assert the result
// before using it. The returned pointer takes a reference of its own before `object` lets go,
// which keeps the curve alive past this function.
ZcPtr<ZcBezierCurve> ReadCurve(const std::string& text) {
  ZcPtr<ZcStreamable> object = Read(text);
  auto* curve = dynamic_cast<ZcBezierCurve*>(object.Get());
  return curve ? ZcPtr<ZcBezierCurve>(curve) : ZcPtr<ZcBezierCurve>();
}

// Auxiliary data and curves that note when they go.
std::vector<std::string> g_Gone;

class NotedAuxData : public ZcAuxiliaryData {
 public:
  ~NotedAuxData() override { g_Gone.push_back("aux"); }
};

class NotedCurve : public ZcBezierCurve {
 public:
  explicit NotedCurve(const char* name) : m_Name(name) {}
  // Runs before the members of the base class are destroyed, so a curve's name is noted ahead of
  // the sub-curve and auxiliary data it releases.
  ~NotedCurve() override { g_Gone.push_back(m_Name); }

 private:
  std::string m_Name;
};

// A curve's points and the values of its plain fields, on one line.
std::string Describe(const ZcBezierCurve& curve) {
  std::string text = curve.Name.Value().StdCopy() + ":";
  // Leaves out both handle points and shows a tag only as "t", so a test that must compare those
  // compares written text instead. Coordinates have six decimals: an anchor of (1,2) gives "
  // (1.000000,2.000000)".
  for (const ZcBezierPoint& p : curve.Points.List())
    text += " (" + std::to_string(p.anchor.x) + "," + std::to_string(p.anchor.y) + ")" + (p.tag ? "t" : "");
  text += curve.Closed.Value() ? " closed" : "";
  text += curve.Finalized.Value() ? " finalized" : "";
  text += " active " + std::to_string(curve.ActivePoint.Value());
  // A letter choice shows as its character code, so 'b' gives 98.
  text += " handle " + std::to_string(static_cast<int>(curve.Handle.Value()));
  text += " id " + std::to_string(curve.ID.Value());
  return text;
}

// The worked example: two points and a sub-curve at its defaults.
ZcPtr<ZcBezierCurve> WorkedExample() {
  ZcPtr<ZcBezierCurve> curve = ZcMake<ZcBezierCurve>(0);
  curve->Points.List().push_back(Point({10.5, 20}, {8, 20}, {13, 20}, ZcFourCC("abcd")));
  curve->Points.List().push_back(Point({30, 40}));
  curve->SubCurve = ZcMake<ZcBezierCurve>(0);
  return curve;
}

// The second point drops its unset handles and zero tag. The sub-curve is still written, as empty
// braces, because the field holds a curve even though everything in that curve is at its default.
const char* const kWorkedExample =
    "ZcBezierCurve {\r\n"
    "\tPoints\r\n"
    "\t{\r\n"
    "\t\tZcBezierPoint { Anchor(10.5,20) Handle1(8,20) Handle2(13,20) Tag(abcd) }\r\n"
    "\t\tZcBezierPoint { Anchor(30,40) }\r\n"
    "\t}\r\n"
    "\r\n"
    "\tSubCurve\r\n"
    "\t{\r\n"
    "\t\tZcBezierCurve { }\r\n"
    "\t} }\r\n";

TEST_F(BezierCurveTest, ACurveFromTheRegistryOrCloneIsAtItsDefaultsAndWritesEmptyBraces) {
  ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString("ZcBezierCurve")));
  auto* curve = dynamic_cast<ZcBezierCurve*>(made.Get());
  ASSERT_NE(curve, nullptr);
  EXPECT_TRUE(curve->IsAllDefault());
  EXPECT_EQ(Describe(*curve), ": active -1 handle 0 id 0");
  EXPECT_EQ(Written(*curve), "ZcBezierCurve { }\r\n");
  EXPECT_EQ(curve->GetClassName().Std(), "ZcBezierCurve");

  // Clone copies nothing: a curve with points, a name and an ID clones to a
  // fresh one.
  ZcPtr<ZcBezierCurve> full = WorkedExample();
  full->Name.SetValue(ZcString("outline"));
  full->ID = ZcFourCC("crv1");
  ZcPtr<ZcStreamable> clone = ZcPtr<ZcStreamable>::Adopt(full->Clone());
  ASSERT_NE(dynamic_cast<ZcBezierCurve*>(clone.Get()), nullptr);
  EXPECT_EQ(Written(*clone), "ZcBezierCurve { }\r\n");
}

TEST_F(BezierCurveTest, EachFieldIsWrittenOnlyOffItsDefault) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*change)(ZcBezierCurve&);
    std::string text;
  };
  // The default active point is -1, so 0 is a real value and is written. Forcing a field to be
  // written has no effect on a null sub-curve or null auxiliary data, but an empty point list then
  // gives an empty Points block. A handle choice is written as a digit or as a letter, depending
  // on its value.
  const Case cases[] = {
      {"active point 0", [](ZcBezierCurve& c) { c.ActivePoint = 0; }, "ZcBezierCurve { ActivePoint(0) }\r\n"},
      {"active point -1", [](ZcBezierCurve& c) { c.ActivePoint = -1; }, "ZcBezierCurve { }\r\n"},
      {"handle 1", [](ZcBezierCurve& c) { c.Handle = ZcBezierHandleChoice{1}; }, "ZcBezierCurve { Handle(1) }\r\n"},
      {"handle a", [](ZcBezierCurve& c) { c.Handle = ZcBezierHandleChoice{'a'}; }, "ZcBezierCurve { Handle(a) }\r\n"},
      {"always-write, no sub-curve or data",
       [](ZcBezierCurve& c) {
         c.SubCurve.SetAlwaysWrite(true);
         c.AuxData.SetAlwaysWrite(true);
       },
       "ZcBezierCurve { }\r\n"},
      {"always-write, no points", [](ZcBezierCurve& c) { c.Points.SetAlwaysWrite(true); },
       "ZcBezierCurve {\r\n\tPoints\r\n\t{\r\n\t}\r\n }\r\n"},
      {"flags, name and ID",
       [](ZcBezierCurve& c) {
         c.Closed = true;
         c.Finalized = true;
         c.Name.SetValue(ZcString("outline"));
         c.ID = ZcFourCC("crv1");
       },
       "ZcBezierCurve { Closed(Y) Finalized(Y) Name(outline) ID('crv1') }\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh curve for each case, so that no change carries over into the next expected text.
    ZcBezierCurve curve;
    c.change(curve);
    EXPECT_EQ(Written(curve), c.text);
  }
}

TEST_F(BezierCurveTest, TheWorkedExampleIsWrittenByteForByteAndReadsBackWhole) {
  ZcPtr<ZcBezierCurve> curve = WorkedExample();
  EXPECT_EQ(Written(*curve), kWorkedExample);
  ZcPtr<ZcBezierCurve> back = ReadCurve(kWorkedExample);
  ASSERT_TRUE(back);
  EXPECT_EQ(Written(*back), kWorkedExample);
  ASSERT_EQ(back->Points.List().size(), 2u);
  EXPECT_EQ(back->Points.List()[0].tag, ZcFourCC("abcd"));
  // The text has no Handle1 for this point, so the field must come back as the exact unset value
  // and not as (0,0).
  EXPECT_EQ(back->Points.List()[1].handle1, kUnsetDPoint2d);
  ASSERT_TRUE(back->SubCurve.Get());
  EXPECT_TRUE(back->SubCurve->IsAllDefault());
}

// (Were the point list's own Read to read nothing, a curve would lose its
// points and every field written after them.)
TEST_F(BezierCurveTest, EveryFieldAfterThePointsSurvivesAReadBack) {
  ZcPtr<ZcBezierCurve> curve = WorkedExample();
  curve->Closed = true;
  curve->ActivePoint = 1;
  curve->Handle = ZcBezierHandleChoice{'b'};
  curve->Name.SetValue(ZcString("outline"));
  curve->ID = ZcFourCC("crv1");
  curve->SubCurve->Name.SetValue(ZcString("inner"));
  // The inner curve gets a name and a point of its own, so that its values cannot be confused with
  // those of the outer one after reading.
  curve->SubCurve->Points.List().push_back(Point({-1.25, 0}));
  ZcPtr<ZcBezierCurve> back = ReadCurve(Written(*curve));
  ASSERT_TRUE(back);
  EXPECT_EQ(Describe(*back), Describe(*curve));
  ASSERT_TRUE(back->SubCurve.Get());
  EXPECT_EQ(Describe(*back->SubCurve), "inner: (-1.250000,0.000000) active -1 handle 0 id 0");
}

// Every value of the curve of the stored binary file below.
ZcPtr<ZcBezierCurve> FullCurve() {
  // Covers what the worked example does not: a point with only its first handle set, negative and
  // small coordinates, a tag ending in a space, and a name with a space and brackets. The outer
  // curve is closed and the inner one finalized, so a reader that swapped the two flags would be
  // caught.
  ZcPtr<ZcBezierCurve> curve = ZcMake<ZcBezierCurve>(ZcFourCC("crv1"));
  curve->Points.List().push_back(Point({10.5, 20}, {8, 20}, {13, 20}, ZcFourCC("abcd")));
  curve->Points.List().push_back(Point({30, 40}));
  curve->Points.List().push_back(Point({-2.25, 1e-3}, {-4, 0.5}, kUnsetDPoint2d, ZcFourCC("end ")));
  curve->Closed = true;
  curve->ActivePoint = 2;
  curve->Handle = ZcBezierHandleChoice{1};
  curve->Name = ZcString("outline (main)");
  ZcPtr<ZcBezierCurve> sub = ZcMake<ZcBezierCurve>(0);
  sub->Points.List().push_back(Point({1, 2}));
  sub->Finalized = true;
  sub->Name = ZcString("inner");
  curve->SubCurve = sub;
  return curve;
}

// `object` as the root of a binary stream, numbered as the object files are.
std::string WrittenBinary(ZcStreamable& object) {
  TestByteStream out;
  out.WriteObject(&object);
  return out.Text();
}

ZcPtr<ZcBezierCurve> ReadBinaryCurve(const std::string& bytes) {
  TestByteStream in(bytes);
  ZcPtr<ZcStreamable> object = ZcPtr<ZcStreamable>::Adopt(in.ReadObject());
  // A non-fatal check, since an ASSERT returns without a value and cannot be used in a function
  // that returns a curve.
  EXPECT_FALSE(in.HasFailed());
  auto* curve = dynamic_cast<ZcBezierCurve*>(object.Get());
  return curve ? ZcPtr<ZcBezierCurve>(curve) : ZcPtr<ZcBezierCurve>();
}

TEST_F(BezierCurveTest, CurvesRoundTripThroughTheBinaryForm) {
  for (const ZcPtr<ZcBezierCurve>& curve : {WorkedExample(), FullCurve()}) {
    ZcPtr<ZcBezierCurve> back = ReadBinaryCurve(WrittenBinary(*curve));
    ASSERT_TRUE(back);
    // The rewritten text also covers the handles and the tag letters, which Describe would hide.
    // Each coordinate used here fits in the six decimals of the text form, so the comparison loses
    // nothing.
    EXPECT_EQ(Written(*back, true), Written(*curve, true));
  }
}

// A binary object file of FullCurve as the binary writer has always written
// it (the writer is unchanged; the file is kept as written).
TEST_F(BezierCurveTest, AStoredBinaryFileReads) {
  const std::string bytes = ZcReadTestFile(ZcTestSourceDir() + "/ui/extra/fixtures/curve.zstb");
  ASSERT_FALSE(bytes.empty());
  ZcPtr<ZcBezierCurve> curve = FullCurve();
  TestByteStream written;
  // The header comes before the root object: four raw characters, a string, then a float. The
  // order and the widths must match the stored file, as the whole content is compared byte for
  // byte.
  written.WriteRaw("ZSTB", 4);
  written.WriteString(ZcString(""));
  written.WriteFloat(1.0f);
  written.WriteObject(curve.Get());
  // Checked before reading, so that a change in the writer shows up apart from a fault in reading
  // the stored bytes.
  EXPECT_EQ(written.Text(), bytes);

  TestByteStream file(bytes);
  ZcCodecZst codec;
  ZcPtr<ZcStreamable> read;
  // The codec gets the stream from its first byte, header included; ReadBinaryCurve expects the
  // object at once and could not be used here.
  ASSERT_TRUE(codec.Read(file, read, NoStreamingInfo, nullptr));
  auto* back = dynamic_cast<ZcBezierCurve*>(read.Get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Written(*back, true), Written(*curve, true));
  EXPECT_FALSE(file.HasFailed());
}

TEST_F(BezierCurveTest, ReadingPointsReplacesTheListAndACutBlockKeepsWhatWasRead) {
  struct Case {
    const char* name;
    std::string body;
    std::string curve;
    bool reported;  // "Read past end of file, probably unclosed bracket"
  };
  const Case cases[] = {
      {"two points", "{ Points { ZcBezierPoint { Anchor(1,2) } ZcBezierPoint { Anchor(3,4) Tag(t) } } Name(n) }",
       "n: (1.000000,2.000000) (3.000000,4.000000)t active -1 handle 0 id 0", false},
      {"an empty block", "{ Points { } Name(n) }", "n: active -1 handle 0 id 0", false},
      {"any word names a point", "{ Points { Other { Anchor(5,6) } } }", ": (5.000000,6.000000) active -1 handle 0 id 0",
       false},
      {"cut after the second point", "{ Points { ZcBezierPoint { Anchor(1,2) } ZcBezierPoint { Anchor(3,4) }",
       ": (1.000000,2.000000) (3.000000,4.000000) active -1 handle 0 id 0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZcDebugReportCapture reports;
    ZcBezierCurve curve;
    // This point must be missing from each result, the empty block's too: reading starts the list
    // afresh instead of appending to it.
    curve.Points.List().push_back(Point({9, 9}));
    // No closing word is added here, so the cut case really does run out of input inside the
    // Points block. Both complete points are kept and the report is made.
    TestTextStream in(c.body);
    curve.Read(in);
    EXPECT_EQ(Describe(curve), c.curve);
    EXPECT_EQ(reports.Saw("Read past end of file, probably unclosed bracket"), c.reported);
  }
}

TEST_F(BezierCurveTest, TheLastCurveOfASubCurveBlockWinsAndAMisfitLeavesTheField) {
  struct Case {
    const char* name;
    std::string block;
    std::string sub;  // the sub-curve's name after reading into a curve whose sub-curve is "old"
  };
  // An element that is no ZcBezierCurve is passed over and does not clear the field. So "first"
  // survives the tree list that follows it, and "old" survives an unknown class or an empty block.
  const Case cases[] = {
      {"two curves", "ZcBezierCurve { Name(first) } ZcBezierCurve { Name(second) }", "second"},
      {"a curve, then another class", "ZcBezierCurve { Name(first) } ZcTreeList { Name(tree) }", "first"},
      {"another class only", "ZcTreeList { Name(tree) }", "old"},
      {"an unknown class", "NoSuchCurve { Name(x) }", "old"},
      {"nothing", "", "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZcBezierCurve curve;
    curve.SubCurve = ZcMake<ZcBezierCurve>(0);
    curve.SubCurve->Name.SetValue(ZcString("old"));
    // The name after the block shows that reading goes on at the right place, even when the
    // element inside was of no use.
    TestTextStream in("{ SubCurve { " + c.block + " } Name(after) }");
    curve.Read(in);
    ASSERT_TRUE(curve.SubCurve.Get());
    EXPECT_EQ(curve.SubCurve->Name.Value().Std(), c.sub);
    EXPECT_EQ(curve.Name.Value().Std(), "after");
  }
}

TEST_F(BezierCurveTest, InIndexModeASharedSubCurveIsWrittenOnceAndReadBackAsOne) {
  ZcPtr<ZcBezierCurve> first = ZcMake<ZcBezierCurve>(0);
  ZcPtr<ZcBezierCurve> second = ZcMake<ZcBezierCurve>(0);
  ZcPtr<ZcBezierCurve> shared = ZcMake<ZcBezierCurve>(0);
  shared->Name.SetValue(ZcString("shared"));
  first->SubCurve = shared;
  second->SubCurve = shared;
  // Both roots go through one stream, because the number given to the shared curve at its first
  // write is what the second write refers to.
  TestTextStream out;
  out.GetParser()->SetObjectIndexMode(true);
  out.WriteObject(first.Get());
  out.WriteObject(second.Get());
  const std::string text = out.Written();
  // The first mention has the number and the block, the second only the number. The two roots have
  // no number.
  EXPECT_EQ(text,
            "ZcBezierCurve {\r\n\tSubCurve\r\n\t{\r\n\t\tZcBezierCurve(0) { Name(shared) }\r\n\t} }\r\n"
            "ZcBezierCurve {\r\n\tSubCurve\r\n\t{\r\n\t\tZcBezierCurve(0)\r\n\t} }\r\n");

  // Again one stream for both reads: the bare ZcBezierCurve(0) of the second root can only be
  // resolved by a reader that has met the first.
  TestTextStream in(text + " END");
  ZcPtr<ZcStreamable> a = ZcPtr<ZcStreamable>::Adopt(in.ReadObject());
  ZcPtr<ZcStreamable> b = ZcPtr<ZcStreamable>::Adopt(in.ReadObject());
  auto* firstBack = dynamic_cast<ZcBezierCurve*>(a.Get());
  auto* secondBack = dynamic_cast<ZcBezierCurve*>(b.Get());
  ASSERT_NE(firstBack, nullptr);
  ASSERT_NE(secondBack, nullptr);
  ASSERT_TRUE(firstBack->SubCurve.Get());
  // The same object, not two equal ones.
  EXPECT_EQ(firstBack->SubCurve.Get(), secondBack->SubCurve.Get());
  EXPECT_EQ(firstBack->SubCurve->Name.Value().Std(), "shared");
}

TEST_F(BezierCurveTest, ADuplicateCopiesPointsAndValuesAndSharesTheSubCurveAndData) {
  ZcPtr<ZcBezierCurve> source = WorkedExample();
  ZcPtr<ZcAuxiliaryData> aux = ZcMake<ZcAuxiliaryData>();
  source->AuxData = aux;
  source->Name.SetValue(ZcString("outline"));
  source->ID = ZcFourCC("crv1");
  source->ActivePoint = 1;
  ZcPtr<ZcBezierCurve> sub(source->SubCurve.Get());
  // Counted after the local pointers are taken, so these numbers include them and only the
  // differences made by the duplicate matter.
  const uint32_t subBefore = sub->RefCount(), auxBefore = aux->RefCount();

  ZcPtr<ZcBezierCurve> copy = source->Duplicate();
  EXPECT_EQ(copy->RefCount(), 1u);
  EXPECT_EQ(copy->SubCurve.Get(), sub.Get());
  EXPECT_EQ(copy->AuxData.Get(), aux.Get());
  EXPECT_EQ(sub->RefCount(), subBefore + 1);
  EXPECT_EQ(aux->RefCount(), auxBefore + 1);
  EXPECT_EQ(Describe(*copy), Describe(*source));
  // The ID was copied as a value, not as the default. Were the default 'crv1' too, the copy would
  // leave its ID out when written.
  EXPECT_EQ(copy->ID.Default(), 0u);
  // The points and the name belong to the copy alone, so changing them here must leave the source
  // at two points and its old name.
  copy->Points.List().push_back(Point({7, 7}));
  copy->Name.SetValue(ZcString("changed"));
  EXPECT_EQ(source->Points.List().size(), 2u);
  EXPECT_EQ(source->Name.Value().Std(), "outline");
  // Dropping the copy gives back exactly the one reference it took on each shared object.
  copy = ZcPtr<ZcBezierCurve>();
  EXPECT_EQ(sub->RefCount(), subBefore);
  EXPECT_EQ(aux->RefCount(), auxBefore);
}

TEST_F(BezierCurveTest, ReleasingTheHeadFreesAnUnsharedChainAuxDataFirst) {
  // The list is global and would otherwise still hold entries from curves destroyed earlier.
  g_Gone.clear();
  ZcPtr<ZcBezierCurve> head = ZcPtr<ZcBezierCurve>::Adopt(new NotedCurve("head"));
  ZcPtr<ZcBezierCurve> middle = ZcPtr<ZcBezierCurve>::Adopt(new NotedCurve("middle"));
  ZcPtr<ZcBezierCurve> tail = ZcPtr<ZcBezierCurve>::Adopt(new NotedCurve("tail"));
  head->SubCurve = middle;
  middle->SubCurve = tail;
  head->AuxData = ZcPtr<ZcAuxiliaryData>::Adopt(new NotedAuxData());
  // Leaves the head's SubCurve as the only holder of the middle curve, so that freeing the head
  // frees it as well.
  middle = ZcPtr<ZcBezierCurve>();
  const uint32_t tailHeld = tail->RefCount();
  head = ZcPtr<ZcBezierCurve>();
  // The head notes itself first, then its auxiliary data goes, then the middle curve. The middle's
  // end releases the tail, which does not appear because the local pointer still holds it.
  EXPECT_EQ(g_Gone, (std::vector<std::string>{"head", "aux", "middle"}));
  // The tail is held here too: it survives with one reference fewer.
  EXPECT_EQ(tail->RefCount(), tailHeld - 1);
  tail = ZcPtr<ZcBezierCurve>();
  EXPECT_EQ(g_Gone.back(), "tail");
}

// A chain read from a stream nests one call per level: the parser's depth
// limit stops it long before the stack runs out.
TEST_F(BezierCurveTest, ADeeplyNestedChainStopsAtTheDepthLimit) {
  constexpr int kLevels = 10000;
  std::string text;
  // Each level opens two braces, one for the curve and one for its SubCurve block, and the next
  // loop closes both.
  for (int i = 0; i < kLevels; ++i) text += "ZcBezierCurve { SubCurve { ";
  for (int i = 0; i < kLevels; ++i) text += "} } ";
  ZcDebugReportCapture reports;
  ZcPtr<ZcBezierCurve> head = ReadCurve(text);
  // Stopping at the limit does not discard what was read above it: the head comes back with a
  // chain longer than one curve but shorter than the text asked for.
  ASSERT_TRUE(head);
  int depth = 0;
  for (const ZcBezierCurve* c = head.Get(); c; c = c->SubCurve.Get()) ++depth;
  EXPECT_GT(depth, 1);
  EXPECT_LT(depth, kLevels);
}

TEST_F(BezierCurveTest, ACurveThatIsItsOwnSubCurveWritesAFiniteText) {
  ZcPtr<ZcBezierCurve> curve = ZcMake<ZcBezierCurve>(0);
  curve->Name.SetValue(ZcString("loop"));
  curve->SubCurve = curve;
  ZcDebugReportCapture reports;
  const std::string text = Written(*curve);
  curve->SubCurve.Reset();  // the cycle would keep it alive
  // Meeting the same curve again inside itself writes nothing, which leaves an empty SubCurve
  // block, and the fields after it still follow.
  EXPECT_EQ(text, "ZcBezierCurve {\r\n\tSubCurve\r\n\t{\r\n\r\n\t} Name(loop) }\r\n");
  ZcPtr<ZcBezierCurve> back = ReadCurve(text);
  ASSERT_TRUE(back);
  // The empty block reads as no sub-curve, so the cycle is not restored, but the name written
  // after it is.
  EXPECT_EQ(back->SubCurve.Get(), nullptr);
  EXPECT_EQ(back->Name.Value().Std(), "loop");
}

}  // namespace
