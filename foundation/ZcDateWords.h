#pragma once
// The word tables of the free-text date reader (ZcDateAndTime::ParseText).
//
// Every entry is used exactly as written here: the reader compares words
// with them by similarity or by agreement over the shorter length, so each
// character decides which words an entry accepts. The misspelt ordinals
// ("forth", "nineth", "twelveth", ...) and the misread month names are
// deliberate: they are the forms the reader has always accepted, and the
// dates found in existing texts depend on them.
//
// All tables are constant data except MonthNames and MonthAbbreviations,
// which are ZcString lists built once, on first use (the date unit's start-up
// asks for both, names first), and never changed afterwards. The month names
// are all lower case, the abbreviations capitalised; every comparison ignores
// case, so that difference decides nothing.

#include <cstdint>

#include "foundation/ZcString.h"

namespace ZcDateWords {

constexpr int32_t kMonthCount = 12;
constexpr int32_t kOrdinalCount = 32;  // entry 0 is a placeholder, 1 to 31 the days
constexpr int32_t kNumberWordCount = 20;
constexpr int32_t kTensWordCount = 10;
constexpr int32_t kDaySuffixCount = 4;
constexpr int32_t kCenturyPrefixCount = 3;
constexpr int32_t kCenturyWordCount = 3;

// The threshold of every similarity comparison the reader makes; a word
// matches only when its ratio is strictly above it.
constexpr double FuzzyMatchThreshold = 0.8;

// Month n at index n - 1: "january" ... and "Jan" ... "Dec".
const ZcString* MonthNames();
const ZcString* MonthAbbreviations();
// The month names as character recognition misreads them.
inline constexpr const char* OcrMonthNames[kMonthCount] = {
    "Jamuary", "Fobruary", "Manch",     "Aprl",    "Moy",      "Juno",
    "Julv",    "Aogust",   "5eptember", "Gotober", "Vovember", "Oecember",
};

// Day n at index n; index 0 holds the placeholder, never compared.
inline constexpr const char* kOrdinalPlaceholder = "xxxxxx";

inline constexpr const char* OrdinalWords[kOrdinalCount] = {
    kOrdinalPlaceholder, "first",        "second",        "third",          "forth",         "fifth",
    "sixth",             "seventh",      "eighth",        "nineth",         "tenth",         "eleventh",
    "twelveth",          "thirteenth",   "fourteenth",    "fifteenth",      "sixteenth",     "seventeenth",
    "eighteenth",        "nineteenth",   "twentieth",     "twenty-first",   "twenty-second", "twenty-third",
    "twenty-forth",      "twenty-fifth", "twenty-sixth",  "twenty-seventh", "twenty-eighth", "twenty-nineth",
    "thirtieth",         "thirty-first",
};

inline constexpr const char* OrdinalNumerals[kOrdinalCount] = {
    kOrdinalPlaceholder, "1st",  "2nd",  "3rd",  "4th",  "5th",  "6th",  "7th",  "8th",  "9th",  "10th",
    "11th",              "12th", "13th", "14th", "15th", "16th", "17th", "18th", "19th", "20th", "21st",
    "22nd",              "23rd", "24th", "25th", "26th", "27th", "28th", "29th", "30th", "31st",
};

// Number words whose index is their value, "none" (0) to "nineteen" (19).
inline constexpr const char* numberWords[kNumberWordCount] = {
    "none", "one",    "two",    "three",    "four",     "five",    "six",     "seven",     "eight",    "nine",
    "ten",  "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen",
};

// Tens words whose index is the tens digit. Ten to nineteen are number
// words, so 0 and 1 hold the placeholder.
inline constexpr const char* tensWords[kTensWordCount] = {
    kOrdinalPlaceholder, kOrdinalPlaceholder, "twenty", "thirty",  "fourty",
    "fifty",             "sixty",             "seventy", "eighty", "ninety",
};

// The suffixes that make a number a day number, in the order they are tried.
inline constexpr const char* DaySuffixes[kDaySuffixCount] = {"st", "th", "rd", "nd"};

// Year prefixes of a four-digit or split year, tried in this order.
inline constexpr const char* CenturyPrefixes[kCenturyPrefixCount] = {"18", "19", "20"};

struct ZcCenturyWord {
  const char* word;
  int32_t century;
};
// The century words, tried in this order; the same texts as numberWords 19, 18, 17.
inline constexpr ZcCenturyWord CenturyWords[kCenturyWordCount] = {
    {numberWords[19], 19},
    {numberWords[18], 18},
    {numberWords[17], 17},
};

// Fixed words of the reader.
inline constexpr const char* kThousandWord = "thousand";
inline constexpr const char* kHundredWord = "hundred";
inline constexpr const char* kTwentyWord = tensWords[2];  // the year stage and ordinal compounds
inline constexpr const char* kThirtyWord = tensWords[3];  // ordinal compounds
inline constexpr const char* kAprilHead = "Ar";           // "Ar ril" is April
inline constexpr const char* kAprilTail = "ril";
inline constexpr const char* kSecondDayHead = "the";      // "the 2n" is the second
inline constexpr const char* kSecondDayTail = "2n";
// The previous word the reader starts with, as if the text began after it.
inline constexpr const char* kFirstPreviousWord = "the";

}  // namespace ZcDateWords
