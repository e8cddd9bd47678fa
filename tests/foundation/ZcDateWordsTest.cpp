#include "foundation/ZcDateWords.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/ZcDateReader.h"

namespace {

using namespace ZcDateWords;

TEST(ZcDateWordsTest, MonthTablesHoldTheirExactSpellings) {
  const char* names[] = {"january", "february", "march",     "april",   "may",      "june",
                         "july",    "august",   "september", "october", "november", "december"};
  const char* abbreviations[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const char* misread[] = {"Jamuary", "Fobruary", "Manch",     "Aprl",    "Moy",      "Juno",
                           "Julv",    "Aogust",   "5eptember", "Gotober", "Vovember", "Oecember"};
  for (int32_t i = 0; i < kMonthCount; ++i) {
    EXPECT_EQ(MonthNames()[i].Std(), names[i]);
    EXPECT_EQ(MonthAbbreviations()[i].Std(), abbreviations[i]);
    EXPECT_STREQ(OcrMonthNames[i], misread[i]);
  }
  // Built once: every call gives the same lists.
  EXPECT_EQ(MonthNames(), MonthNames());
  EXPECT_NE(MonthNames(), MonthAbbreviations());
}

TEST(ZcDateWordsTest, OrdinalTablesKeepTheirMisspellings) {
  const char* words[] = {"xxxxxx",        "first",         "second",       "third",         "forth",
                         "fifth",         "sixth",         "seventh",      "eighth",        "nineth",
                         "tenth",         "eleventh",      "twelveth",     "thirteenth",    "fourteenth",
                         "fifteenth",     "sixteenth",     "seventeenth",  "eighteenth",    "nineteenth",
                         "twentieth",     "twenty-first",  "twenty-second", "twenty-third", "twenty-forth",
                         "twenty-fifth",  "twenty-sixth",  "twenty-seventh", "twenty-eighth", "twenty-nineth",
                         "thirtieth",     "thirty-first"};
  for (int32_t i = 0; i < kOrdinalCount; ++i) EXPECT_STREQ(OrdinalWords[i], words[i]) << i;

  EXPECT_STREQ(OrdinalNumerals[0], "xxxxxx");
  for (int32_t day = 1; day <= 31; ++day) {
    const int32_t last = day % 10;
    const bool teen = day >= 11 && day <= 13;
    const char* suffix = teen ? "th" : last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
    EXPECT_EQ(std::string(OrdinalNumerals[day]), std::to_string(day) + suffix);
  }
}

TEST(ZcDateWordsTest, NumberTensAndFixedWords) {
  const char* numbers[] = {"none",     "one",     "two",      "three",     "four",    "five",  "six",
                           "seven",    "eight",   "nine",     "ten",       "eleven",  "twelve", "thirteen",
                           "fourteen", "fifteen", "sixteen",  "seventeen", "eighteen", "nineteen"};
  for (int32_t i = 0; i < kNumberWordCount; ++i) EXPECT_STREQ(numberWords[i], numbers[i]);
  const char* tens[] = {"xxxxxx", "xxxxxx", "twenty", "thirty", "fourty",
                        "fifty",  "sixty",  "seventy", "eighty", "ninety"};
  for (int32_t i = 0; i < kTensWordCount; ++i) EXPECT_STREQ(tensWords[i], tens[i]);
  const char* suffixes[] = {"st", "th", "rd", "nd"};
  for (int32_t i = 0; i < kDaySuffixCount; ++i) EXPECT_STREQ(DaySuffixes[i], suffixes[i]);
  const char* prefixes[] = {"18", "19", "20"};
  for (int32_t i = 0; i < kCenturyPrefixCount; ++i) EXPECT_STREQ(CenturyPrefixes[i], prefixes[i]);
  EXPECT_STREQ(CenturyWords[0].word, "nineteen");
  EXPECT_EQ(CenturyWords[0].century, 19);
  EXPECT_STREQ(CenturyWords[1].word, "eighteen");
  EXPECT_EQ(CenturyWords[1].century, 18);
  EXPECT_STREQ(CenturyWords[2].word, "seventeen");
  EXPECT_EQ(CenturyWords[2].century, 17);
  EXPECT_STREQ(kThousandWord, "thousand");
  EXPECT_STREQ(kHundredWord, "hundred");
  EXPECT_STREQ(kTwentyWord, "twenty");
  EXPECT_STREQ(kThirtyWord, "thirty");
  EXPECT_STREQ(kAprilHead, "Ar");
  EXPECT_STREQ(kAprilTail, "ril");
  EXPECT_STREQ(kSecondDayHead, "the");
  EXPECT_STREQ(kSecondDayTail, "2n");
  EXPECT_STREQ(kFirstPreviousWord, "the");
  EXPECT_EQ(FuzzyMatchThreshold, 0.8);
}

// Which words the tables accept at the threshold, word first, literal second.
TEST(ZcDateWordsTest, SimilarityAcceptsAndRejects) {
  struct Case {
    const char* literal;
    const char* similar;
    const char* notSimilar;
  };
  const Case cases[] = {
      {"twenty", "Twenty TWENTY twnty twentv twentys twenyt twenyy",
       "twnety wtenty twnnty twenties twentieth twelve"},
      {"hundred", "Hundred hundreds hundrd hunbred undred hundrde", "hunderd hundredth"},
      {"ril", "Ril RIL r1l rll r11 rij rli", "April rill ri rail irl"},
      {"Ar", "AR ar aR", "Apr A Arr rA Al Ap"},
      {"2n", "2N", "2nd 2 2m Zn 22n"},
      {"the", "The THE tHe", "th thee then tha teh he"},
      {"none", "None NONE n0ne", "one non nones"},
      {"three", "Three threee threes", "thrce thre tree there"},
      {"four", "Four f0ur", "for fours fourth fourty"},
      {"six", "Six 5ix s1x", "sixth sixty sx"},
      {"seven", "Seven 5even sevens", "sven sevn seventh seventy"},
      {"eight", "Eight eights eighth eighty", "eigth eigh"},
      {"eleven", "Eleven e1even elevn eeven eleeven", "leven elven eleventh"},
      {"twelve", "Twelve twelv tweive", "twelf twelfth"},
      {"fifteen", "Fifteen fiften", "ifteen fiveteen fiftaen fifteenth fifty"},
      {"xxxxxx", "XXXXXX xxxxx xxxxxxx", "xxxx"},
      {"thirty", "Thirty thirtv", "thirtieth thirteen third"},
      {"fourty", "Fourty forty FORTY fourth", "fortieth four"},
      {"fifty", "Fifty fiftyy", "fifth fiftv fifties"},
      {"seventy", "Seventy sevnty seventh", "sventy seventies seventieth"},
      {"eighty", "Eighty eight eighth", "eigthy eightieth"},
      {"ninety", "Ninety ninty", "inety ninth ninetieth nine"},
      {"nineteen", "Nineteen nineten nineteeen nineteens n1neteen", "ninteen nineteenth nine ineteen"},
      {"seventeen", "seventeenth 5EVENTEEN sevnteen", "sventeen"},
      {"thousand", "thousands Thousand", "thousandth"},
      {"march", "marrch Marrch MARCH", "Marhc Marc"},
      {"september", "septmber", "Sept"},
      {"october", "0ctober", "Gotober"},
      {"february", "Febuary", "Fobuary"},
      {"august", "", "Agust"},
      {"Aogust", "Agust", ""},
      {"Sep", "SEP 5ep", "Sept"},
      {"Oct", "0ct OCT", "Oc"},
  };
  for (const Case& c : cases) {
    for (const bool expected : {true, false}) {
      std::string words = expected ? c.similar : c.notSimilar;
      size_t from = 0;
      while (from < words.size()) {
        size_t to = words.find(' ', from);
        if (to == std::string::npos) to = words.size();
        const std::string word = words.substr(from, to - from);
        EXPECT_EQ(ZcDateReaderWords::Similar(ZcString(word.c_str()), c.literal), expected)
            << "'" << word << "' against \"" << c.literal << "\"";
        from = to + 1;
      }
    }
  }
}

TEST(ZcDateWordsTest, OrdinalDaysByAgreementOverTheShorterLength) {
  struct Case {
    const char* word;
    int32_t day;
  };
  const Case cases[] = {
      {"forth", 4},   {"nineth", 9},  {"twelveth", 12}, {"fourth", 0}, {"ninth", 0},  {"twelfth", 0},
      {"4th", 4},     {"31st", 31},   {"32", 0},        {"40", 0},     {"x", 0},      {"xxxxxx", 0},
      {"firstly", 1}, {"FIRST", 1},   {"fi", 1},        {"seconds", 2}, {"for", 4}, {"s", 2},
      {"t", 3},       {"the", 0},     {"of", 0},        {"on", 0},     {"four", 14},  {"nine", 9},
      {"7", 7},       {"12", 12},     {"31", 31},       {"0", 0},      {"05", 0},     {"twenty", 21},
      {"thirty", 31}, {"twentieth", 20}, {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ZcDateReaderWords::OrdinalDay(ZcString(c.word)), c.day) << c.word;

  struct Tens {
    const char* word;
    int32_t add;
  };
  const Tens tens[] = {{"twenty", 20}, {"thirty", 30}, {"t", 20}, {"th", 30}, {"the", 0}, {"", 0}, {"TWENTY", 20}};
  for (const Tens& t : tens) EXPECT_EQ(ZcDateReaderWords::OrdinalTens(ZcString(t.word)), t.add) << t.word;
}

}  // namespace
