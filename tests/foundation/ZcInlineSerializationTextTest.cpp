// Object bodies in the text form: the exact text of compact and multi-line
// bodies, round trips of every field kind, and reading bodies with unknown
// names, unknown blocks, stray separators and missing ends.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ZcDateAndTime.h"
#include "foundation/ZcInlineSerialization.h"
#include "tests/foundation/SerialSample.h"
#include "tests/foundation/TextStreamSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Pins down the text form of serialized objects by comparing whole strings. One helper writes an
// object to an in-memory stream and returns the text; its counterpart reads a body and returns
// what the reader left behind, so a test sees both the field values and where reading stopped. The
// bodies come from a sample with many kinds of field, a class with a chosen number of integer
// fields, and date values. Fields still at their defaults are not written, so the tests change
// values before they expect entries.
std::string TextOf(ZcInlineSerialization& object) {
  TestTextStream stream;
  object.Write(stream);
  return stream.Written();
}

// Reads one body from `text`; returns what follows it in the stream.
std::string ReadFrom(ZcInlineSerialization& object, const std::string& text) {
  TestTextStream stream(text);
  object.Read(stream);
  // Read must leave no bracket open on the parser's stack, so a body without its end is read
  // directly and not through this helper.
  EXPECT_TRUE(stream.GetParser()->NestingStack().IsEmpty()) << text;
  return stream.Rest();
}

class Letters : public ZcInlineSerialization {
 public:
  explicit Letters(int n) {
    // AddField is given the address of each element, so the vector must not reallocate while it
    // fills; the reservation covers all n elements.
    fields.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      // Names run from 'A' upwards, so 14 fields end at 'N'; beyond 26 they would no longer be
      // letters.
      fields.emplace_back(0, ZcString(std::string(1, static_cast<char>('A' + i))));
      AddField(&fields.back());
    }
  }
  std::vector<ZcSerialInt32> fields;
};

TEST(ZcInlineSerializationTextTest, CompactBodiesStandOnOneLine) {
  SerialSample sample;
  EXPECT_EQ(TextOf(sample), "{ }");
  sample.count = 5;
  sample.pos = ZcPoint(5, 4);
  sample.tiling = ZcTiling('T', 'L');
  sample.color = ZcRgbaFloats(0.83f, 0.83f, 0.83f, 0.5f);
  EXPECT_EQ(TextOf(sample), "{ Count(5) Pos(5,4) Tiling(T,L) Color(0.83,0.83,0.83,0.5) }");

  // A body written after a name stays on the name's line, one blank apart.
  TestTextStream afterName;
  afterName.WriteString(ZcString("SerialSample"), nullptr, true);
  sample.Write(afterName);
  EXPECT_EQ(afterName.Written(), "SerialSample { Count(5) Pos(5,4) Tiling(T,L) Color(0.83,0.83,0.83,0.5) }");
}

TEST(ZcInlineSerializationTextTest, LongBodiesBreakAfterSixThenSevenEntries) {
  // Fourteen is the smallest count that needs a third line: 6 + 7 = 13, and N is left over.
  Letters object(14);
  for (ZcSerialInt32& field : object.fields) field = 1;
  EXPECT_EQ(TextOf(object),
            "\r\n{\r\n"
            "\tA(1) B(1) C(1) D(1) E(1) F(1)\r\n"
            "\tG(1) H(1) I(1) J(1) K(1) L(1) M(1)\r\n"
            "\tN(1)\r\n"
            "}");
  // Five entries already take the multi-line form, where the four of the compact test still share
  // one line.
  Letters five(5);
  for (ZcSerialInt32& field : five.fields) field = -1;
  EXPECT_EQ(TextOf(five), "\r\n{\r\n\tA(-1) B(-1) C(-1) D(-1) E(-1)\r\n}");
}

// Fifteen entries, broken 6, 7 and 2. Inside the quoted Text value a backslash stands before each
// quote, parenthesis, comma, brace, semicolon and backslash; Hello needs neither quotes nor
// escapes.
constexpr const char* kEveryFieldText =
    "\r\n{\r\n"
    "\tCount(-42) Code(MWst) Text(\"a \\\"quoted\\\" \\(text\\)\\, \\{braced\\}\\; with\\\\slash\") Flag(Y) "
    "Ratio(0.25) Scale(2.5)\r\n"
    "\tFit(F) Pos(5,-4) Frame(1,2,300,400) Origin(0.125,-3) Box(-1.5,2.25,10,20.5) Tiling(C,L) "
    "Color(0.1,0.2,0.3,0.5)\r\n"
    "\tTitle(Hello) Shown(N)\r\n"
    "}";

