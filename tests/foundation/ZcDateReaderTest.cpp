// The free-text date reader: the frame (words, window, counters, bounds,
// the late day fallback, the result) and one table of texts with the date
// each yields, stage by stage.

#include "foundation/ZcDateReader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DateRow {
  const char* text;
  int32_t century, decade, year, month, day;
  bool result;
};

void ExpectRow(const DateRow& row) {
  ZcDateAndTime date;
  const bool result = date.ParseText(ZcString(row.text), 0, 9999);
  const std::string got = std::to_string(date.Century()) + "," + std::to_string(date.Decade()) + "," +
                          std::to_string(date.Year()) + "," + std::to_string(date.Month()) + "," +
                          std::to_string(date.Day()) + (result ? ",true" : ",false");
  const std::string want = std::to_string(row.century) + "," + std::to_string(row.decade) + "," +
                           std::to_string(row.year) + "," + std::to_string(row.month) + "," +
                           std::to_string(row.day) + (row.result ? ",true" : ",false");
  EXPECT_EQ(got, want) << "text '" << row.text << "' (century, decade, year, month, day, result)";
  // The reader writes no time field.
  EXPECT_EQ(date.MillisOfDay(), 0);
}

// Every row starts from a new value: 1975-01-01 (Century 19, Decade 7, Year 5,
// Month 1, Day 1), start 0 and count 9999.
const DateRow kRows[] = {
    // Whole dates.
    {"12 March 1998", 19, 9, 8, 3, 12, true},
    {"March 5th, 1975.", 19, 7, 5, 3, 5, true},
    {"on l5 Marrch 1975", 19, 7, 5, 3, 15, true},  // day from the fallback: 'l5' reads 15
    {"September 1975", 19, 7, 5, 9, 5, true},      // day from the fallback: the leading 'S'
    {"Mar 05, 1999", 19, 9, 9, 3, 5, true},
    {"the 2n of Juno 1980", 19, 8, 0, 6, 2, true},
    {"Ar ril 1990 the 3rd", 19, 9, 0, 4, 3, true},
    {"the twenty first of March 1975", 19, 7, 5, 3, 21, true},
    {"1 2 3 March 1975", 19, 7, 5, 3, 3, true},
    {"45th of Dec 1975", 19, 7, 5, 12, 45, true},
    {"the 2n of May 1999", 19, 9, 9, 5, 2, true},
    {"March 3, 1999.", 19, 9, 9, 3, 3, true},
    {"first March 15 1999", 19, 9, 9, 3, 15, true},
    {"first March 2010", 20, 1, 0, 3, 1, true},
    {"1999 March 5", 19, 9, 9, 3, 5, true},
    // A date whose last word ends the text counts like one followed by a separator.
    {"1999 March fifth", 19, 9, 9, 3, 5, true},
    {"1999 March fifth.", 19, 9, 9, 3, 5, true},
    {"March 5 1999", 19, 9, 9, 3, 5, true},
    {"March 5 1999.", 19, 9, 9, 3, 5, true},
    {"1999 Mar 05", 19, 9, 9, 3, 5, true},

    // Incomplete dates.
    {"3 Sept 1999", 19, 9, 9, 1, 3, false},  // 'Sept' is no month
    {"nineteen seventy six", 19, 7, 6, 1, 1, false},
    {"nineteen eighty", 19, 8, 5, 1, 1, false},
    {"two thousand one hundred", 21, 7, 5, 1, 1, false},
    {"nine hundred", 19, 7, 5, 1, 9, false},  // "nine" agrees with "nineth"
    {"19 75", 19, 7, 5, 1, 19, false},
    {"1975 twenty", 19, 2, 0, 1, 1, false},
    {"thirty", 19, 3, 5, 1, 31, false},
    {"5/3/1975", 19, 7, 5, 1, 5, false},  // numbers never give a month
    {"Sunday 5 May", 19, 7, 5, 5, 5, false},
    {"the eighth of May", 19, 8, 5, 5, 8, false},  // "eighth" is also similar to "eighty"

    // Four-digit and split years.
    {"1999.", 19, 9, 9, 1, 1, false},
    {"1800.", 18, 0, 0, 1, 1, false},
    {"2000.", 20, 0, 0, 1, 1, false},
    {"2099.", 20, 9, 9, 1, 1, false},
    {"1799.", 19, 7, 5, 1, 1, false},
    {"2100.", 19, 7, 5, 1, 1, false},
    {"1066.", 19, 7, 5, 1, 1, false},
    {"0199.", 19, 7, 5, 1, 1, false},
    {"199.", 19, 7, 5, 1, 1, false},
    {"18000.", 19, 7, 5, 1, 1, false},
    {"1999 2005.", 19, 9, 9, 1, 1, false},  // only the first four-digit year counts
    {"19 99.", 19, 9, 9, 1, 19, false},
    {"19-99.", 19, 9, 9, 1, 19, false},
    {"19/99.", 19, 9, 9, 1, 19, false},
    {"19 99 2005.", 20, 0, 5, 1, 19, false},
    {"19 99 20 05.", 20, 0, 5, 1, 19, false},
    {"1999 20 05.", 19, 9, 9, 1, 20, false},
    {"19 20 30.", 20, 3, 0, 1, 19, false},
    {"19th 99.", 19, 9, 9, 1, 19, false},
    {"2000s 05.", 2000, 0, 5, 1, 1, false},
    {"18000 12.", 18000, 1, 2, 1, 1, false},
    {"19 5.", 19, 7, 5, 1, 19, false},
    {"19 005.", 19, 7, 5, 1, 19, false},
    {"05.", 19, 7, 5, 1, 5, false},  // no year ("the" comes before it); the fallback takes the day

    // Century words and "thousand".
    {"Eighteen.", 18, 7, 5, 1, 1, false},
    {"5EVENTEEN.", 17, 7, 5, 1, 5, false},  // the fallback reads the 5
    {"eigteen.", 18, 7, 5, 1, 1, false},
    {"sevnteen.", 17, 7, 5, 1, 1, false},
    {"n1neteen two.", 19, 7, 2, 1, 1, false},  // a century opens the units words
    {"NINETEEN two.", 19, 7, 2, 1, 1, false},
    {"nineteens two.", 19, 7, 2, 1, 1, false},
    {"ninteen two.", 19, 7, 5, 1, 1, false},  // not similar: no century, so no units
    {"seventeenth two.", 17, 7, 2, 1, 1, false},
    {"eighteenth.", 19, 7, 5, 1, 18, false},  // exactly 0.8: no century word, but an ordinal
    {"nineteen eighteen.", 19, 1, 8, 1, 18, false},
    {"1850 seventeen.", 18, 5, 0, 1, 17, false},
    {"two thousand nineteen.", 19, 7, 5, 1, 19, false},
    {"thousand five hundred.", 15, 7, 5, 1, 1, false},
    {"two thousand five hundred.", 25, 7, 5, 1, 1, false},
    {"three thousand five hundred.", 15, 7, 5, 1, 1, false},
    {"Two Thousand five hundred.", 25, 7, 5, 1, 1, false},
    {"TWO THOUSAND five hundred.", 25, 7, 5, 1, 5, false},  // the fallback reads the capital S
    {"two-thousand five hundred.", 25, 7, 5, 1, 1, false},
    {"two thousands five hundred.", 25, 7, 5, 1, 1, false},
    {"two thousandth five hundred.", 15, 7, 5, 1, 1, false},
    {"two thousand one thousand five hundred.", 15, 7, 5, 1, 1, false},
    {"thousand 1999.", 19, 9, 9, 1, 1, false},

    // "twenty", tens, units and hundreds.
    {"nineteen twenty.", 19, 2, 0, 1, 1, false},
    {"nineteen twenty three.", 19, 2, 3, 1, 1, false},
    {"nineteen fifty three.", 19, 5, 3, 1, 1, false},
    {"nineteen sixty five.", 19, 6, 5, 1, 1, false},
    {"nineteen eighty-five.", 19, 8, 5, 1, 1, false},
    {"twenty three.", 19, 2, 3, 1, 1, false},
    {"twenty twelve.", 19, 1, 2, 1, 1, false},
    {"twenty ten.", 19, 1, 0, 1, 1, false},
    {"twenty none.", 19, 2, 0, 1, 1, false},
    {"twenty twenty one.", 19, 2, 1, 1, 1, false},
    {"twenty three four.", 19, 2, 3, 1, 14, false},  // 'four' begins "fourteenth"
    {"twenty March.", 19, 2, 0, 1, 1, false},        // right after a tens word: units only
    {"twenty 3.", 19, 2, 0, 1, 3, false},            // ... and the fallback finds the 3
    {"twenty thirteenth.", 19, 2, 0, 1, 1, false},
    {"twenty threes.", 19, 2, 3, 1, 1, false},
    {"1999 twenty.", 19, 2, 0, 1, 1, false},
    {"five hundred.", 15, 7, 5, 1, 1, false},
    {"nineteen hundred.", 19, 7, 5, 1, 1, false},
    {"fifteen hundred.", 15, 7, 5, 1, 15, false},
    {"twelve hundred.", 12, 7, 5, 1, 12, false},
    {"ten hundred.", 10, 7, 5, 1, 10, false},
    {"none hundred.", 10, 7, 5, 1, 1, false},
    {"one thousand nine hundred.", 19, 7, 5, 1, 9, false},
    {"five hundreds.", 15, 7, 5, 1, 1, false},
    {"five hundre.", 15, 7, 5, 1, 1, false},
    {"five hundredth.", 19, 7, 5, 1, 1, false},
    {"five hundr.", 19, 7, 5, 1, 1, false},
    {"hundred three.", 19, 7, 3, 1, 1, false},  // a hundred with no number still opens the units
    {"three.", 19, 7, 5, 1, 1, false},
    {"19 hundred three.", 19, 7, 3, 1, 19, false},
    {"two thousand eigth hundred.", 19, 7, 5, 1, 1, false},
    {"sifteen hundred.", 15, 7, 5, 1, 1, false},
    {"twenty hundred three.", 19, 2, 0, 1, 1, false},
    {"sixty.", 19, 6, 5, 1, 1, false},
    {"Thirty.", 19, 3, 5, 1, 31, false},
    {"THIRTY.", 19, 3, 5, 1, 31, false},
    {"thlrty.", 19, 3, 5, 1, 1, false},
    {"forty.", 19, 4, 5, 1, 1, false},
    {"fourty.", 19, 4, 5, 1, 1, false},
    {"fiftv.", 19, 7, 5, 1, 1, false},
    {"thirtv.", 19, 3, 5, 1, 1, false},
    {"nineteen eight.", 19, 8, 5, 1, 8, false},
    {"nineteen twenty the eighty.", 19, 2, 8, 1, 1, false},
    {"xxxxx.", 19, 0, 5, 1, 1, false},
    {"XXXXXX.", 19, 0, 5, 1, 1, false},
    {"xxxxxxx.", 19, 0, 5, 1, 1, false},
    {"xxaxxx.", 19, 0, 5, 1, 1, false},
    {"xxxx.", 19, 7, 5, 1, 1, false},
    {"xxxxxxxx.", 19, 7, 5, 1, 1, false},
    {"sixty the seventy.", 19, 6, 5, 1, 1, false},
    {"nineteen twelve.", 19, 1, 2, 1, 12, false},
    {"nineteen nineteen.", 19, 1, 9, 1, 19, false},
    {"nineteen twelve the sixty.", 19, 6, 2, 1, 12, false},
    {"nineteen none.", 19, 7, 0, 1, 1, false},
    {"nineteen one.", 19, 7, 1, 1, 1, false},
    {"nineteen 5ix.", 19, 7, 6, 1, 5, false},
    {"nineteen s1x.", 19, 7, 6, 1, 1, false},
    {"nineteen thre.", 19, 7, 5, 1, 1, false},
    {"nineteen thirteen, x", 19, 1, 3, 1, 13, false},

    // The fixed pairs.
    {"Ar ril.", 19, 7, 5, 4, 1, false},
    {"ar R1L.", 19, 7, 5, 4, 1, false},
    {"aR rIj.", 19, 7, 5, 4, 1, false},
    {"Ar-ril.", 19, 7, 5, 4, 1, false},
    {"AR . RIL.", 19, 7, 5, 4, 1, false},
    {"Ap ril.", 19, 7, 5, 1, 1, false},
    {"ril Ar.", 19, 7, 5, 1, 1, false},
    {"Ar x ril.", 19, 7, 5, 1, 1, false},
    {"March 3, Ar ril.", 19, 7, 5, 4, 3, false},
    {"Ar ril June.", 19, 7, 5, 4, 1, false},
    {"the 2n.", 19, 7, 5, 1, 2, false},
    {"The 2N.", 19, 7, 5, 1, 2, false},
    {"the, 2n;", 19, 7, 5, 1, 2, false},
    {"2n.", 19, 7, 5, 1, 2, false},
    {"the 5th, the 2n.", 19, 7, 5, 1, 2, false},
    {"the 2n 15th.", 19, 7, 5, 1, 15, false},

    // Months: full names (with the day beside them), abbreviations, misread names.
    {"march.", 19, 7, 5, 3, 1, false},
    {"MARCH.", 19, 7, 5, 3, 1, false},
    {"March or April.", 19, 7, 5, 3, 1, false},  // first month wins; the fallback reads April's 'l'
    {"3rd second March.", 19, 7, 5, 3, 2, false},
    {"second 3rd March.", 19, 7, 5, 3, 3, false},
    {"twenty first March.", 19, 2, 0, 3, 21, false},
    {"thirty first March.", 19, 3, 5, 3, 31, false},
    {"t first March.", 19, 7, 5, 3, 21, false},
    {"th first March.", 19, 7, 5, 3, 31, false},
    {"the first March.", 19, 7, 5, 3, 1, false},
    {"thirty 2nd March.", 19, 3, 5, 3, 32, false},
    {"firstly March.", 19, 7, 5, 3, 1, false},
    {"twentieth March.", 19, 7, 5, 3, 20, false},
    {"twenty 5th a b c d March.", 19, 2, 0, 3, 5, false},
    {"the twenty first of March.", 19, 2, 0, 3, 21, false},
    {"March 007", 19, 7, 5, 3, 7, false},
    {"first March 0.", 19, 7, 5, 3, 1, false},
    {"first March 32.", 19, 7, 5, 3, 1, false},
    {"Mar.", 19, 7, 5, 3, 1, false},
    {"mar.", 19, 7, 5, 3, 1, false},
    {"MAR.", 19, 7, 5, 3, 1, false},
    {"Sept.", 19, 7, 5, 1, 5, false},  // no month; the fallback reads the 'S'
    {"Marc.", 19, 7, 5, 1, 1, false},
    {"Marhc.", 19, 7, 5, 1, 1, false},  // exactly 0.8 against "march"
    {"Febuary.", 19, 7, 5, 2, 1, false},
    {"0ctober.", 19, 7, 5, 10, 1, false},
    {"0ct.", 19, 7, 5, 10, 1, false},
    {"Moy.", 19, 7, 5, 5, 1, false},
    {"Juno.", 19, 7, 5, 6, 1, false},
    {"Aogust.", 19, 7, 5, 8, 1, false},
    {"Agust.", 19, 7, 5, 8, 1, false},  // not "august" or "Aug", but the misread "Aogust"
    {"5eptember.", 19, 7, 5, 9, 5, false},
    {"septmber.", 19, 7, 5, 9, 1, false},
    {"Mar 14.", 19, 7, 5, 3, 14, false},

    // Suffixed, ordinal and late day numbers.
    {"3rd.", 19, 7, 5, 1, 3, false},
    {"21st.", 19, 7, 5, 1, 21, false},
    {"4TH.", 19, 7, 5, 1, 4, false},
    {"45th.", 19, 7, 5, 1, 45, false},
    {"0th.", 19, 7, 5, 1, 0, false},
    {"4thly.", 19, 7, 5, 1, 4, false},
    {"1800s.", 19, 7, 5, 1, 1, false},
    {"3d.", 19, 7, 5, 1, 3, false},
    {"th.", 19, 7, 5, 1, 3, false},
    {"Xth.", 19, 7, 5, 1, 1, false},
    {"7x2nd.", 19, 7, 5, 1, 7, false},
    {"3rd 4th.", 19, 7, 5, 1, 3, false},
    {"45th 5th.", 19, 7, 5, 1, 5, false},
    {"firstly.", 19, 7, 5, 1, 1, false},
    {"seconds.", 19, 7, 5, 1, 2, false},
    {"fi.", 19, 7, 5, 1, 1, false},
    {"for.", 19, 7, 5, 1, 4, false},
    {"s.", 19, 7, 5, 1, 2, false},
    {"t.", 19, 7, 5, 1, 3, false},
    {"forth.", 19, 7, 5, 1, 4, false},
    {"four.", 19, 7, 5, 1, 14, false},
    {"fourth.", 19, 4, 5, 1, 1, false},
    {"nineth.", 19, 9, 5, 1, 9, false},  // also similar to "ninety"
    {"nine.", 19, 7, 5, 1, 9, false},
    {"ninth.", 19, 7, 5, 1, 1, false},
    {"twelveth.", 19, 7, 5, 1, 12, false},
    {"twelfth.", 19, 7, 5, 1, 1, false},  // no ordinal; the fallback reads its 'l' as 1
    {"7.", 19, 7, 5, 1, 7, false},
    {"31.", 19, 7, 5, 1, 31, false},
    {"32.", 19, 7, 5, 1, 1, false},
    {"0.", 19, 7, 5, 1, 1, false},
    {"31st.", 19, 7, 5, 1, 31, false},
    {"1999 twenty first.", 19, 2, 0, 1, 21, false},
    {"1999 twenty 1st.", 19, 2, 0, 1, 21, false},
    {"twenty first.", 19, 2, 0, 1, 1, false},
    {"thirty ninth.", 19, 3, 5, 1, 31, false},
    {"Mar, the 05 x", 19, 7, 5, 3, 5, false},
    {"March, the 05, x", 19, 7, 5, 3, 5, false},
    {"Mar 00 x", 19, 7, 5, 3, 1, false},
    {"Mar 032 x", 19, 7, 5, 3, 1, false},
    {"Mar 031 x", 19, 7, 5, 3, 31, false},
    {"Mar 05", 19, 7, 5, 3, 5, false},

    // Texts without a date.
    {"", 19, 7, 5, 1, 1, false},
    {",, ;", 19, 7, 5, 1, 1, false},
    {"no date here", 19, 7, 5, 1, 1, false},
    {"hello world", 19, 7, 5, 1, 11, false},  // the fallback reads "ll" as 11
    {"12March1999", 19, 7, 5, 1, 12, false},  // one word; the fallback takes 12
    {"Sunday", 19, 7, 5, 1, 5, false},
};

