// The fixed-size array fields and the colour field: item reading with empty
// and surplus items, symbol substitution, the default tolerances, the binary
// entry and the whole-field copies.

#include "foundation/ZcSerialArray.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "foundation/ZcInlineSerialization.h"
#include "tests/foundation/SerialTestSupport.h"

namespace {

// A binary string value: its big-endian 16-bit length, then its bytes.
std::string CountedString(const std::string& text) {
  // The high byte comes first. Two bytes hold lengths up to 65535; a longer text would get a wrong
  // count.
  return std::string(1, static_cast<char>(text.size() >> 8)) + static_cast<char>(text.size() & 0xFF) + text;
}

class ZcSerialArrayTest : public ::testing::Test {
 protected:
  // The parser belongs to the stream. GoogleTest builds a new fixture for each test, so symbols
  // added in one test are unknown in the next.
  ZcParser& Parser() { return *m_Stream.GetParser(); }
  TestByteStream m_Stream;
};

TEST_F(ZcSerialArrayTest, PointItemsFillElementsInOrder) {
  struct Case {
    const char* token;
    ZcPoint expected;
  };
  // An empty item uses up its place but leaves the element alone: ",7" keeps x at 1. A third item
  // overwrites y. Number reading is lenient, so the dot in "5.5" is passed over and the digits
  // make 55, and white space around an item does not matter.
  const Case cases[] = {
      {"5,4", {5, 4}},     {",7", {1, 7}},      {"", {1, 2}},       {"1,2,3", {1, 3}},
      {"5.5,4", {55, 4}},  {" 8,\t\r\n9", {8, 9}}, {"-3,0x10", {-3, 16}}, {"6,", {6, 2}},
  };
  for (const Case& c : cases) {
    // A new field for each row, since elements skipped by one token would otherwise show what the
    // row before left there.
    ZcSerialArray<ZcPoint> field("IconPos", ZcPoint(1, 2));
    field.Read(Parser(), ZcString(c.token));
    EXPECT_EQ(field.Value(), c.expected) << c.token;
    EXPECT_EQ(field.Default(), ZcPoint(1, 2)) << c.token;
  }
}

TEST_F(ZcSerialArrayTest, SurplusItemsGoToTheSpillElementAndTheLastWins) {
  ZcSerialArray<ZcRect> rect("Frame");
  rect.Read(Parser(), ZcString("1,2,3,4,5,6"));
  // Items 5 and 6 both land in bottom, the element that out-of-range indexes reach in a ZcRect.
  EXPECT_EQ(rect.Value(), ZcRect(1, 2, 3, 6));

  ZcSerialRGBA colour("Color");
  colour.Read(Parser(), ZcString("0.1,0.2,0.3,1,0.5"));
  // A colour spills into its first channel instead: the fifth item replaces the 0.1 already read
  // into red.
  EXPECT_FLOAT_EQ(colour.red, 0.5f);
  EXPECT_FLOAT_EQ(colour.green, 0.2f);
  EXPECT_FLOAT_EQ(colour.blue, 0.3f);
  EXPECT_FLOAT_EQ(colour.alpha, 1.0f);

  ZcSerialArray<ZcTiling> tiling("Tiling");
  tiling.Read(Parser(), ZcString("T,L,R"));
  EXPECT_EQ(tiling.Value(), ZcTiling('T', 'R'));

  // Items are counted past any 16-bit limit: the last of 70001 still lands.
  std::string many = "1";
  // Only the last item is 9, so a 9 in bottom proves that reading went on to the very end.
  for (int i = 0; i < 70000; ++i) many += i == 69999 ? ",9" : ",1";
  ZcSerialArray<ZcRect> big("Big");
  big.Read(Parser(), ZcString(many));
  EXPECT_EQ(big.Value(), ZcRect(1, 1, 1, 9));
}

TEST_F(ZcSerialArrayTest, EveryValueTypeReadsItsElements) {
  ZcSerialArray<ZcTiling> tiling("Tiling");
  // An element of a tiling may be given as a character code, 84 for 'T' and 76 for 'L', or as the
  // letter itself.
  tiling.Read(Parser(), ZcString("84,76"));
  EXPECT_EQ(tiling.Value(), ZcTiling('T', 'L'));
  tiling.Read(Parser(), ZcString("C,R"));
  EXPECT_EQ(tiling.Value(), ZcTiling('C', 'R'));

  ZcSerialArray<ZcDPoint2d> point("Origin");
  point.Read(Parser(), ZcString("0.125,-2.5e1"));
  // The field offers the members of its value directly. Both numbers are exact in binary, so they
  // can be compared for equality.
  EXPECT_EQ(point.x, 0.125);
  EXPECT_EQ(point.y, -25.0);

  ZcSerialArray<ZcDRect> box("Box", ZcDRect(9, 9, 9, 9));
  // The empty second item leaves top at 9.
  box.Read(Parser(), ZcString("1.5,,3,4.25"));
  EXPECT_EQ(box.Value(), ZcDRect(1.5, 9, 3, 4.25));
}

TEST_F(ZcSerialArrayTest, DefaultTestsUseEachTypesTolerance) {
  ZcSerialArray<ZcDPoint2d> point("Origin", ZcDPoint2d(1.0, 1.0));
  // Half of 1e-7 off in each coordinate still counts as the default, while 2e-7 in one of them
  // does not.
  point = ZcDPoint2d(1.0 + 0.5e-7, 1.0 - 0.5e-7);
  EXPECT_TRUE(point.IsDefault());
  point = ZcDPoint2d(1.0 + 2e-7, 1.0);
  EXPECT_FALSE(point.IsDefault());

  ZcSerialRGBA colour("Color", ZcRgbaFloats(0.5f, 0.5f, 0.5f, 1.0f));
  // Channels may be about 0.9e-5 off; 3e-5 in alpha alone is too much.
  colour = ZcRgbaFloats(0.500009f, 0.499992f, 0.5f, 1.0f);
  EXPECT_TRUE(colour.IsDefault());
  colour = ZcRgbaFloats(0.5f, 0.5f, 0.5f, 1.00003f);
  EXPECT_FALSE(colour.IsDefault());
  // Each comparison with NaN is false, so a test written the wrong way round would take it for the
  // default and the value would be lost on writing.
  colour = ZcRgbaFloats(std::numeric_limits<float>::quiet_NaN(), 0.5f, 0.5f, 1.0f);
  EXPECT_FALSE(colour.IsDefault());

  // Double rectangles compare exactly.
  ZcSerialArray<ZcDRect> box("Box", ZcDRect(0, 0, 1, 1));
  box = ZcDRect(0, 0, 1, 1 + 1e-12);
  EXPECT_FALSE(box.IsDefault());

  // Reading the default's own text makes a field default again.
  ZcSerialArray<ZcPoint> pos("Pos", ZcPoint(3, 4));
  pos = ZcPoint(0, 0);
  EXPECT_FALSE(pos.IsDefault());
  pos.Read(Parser(), ZcString("3,4"));
  EXPECT_TRUE(pos.IsDefault());
  // The value still equals the default, but a field that must be written may not report itself as
  // default, or it would be skipped.
  pos.SetAlwaysWrite(true);
  EXPECT_FALSE(pos.IsDefault());
}

TEST_F(ZcSerialArrayTest, SymbolsAreSubstitutedExceptInAColourEntry) {
  Parser().AddSymbol(ZcString("half"), ZcString("0.5"));
  Parser().AddSymbol(ZcString("ten"), ZcString("10"));

  ZcSerialArray<ZcPoint> pos("Pos");
  // The symbol is found with and without the leading '#'.
  pos.Read(Parser(), ZcString("#ten,ten"));
  EXPECT_EQ(pos.Value(), ZcPoint(10, 10));

  ZcSerialRGBA colour("Color");
  colour.Read(Parser(), ZcString("#half,0.25,0,1"));
  EXPECT_FLOAT_EQ(colour.red, 0.0f);  // "#half" read as a number: no digits
  EXPECT_FLOAT_EQ(colour.green, 0.25f);

  // The block form, inherited from the array, substitutes.
  TestByteStream entry(CountedString("#half,0.25,0,1"));
  // The entry stream has its own parser, so the symbol added to the fixture's parser has to be
  // added again here.
  entry.GetParser()->AddSymbol(ZcString("half"), ZcString("0.5"));
  colour.ReadBlock(entry);
  EXPECT_FLOAT_EQ(colour.red, 0.5f);
  EXPECT_FLOAT_EQ(colour.alpha, 1.0f);
}

TEST_F(ZcSerialArrayTest, BinaryEntryIsTheElementsBetweenParentheses) {
  ZcSerialArray<ZcPoint> pos("IconPos", ZcPoint(0, 0));
  TestByteStream atDefault;
  // At its default the field writes nothing, not even the parentheses.
  pos.Write(atDefault);
  EXPECT_TRUE(atDefault.data.empty());

  pos = ZcPoint(5, -4);
  TestByteStream stream;
  pos.Write(stream);
  std::vector<uint8_t> expected{'('};
  AppendBE32(expected, 5);
  expected.push_back(',');
  // Integers follow the stream's big-endian order; -4 goes out as FF FF FF FC.
  AppendBE32(expected, static_cast<uint32_t>(-4));
  expected.push_back(')');
  EXPECT_EQ(stream.data, expected);

  // Always-write writes a value at its default too.
  ZcSerialArray<ZcTiling> tiling("Tiling", ZcTiling('T', 'T'));
  tiling.SetAlwaysWrite(true);
  TestByteStream letters;
  tiling.Write(letters);
  EXPECT_EQ(letters.Text(), "(T,T)");

  // Floats go out in machine order whatever the stream order.
  ZcSerialRGBA colour("Color");
  // 1.0f is 0x3F800000. The low byte comes first below, which is the order of a little-endian
  // machine.
  colour = ZcRgbaFloats(1.0f, 0.0f, 0.0f, 1.0f);
  TestByteStream channels;
  colour.Write(channels);
  EXPECT_EQ(channels.data, Bytes({'(', 0, 0, 0x80, 0x3F, ',', 0, 0, 0, 0, ',', 0, 0, 0, 0, ',', 0, 0, 0x80, 0x3F, ')'}));
}

TEST_F(ZcSerialArrayTest, CopiesTakeTheWholeField) {
  ZcSerialArray<ZcRect> source("Source", ZcRect(1, 1, 1, 1));
  source = ZcRect(2, 3, 4, 5);
  source.SetAlwaysWrite(true);
  ZcSerialArray<ZcRect> target("Target");
  // Assign takes name, flag, value and default, while the = above replaced the value alone.
  target.Assign(source);
  EXPECT_EQ(target.GetName().Std(), "Source");
  EXPECT_TRUE(target.AlwaysWrite());
  EXPECT_EQ(target.Value(), ZcRect(2, 3, 4, 5));
  EXPECT_EQ(target.Default(), ZcRect(1, 1, 1, 1));
  ZcSerialArray<ZcRect> other("Other");
  other.CopyFrom(source);
  EXPECT_EQ(other.Default(), ZcRect(1, 1, 1, 1));

  ZcSerialRGBA colourSource("Color", ZcRgbaFloats(0.1f, 0.2f, 0.3f, 0.4f));
  colourSource = ZcRgbaFloats(1, 1, 1, 1);
  ZcSerialRGBA colourTarget("Target");
  colourTarget.Assign(colourSource);
  EXPECT_EQ(colourTarget.GetName().Std(), "Color");
  EXPECT_EQ(colourTarget.Value(), ZcRgbaFloats(1, 1, 1, 1));
  EXPECT_EQ(colourTarget.Default(), ZcRgbaFloats(0.1f, 0.2f, 0.3f, 0.4f));

  // Assigning a value changes the value only.
  ZcSerialArray<ZcPoint> pos("Pos", ZcPoint(1, 1));
  pos = ZcPoint(7, 8);
  EXPECT_EQ(pos.GetName().Std(), "Pos");
  EXPECT_EQ(pos.Default(), ZcPoint(1, 1));
  EXPECT_EQ(pos.x, 7);

  // A field copy carries no registration.
  ZcInlineSerialization owner;
  // Passing the owner to the constructor enters the field in the owner's list. The copy must stay
  // out of it, or the list would gain an entry nobody asked for. The owner is declared first and
  // so outlives both fields.
  ZcSerialArray<ZcPoint> member("Member", ZcPoint(), &owner);
  ZcSerialArray<ZcPoint> copy(member);
  EXPECT_EQ(owner.FieldCount(), 1u);
}

TEST(ZcRgbaFloatsTest, ChannelsByIndexAndCopy) {
  ZcRgbaFloats colour(0.1f, 0.2f, 0.3f, 0.4f);
  const float expected[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.1f};
  // Indexes past alpha come back to red, as does -1. This is why a fifth item in a colour entry
  // changes red.
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(colour.Component(i), expected[i]) << i;
  EXPECT_EQ(colour.Component(-1), 0.1f);
  ZcRgbaFloats copy;
  copy.Assign(colour);
  EXPECT_EQ(copy, colour);
  EXPECT_TRUE(copy.IsNear(ZcRgbaFloats(0.1f, 0.2f, 0.3f, 0.40001f), 1e-5f));
}

}  // namespace