void ExpectSameValues(const SerialSample& a, const SerialSample& b) {
  EXPECT_EQ(a.count.Value(), b.count.Value());
  EXPECT_EQ(a.code.Value(), b.code.Value());
  EXPECT_EQ(a.text.Value().Std(), b.text.Value().Std());
  EXPECT_EQ(a.flag.Value(), b.flag.Value());
  EXPECT_EQ(a.ratio.Value(), b.ratio.Value());
  EXPECT_EQ(a.scale.Value(), b.scale.Value());
  EXPECT_EQ(a.fit.Value(), b.fit.Value());
  EXPECT_EQ(a.pos.Value(), b.pos.Value());
  EXPECT_EQ(a.frame.Value(), b.frame.Value());
  EXPECT_EQ(a.origin.Value(), b.origin.Value());
  EXPECT_EQ(a.box.Value(), b.box.Value());
  EXPECT_EQ(a.tiling.Value(), b.tiling.Value());
  // Components such as 0.1 have no exact binary form and pass through decimal text, so colours are
  // compared with a tolerance; the fractions in the other fields, such as 0.25 and 20.5, are
  // exact.
  EXPECT_TRUE(a.color.Value().IsNear(b.color.Value(), 1e-6f));
  EXPECT_EQ(a.title.Value().Std(), b.title.Value().Std());
  EXPECT_EQ(a.shown.Value(), b.shown.Value());
}

TEST(ZcInlineSerializationTextTest, EveryFieldKindRoundTrips) {
  SerialSample changed;
  ChangeEveryField(changed);
  const std::string text = TextOf(changed);
  EXPECT_EQ(text, kEveryFieldText);

  SerialSample read;
  // The added " END" must come back untouched, which shows that reading stops right behind the
  // closing brace.
  EXPECT_EQ(ReadFrom(read, text + " END"), " END");
  ExpectSameValues(read, changed);
  EXPECT_EQ(read.postReads, 1);
  EXPECT_EQ(TextOf(read), text);

  // At the defaults nothing is written and nothing changes on reading.
  SerialSample plain;
  SerialSample again;
  ReadFrom(again, TextOf(plain));
  EXPECT_TRUE(again.IsAllDefault());
  ExpectSameValues(again, plain);

  // Reading never resets: fields absent from the text keep their values.
  SerialSample partly;
  partly.count = 9;
  ReadFrom(partly, "{ Pos(1,2) }");
  EXPECT_EQ(partly.count.Value(), 9);
  EXPECT_EQ(partly.pos.Value(), ZcPoint(1, 2));
}

TEST(ZcInlineSerializationTextTest, ColoursAreWrittenWithThreeDecimals) {
  struct Case {
    ZcRgbaFloats colour;
    const char* text;
  };
  // Rounding carries (0.9996 becomes 1) and can reach zero (0.0004 becomes 0), trailing zeros are
  // dropped, and values outside 0 to 1 are not clamped.
  const Case cases[] = {
      {{0.8336f, 0.5f, 1.0f, 0.0f}, "{ Color(0.834,0.5,1,0) }"},
      {{0.9996f, 0.0004f, 0.1f, 0.25f}, "{ Color(1,0,0.1,0.25) }"},
      {{-0.5f, 2.0f, 0.0005f, 1.0f}, "{ Color(-0.5,2,0.001,1) }"},
  };
  for (const Case& c : cases) {
    SerialSample sample;
    sample.color = c.colour;
    EXPECT_EQ(TextOf(sample), c.text);
  }
  // A colour read back from its text is as near as three decimals allow.
  SerialSample read;
  ReadFrom(read, "{ Color(0.834,0.5,1,0) }");
  EXPECT_FLOAT_EQ(read.color.red, 0.834f);
  EXPECT_FALSE(read.color.IsDefault());
}