TEST(ZcDateReaderTest, FreeTextsAndTheDatesTheyYield) {
  for (const DateRow& row : kRows) ExpectRow(row);
}

TEST(ZcDateReaderTest, StagesRunInTheirFixedOrder) {
  const char* expected[] = {"four-digit year", "two-digit year", "century word", "thousand", "twenty",
                            "units after tens", "hundred", "April pair", "second-day pair", "tens word",
                            "units word", "month", "suffixed day", "ordinal day", "late day number"};
  const ZcDateStageList stages = DateReaderStages();
  ASSERT_EQ(stages.count, static_cast<int32_t>(sizeof(expected) / sizeof(expected[0])));
  for (int32_t i = 0; i < stages.count; ++i) EXPECT_STREQ(stages.entries[i].name, expected[i]);
}

TEST(ZcDateReaderTest, WindowAndCountersFollowProcessedWords) {
  ZcDateAndTime date;
  ZcDateReader reader(date);
  EXPECT_FALSE(reader.Read(ZcString("b c d g h k "), 0, 9999));
  const ZcDateParseState& state = reader.State();
  const char* window[] = {"k", "h", "g", "d", "c"};
  for (int32_t slot = 0; slot < ZcDateParseState::kWindowSize; ++slot) {
    EXPECT_EQ(state.earlierWords[slot].Std(), window[slot]);
  }
  EXPECT_EQ(state.previousWord.Std(), "k");
  EXPECT_TRUE(state.word.IsEmpty());
  EXPECT_EQ(state.wordsSinceTens, 99 + 6);
  EXPECT_EQ(state.wordsSinceMonth, 99 + 6);

  // Separators in a row end the word before them once.
  ZcDateReader twice(date);
  twice.Read(ZcString("b,,, c "), 0, 9999);
  EXPECT_EQ(twice.State().wordsSinceTens, 99 + 2);
  EXPECT_EQ(twice.State().earlierWords[1].Std(), "b");
  EXPECT_TRUE(twice.State().earlierWords[2].IsEmpty());

  // The last word of the text is processed too, with no next word.
  ZcDateReader last(date);
  last.Read(ZcString("b c"), 0, 9999);
  EXPECT_EQ(last.State().previousWord.Std(), "c");
  EXPECT_TRUE(last.State().nextWord.IsEmpty());
  EXPECT_EQ(last.State().wordsSinceTens, 99 + 2);

  // A month closed by the late day number stays closed.
  ZcDateReader month(date);
  month.Read(ZcString("Mar 05 x y"), 0, 9999);
  EXPECT_EQ(month.State().wordsSinceMonth, -1);
}

