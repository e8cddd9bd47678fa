// The year stages of the date reader: years in digits, century words,
// "thousand", "twenty", tens, units and hundreds words, and the two fixed
// pairs "Ar ril" (April) and "the 2n" (the second).

#include "foundation/ZcDateReader.h"
#include "foundation/ZcDateWords.h"

using namespace ZcDateReaderWords;
using ZcDateText::IsAllDigits;

namespace {

bool HasCenturyPrefix(const ZcString& word) {
  for (const char* prefix : ZcDateWords::CenturyPrefixes) {
    if (word.StartsWith(ZcString(prefix), false)) return true;
  }
  return false;
}

// Splits a year into Century, Decade and Year and marks all three found.
// The arithmetic is signed 32-bit; division truncates toward zero.
void SetSplitYear(ZcDateParseState& state, ZcDateAndTime& date, int32_t year) {
  date.SetCentury(year / 100);
  date.SetDecade((year % 100) / 10);
  date.SetYear(year % 10);
  state.centuryFound = true;
  state.centuryClosed = true;
  state.decadeFound = true;
  state.yearFound = true;
}

}  // namespace

namespace ZcDateStages {

// 1800 to 2099 written in four digits; only the first such year of a text.
ZcDateStageResult ReadFourDigitYear(ZcDateParseState& state, ZcDateAndTime& date) {
  const ZcString& word = state.word;
  if (state.numericYearSeen || !IsAllDigits(word) || word.Length() != 4 || !HasCenturyPrefix(word)) return kGoOn;
  SetSplitYear(state, date, word.ToInt());
  state.numericYearSeen = true;
  return kWordEnds;
}

// Two digits after a word that begins like a century ("19 75"). It leaves
// the four-digit test open, so a later year still replaces this one.
ZcDateStageResult ReadTwoDigitYear(ZcDateParseState& state, ZcDateAndTime& date) {
  const ZcString& word = state.word;
  if (state.numericYearSeen || !IsAllDigits(word) || word.Length() != 2 || !HasCenturyPrefix(state.previousWord)) {
    return kGoOn;
  }
  // A long run of digits in the previous word wraps instead of overflowing.
  const uint32_t year = 100u * static_cast<uint32_t>(state.previousWord.ToInt()) + static_cast<uint32_t>(word.ToInt());
  SetSplitYear(state, date, static_cast<int32_t>(year));
  return kWordEnds;
}

ZcDateStageResult ReadCenturyWord(ZcDateParseState& state, ZcDateAndTime& date) {
  if (state.numericYearSeen || state.centuryClosed || state.centuryFound) return kGoOn;
  for (const ZcDateWords::ZcCenturyWord& century : ZcDateWords::CenturyWords) {
    if (!Similar(state.word, century.word)) continue;
    date.SetCentury(century.century);
    state.centuryFound = true;
    state.centuryClosed = true;
    return kWordEnds;
  }
  return kGoOn;
}

// "one thousand" or "two thousand" gives the thousands digit that a later
// "hundred" builds its century on. Any "thousand" closes the century words.
ZcDateStageResult ReadThousand(ZcDateParseState& state, ZcDateAndTime& /*date*/) {
  if (!Similar(state.word, ZcDateWords::kThousandWord)) return kGoOn;
  if (Similar(state.previousWord, ZcDateWords::numberWords[1])) state.thousandsDigit = 1;
  if (Similar(state.previousWord, ZcDateWords::numberWords[2])) state.thousandsDigit = 2;
  state.centuryClosed = true;
  return kWordEnds;
}

// "twenty" is always a decade, also after a complete year: 20 with no units
// yet, which the next word may give.
ZcDateStageResult ReadTwenty(ZcDateParseState& state, ZcDateAndTime& date) {
  if (!Similar(state.word, ZcDateWords::kTwentyWord)) return kGoOn;
  date.SetDecade(2);
  date.SetYear(0);
  state.decadeFound = true;
  state.wordsSinceTens = 0;
  return kWordEnds;
}

// The word right after a tens word, while no year digit is known, is only
// ever a units word: matched or not, nothing else is tried on it.
ZcDateStageResult ReadUnitsAfterTens(ZcDateParseState& state, ZcDateAndTime& date) {
  if (state.wordsSinceTens != 1 || state.yearFound) return kGoOn;
  const int32_t value = NumberWordValue(state.word);
  if (value >= 0) {
    SetUnits(date, value);
    state.yearFound = true;
  }
  return kWordEnds;
}

// "<number word> hundred": ten to nineteen give their own century and rule
// out a thousands digit; none to nine add the thousands digit's ten.
ZcDateStageResult ReadHundred(ZcDateParseState& state, ZcDateAndTime& date) {
  if (!Similar(state.word, ZcDateWords::kHundredWord) || state.yearFound) return kGoOn;
  const int32_t value = NumberWordValue(state.previousWord);
  if (value >= 0) {
    if (value >= 10) state.thousandsDigit = 0;
    date.SetCentury(state.thousandsDigit * 10 + value);
  }
  state.centuryFound = true;
  return kWordEnds;
}

// "Ar ril": April split in two by a misread letter. It replaces a month
// found earlier.
ZcDateStageResult ReadAprilPair(ZcDateParseState& state, ZcDateAndTime& date) {
  if (!Similar(state.word, ZcDateWords::kAprilTail)) return kGoOn;
  if (!Similar(state.previousWord, ZcDateWords::kAprilHead)) return kGoOn;
  date.SetMonth(4);
  state.monthFound = true;
  return kWordEnds;
}

// "the 2n": "the 2nd" with its last letter lost. It replaces a day found
// earlier but does not settle it.
ZcDateStageResult ReadSecondDayPair(ZcDateParseState& state, ZcDateAndTime& date) {
  if (!Similar(state.word, ZcDateWords::kSecondDayTail)) return kGoOn;
  if (!Similar(state.previousWord, ZcDateWords::kSecondDayHead)) return kGoOn;
  date.SetDay(2);
  state.dayFound = true;
  return kWordEnds;
}

// One tens word per text, and none after a year in digits or "twenty". The
// year digit is left alone, so "fifty" in "nineteen fifty three" waits for
// its units.
ZcDateStageResult ReadTensWord(ZcDateParseState& state, ZcDateAndTime& date) {
  state.tensMatched = false;
  if (state.decadeFound) return kGoOn;
  for (int32_t k = 0; k < ZcDateWords::kTensWordCount; ++k) {
    if (!Similar(state.word, ZcDateWords::tensWords[k])) continue;
    date.SetDecade(k);
    state.decadeFound = true;
    state.tensMatched = true;
    state.wordsSinceTens = 0;
    break;
  }
  return kGoOn;
}

// A units word once the century is known and the year digit is not.
ZcDateStageResult ReadUnitsWord(ZcDateParseState& state, ZcDateAndTime& date) {
  state.unitsMatched = false;
  if (state.tensMatched || state.yearFound || !state.centuryFound) return kGoOn;
  const int32_t value = NumberWordValue(state.word);
  if (value < 0) return kGoOn;
  SetUnits(date, value);
  state.yearFound = true;
  state.unitsMatched = true;
  return kGoOn;
}

}  // namespace ZcDateStages
