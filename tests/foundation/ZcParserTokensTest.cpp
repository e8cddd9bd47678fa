// Token conversion tables: the converters of ZcParser, the number texts and
// the shaping of printed decimals.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "foundation/ZcParser.h"

namespace {

// Pins down how number, flag, character, code and list texts are converted, using tables of input
// against expected value. Free functions handle the number texts and the shaping of printed
// decimals, while ZcParser's converters store their result in a variable passed by the caller.
// None of this needs a stream, so the parsers are built on nullptr. Odd input is expected to give
// a definite value too: 12-3 reads as -123, and an empty text as 0.
TEST(ZcParserTokensTest, IntegerTexts) {
  // Characters that are not digits are skipped, so 1.5 gives 15. A minus sign anywhere negates the
  // signed result, while the unsigned one ignores it. Only a lower-case 0x switches to hex: 0X1F
  // is read as the decimal digits 0 and 1. Values wrap at 32 bits, taking 4294967296 to 0.
  const std::tuple<const char*, int32_t, uint32_t> cases[] = {
      {"12-3", -123, 123},         {"1.5", 15, 15},           {"0X1F", 1, 1},
      {"", 0, 0},                  {"0xFFFFFFFF", -1, 4294967295u}, {"-7", -7, 7},
      {"0x1f", 31, 31},            {"+42 px", 42, 42},        {"4294967296", 0, 0},
      {"0x-1", 1, 1},              {"-2147483648", INT32_MIN, 2147483648u}, {"0xE101", 57601, 57601},
  };
  for (const auto& [text, integer, unsignedValue] : cases) {
    EXPECT_EQ(ParseIntegerText(ZcString(text)), integer) << text;
    EXPECT_EQ(ParseUnsignedText(ZcString(text)), unsignedValue) << text;
  }
}

TEST(ZcParserTokensTest, DecimalTexts) {
  // A second point starts the tenths over, so 1.2.3 is 1 + 0.2 + 0.3 = 1.5. A minus at the end
  // still negates.
  const std::pair<const char*, double> cases[] = {
      {"1.5e-3", 0.0015}, {"-2.5", -2.5}, {"1.2.3", 1.5}, {"5-", -5.0}, {"2E3", 2000.0},
      {"abc", 0.0},       {"", 0.0},      {"1.0", 1.0},   {"0.25", 0.25}, {"-1e-2", -0.01},
  };
  for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(ParseDecimalText(ZcString(text)), value) << text;
  // These exponents do not fit in 32 bits; they must run to infinity or zero and not wrap to some
  // ordinary power.
  EXPECT_TRUE(std::isinf(ParseDecimalText(ZcString("1e999999999999"))));
  EXPECT_EQ(ParseDecimalText(ZcString("1e-999999999999")), 0.0);
}

TEST(ZcParserTokensTest, ScalarConverters) {
  ZcParser parser(nullptr);
  // An empty text counts as true. Both loops start from the opposite value, so a converter that
  // left its argument alone would fail.
  for (const char* text : {"Y", "yes", "1", "True", ""}) {
    bool value = false;
    parser.ParseBool(value, ZcString(text));
    EXPECT_TRUE(value) << text;
  }
  for (const char* text : {"N", "no", "0", "F", "false", "f"}) {
    bool value = true;
    parser.ParseBool(value, ZcString(text));
    EXPECT_FALSE(value) << text;
  }

  // A lone letter stands for itself, and longer texts are numbers cut to eight bits: 300 - 256 =
  // 44, the comma.
  const std::pair<const char*, char> chars[] = {{"A", 'A'}, {"65", 'A'}, {"-1", '\xFF'}, {"300", ','}, {"", '\0'}};
  for (const auto& [text, expected] : chars) {
    char c = 'z';
    parser.ParseChar(c, ZcString(text));
    EXPECT_EQ(c, expected) << text;
    uint8_t u = 0;
    parser.ParseUChar(u, ZcString(text));
    EXPECT_EQ(u, static_cast<uint8_t>(expected)) << text;
  }

  // Parsed at 32 bits, then cut to 16: 70000 - 65536 = 4464. The unsigned parse drops the minus
  // first, so -1 becomes 1 and not 65535.
  const std::tuple<const char*, int16_t, uint16_t> shorts[] = {
      {"70000", 4464, 4464}, {"-1", -1, 1}, {"65535", -1, 65535}, {"0xFFFF", -1, 65535}, {"32768", -32768, 32768},
  };
  for (const auto& [text, signedValue, unsignedValue] : shorts) {
    int16_t s = 0;
    uint16_t u = 0;
    parser.ParseInt16(s, ZcString(text));
    parser.ParseUInt16(u, ZcString(text));
    EXPECT_EQ(s, signedValue) << text;
    EXPECT_EQ(u, unsignedValue) << text;
  }

  int32_t i = 0;
  parser.ParseInt32(i, ZcString("x7"));
  EXPECT_EQ(i, 7);
  uint32_t u = 0;
  parser.ParseUInt32(u, ZcString("4294967295"));
  EXPECT_EQ(u, 4294967295u);
  float f = 0;
  parser.ParseFloat(f, ZcString("0.1"));
  EXPECT_EQ(f, 0.1f);
  // 1e300 fits a double but not a float, so narrowing it gives infinity.
  parser.ParseFloat(f, ZcString("1e300"));
  EXPECT_TRUE(std::isinf(f));
  double d = 0;
  parser.ParseDouble(d, ZcString("-3.75"));
  EXPECT_EQ(d, -3.75);
  ZcString s;
  parser.ParseString(s, ZcString("a b"));
  EXPECT_EQ(s.Std(), "a b");
}

TEST(ZcParserTokensTest, FourCharacterCodes) {
  // Characters are packed with the first one highest, and those after the fourth are dropped.
  // Unquoted digits are a decimal number that wraps at 32 bits, while a lone quote is its own
  // character code, 39.
  const std::pair<const char*, uint32_t> cases[] = {
      {"'VW03'", 0x56573033}, {"VW03", 0x56573033}, {"''", 0},          {"'ab'", 0x6162},
      {"1234", 1234},         {"-5", 5},            {"'", 39},          {"'abcdef'", 0x61626364},
      {"abc", 0x616263},      {"A", 0x41},          {"", 0},            {"MWst", 0x4D577374},
      {"'\xFF\x80'", 0xFF80}, {"99999999999", 1215752191},
  };
  ZcParser parser(nullptr);
  for (const auto& [text, code] : cases) {
    // Starts at 1 so that the rows expecting 0 prove a write took place.
    uint32_t value = 1;
    parser.ParseFourCC(value, ZcString(text));
    EXPECT_EQ(value, code) << text;
  }
}

TEST(ZcParserTokensTest, ListItems) {
  ZcParser parser(nullptr);
  // A trailing comma opens one more, empty item, whereas an empty text has none.
  const std::pair<const char*, int32_t> counts[] = {{"", 0}, {"5", 1}, {"1,2,3", 3}, {"1,2,", 3}};
  for (const auto& [text, count] : counts) EXPECT_EQ(parser.CountListItems(ZcString(text)), count) << text;
  EXPECT_EQ(parser.CountSubListItems(ZcString("a,b;c")), 2);

  // White space is trimmed in front of an item but kept behind it. An index that is negative or
  // past the end gives an empty item.
  const std::tuple<const char*, int32_t, const char*> items[] = {
      {"10, 20", 1, "20"}, {"1,2,", 2, ""}, {"1,2", 5, ""}, {" a b ,c", 0, "a b "}, {"\r\n\t7,8", 0, "7"},
      {"1,2", -1, ""},
  };
  ZcString item("stale");
  for (const auto& [token, n, expected] : items) {
    parser.ListItem(item, ZcString(token), n);
    EXPECT_EQ(item.Std(), expected) << token << " " << n;
  }
  parser.SubListItem(item, ZcString("a,b;c"), 0);
  EXPECT_EQ(item.Std(), "a,b");
  parser.SubListItem(item, ZcString("a,b;c"), 1);
  EXPECT_EQ(item.Std(), "c");

  // Beyond 32767 items the index keeps counting.
  std::string big;
  // Each number is followed by a comma, the last one too, so splitting yields 40000 items and an
  // empty one.
  for (int i = 0; i < 40000; ++i) big += std::to_string(i) + ",";
  parser.ListItem(item, ZcString(big), 39999);
  EXPECT_EQ(item.Std(), "39999");
  std::vector<ZcString> all;
  SplitListItems(all, ZcString(big), ',');
  ASSERT_EQ(all.size(), 40001u);
  EXPECT_EQ(all[32768].Std(), "32768");
  EXPECT_TRUE(all.back().IsEmpty());
  SplitListItems(all, ZcString("1, 2;3"), ';');
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].Std(), "1, 2");
  // The vector still holds two items from the split above, so this also shows that it is emptied.
  SplitListItems(all, ZcString(), ',');
  EXPECT_TRUE(all.empty());
}