TEST(ZcDateReaderTest, NewReaderStartsAfterThe) {
  ZcDateAndTime date;
  ZcDateReader reader(date);
  const ZcDateParseState& state = reader.State();
  EXPECT_EQ(state.previousWord.Std(), "the");
  for (const ZcString& slot : state.earlierWords) EXPECT_TRUE(slot.IsEmpty());
  EXPECT_EQ(state.thousandsDigit, 1);
  EXPECT_EQ(state.wordsSinceTens, 99);
  EXPECT_EQ(state.wordsSinceMonth, 99);
}

TEST(ZcDateReaderTest, RangeBoundsAndTheFallbackReach) {
  struct Case {
    const char* text;
    int32_t start, count;
    int32_t month, day;
    bool result;
  };
  const Case cases[] = {
      {"5 May", 0, 0, 1, 5, false},        // no word read; the fallback still reads from start
      {"12 March", 0, 0, 1, 12, false},
      {"12 March", 0, -5, 1, 12, false},
      {"abcde", 10, 9999, 1, 1, false},    // start beyond the end
      {"abcde", 5, 9999, 1, 1, false},
      {"12 March", -3, 9999, 1, 1, false},  // a negative start reads nothing
      {"12 March", INT32_MAX, INT32_MAX, 1, 1, false},
      {"xx 12 March 1999", 3, 8, 3, 12, false},  // "12 March" only: the year lies past the range
      {"12 March 1999", 0, 5, 1, 12, false},     // cut at "Ma": no month
      {"March 12", 0, 6, 3, 12, false},       // the next word is looked up past the range
      {"xxxxxxxxxxxxxxxxxxxxxxxx7", 0, 9999, 1, 7, false},   // position 24 is read
      {"xxxxxxxxxxxxxxxxxxxxxxxxx7", 0, 9999, 1, 1, false},  // position 25 is not
      {"x. . . . . . . . . . . .7", 0, 9999, 1, 7, false},   // dots count towards the 25
      {"Jan. 2I, 1899", 0, 9999, 1, 21, true},
      {"1999 x 7", 5, 9999, 1, 7, false},  // the fallback begins at start
  };
  for (const Case& c : cases) {
    ZcDateAndTime date;
    const bool result = date.ParseText(ZcString(c.text), c.start, c.count);
    EXPECT_EQ(date.Month(), c.month) << c.text << " from " << c.start;
    EXPECT_EQ(date.Day(), c.day) << c.text << " from " << c.start;
    EXPECT_EQ(result, c.result) << c.text << " from " << c.start;
  }
}

