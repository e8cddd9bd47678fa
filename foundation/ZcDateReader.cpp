/*
 * Reads a date out of free text word by word. Read gathers letters and digits into a word, looks
 * ahead to the next one, and ProcessWord passes the word through the stage table until a stage
 * ends it. CloseWord then moves it into the history that later words consult. The stages share one
 * parse state and write what they find straight into the caller's date, so a failed reading can
 * still change it. A search for a bare day number comes last, when no stage found a day.
 */
#include "foundation/ZcDateReader.h"

#include "foundation/ZcDateWords.h"

namespace {

// The order carries meaning: the suffixed-day stage relies on monthMatched from the month stage,
// and the late-number stage acts only if the ordinal stage before it left the day unsettled.
constexpr ZcDateStageEntry kStages[] = {
    {"four-digit year", &ZcDateStages::ReadFourDigitYear},
    {"two-digit year", &ZcDateStages::ReadTwoDigitYear},
    {"century word", &ZcDateStages::ReadCenturyWord},
    {"thousand", &ZcDateStages::ReadThousand},
    {"twenty", &ZcDateStages::ReadTwenty},
    {"units after tens", &ZcDateStages::ReadUnitsAfterTens},
    {"hundred", &ZcDateStages::ReadHundred},
    {"April pair", &ZcDateStages::ReadAprilPair},
    {"second-day pair", &ZcDateStages::ReadSecondDayPair},
    {"tens word", &ZcDateStages::ReadTensWord},
    {"units word", &ZcDateStages::ReadUnitsWord},
    {"month", &ZcDateStages::ReadMonth},
    {"suffixed day", &ZcDateStages::ReadSuffixedDay},
    {"ordinal day", &ZcDateStages::ReadOrdinalDay},
    {"late day number", &ZcDateStages::ReadLateDayNumber},
};

}  // namespace

ZcDateStageList DateReaderStages() {
  // The count is taken from the table, so a new row is run without further change.
  return {kStages, static_cast<int32_t>(sizeof(kStages) / sizeof(kStages[0]))};
}

bool ZcDateAndTime::ParseText(const ZcString& text, int32_t start, int32_t count) {
  ZcDateReader reader(*this);
  return reader.Read(text, start, count);
}

bool ZcDateReader::Read(const ZcString& text, int32_t start, int32_t count) {
  // A negative start reads nothing (it would be a huge unsigned position);
  // the end of the range is computed in 64 bits so that no start and count
  // can overflow it.
  const int64_t length = static_cast<int64_t>(text.Size());
  const int64_t rangeEnd = static_cast<int64_t>(start) + count;
  for (int64_t position = start; start >= 0 && position < length && position < rangeEnd; ++position) {
    const char c = text.Std()[static_cast<size_t>(position)];
    if (IsAlphanumeric(c)) {
      m_State.word.AppendChar(c);
      continue;
    }
    // Only a word that just ended looks ahead: looking at every separator
    // would rescan a long run of them once per character.
    if (m_State.word.IsEmpty()) continue;
    // The position is that of the separator, so the run found is the word to come: for "March 5",
    // nextWord is "5" while "March" is processed, and the month stage can take the day at once.
    ZcDateText::NextAlnumRun(text, position, m_State.nextWord);
    ProcessWord();
  }
  // A date at the very end of the text (or of the range) has no separator
  // after its last word; that word counts like any other, with nothing after it.
  if (!m_State.word.IsEmpty()) {
    m_State.nextWord.Clear();
    ProcessWord();
  }
  if (!m_State.dayFound) FindLateDay(text, start);
  return m_State.yearFound && m_State.monthFound && m_State.dayFound;
}

void ZcDateReader::ProcessWord() {
  // These flags describe one word only; left over from the word before, they would make the month
  // stage skip this one.
  m_State.tensMatched = false;
  m_State.unitsMatched = false;
  m_State.monthMatched = false;
  const ZcDateStageList stages = DateReaderStages();
  for (int32_t i = 0; i < stages.count; ++i) {
    if (stages.entries[i].run(m_State, m_Date) == ZcDateStageResult::WordEnds) break;
  }
  CloseWord();
}