TEST(ZcParserTokensTest, PointsFromTheirTextForm) {
  ZcParser parser(nullptr);
  ZcDPoint2d point;
  SerializeDPoint2d(point, parser, ZcString("1.5, -2"));
  EXPECT_EQ(point.x, 1.5);
  EXPECT_EQ(point.y, -2.0);
  // With a single number, y is set to 0 and does not keep the -2 from the call before.
  SerializeDPoint2d(point, parser, ZcString("7"));
  EXPECT_EQ(point.x, 7.0);
  EXPECT_EQ(point.y, 0.0);
}

// RoundDecimalText edits its argument in place, so the literal is copied first. The text must fit
// the buffer together with its terminator.
std::string Rounded(const char* text, int16_t decimals) {
  char buffer[80];
  std::strcpy(buffer, text);
  RoundDecimalText(buffer, decimals);
  return buffer;
}

std::string Stripped(const char* text) {
  char buffer[80];
  std::strcpy(buffer, text);
  StripTrailingZeros(buffer);
  return buffer;
}

TEST(ZcParserTokensTest, RoundingPrintedDecimalsHalfUp) {
  // A carry can run through the point and add a digit: 9.9996 at three decimals becomes 10.
  // Rounding down merely cuts, leaving -0.000 and "2." as they are, and texts with an exponent are
  // left alone.
  const std::tuple<const char*, int16_t, const char*> cases[] = {
      {"0.835600", 3, "0.836"},  {"0.835400", 3, "0.835"}, {"1.299600", 3, "1.3"},
      {"1.999600", 3, "2"},      {"9.999600", 3, "10"},    {"-9.999600", 3, "-10"},
      {"-0.999600", 3, "-1"},    {"199.999999", 5, "200"}, {"2.500000", 6, "2.5"},
      {"1e+10", 3, "1e+10"},     {"42", 3, "42"},          {"2.500000", 0, "3"},
      {"2.400000", 0, "2."},     {"0.123", 3, "0.123"},    {"0.1234", 5, "0.1234"},
      {"-0.000400", 3, "-0.000"}, {"1.250000", 1, "1.3"},  {"1.2e5", 0, "1.2e5"},
  };
  for (const auto& [text, decimals, expected] : cases) {
    EXPECT_EQ(Rounded(text, decimals), expected) << text << " " << decimals;
  }
}

TEST(ZcParserTokensTest, StrippingTrailingZeros) {
  // Zeros are dropped only behind a point, so 100 stays whole, and the zero that ends an exponent
  // is kept. The point goes too, unless nothing stands before it.
  const std::pair<const char*, const char*> cases[] = {
      {"2.500000", "2.5"}, {"3.000000", "3"}, {"100", "100"}, {"1.5e+10", "1.5e+10"},
      {"0.000000", "0"},   {"-0.000000", "-0"}, {"10.", "10"}, {".000", "."},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(Stripped(text), expected) << text;
}

}  // namespace
