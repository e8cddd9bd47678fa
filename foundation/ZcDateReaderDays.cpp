// The month and day stages of the date reader: month names (with the day
// beside a full name), abbreviations and misread names; day numbers with a
// suffix; ordinal days; a plain number just after the month.

#include "foundation/ZcDateReader.h"
#include "foundation/ZcDateWords.h"

using namespace ZcDateReaderWords;
using ZcDateText::IsAllDigits;

namespace {

bool IsDayNumber(int32_t value) { return value >= 1 && value <= 31; }

void SetMonthFound(ZcDateParseState& state, ZcDateAndTime& date, int32_t month) {
  date.SetMonth(month);
  state.monthFound = true;
  state.monthMatched = true;
  state.wordsSinceMonth = 0;
}

void SettleDay(ZcDateParseState& state, ZcDateAndTime& date, int32_t day) {
  date.SetDay(day);
  state.dayFound = true;
  state.daySettled = true;
}

// The first month (1 to 12) of the list the word is similar to, or 0.
int32_t MatchMonth(const ZcString& word, const ZcString* names) {
  for (int32_t i = 0; i < ZcDateWords::kMonthCount; ++i) {
    if (word.IsSimilar(names[i], ZcDateWords::FuzzyMatchThreshold)) return i + 1;
  }
  return 0;
}

int32_t MatchMisreadMonth(const ZcString& word) {
  for (int32_t i = 0; i < ZcDateWords::kMonthCount; ++i) {
    if (Similar(word, ZcDateWords::OcrMonthNames[i])) return i + 1;
  }
  return 0;
}

// Before a full month name: the most recent of the earlier words that is an
// ordinal gives the day, raised by a "twenty" or "thirty" just before it.
void TakeDayBeforeMonth(ZcDateParseState& state, ZcDateAndTime& date) {
  for (int32_t slot = 0; slot < ZcDateParseState::kWindowSize; ++slot) {
    const int32_t day = OrdinalDay(state.earlierWords[slot]);
    if (day == 0) continue;
    const bool hasOlder = slot + 1 < ZcDateParseState::kWindowSize;
    SettleDay(state, date, day + (hasOlder ? OrdinalTens(state.earlierWords[slot + 1]) : 0));
    return;
  }
}

// After a full month name: a plain number from 1 to 31 is the day, in place
// of one found before it.
void TakeDayAfterMonth(ZcDateParseState& state, ZcDateAndTime& date) {
  if (state.nextWord.IsEmpty() || !IsAllDigits(state.nextWord)) return;
  const int32_t day = state.nextWord.ToInt();
  if (IsDayNumber(day)) SettleDay(state, date, day);
}

}  // namespace

namespace ZcDateStages {

// Only the first month of a text counts, and never in a word that was a
// tens or units word. A full name also takes the day beside it; the
// abbreviations and misread names give the month alone.
ZcDateStageResult ReadMonth(ZcDateParseState& state, ZcDateAndTime& date) {
  if (state.tensMatched || state.unitsMatched || state.monthFound) return kGoOn;
  const int32_t fullName = MatchMonth(state.word, ZcDateWords::MonthNames());
  if (fullName != 0) {
    SetMonthFound(state, date, fullName);
    TakeDayBeforeMonth(state, date);
    TakeDayAfterMonth(state, date);
    return kGoOn;
  }
  int32_t month = MatchMonth(state.word, ZcDateWords::MonthAbbreviations());
  if (month == 0) month = MatchMisreadMonth(state.word);
  if (month != 0) SetMonthFound(state, date, month);
  return kGoOn;
}

// "3rd", "21st", "45th": the leading number, with no range test, while no
// day is known. It does not settle the day: an ordinal may still replace it.
ZcDateStageResult ReadSuffixedDay(ZcDateParseState& state, ZcDateAndTime& date) {
  if (state.tensMatched || state.unitsMatched || state.monthMatched || state.dayFound) return kGoOn;
  const ZcString& word = state.word;
  if (word.IsEmpty() || !IsDigit(word.At(0))) return kGoOn;
  for (const char* suffix : ZcDateWords::DaySuffixes) {
    if (!word.EndsWith(ZcString(suffix), false)) continue;
    date.SetDay(word.ToInt());
    state.dayFound = true;
    return kGoOn;
  }
  return kGoOn;
}

// An ordinal word or numeral, or the beginning of one (a plain "15" begins
// "15th"), with "twenty" or "thirty" before it adding 20 or 30.
ZcDateStageResult ReadOrdinalDay(ZcDateParseState& state, ZcDateAndTime& date) {
  if (state.daySettled) return kGoOn;
  const int32_t day = OrdinalDay(state.word);
  if (day != 0) SettleDay(state, date, day + OrdinalTens(state.previousWord));
  return kGoOn;
}

// A plain number from 1 to 31 among the two words after the month word
// ("Mar 05"); it closes the month count.
ZcDateStageResult ReadLateDayNumber(ZcDateParseState& state, ZcDateAndTime& date) {
  if (state.daySettled) return kGoOn;
  if (state.wordsSinceMonth == ZcDateParseState::kMonthCountClosed || state.wordsSinceMonth >= 3) return kGoOn;
  if (!IsAllDigits(state.word)) return kGoOn;
  const int32_t day = state.word.ToInt();
  if (!IsDayNumber(day)) return kGoOn;
  SettleDay(state, date, day);
  state.wordsSinceMonth = ZcDateParseState::kMonthCountClosed;
  return kGoOn;
}

}  // namespace ZcDateStages
