// Value-list fields: their text form (values a line, the inline limit, empty
// lists), the two reads and how they differ, default tests and copies.

#include "foundation/ZcSerialVector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ZcInlineSerialization.h"
#include "foundation/ZcSerialInt32.h"
#include "tests/foundation/TextStreamSupport.h"

namespace {

// Each field registers with the holder through the this argument, and the bodies expected below
// list fields in the order they are declared here. Moving a field therefore changes the expected
// text. A field at its default leaves no trace in the body, so each test sets only the fields it
// needs.
class Holder : public ZcInlineSerialization {
 public:
  ZcSerialInt16Vector layers{"Layers", this};
  ZcSerialInt32Vector numbers{"Val", this};
  ZcSerialStringVector items{"ItemList", this};
  ZcSerialStringList names{"Names", this};
  ZcSerialIDVector others{"Others", this};
  // Declared last so that it follows the lists in the text: a list that reads too little or too
  // much shows up as a wrong value here.
  ZcSerialInt32 after{0, "After", this};
};

std::string BodyOf(ZcInlineSerialization& object) {
  TestTextStream stream;
  object.Write(stream);
  return stream.Written();
}

// A template because the list fields have different types. It writes the one entry alone, without
// an owner's braces or indentation.
template <typename Field>
std::string EntryText(Field& field) {
  TestTextStream stream;
  field.Write(stream);
  return stream.Written();
}

std::vector<int32_t> Count(int n) {
  std::vector<int32_t> values;
  for (int i = 0; i < n; ++i) values.push_back(i);
  return values;
}

// The text of the values 0 .. n-1 with the writer's line breaks.
std::string ValuesText(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) {
    if (i > 0) text += ",";
    // The break comes after the comma and before values 15, 31, 47 and so on, so the first line
    // holds 0 to 14 and the next 15 to 30.
    if (i % 16 == 15) text += "\r\n\t";
    text += std::to_string(i);
  }
  return text;
}

TEST(ZcSerialVectorTest, FifteenValuesOnTheFirstLineAndSixteenOnEachFurtherOne) {
  // The counts sit on both sides of the breaks: 15 values need none, 16 and 31 need one, 32 needs
  // two and 48 needs three, the last just before 47.
  for (int n : {0, 1, 15, 16, 31, 32, 48}) {
    ZcSerialInt32Vector field("Val");
    // With the usual empty default, the case of no values would write nothing. A default of -1
    // makes the empty list differ, so it gives "Val()".
    field.SetDefault({-1});
    field = Count(n);
    EXPECT_EQ(EntryText(field), "Val(" + ValuesText(n) + ")") << n;
  }
  // Pins the helper to a literal, since the loop above only compares the writer with the helper's
  // own rule.
  EXPECT_EQ(ValuesText(16), "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,\r\n\t15");
}

TEST(ZcSerialVectorTest, AListAtItsDefaultIsNeverWritten) {
  ZcSerialInt16Vector field("Layers");
  EXPECT_TRUE(field.IsDefault());
  EXPECT_EQ(EntryText(field), "");
  // Always-write changes the answer of IsDefault but not the output, so IsDefault alone does not
  // tell whether Write will produce text.
  field.SetAlwaysWrite(true);
  EXPECT_FALSE(field.IsDefault());
  EXPECT_EQ(EntryText(field), "");

  ZcSerialInt16Vector layers("Layers");
  // Now the empty list is the one that differs from the default, and it has to be written as empty
  // parentheses or a reader would keep 1,2.
  layers.SetDefault({1, 2});
  EXPECT_FALSE(layers.IsDefault());
  EXPECT_EQ(EntryText(layers), "Layers()");
  layers = std::vector<int16_t>{-1, 2};
  EXPECT_EQ(EntryText(layers), "Layers(-1,2)");
}

TEST(ZcSerialVectorTest, ListsOfEightOrMoreTakeALineOfTheirOwn) {
  Holder holder;
  holder.after = 1;
  holder.layers = std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7};
  EXPECT_TRUE(holder.layers.IsInline());
  EXPECT_EQ(BodyOf(holder), "{ Layers(1,2,3,4,5,6,7) After(1) }");
  // The eighth element tips the list over the limit. One field that is not inline opens up the
  // whole body, so After moves to its own line too.
  holder.layers.push_back(8);
  EXPECT_FALSE(holder.layers.IsInline());
  EXPECT_EQ(BodyOf(holder), "\r\n{\r\n\tLayers(1,2,3,4,5,6,7,8)\r\n\tAfter(1)\r\n}");
}