TEST(ZcInlineSerializationTextTest, UnknownNamesBlocksAndStraySeparatorsArePassedOver) {
  Letters object(3);
  ZcDebugReportCapture reports;
  // Neither the quoted brace nor the one after // may close Ignored, or its real end would close
  // the body before B is reached. Names are case-sensitive: a(8) comes after A(1), yet A stays 1.
  const std::string rest = ReadFrom(object,
                                    "{ A(1) Unknown(x) Ignored {\r\n\tDeep(1) { Deeper(2) } Quoted(\"}\") // }\r\n}"
                                    " , B(2) ,; Glued{ Z(9) } c(7) a(8) C(3) } END");
  EXPECT_EQ(object.fields[0].Value(), 1);
  EXPECT_EQ(object.fields[1].Value(), 2);
  EXPECT_EQ(object.fields[2].Value(), 3);
  EXPECT_EQ(rest, " END");
  EXPECT_TRUE(reports.Reports().empty());
}

TEST(ZcInlineSerializationTextTest, EmptyParenthesesBareNamesAndSurplusItems) {
  SerialSample sample;
  sample.count = 9;
  sample.text = ZcString("kept?");
  // Empty parentheses and a bare name clear the earlier values. Surplus items overwrite: the third
  // item of Pos lands in its last component, giving (1,3), while the fifth of Color lands in red.
  // Empty items of Frame give 0, and the fourth, absent from the text, comes out as -1.
  ReadFrom(sample, "{ Count() Text Pos(1,2,3) Color(0.1,0.2,0.3,1,0.5) Frame(,,7) }");
  EXPECT_EQ(sample.count.Value(), 0);
  EXPECT_TRUE(sample.text.Value().IsEmpty());
  EXPECT_EQ(sample.pos.Value(), ZcPoint(1, 3));
  EXPECT_FLOAT_EQ(sample.color.red, 0.5f);
  EXPECT_FLOAT_EQ(sample.color.green, 0.2f);
  EXPECT_EQ(sample.frame.Value(), ZcRect(0, 0, 7, -1));
}

TEST(ZcInlineSerializationTextTest, BodiesWithoutAnEndAndOldStreams) {
  Letters object(2);
  ZcDebugReportCapture reports;
  TestTextStream unclosed("{ A(1) B(2)");
  object.Read(unclosed);
  EXPECT_EQ(object.fields[0].Value(), 1);
  EXPECT_EQ(object.fields[1].Value(), 2);
  EXPECT_TRUE(reports.Saw("Read past end of file, probably unclosed bracket"));

  Letters old(1);
  TestTextStream stream("{ A(5) }");
  // With this version set, Read takes nothing from the stream and leaves the field at 0.
  stream.SetVersion(0.9f);
  old.Read(stream);
  EXPECT_EQ(old.fields[0].Value(), 0);
  EXPECT_EQ(stream.Rest(), "{ A(5) }");

  TestTextStream nothing("");
  old.Read(nothing);
  EXPECT_EQ(old.fields[0].Value(), 0);
}

TEST(ZcInlineSerializationTextTest, DateValuesInTheTextForm) {
  ZcDateAndTime fresh;
  EXPECT_EQ(TextOf(fresh), "{ }");

  ZcDateAndTime date;
  date.SetYear(2024);
  date.SetMonth(6);
  date.SetDay(9);
  date.SetHour(7);
  date.SetMinute(5);
  date.SetSecond(3);
  date.SetMillis(42);
  const std::string text = TextOf(date);
  EXPECT_EQ(text,
            "\r\n{\r\n\tYear(2024) Month(6) Day(9) Hour(7) Minute(5) Second(3)\r\n\tMillis(42)\r\n}");

  ZcDateAndTime read;
  // Builds a text before the read, so that the later GetText has to show the new values and not
  // this one.
  read.GetText(false, false, true);
  ReadFrom(read, text);
  EXPECT_EQ(read.GetText(true, true, true).Std(), "2024-06-09 07:05:03.042");
  // The text names no Century, so it stays 19, yet the date shows 2024: a full year in Year is not
  // combined with the century.
  EXPECT_EQ(read.Century(), 19);

  // Only the fields found change; the cached text stays until rebuilt.
  ZcDateAndTime partial;
  partial.SetHour(8);
  partial.GetText(true, false, true);
  // Here the parts do combine: 20, 0 and 9 give 2009, while the month and the hour set above
  // remain.
  ReadFrom(partial, "{ Day(9) Century(20) Decade(0) Year(9) }");
  // Has to come before the next GetText, which rebuilds the text.
  EXPECT_EQ(partial.CachedText().Std(), "1975-01-01 08:00:00");
  EXPECT_EQ(partial.GetText(true, false, true).Std(), "2009-01-09 08:00:00");
}

}  // namespace