void ZcDateReader::CloseWord() {
  m_State.previousWord = m_State.word;
  // Shifting starts at the oldest slot, so each word is copied before its slot is overwritten; the
  // oldest one drops out.
  for (int32_t slot = ZcDateParseState::kWindowSize - 1; slot > 0; --slot) {
    m_State.earlierWords[slot] = m_State.earlierWords[slot - 1];
  }
  m_State.earlierWords[0] = m_State.word;
  m_State.word.Clear();
  ++m_State.wordsSinceTens;
  // The month word sets the count to 0 and its own closing makes it 1, so the next two words see 1
  // and 2, and the third sees 3, which is too late for a day. Counting on from the closed value -1
  // would give 0 and open the count again.
  if (m_State.wordsSinceMonth != ZcDateParseState::kMonthCountClosed) ++m_State.wordsSinceMonth;
}

void ZcDateReader::FindLateDay(const ZcString& text, int32_t start) {
  ZcString digits;
  // This has to come before the cast, which would turn -1 into 4294967295.
  if (start < 0) return;
  ExtractDigitRun(text, static_cast<uint32_t>(start), digits, true, kFallbackReach);
  const int32_t day = digits.ToInt();
  if (day < 1 || day > 31) return;
  m_Date.SetDay(day);
  m_State.dayFound = true;
}

namespace ZcDateReaderWords {

bool Similar(const ZcString& word, const char* literal) {
  return word.IsSimilar(ZcString(literal), ZcDateWords::FuzzyMatchThreshold);
}

bool Agrees(const ZcString& word, const char* literal) { return word.SharesPrefix(ZcString(literal), false); }

int32_t NumberWordValue(const ZcString& word) {
  for (int32_t k = 0; k < ZcDateWords::kNumberWordCount; ++k) {
    // The first similar entry wins, even if a later one is closer.
    if (Similar(word, ZcDateWords::numberWords[k])) return k;
  }
  return -1;
}

void SetUnits(ZcDateAndTime& date, int32_t value) {
  // 14 gives Decade 1 and Year 4, while 5 leaves Decade alone, so a tens digit stored earlier
  // survives. The -1 of NumberWordValue must be ruled out by the caller.
  if (value >= 10) {
    date.SetDecade(1);
    date.SetYear(value - 10);
    return;
  }
  date.SetYear(value);
}

int32_t OrdinalDay(const ZcString& word) {
  // Day 0 is skipped because 0 means no match. The search runs upward, so a plain "1", which
  // begins both "1st" and "10th", gives 1.
  for (int32_t day = 1; day < ZcDateWords::kOrdinalCount; ++day) {
    if (Agrees(word, ZcDateWords::OrdinalWords[day]) || Agrees(word, ZcDateWords::OrdinalNumerals[day])) return day;
  }
  return 0;
}

int32_t OrdinalTens(const ZcString& word) {
  if (Agrees(word, ZcDateWords::kTwentyWord)) return 20;
  if (Agrees(word, ZcDateWords::kThirtyWord)) return 30;
  return 0;
}

}  // namespace ZcDateReaderWords

namespace ZcDateText {

bool IsAllDigits(const ZcString& text) {
  for (char c : text.Std()) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

bool NextAlnumRun(const ZcString& text, int64_t start, ZcString& run) {
  run.Clear();
  const ZcClearedText& s = text.Std();
  if (start < 0) return false;
  // One index serves both loops: the first passes over separators, the second gathers the run.
  // From the comma in "5, May" the result is "May"; a start beyond the end runs neither loop and
  // returns false.
  size_t i = static_cast<size_t>(start);
  while (i < s.size() && !IsAlphanumeric(s[i])) ++i;
  for (; i < s.size() && IsAlphanumeric(s[i]); ++i) run.AppendChar(s[i]);
  return !run.IsEmpty();
}

}  // namespace ZcDateText