TEST(ZcSerialVectorTest, ReadInterpretsQuotesAndEmptiesOnAHash) {
  // The stream has no text; it only supplies a parser, because Read takes its token as an
  // argument.
  TestTextStream stream;
  ZcParser& parser = *stream.GetParser();
  struct Case {
    const char* token;
    std::vector<std::string> before;
    std::vector<std::string> after;
  };
  // Read writes over the elements already there, which is why some cases start with values. In
  // 'it''s' the doubled apostrophe closes one quoted run and opens the next, so the result is its,
  // with no apostrophe kept.
  const Case cases[] = {
      {"a,b,c", {}, {"a", "b", "c"}},
      {"", {"x"}, {}},
      {"#anything", {"x", "y"}, {}},
      {"a,,c", {}, {"a", "", "c"}},
      {"a, b", {}, {"a", " b"}},                      // a space after a comma stays
      {"a,b,", {"1", "2", "3"}, {"a", "b", "3"}},     // the last element keeps its value
      {"\"x,y\",z", {}, {"x,y", "z"}},               // a quoted comma adds no element
      {"'it''s',\"q\\\"\"", {}, {"its", "q\""}},      // apostrophes quote too; '\' inside quotes
      {"tab\there\x80", {}, {"tabhere"}},             // outside quotes only 21..126 stay
      {"\"\x80\t\"", {}, {"\x80\t"}},                 // inside quotes everything stays
      {"\"open,to end", {}, {"open,to end"}},         // an unmatched quote runs to the end
  };
  for (const Case& c : cases) {
    ZcSerialStringVector field("Items");
    for (const std::string& s : c.before) field.push_back(ZcString(s));
    field.Read(parser, ZcString(c.token));
    std::vector<std::string> got;
    for (const ZcString& s : field) got.push_back(s.StdCopy());
    EXPECT_EQ(got, c.after) << c.token;
  }
}

TEST(ZcSerialVectorTest, ReadAndReadBlockTreatTheSameTextDifferently) {
  TestTextStream parserStream;
  ZcParser& parser = *parserStream.GetParser();
  parser.AddSymbol(ZcString("ten"), ZcString("10"));
  struct Case {
    const char* text;
    std::vector<int32_t> read;
    std::vector<int32_t> readBlock;
  };
  // Both reads start from 9,9,9, so an element left alone shows as 9. Read's numbers come from the
  // digits it finds: the quoted "1,2" is one item and gives 12, and 0x10 gives 10, where ReadBlock
  // takes it as hexadecimal 16.
  const Case cases[] = {
      {"1,2,3", {1, 2, 3}, {1, 2, 3}},
      {"1,,3", {1, 0, 3}, {1, 9, 3}},          // an empty item: 0, or left alone
      {"1, 0x10", {1, 10}, {1, 16}},           // the space stays in Read's item
      {"#ten,2", {}, {10, 2}},                 // '#' empties; ReadBlock substitutes
      {"\"1,2\",3", {12, 3}, {1, 2, 3}},       // ReadBlock does not look at quotes
      {"-5,x7y", {-5, 7}, {-5, 7}},
  };
  for (const Case& c : cases) {
    ZcSerialInt32Vector viaRead("Val");
    viaRead = std::vector<int32_t>{9, 9, 9};
    viaRead.Read(parser, ZcString(c.text));
    EXPECT_EQ(static_cast<std::vector<int32_t>&>(viaRead), c.read) << c.text;

    TestTextStream entry(std::string("Val(") + c.text + ")");
    // Symbols belong to a parser, and this stream has its own, so the symbol is added again.
    entry.GetParser()->AddSymbol(ZcString("ten"), ZcString("10"));
    ZcSerialInt32Vector viaBlock("Val");
    viaBlock = std::vector<int32_t>{9, 9, 9};
    viaBlock.ReadBlock(entry);
    EXPECT_EQ(static_cast<std::vector<int32_t>&>(viaBlock), c.readBlock) << c.text;
  }
}

TEST(ZcSerialVectorTest, EveryKindRoundTripsThroughItsOwnersBody) {
  Holder written;
  written.layers = std::vector<int16_t>{1, -2, 32767};
  // Forty values bring line breaks before 15 and 31, so reading has to get across them.
  written.numbers = Count(40);
  written.items = std::vector<ZcString>{ZcString("Windows BMP"), ZcString("a,b"), ZcString("x.txt")};
  written.names = ZcStringList{ZcString("plain"), ZcString("two words")};
  written.others = std::vector<ZcID>{ZcFourCC("RbA1"), ZcFourCC("Rb 2"), 0};
  const std::string text = BodyOf(written);

  Holder read;
  TestTextStream stream(text);
  read.Read(stream);
  EXPECT_TRUE(read.layers.ValueEquals(written.layers));
  EXPECT_TRUE(read.numbers.ValueEquals(written.numbers));
  EXPECT_TRUE(read.items.ValueEquals(written.items)) << text;
  EXPECT_TRUE(read.names.ValueEquals(written.names)) << text;
  EXPECT_TRUE(read.others.ValueEquals(written.others)) << text;

  // Quoted strings at both ends of a list: the value is kept whole.
  EXPECT_EQ(EntryText(written.items), "ItemList(\t\"Windows BMP\",\"a\\,b\",\"x.txt\")");
  // The first string here is bare, so no tab follows the parenthesis as it does above. The dot is
  // enough to put c.d in quotes.
  ZcSerialStringVector words("W");
  words = std::vector<ZcString>{ZcString("ab"), ZcString("c.d")};
  EXPECT_EQ(EntryText(words), "W(ab,\"c.d\")");
}