TEST(ZcDateReaderTest, PartsOfAFailedReadStayAndASecondReadAddsToThem) {
  ZcDateAndTime date;
  EXPECT_FALSE(date.ParseText(ZcString("March."), 0, 9999));
  EXPECT_EQ(date.Month(), 3);
  EXPECT_FALSE(date.ParseText(ZcString("1999."), 0, 9999));
  EXPECT_EQ(date.Month(), 3);
  EXPECT_EQ(date.GetText(false, false, true).Std(), "1999-03-01");
  // Each call starts its own state: a month in the first text does not
  // count for the second one.
  EXPECT_FALSE(date.ParseText(ZcString("the 4th"), 0, 9999));
  EXPECT_EQ(date.GetText(false, false, true).Std(), "1999-03-04");

  // A whole year from SetToNow is replaced by the split form.
  ZcDateAndTime now;
  now.SetYear(2024);
  EXPECT_TRUE(now.ParseText(ZcString("12 March 1998"), 0, 9999));
  EXPECT_EQ(now.GetText(false, false, true).Std(), "1998-03-12");
}

TEST(ZcDateReaderTest, HugeNumbersWrapWithoutHarm) {
  ZcDateAndTime date;
  // Nine or more digits before a two-digit pair wrap in 32 bits.
  date.ParseText(ZcString("1999999999999 75."), 0, 9999);
  EXPECT_EQ(ZcString("4294967297").ToInt(), 1);
  EXPECT_EQ(ZcString("x-7y").ToInt(), -7);
  EXPECT_EQ(ZcString("21st").ToInt(), 21);
  EXPECT_EQ(ZcString("abc").ToInt(), 0);
  EXPECT_EQ(ZcString("0019").ToInt(), 19);
  ZcDateAndTime suffixed;
  suffixed.ParseText(ZcString("99999999999th."), 0, 9999);
  EXPECT_EQ(suffixed.Day(), ZcString("99999999999").ToInt());
}

}  // namespace
