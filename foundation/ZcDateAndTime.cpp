/*
 * Keeps a date and time in nine integer fields and derives text, a day count and a millisecond
 * count from them. The setters touch the fields alone; FormatText turns the fields into m_Text,
 * and GetText decides whether the text already there will do. Copies carry fields and text
 * together. The start-up function prepares the month lists and hands over the class registration
 * hook.
 */
#include "foundation/ZcDateAndTime.h"

#include "foundation/ZcDateWords.h"
#include "foundation/ZcDebug.h"
#include "foundation/ZcHookList.h"

namespace {

// The cached length that stands for a form: the usual length of its text.
int32_t FormLength(bool withTime, bool withMillis) {
  if (withMillis) return 23;  // asked without the time too, so that never matches
  // "1975-01-01" has 10 characters, and " 00:00:00" adds 9.
  return withTime ? 19 : 10;
}

}  // namespace

ZcDateAndTime::ZcDateAndTime() {
  for (const ZcDateFieldSpec& spec : kDateFieldSpecs) SetField(spec.field, spec.defaultValue);
}

ZcDateAndTime::ZcDateAndTime(const ZcDateAndTime& other) : ZcStreamable(other) { CopyValues(other); }

ZcDateAndTime& ZcDateAndTime::operator=(const ZcDateAndTime& other) {
  ZcStreamable::operator=(other);
  if (this != &other) CopyValues(other);
  return *this;
}

void ZcDateAndTime::CopyValues(const ZcDateAndTime& other) {
  // The text goes along unchecked: if it lags behind the fields here, it lags in the copy too.
  m_Text = other.m_Text;
  for (int32_t i = 0; i < kDateFieldCount; ++i) m_Fields[i] = other.m_Fields[i];
}

const ZcString& ZcDateAndTime::ClassName() {
  static const ZcString kName("ZcDateAndTime");
  return kName;
}

ZcDateAndTime* ZcDateAndTime::Duplicate() const {
  // The type is fixed here, so a derived class has to override this to be duplicated as itself.
  auto* copy = new ZcDateAndTime();
  copy->CopyValues(*this);
  return copy;
}

bool ZcDateAndTime::RegisterClass(bool starting) {
  if (starting) ZcRegisterClass<ZcDateAndTime>(ClassName().Text());
  return false;
}

void ZcDateAndTime::FormatText(bool withTime, bool withMillis) {
  m_Text.Clear();
  // Year 2024 is written whole; Century 19, Decade 7 and Year 5 are joined to "1975". Either way
  // the year takes four characters, which FormLength counts on.
  if (IsWholeYear()) {
    m_Text.AppendInt(Year(), 4, true, true);
  } else {
    m_Text.AppendInt(Century(), 2, true, true);
    m_Text.AppendInt(Decade(), 1, true, true);
    m_Text.AppendInt(Year(), 1, true, true);
  }
  m_Text.AppendChar('-');
  m_Text.AppendInt(Month(), 2, true, true);
  m_Text.AppendChar('-');
  m_Text.AppendInt(Day(), 2, true, true);
  if (!withTime) return;
  m_Text.AppendChar(' ');
  m_Text.AppendInt(Hour(), 2, true, true);
  m_Text.AppendChar(':');
  m_Text.AppendInt(Minute(), 2, true, true);
  m_Text.AppendChar(':');
  m_Text.AppendInt(Second(), 2, true, true);
  if (!withMillis) return;
  m_Text.AppendChar('.');
  m_Text.AppendInt(Millis(), 3, true, true);
}

const ZcString& ZcDateAndTime::GetText(bool withTime, bool withMillis, bool force) {
  // With "1975-01-01" cached, asking for the time wants 19 characters and rebuilds; asking for the
  // date alone returns the same text, even if Day has changed since.
  if (force || m_Text.IsEmpty() || m_Text.Length() != FormLength(withTime, withMillis)) {
    FormatText(withTime, withMillis);
  }
  return m_Text;
}

void ZcDateAndTime::SetToNow() {
  SYSTEMTIME now{};
  ZcGetLocalTime(&now);
  SetYear(now.wYear);
  SetMonth(now.wMonth);
  SetDay(now.wDay);
  SetHour(now.wHour);
  SetMinute(now.wMinute);
  SetSecond(now.wSecond);
  SetMillis(now.wMilliseconds);
}

// 01:02:03.004 goes through 62 minutes and 3723 seconds to 3723004.
int32_t ZcDateAndTime::MillisOfDay() const {
  // Out-of-range fields wrap around rather than overflow.
  uint32_t millis = static_cast<uint32_t>(Hour());
  millis = millis * 60u + static_cast<uint32_t>(Minute());
  millis = millis * 60u + static_cast<uint32_t>(Second());
  millis = millis * 1000u + static_cast<uint32_t>(Millis());
  return static_cast<int32_t>(millis);
}

int32_t ZcDateAndTime::DayOfYear() const {
  const int32_t month = Month();
  // The month is an index into the table, so it is tested first; the day is added as it is. 1
  // March gives 59 + 1 = 60 in every year.
  if (month < 1 || month > 12) return -1;
  const uint32_t sum = static_cast<uint32_t>(Day()) + static_cast<uint32_t>(DaysBeforeMonth[month - 1]);
  return static_cast<int32_t>(sum);
}

void ZcDateAndTimeUnitStartup() {
  ZcDateWords::MonthNames();
  ZcDateWords::MonthAbbreviations();
  // Only the function is handed over here; the class is registered when the hook is called with
  // true.
  AddClassRegistrationHook(&ZcDateAndTime::RegisterClass);
}