// Strings with quotes and backslashes pass both the tokenizer and the list's
// own quote rules, alone or among others.
TEST(ZcSerialVectorTest, StringsWithQuotesAndBackslashesRoundTrip) {
  const std::vector<std::vector<std::string>> lists = {
      {"a\"b"},
      {"C:\\dir\\"},
      {"x", "say \"hi\""},
      {"\"", "\\"},
      {"\\n", "end\\"},  // a backslash before a letter the tokenizer knows
      {"a,b"},
      {"it's", "\"quoted\"", "plain"},
  };
  for (const auto& strings : lists) {
    Holder written;
    std::vector<ZcString> value;
    for (const std::string& text : strings) value.push_back(ZcString(text));
    written.items = value;
    // A trailing backslash, as in C:\dir\, could swallow the closing quote if it were not escaped;
    // this field after the list would then be lost.
    written.after = 3;
    const std::string text = BodyOf(written);
    Holder read;
    TestTextStream stream(text);
    read.Read(stream);
    EXPECT_TRUE(read.items.ValueEquals(written.items)) << text;
    EXPECT_EQ(read.after.Value(), 3) << text;
  }
}

// Lists written before strings were escaped for the list read as they did.
TEST(ZcSerialVectorTest, ListsAlreadyStoredReadAsBefore) {
  // In the stored text the second case has two backslashes between a and b, which read as one.
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"{ ItemList(\t\"Windows BMP\",\"a\\,b\",\"x.txt\") }", {"Windows BMP", "a,b", "x.txt"}},
      {"{ ItemList(\"a\\\\b\") }", {"a\\b"}},
      {"{ ItemList(x,\"two words\") }", {"x", "two words"}},
      {"{ ItemList(ab,\"c.d\") }", {"ab", "c.d"}},
  };
  for (const auto& [text, expected] : cases) {
    Holder read;
    TestTextStream stream(text);
    read.Read(stream);
    std::vector<std::string> got;
    for (const ZcString& item : read.items) got.push_back(item.StdCopy());
    EXPECT_EQ(got, expected) << text;
  }
}

TEST(ZcSerialVectorTest, ComparisonsAndCopies) {
  ZcSerialStringVector field("Items");
  field = std::vector<ZcString>{ZcString("Open")};
  // The comparison minds upper and lower case.
  EXPECT_TRUE(field.Differs({ZcString("open")}));
  EXPECT_FALSE(field.Differs({ZcString("Open")}));
  ZcSerialStringVector empty("Empty");
  EXPECT_TRUE(empty.ValueEquals({}));

  // A ZcStringList's flag plays no part.
  ZcSerialStringList names("Names");
  ZcStringList flagged{ZcString("a")};
  flagged.SetFlag(1);
  names = ZcStringList{ZcString("a")};
  EXPECT_TRUE(names.ValueEquals(flagged));

  ZcSerialIDVector source("Source");
  source = std::vector<ZcID>{1, 2};
  source.SetDefault({3});
  source.SetAlwaysWrite(true);
  ZcSerialIDVector target("Target");
  // Assign takes over the name, the always-write flag and the default along with the values.
  target.Assign(source);
  EXPECT_EQ(target.GetName().Std(), "Source");
  EXPECT_TRUE(target.AlwaysWrite());
  EXPECT_EQ(static_cast<std::vector<ZcID>&>(target), (std::vector<ZcID>{1, 2}));
  EXPECT_EQ(target.Default(), std::vector<ZcID>{3});
  // Assigning a field to itself must keep its values; clearing the target before copying would
  // lose them.
  target.Assign(target);
  EXPECT_EQ(static_cast<std::vector<ZcID>&>(target), (std::vector<ZcID>{1, 2}));
}

// The list has 40001 items, more than a signed 16-bit counter can hold. The closing 7 differs from
// the ones before it, so it shows that the last item landed at the end.
TEST(ZcSerialVectorTest, ReadBlockCountsItemsPast32767) {
  std::string text = "Val(";
  for (int i = 0; i < 40000; ++i) text += i == 0 ? "1" : ",1";
  text += ",7)";
  TestTextStream stream(text);
  ZcSerialInt16Vector field("Val");
  field.ReadBlock(stream);
  ASSERT_EQ(field.size(), 40001u);
  EXPECT_EQ(field.back(), 7);
}

}  // namespace
