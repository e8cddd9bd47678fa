#pragma once
// The free-text date reader behind ZcDateAndTime::ParseText.
//
// The reader cuts a text into words of ASCII letters and digits (every other
// byte separates words) and hands each word to a fixed series of stages: the
// year stages (four-digit and split years, century words, "thousand",
// "twenty", units after a tens word, "hundred", the pairs "Ar ril" and
// "the 2n", tens and units words), the month stage (full names with the day
// beside them, abbreviations, misread names), the suffixed day number, the
// ordinal day and the late day number. A stage either lets the word go on or
// ends it; either way the word is then closed: it becomes the previous word,
// enters the window of earlier words and moves the counters. After the text,
// a day still missing is looked for among the first 25 characters.
//
// Everything here is local to one reading; nothing survives a call.

#include <cstdint>

#include "foundation/ZcDateAndTime.h"
#include "foundation/ZcDateWords.h"
#include "foundation/ZcString.h"

struct ZcDateParseState {
  static constexpr int32_t kWindowSize = 5;
  static constexpr int32_t kCounterStart = 99;
  static constexpr int32_t kMonthCountClosed = -1;

  ZcString word;          // the word being gathered and processed
  ZcString previousWord{ZcDateWords::kFirstPreviousWord};  // the word processed before it
  ZcString nextWord;      // the run of letters and digits after the last separator
  ZcString earlierWords[kWindowSize];  // the last processed words, 0 the most recent

  bool numericYearSeen = false;  // a four-digit year was taken
  bool centuryFound = false;
  bool centuryClosed = false;  // no more century words: a century or "thousand" was read
  bool decadeFound = false;
  bool yearFound = false;
  bool monthFound = false;
  bool dayFound = false;
  bool daySettled = false;  // the day came from an ordinal or a number beside a month

  int32_t thousandsDigit = 1;
  int32_t wordsSinceTens = kCounterStart;   // words processed since a tens word
  int32_t wordsSinceMonth = kCounterStart;  // since the month word; -1 once closed

  // What matched in the word being processed.
  bool tensMatched = false;
  bool unitsMatched = false;
  bool monthMatched = false;
};

// A stage either lets the word go on to the next stage or ends it.
enum class ZcDateStageResult { GoOn, WordEnds };
constexpr ZcDateStageResult kGoOn = ZcDateStageResult::GoOn;
constexpr ZcDateStageResult kWordEnds = ZcDateStageResult::WordEnds;
using ZcDateStage = ZcDateStageResult (*)(ZcDateParseState& state, ZcDateAndTime& date);

struct ZcDateStageEntry {
  const char* name;
  ZcDateStage run;
};

// The stages in the order every word passes them.
struct ZcDateStageList {
  const ZcDateStageEntry* entries;
  int32_t count;
};
ZcDateStageList DateReaderStages();

namespace ZcDateStages {
// The year stages (ZcDateReaderYears.cpp).
ZcDateStageResult ReadFourDigitYear(ZcDateParseState& state, ZcDateAndTime& date);
ZcDateStageResult ReadTwoDigitYear(ZcDateParseState& state, ZcDateAndTime& date);
ZcDateStageResult ReadCenturyWord(ZcDateParseState& state, ZcDateAndTime& date);
ZcDateStageResult ReadThousand(ZcDateParseState& state, ZcDateAndTime& date);
ZcDateStageResult ReadTwenty(ZcDateParseState& state, ZcDateAndTime& date);
ZcDateStageResult ReadUnitsAfterTens(ZcDateParseState& state, ZcDateAndTime& date);
ZcDateStageResult ReadHundred(ZcDateParseState& state, ZcDateAndTime& date);
ZcDateStageResult ReadAprilPair(ZcDateParseState& state, ZcDateAndTime& date);
ZcDateStageResult ReadSecondDayPair(ZcDateParseState& state, ZcDateAndTime& date);
ZcDateStageResult ReadTensWord(ZcDateParseState& state, ZcDateAndTime& date);
ZcDateStageResult ReadUnitsWord(ZcDateParseState& state, ZcDateAndTime& date);

// The month and day stages (ZcDateReaderDays.cpp).
ZcDateStageResult ReadMonth(ZcDateParseState& state, ZcDateAndTime& date);
ZcDateStageResult ReadSuffixedDay(ZcDateParseState& state, ZcDateAndTime& date);
ZcDateStageResult ReadOrdinalDay(ZcDateParseState& state, ZcDateAndTime& date);
ZcDateStageResult ReadLateDayNumber(ZcDateParseState& state, ZcDateAndTime& date);
}  // namespace ZcDateStages

class ZcDateReader {
 public:
  static constexpr int32_t kFallbackReach = 25;

  explicit ZcDateReader(ZcDateAndTime& date) : m_Date(date) {}

  // Reads text[start .. start + count) (and never past its end) into the
  // date. True when a year digit, a month and a day were all found.
  bool Read(const ZcString& text, int32_t start, int32_t count);
  const ZcDateParseState& State() const { return m_State; }

 private:
  void ProcessWord();
  void CloseWord();
  void FindLateDay(const ZcString& text, int32_t start);

  ZcDateAndTime& m_Date;
  ZcDateParseState m_State;
};

// Shared word tests of the stages.
namespace ZcDateReaderWords {
// The word is similar to the literal (the word is the text under test).
bool Similar(const ZcString& word, const char* literal);
// Both are non-empty and agree over the shorter length, case ignored.
bool Agrees(const ZcString& word, const char* literal);
// The first number word (0 to 19) the word is similar to, or -1.
int32_t NumberWordValue(const ZcString& word);
// Year = v, or for ten to nineteen Decade 1 and Year v - 10.
void SetUnits(ZcDateAndTime& date, int32_t value);
// The first day (1 to 31) whose ordinal word or numeral the word agrees
// with, or 0.
int32_t OrdinalDay(const ZcString& word);
// 20 when the word agrees with "twenty", else 30 with "thirty", else 0.
int32_t OrdinalTens(const ZcString& word);
}  // namespace ZcDateReaderWords

// Word helpers of the reader.
namespace ZcDateText {
// True when every character is a digit; true for an empty text.
bool IsAllDigits(const ZcString& text);
// The first run of letters and digits at or after `start` (to the text's
// end) into `run`; false, with `run` empty, when there is none.
bool NextAlnumRun(const ZcString& text, int64_t start, ZcString& run);
}  // namespace ZcDateText
