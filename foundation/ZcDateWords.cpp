#include "foundation/ZcDateWords.h"

namespace ZcDateWords {

namespace {

constexpr const char* kMonthNameTexts[kMonthCount] = {
    "january", "february", "march",     "april",   "may",      "june",
    "july",    "august",   "september", "october", "november", "december",
};

constexpr const char* kMonthAbbreviationTexts[kMonthCount] = {
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec",
};

// Built from constant texts on first use and never changed, so the reader
// can compare against them without making a string per comparison.
template <const char* const (&Texts)[kMonthCount]>
const ZcString* BuildMonthList() {
  static const ZcString list[kMonthCount] = {
      ZcString(Texts[0]), ZcString(Texts[1]), ZcString(Texts[2]),  ZcString(Texts[3]),
      ZcString(Texts[4]), ZcString(Texts[5]), ZcString(Texts[6]),  ZcString(Texts[7]),
      ZcString(Texts[8]), ZcString(Texts[9]), ZcString(Texts[10]), ZcString(Texts[11]),
  };
  return list;
}

}  // namespace

const ZcString* MonthNames() { return BuildMonthList<kMonthNameTexts>(); }
const ZcString* MonthAbbreviations() { return BuildMonthList<kMonthAbbreviationTexts>(); }

}  // namespace ZcDateWords
