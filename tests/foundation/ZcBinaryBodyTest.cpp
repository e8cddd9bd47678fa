// Object bodies read back from the binary form, which keeps no field names:
// every field kind round-trips (tagged values, lists told apart by their
// shape, named blocks of objects), tags that begin like a list or the
// closing brace, a field's former name, and the bodies that cannot be read
// whole (cut, an entry of no field, a stream that cannot seek).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/ZcBinaryBody.h"
#include "foundation/ZcSerialVector.h"
#include "tests/foundation/SerialObjectClasses.h"
#include "tests/foundation/SerialSample.h"
#include "tests/foundation/SerialTestSupport.h"

namespace {

// Lists of every item kind, object fields and an embedded object; "Position"
// has a tag whose first byte is '}', "Count" one whose first byte is '('.
class BinaryHolder : public ZcInlineSerialization {
 public:
  ZcString ClassName() const override { return ZcString("BinaryHolder"); }
  ZcSerialInt32 position{0, "Position", this};
  ZcSerialInt32Vector numbers{"Numbers", this};
  ZcSerialInt16Vector shorts{"Shorts", this};
  ZcSerialStringVector texts{"Texts", this};
  ZcSerialIDVector codes{"Codes", this};
  ZcSerialArray<ZcPoint> corner{"Corner", ZcPoint(0, 0), this};
  ZcSerialPtr<ZcInlineSerialization> child{"Child", this};
  SerialLeafList leaves{"Leaves", this};
  ZcSerialObject<SerialLeaf> embedded{"Embedded", this};
  ZcSerialInt32 count{0, "Count", this};
};

// A string preference as older files stored it: its value under "Path".
class FormerStringPref : public ZcInlineSerialization {
 public:
  ZcString ClassName() const override { return ZcString("ZcStringPref"); }
  ZcSerialString val{"Val", this};
};

std::string BinaryBody(ZcInlineSerialization& object) {
  TestByteStream out;
  object.Write(out);
  return out.Text();
}

ZcPtr<SerialLeaf> Leaf(int32_t v) {
  ZcPtr<SerialLeaf> leaf = ZcMake<SerialLeaf>();
  leaf->v = v;
  return leaf;
}

class BinaryBodyTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterTestClasses(); }
  ZcShellCapture m_Shell;
};

