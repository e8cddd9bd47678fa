#pragma once
// ZcDateAndTime: a calendar date with a time of day to the millisecond, as
// nine signed 32-bit fields, with a cached text form
// "YYYY-MM-DD[ hh:mm:ss[.mmm]]" and a reader for dates in free text.
//
// The year has two forms, told apart by Year alone:
//   split form (Year below 100): the year is Century (two digits), Decade and
//     Year (one digit each). New values and the free-text reader use it.
//   whole form (Year 100 or more): Year is the year itself; Century and
//     Decade are then no part of the date. SetToNow uses it.
// No operation checks a field's range.
//
// The cached text is recognised by its length only and nothing clears it
// when a field changes: a caller that changed fields after the text was
// built asks GetText with force.

#include <cstdint>

#include "foundation/ZcStreamable.h"
#include "foundation/ZcString.h"

// The nine fields in their fixed order (the order they are kept and written).
enum class ZcDateField : int32_t { Century, Decade, Year, Month, Day, Hour, Minute, Second, Millis };

struct ZcDateFieldSpec {
  ZcDateField field;
  const char* keyword;
  int32_t defaultValue;
};

// Keyword and default of each field, in field order: a new value is
// 1975-01-01 00:00:00.000.
inline constexpr int32_t kDateFieldCount = 9;
inline constexpr ZcDateFieldSpec kDateFieldSpecs[kDateFieldCount] = {
    {ZcDateField::Century, "Century", 19}, {ZcDateField::Decade, "Decade", 7}, {ZcDateField::Year, "Year", 5},
    {ZcDateField::Month, "Month", 1},      {ZcDateField::Day, "Day", 1},       {ZcDateField::Hour, "Hour", 0},
    {ZcDateField::Minute, "Minute", 0},    {ZcDateField::Second, "Second", 0}, {ZcDateField::Millis, "Millis", 0},
};

class ZcDateAndTime : public ZcStreamable {
 public:
  ZcDateAndTime();
  // A copy holds the same fields and the same cached text.
  ZcDateAndTime(const ZcDateAndTime& other);
  ZcDateAndTime& operator=(const ZcDateAndTime& other);
  ~ZcDateAndTime() override = default;

  static const ZcString& ClassName();
  ZcString GetClassName() const override { return ClassName(); }

  // A new value (count 1, owned by the caller) with this one's fields and
  // cached text.
  virtual ZcDateAndTime* Duplicate() const;

  // The class-registration hook of hook list 2: with true it registers the
  // class name with a creator of default values. It never vetoes a quit.
  static bool RegisterClass(bool starting);

  // Fields.
  int32_t Field(ZcDateField field) const { return m_Fields[Index(field)]; }
  void SetField(ZcDateField field, int32_t value) { m_Fields[Index(field)] = value; }
  int32_t Century() const { return Field(ZcDateField::Century); }
  int32_t Decade() const { return Field(ZcDateField::Decade); }
  int32_t Year() const { return Field(ZcDateField::Year); }
  int32_t Month() const { return Field(ZcDateField::Month); }
  int32_t Day() const { return Field(ZcDateField::Day); }
  int32_t Hour() const { return Field(ZcDateField::Hour); }
  int32_t Minute() const { return Field(ZcDateField::Minute); }
  int32_t Second() const { return Field(ZcDateField::Second); }
  int32_t Millis() const { return Field(ZcDateField::Millis); }
  void SetCentury(int32_t value) { SetField(ZcDateField::Century, value); }
  void SetDecade(int32_t value) { SetField(ZcDateField::Decade, value); }
  void SetYear(int32_t value) { SetField(ZcDateField::Year, value); }
  void SetMonth(int32_t value) { SetField(ZcDateField::Month, value); }
  void SetDay(int32_t value) { SetField(ZcDateField::Day, value); }
  void SetHour(int32_t value) { SetField(ZcDateField::Hour, value); }
  void SetMinute(int32_t value) { SetField(ZcDateField::Minute, value); }
  void SetSecond(int32_t value) { SetField(ZcDateField::Second, value); }
  void SetMillis(int32_t value) { SetField(ZcDateField::Millis, value); }
  bool IsWholeYear() const { return Year() >= 100; }

  // Text form. FormatText rebuilds the cached text; GetText returns it,
  // rebuilt first when forced, empty, or of another length than the form
  // asked for (10, 19 or 23 characters). Milliseconds come only after the
  // time: asked without the time they are left out, and since the cached
  // length is then compared with 23, that request rebuilds every time.
  void FormatText(bool withTime, bool withMillis);
  const ZcString& GetText(bool withTime, bool withMillis, bool force);
  const ZcString& CachedText() const { return m_Text; }

  // The local date and time now: the whole year into Year, then month, day,
  // hour, minute, second and milliseconds. Century, Decade and the cached
  // text are left as they are.
  void SetToNow();
  // ((Hour * 60 + Minute) * 60 + Second) * 1000 + Millis, in 32-bit
  // arithmetic that wraps.
  int32_t MillisOfDay() const;
  // Day plus the days of the months before Month in a year of 365 days, with
  // no leap-day correction; -1 when Month is outside 1 to 12.
  int32_t DayOfYear() const;

  // Reads a date written in free text, from `start`, at most `count`
  // characters, into Century, Decade, Year, Month and Day. Fields the text
  // does not give keep their values; the parts found are written whatever
  // the result. True when a year digit, a month and a day were all found.
  bool ParseText(const ZcString& text, int32_t start, int32_t count);

 private:
  static constexpr int32_t Index(ZcDateField field) { return static_cast<int32_t>(field); }
  void CopyValues(const ZcDateAndTime& other);

  ZcString m_Text;
  int32_t m_Fields[kDateFieldCount];
};

// The days of the months before month n, at index n - 1, in a year of 365 days.
inline constexpr int32_t DaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// The date unit's start-up step: builds the month lists (names, then
// abbreviations) and appends ZcDateAndTime::RegisterClass to hook list 2.
void ZcDateAndTimeUnitStartup();
