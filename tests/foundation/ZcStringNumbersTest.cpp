// Number, hex and four-character-code text of ZcString.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ZcFourCC.h"
#include "foundation/ZcString.h"

namespace {

TEST(ZcStringNumbers, AppendInt) {
  struct Case {
    int32_t value;
    uint32_t width;
    bool zeroPad;
    bool thousands;
    const char* expected;
  };
  // The width is a minimum and counts digits only: the sign stands before the padding, so -5 at
  // width 3 is "-005" or "-  5". Zero padding gets no separators, which leaves 5 at width 4 as
  // "0005". The magnitude of INT32_MIN does not fit an int32_t, so plain negation would overflow.
  const Case cases[] = {
      {0, 1, false, false, "0"},
      {-5, 3, true, false, "-005"},
      {-5, 3, false, false, "-  5"},
      {1234567, 1, false, true, "1,234,567"},
      {-1234567, 1, false, true, "-1,234,567"},
      {999, 1, false, true, "999"},
      {1000, 1, false, true, "1,000"},
      {5, 4, true, true, "0005"},
      {123456, 2, false, false, "123456"},
      {INT32_MIN, 1, false, false, "-2147483648"},
      {INT32_MAX, 1, false, true, "2,147,483,647"},
  };
  for (const Case& c : cases) {
    ZcString s("old");
    // With the fourth argument false the number replaces "old"; the call after the loop passes
    // true and keeps "n=".
    s.AppendInt(c.value, c.width, c.zeroPad, false, c.thousands);
    EXPECT_EQ(s.Std(), c.expected) << c.value;
  }
  ZcString s("n=");
  s.AppendInt(42, 1, false, true, false, true);
  EXPECT_EQ(s.Std(), "n=42\r\n");
}

TEST(ZcStringNumbers, AppendHex) {
  struct Case {
    uint32_t value;
    int32_t minDigits;
    bool prefix;
    const char* expected;
  };
  // The minimum leaves out the prefix: 0x1F with 4 gives "0x001F". Zero has no digits of its own,
  // so a minimum of 0 yields an empty text.
  const Case cases[] = {
      {0x1F, 4, true, "0x001F"}, {0xDEADBEEF, 2, false, "DEADBEEF"}, {0, 0, false, ""},
      {0, 2, true, "0x00"},      {0xAB, 1, false, "AB"},
  };
  for (const Case& c : cases) {
    ZcString s("old");
    s.AppendHex(c.value, c.minDigits, false, c.prefix);
    EXPECT_EQ(s.Std(), c.expected) << c.value;
  }
  ZcString s("id ");
  s.AppendHex(0x7, 2, true, true, true);
  EXPECT_EQ(s.Std(), "id 0x07\r\n");
}

TEST(ZcStringNumbers, AppendDouble) {
  struct Case {
    double value;
    int32_t decimals;
    bool trim;
    const char* expected;
  };
  // Without decimals the text is padded to two characters, so 7 becomes " 7" while "12" and "-3"
  // stay as they are. Halves round away from zero there, 2.5 to 3. Trimming drops trailing zeros
  // only behind the point, then the point itself: 2.000 becomes "2", but 100.00 becomes "100".
  const Case cases[] = {
      {3.14159, 2, false, "3.14"},
      {1234.5678, 2, false, "1234.57"},
      {2.5, 0, false, " 3"},
      {7, 0, false, " 7"},
      {12, 0, false, "12"},
      {1.5, 2, true, "1.5"},
      {2.0, 3, true, "2"},
      {100.0, 2, true, "100"},
      {0.0, 1, true, "0"},
      {0.126, 2, false, "0.13"},
      {0.125, 2, false, "0.12"},  // the step 0.1 * 0.1 lies a little above 0.01
      {0.5, 3, false, "0.500"},
      {-1.5, 2, false, "-1.50"},
      {-2.5, 0, false, "-3"},       // negative values round like their magnitude
      {-0.001, 2, false, "0.00"},   // no negative zero
      {-7, 0, false, "-7"},
      {1.0, -3, false, " 1"},       // negative decimals count as 0
      {HUGE_VAL, 2, false, "inf"},
      {-HUGE_VAL, 0, true, "-inf"},
      {std::nan(""), 3, false, "nan"},
      {-std::nan(""), 1, true, "nan"},
  };
  for (const Case& c : cases) {
    ZcString s("old");
    s.AppendDouble(c.value, c.decimals, c.trim, false);
    EXPECT_EQ(s.Std(), c.expected) << c.value << " with " << c.decimals;
  }
  ZcString s("x=");
  s.AppendDouble(0.25, 2, false, true, true);
  EXPECT_EQ(s.Std(), "x=0.25\r\n");
}

TEST(ZcStringNumbers, NumberTextIgnoresTheProcessLocale) {
  // A locale with a decimal comma, where the system has one installed.
  const char* locales[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR"};
  // The pointer setlocale returns may be overwritten by a later call, so the name is copied before
  // the loop changes the locale.
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  const char* chosen = nullptr;
  for (const char* name : locales) {
    // A null result leaves the current locale in force; if no name succeeds, the test still runs
    // under the one it started with.
    if (std::setlocale(LC_NUMERIC, name)) {
      chosen = name;
      break;
    }
  }
  ZcString s;
  s.AppendDouble(1234.5, 1, false, false);
  const std::string text = s.StdCopy();
  const double back = ZcString("1234.5").ToDouble();
  // The locale belongs to the whole process, so it is put back before the expectations, once both
  // conversions are done.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(text, "1234.5") << (chosen ? chosen : "no comma locale installed");
  EXPECT_EQ(back, 1234.5);
}

TEST(ZcStringNumbers, FourCharacterCodes) {
  ZcString s("old");
  s.AppendFourCC(ZcFourCC("SFiA"), false);
  EXPECT_EQ(s.Std(), "SFiA");
  s.AppendFourCC(ZcFourCC("BMP\0"), true);
  // All four bytes are appended, the NUL included, so the expected string needs its explicit
  // length of 8; FourCCToText drops that trailing NUL.
  EXPECT_EQ(s.Std(), std::string("SFiABMP\0", 8));
  EXPECT_EQ(FourCCToText(ZcFourCC("BMP\0")).Std(), "BMP");
  EXPECT_EQ(FourCCToText(0).Std(), "");
  EXPECT_EQ(FourCCToText(ZcFourCC("UTec")).Std(), "UTec");
}

TEST(ZcStringNumbers, ToIntAndToDouble) {
  struct IntCase {
    const char* text;
    int32_t value;
  };
  // ToInt reads the first run of digits and stops there. A minus further off has no effect, so
  // "a-b12" is 12, and 4294967297, which is 2^32 + 1, wraps to 1.
  const IntCase ints[] = {{"abc-12x", -12}, {"a-b12", 12}, {"12-3", 12}, {"--5", 5},  {"-", 0},
                          {"", 0},          {"21st", 21},  {"x-7y", -7}, {"abc", 0}, {"4294967297", 1}};
  for (const IntCase& c : ints) EXPECT_EQ(ZcString(c.text).ToInt(), c.value) << c.text;

  struct DoubleCase {
    const char* text;
    double value;
  };
  const DoubleCase doubles[] = {{"-1.25", -1.25}, {"1a2", 12}, {"1.2.3", 1.23}, {"12-3", -123},
                                {"1.-5", 1.5},    {"", 0},     {".5", 0.5}};
  for (const DoubleCase& c : doubles) EXPECT_NEAR(ZcString(c.text).ToDouble(), c.value, 1e-12) << c.text;
}

TEST(ZcStringNumbers, HexBytesRoundTrip) {
  const uint8_t bytes[] = {0xC0, 0xFF};
  ZcString s;
  s.SetHexBytes(bytes, 2, true);
  EXPECT_EQ(s.Std(), "0xc0ff");
  uint8_t back[4] = {};
  EXPECT_EQ(s.GetHexBytes(back, 4), 2);
  EXPECT_EQ(back[0], 0xC0);
  EXPECT_EQ(back[1], 0xFF);

  struct Case {
    const char* text;
    int32_t maxCount;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"0XC0", 4, {0x21, 0xC0}},  // an upper-case X is no prefix
      {"abc", 4, {0xAB}},         // a final odd character is ignored
      {"zz", 4, {0x53}},          // (16 * 35 + 35) mod 256
      {"", 4, {}},
      {"0x", 4, {}},
      {"010203", 2, {1, 2}},
  };
  for (const Case& c : cases) {
    uint8_t buffer[4] = {};
    const int32_t count = ZcString(c.text).GetHexBytes(buffer, c.maxCount);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + count), c.bytes) << c.text;
  }

  std::vector<uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  for (bool prefix : {false, true}) {
    ZcString text;
    text.SetHexBytes(all.data(), 256, prefix);
    EXPECT_EQ(text.Length(), 512 + (prefix ? 2 : 0));
    std::vector<uint8_t> decoded(256);
    EXPECT_EQ(text.GetHexBytes(decoded.data(), 256), 256);
    EXPECT_EQ(decoded, all);
  }
  s.SetHexBytes(bytes, 0, true);
  EXPECT_EQ(s.Std(), "0x");
}

TEST(ZcStringNumbers, ExtractDigitRun) {
  struct Case {
    const char* text;
    uint32_t start;
    bool skipPoints;
    int32_t maxCount;
    bool found;
    const char* digits;
  };
  const Case cases[] = {
      {"Date: 2O1S", 0, false, 99, true, "2"},
      {"l9B4", 0, false, 99, true, "1984"},
      {"12.5kg", 0, false, 99, true, "12.5"},
      {"12.5kg", 0, true, 99, true, "125"},
      {"12345", 0, false, 2, true, "12"},
      {"12345", 9, false, 99, false, ""},
      {"12345", 5, false, 99, false, ""},
      {"Jan. 2I, 1899", 0, true, 25, true, "21"},
      {"Jan. 2I, 1899", 0, false, 25, true, "."},  // the point of "Jan." counts
      {"bgis", 0, false, 99, false, ""},
  };
  for (const Case& c : cases) {
    ZcString out("old");
    EXPECT_EQ(ExtractDigitRun(ZcString(c.text), c.start, out, c.skipPoints, c.maxCount), c.found) << c.text;
    // Checked on failure too, where the output must be emptied and not keep "old".
    EXPECT_EQ(out.Std(), c.digits) << c.text;
  }
}

}  // namespace