TEST_F(BinaryBodyTest, EverySampleFieldReadsBackWhicheverOthersAreLeftOut) {
  struct Case {
    const char* name;
    std::function<void(SerialSample&)> change;
  };
  const Case cases[] = {
      {"nothing", [](SerialSample&) {}},
      {"every field", [](SerialSample& s) { ChangeEveryField(s); }},
      // Lists of other shapes before them are at their defaults.
      {"the tiling alone", [](SerialSample& s) { s.tiling = ZcTiling('C', 'L'); }},
      {"the double rectangle alone", [](SerialSample& s) { s.box = ZcDRect(-1.5, 2.25, 10.0, 20.5); }},
      {"two points of two shapes",
       [](SerialSample& s) {
         s.pos = ZcPoint(5, -4);
         s.origin = ZcDPoint2d(0.125, -3.0);
       }},
      {"the rectangle and the colour, of one shape",
       [](SerialSample& s) {
         s.frame = ZcRect(1, 2, 300, 400);
         s.color = ZcRgbaFloats(0.1f, 0.2f, 0.3f, 0.5f);
       }},
      {"a named value after the lists",
       [](SerialSample& s) {
         s.count = 7;  // its tag begins with '('
         s.tiling = ZcTiling('C', 'L');
         s.title.SetValue(ZcString("Hello"));
         s.shown = false;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SerialSample written;
    c.change(written);
    TestByteStream in(BinaryBody(written));
    SerialSample read;
    read.Read(in);
    EXPECT_EQ(BodyText(read), BodyText(written));
    EXPECT_EQ(read.postReads, 1);
    EXPECT_FALSE(in.HasFailed());
    EXPECT_EQ(in.Rest(), "");
  }
}

TEST_F(BinaryBodyTest, ListsOfEveryItemKindAndObjectBlocksReadBack) {
  BinaryHolder written;
  written.position = -3;
  written.numbers.Value() = {1, -2, 0x7D7D7D7D};
  written.shorts.Value() = {-1, 41};
  written.texts.Value() = {ZcString("a, b)"), ZcString(""), ZcString("}")};
  written.codes.Value() = {ZcFourCC("ab(}")};
  written.corner = ZcPoint(40, 41);
  ZcPtr<SerialBigLeaf> child = ZcMake<SerialBigLeaf>();
  child->w = 4;
  written.child = ZcPtr<ZcInlineSerialization>(child.Get());
  written.leaves.List() = {Leaf(1), Leaf(2)};
  written.embedded.Object().v = 9;
  written.count = 12;

  TestByteStream in(BinaryBody(written));
  BinaryHolder read;
  read.Read(in);
  EXPECT_EQ(Flat(BodyText(read, false)), Flat(BodyText(written, false)));
  EXPECT_FALSE(in.HasFailed());
  EXPECT_EQ(in.Rest(), "");

  // An empty list off its default is written as "()" and read back empty.
  BinaryHolder emptied;
  emptied.numbers.SetDefault({5});
  emptied.count = 1;
  BinaryHolder again;
  again.numbers.Value() = {8, 9};
  TestByteStream second(BinaryBody(emptied));
  again.Read(second);
  EXPECT_TRUE(again.numbers.Value().empty());
  EXPECT_EQ(again.count.Value(), 1);
  EXPECT_FALSE(second.HasFailed());
}

TEST_F(BinaryBodyTest, AFieldsFormerNameReadsIntoIt) {
  TestByteStream in;
  in.WriteRaw("{", 1);
  in.WriteString(ZcString("C:\\old\\path"), "Path");
  in.WriteRaw("}", 1);
  in.position = 0;
  FormerStringPref pref;
  pref.Read(in);
  EXPECT_EQ(pref.val.Value().Std(), "C:\\old\\path");
  EXPECT_FALSE(in.HasFailed());
}

TEST_F(BinaryBodyTest, BodiesThatCannotBeReadWholeStopWithAReport) {
  SerialSample full;
  ChangeEveryField(full);
  const std::string body = BinaryBody(full);
  // Count, Code and Text: a tag and a value each.
  const size_t afterText = 1 + 4 + 4 + 4 + 4 + 4 + 2 + full.text.Value().Size();

  struct Case {
    const char* name;
    std::string bytes;
    bool randomAccess;
    const char* report;
    bool error;
    int32_t count;  // what the sample holds afterwards
    const char* text;
  };
  std::string unknown = body.substr(0, afterText);
  {
    TestByteStream other;
    other.WriteInt32(5, "Elsewhere");
    unknown += other.Text() + body.substr(afterText);
  }
  const Case cases[] = {
      {"cut after the text", body.substr(0, afterText), true, "Read past end of file, probably unclosed bracket",
       false, -42, "a \"quoted\" (text), {braced}; with\\slash"},
      {"cut after the first value", body.substr(0, 1 + 4 + 4), true,
       "Read past end of file, probably unclosed bracket", false, -42, ""},
      {"an entry of no field", unknown, true, "Unreadable entry in binary object stream", true, -42,
       "a \"quoted\" (text), {braced}; with\\slash"},
      {"no opening brace", "(" + body, true, "Unreadable entry in binary object stream", true, 0, ""},
      {"a stream that cannot seek", body, false, "Unreadable entry in binary object stream", true, 0, ""},
      {"nothing at all", "", true, nullptr, false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZcDebugReportCapture reports;
    TestByteStream in(c.bytes);
    in.randomAccess = c.randomAccess;
    SerialSample read;
    read.Read(in);
    EXPECT_EQ(read.count.Value(), c.count);
    EXPECT_EQ(read.text.Value().Std(), c.text);
    EXPECT_FALSE(read.flag.Value());  // never reached
    EXPECT_EQ(read.postReads, 1);
    EXPECT_EQ(in.HasError(), c.error);
    if (c.report) {
      EXPECT_TRUE(reports.Saw(c.report));
    } else {
      EXPECT_TRUE(reports.Reports().empty());
    }
  }
}

}  // namespace
