/*
 * Checks a date value made of nine integer fields, together with the text, serialization, copying,
 * arithmetic and class registration built on them. Setters change the fields but leave the cached
 * text alone, so tests of the text itself force a rebuild through the last argument of GetText,
 * while tests of the cache pass false to watch old text survive. Year has two readings that run
 * through the tests: below 100 it follows Century and Decade, from 100 up it is the whole year.
 */
#include "foundation/ZcDateAndTime.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/ZcHookList.h"
#include "tests/foundation/SerialTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Brace lists fill this by position, so the member order must stay in step with the tables in the
// tests.
struct Fields {
  int32_t century, decade, year, month, day, hour, minute, second, millis;
};

void SetAll(ZcDateAndTime& date, const Fields& f) {
  date.SetCentury(f.century);
  date.SetDecade(f.decade);
  date.SetYear(f.year);
  date.SetMonth(f.month);
  date.SetDay(f.day);
  date.SetHour(f.hour);
  date.SetMinute(f.minute);
  date.SetSecond(f.second);
  date.SetMillis(f.millis);
}

// Forces a rebuild and returns a copy, so a later GetText on the same date cannot change a result
// already taken.
std::string Text(ZcDateAndTime& date, bool withTime, bool withMillis) {
  return date.GetText(withTime, withMillis, true).StdCopy();
}

TEST(ZcDateAndTimeTest, NewValueIsFirstOfJanuary1975) {
  const ZcDateAndTime date;
  // Century 19, Decade 7 and Year 5 are joined as digits to give 1975.
  const int32_t expected[] = {19, 7, 5, 1, 1, 0, 0, 0, 0};
  for (int32_t i = 0; i < kDateFieldCount; ++i) {
    // One index serves both the table and the enumeration, so each entry must sit at the position
    // of its enumerator.
    EXPECT_EQ(kDateFieldSpecs[i].field, static_cast<ZcDateField>(i));
    EXPECT_EQ(kDateFieldSpecs[i].defaultValue, expected[i]) << kDateFieldSpecs[i].keyword;
    EXPECT_EQ(date.Field(static_cast<ZcDateField>(i)), expected[i]) << kDateFieldSpecs[i].keyword;
  }
  const char* keywords[] = {"Century", "Decade", "Year", "Month", "Day", "Hour", "Minute", "Second", "Millis"};
  for (int32_t i = 0; i < kDateFieldCount; ++i) EXPECT_STREQ(kDateFieldSpecs[i].keyword, keywords[i]);
  // The text is built on request, so a new value has none yet.
  EXPECT_TRUE(date.CachedText().IsEmpty());
  EXPECT_EQ(date.GetClassName().Std(), "ZcDateAndTime");
}

TEST(ZcDateAndTimeTest, TextFormsOfNewAndSetValues) {
  struct Case {
    Fields fields;
    const char* date;
    const char* withTime;
    const char* withMillis;
  };
  // In split form the Century is padded to two digits and Decade and Year follow: 5, 1, 2 gives
  // 05, 1, 2, so 0512. The whole form pads Year to four digits, so 100 gives 0100.
  const Case cases[] = {
      {{19, 7, 5, 1, 1, 0, 0, 0, 0}, "1975-01-01", "1975-01-01 00:00:00", "1975-01-01 00:00:00.000"},
      // Whole form: Century and Decade play no part.
      {{19, 7, 2024, 6, 9, 7, 5, 3, 42}, "2024-06-09", "2024-06-09 07:05:03", "2024-06-09 07:05:03.042"},
      {{55, 9, 2024, 12, 31, 23, 59, 59, 999}, "2024-12-31", "2024-12-31 23:59:59", "2024-12-31 23:59:59.999"},
      {{19, 7, 100, 1, 1, 0, 0, 0, 0}, "0100-01-01", "0100-01-01 00:00:00", "0100-01-01 00:00:00.000"},
      // Split form: Year 99 is still below 100 and follows Century and Decade whole.
      {{19, 7, 99, 1, 1, 0, 0, 0, 0}, "19799-01-01", "19799-01-01 00:00:00", "19799-01-01 00:00:00.000"},
      {{20, 0, 9, 3, 4, 0, 0, 0, 0}, "2009-03-04", "2009-03-04 00:00:00", "2009-03-04 00:00:00.000"},
      {{5, 1, 2, 1, 1, 0, 0, 0, 0}, "0512-01-01", "0512-01-01 00:00:00", "0512-01-01 00:00:00.000"},
      // Out-of-range values are written as they are; the width counts digits only.
      {{19, 7, -3, -2, 45, 100, -1, 7, 1234}, "197-3--02-45", "197-3--02-45 100:-01:07", "197-3--02-45 100:-01:07.1234"},
      {{-5, 7, 5, 1, 1, 0, 0, 0, -7}, "-0575-01-01", "-0575-01-01 00:00:00", "-0575-01-01 00:00:00.-007"},
      // A negative Year is below 100: split form.
      {{19, 7, INT32_MIN, 1, 1, 0, 0, 0, 0}, "197-2147483648-01-01", "197-2147483648-01-01 00:00:00",
       "197-2147483648-01-01 00:00:00.000"},
  };
  for (const Case& c : cases) {
    ZcDateAndTime date;
    SetAll(date, c.fields);
    EXPECT_EQ(Text(date, false, false), c.date);
    EXPECT_EQ(Text(date, true, false), c.withTime);
    EXPECT_EQ(Text(date, true, true), c.withMillis);
    // Milliseconds come only after the time.
    EXPECT_EQ(Text(date, false, true), c.date);
  }
}

// Without force, a cached text is reused when its length fits the asked form: 10 for the date, 19
// with the time, 23 with milliseconds.
TEST(ZcDateAndTimeTest, CacheIsRecognisedByLengthOnly) {
  ZcDateAndTime date;
  const ZcString& text = date.GetText(false, false, false);
  EXPECT_EQ(text.Std(), "1975-01-01");
  // GetText returns the cache itself, so a held reference shows whatever a later call builds.
  EXPECT_EQ(&text, &date.CachedText());
  // Each change of form rebuilds: 10 is not 19, 19 is not 23, 23 is not 19.
  EXPECT_EQ(date.GetText(true, false, false).Std(), "1975-01-01 00:00:00");
  EXPECT_EQ(date.GetText(true, true, false).Std(), "1975-01-01 00:00:00.000");
  EXPECT_EQ(date.GetText(true, false, false).Std(), "1975-01-01 00:00:00");

  // A field changed after the text was built is seen only when forced.
  date.SetDay(9);
  // The cached text is 19 long, as this form expects, so day 1 comes back although the field now
  // holds 9.
  EXPECT_EQ(date.GetText(true, false, false).Std(), "1975-01-01 00:00:00");
  EXPECT_EQ(date.GetText(true, false, true).Std(), "1975-01-09 00:00:00");

  // A text of the same length in another form is taken for the asked form.
  ZcDateAndTime whole;
  whole.SetYear(12345);  // "12345-01-01" is 11 long: rebuilt every time
  EXPECT_EQ(whole.GetText(false, false, false).Std(), "12345-01-01");
  whole.SetYear(23456);
  EXPECT_EQ(whole.GetText(false, false, false).Std(), "23456-01-01");
}

// Asking for milliseconds without the time yields a 10-character text, yet that length does not
// count as a match, so a changed month shows without force.
TEST(ZcDateAndTimeTest, MillisWithoutTimeRebuildsOnEveryCall) {
  ZcDateAndTime date;
  EXPECT_EQ(date.GetText(false, true, false).Std(), "1975-01-01");
  date.SetMonth(2);
  EXPECT_EQ(date.GetText(false, true, false).Std(), "1975-02-01");
  // The date-alone form, in contrast, keeps the cached text.
  date.SetMonth(3);
  // The text left by the previous call is 10 long and matches this form, so month 3 stays unseen.
  EXPECT_EQ(date.GetText(false, false, false).Std(), "1975-02-01");
}

TEST(ZcDateAndTimeTest, DuplicateAndCopyCarryFieldsAndCachedText) {
  ZcDateAndTime source;
  SetAll(source, {20, 1, 4, 7, 14, 10, 20, 30, 400});
  // The cache must be filled before the day changes below; otherwise the copies could not show
  // that they carry the old text.
  source.GetText(true, false, false);
  source.SetInstanceName(ZcString("start"));
  source.SetDay(15);  // the cache still holds day 14

  // Adopt takes over the reference that Duplicate returns without adding one, hence the count of 1
  // below.
  ZcPtr<ZcDateAndTime> copy = ZcPtr<ZcDateAndTime>::Adopt(source.Duplicate());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->RefCount(), 1u);
  // The instance name belongs to the source object and does not travel with the duplicate.
  EXPECT_TRUE(copy->InstanceName().IsEmpty());
  for (int32_t i = 0; i < kDateFieldCount; ++i) {
    const auto field = static_cast<ZcDateField>(i);
    EXPECT_EQ(copy->Field(field), source.Field(field));
  }
  // The copied text has the right length and is reused with day 14; only the forced call below
  // reads day 15 from the fields.
  EXPECT_EQ(copy->GetText(true, false, false).Std(), "2014-07-14 10:20:30");
  EXPECT_EQ(copy->GetText(true, false, true).Std(), "2014-07-15 10:20:30");
  EXPECT_EQ(source.CachedText().Std(), "2014-07-14 10:20:30");

  ZcDateAndTime byValue(source);
  EXPECT_EQ(byValue.Day(), 15);
  // A copy by value starts its own reference count instead of taking the source's.
  EXPECT_EQ(byValue.RefCount(), 1u);
  EXPECT_EQ(byValue.CachedText().Std(), "2014-07-14 10:20:30");
  ZcDateAndTime assigned;
  assigned = source;
  EXPECT_EQ(assigned.Millis(), 400);
  EXPECT_EQ(assigned.CachedText().Std(), "2014-07-14 10:20:30");
  // Self-assignment must leave the fields intact.
  assigned = assigned;
  EXPECT_EQ(assigned.Millis(), 400);
}

TEST(ZcDateAndTimeTest, FieldsAreRegisteredInOrderAndCopiedAsTheirKindsSay) {
  ZcDateAndTime date;
  ASSERT_EQ(date.FieldCount(), static_cast<uint32_t>(kDateFieldCount));
  for (int32_t i = 0; i < kDateFieldCount; ++i) {
    const ZcSerialField* field = date.FieldAt(static_cast<uint32_t>(i));
    // The registered pointer must be the object's own field, since generic reading and writing
    // reach the values through it.
    EXPECT_EQ(field, &date.SerialField(kDateFieldSpecs[i].field));
    EXPECT_STREQ(field->GetName().Text(), kDateFieldSpecs[i].keyword);
    EXPECT_FALSE(field->AlwaysWrite());
    EXPECT_TRUE(field->IsDefault());
  }

  // Duplicate copies each field whole; a copy by value takes values only.
  ZcDateAndTime source;
  source.SerialField(ZcDateField::Day).SetAlwaysWrite(true);
  // A default differing from the table's 0 shows whether a copy takes the field's settings or just
  // its value.
  source.SerialField(ZcDateField::Hour).SetDefault(12);
  source.SetHour(5);
  ZcPtr<ZcDateAndTime> duplicate = ZcPtr<ZcDateAndTime>::Adopt(source.Duplicate());
  EXPECT_TRUE(duplicate->SerialField(ZcDateField::Day).AlwaysWrite());
  EXPECT_EQ(duplicate->SerialField(ZcDateField::Hour).Default(), 12);
  EXPECT_EQ(duplicate->Hour(), 5);
  // Hour is at index 5, counting Century as 0. The registry must point into the duplicate; a
  // pointer into the source would dangle once the source is gone.
  EXPECT_EQ(duplicate->FieldAt(5), &duplicate->SerialField(ZcDateField::Hour));

  ZcDateAndTime byValue(source);
  EXPECT_FALSE(byValue.SerialField(ZcDateField::Day).AlwaysWrite());
  // The copy keeps the default it was constructed with, 0, while the value 5 is taken over.
  EXPECT_EQ(byValue.SerialField(ZcDateField::Hour).Default(), 0);
  EXPECT_EQ(byValue.Hour(), 5);
  EXPECT_EQ(byValue.FieldAt(5), &byValue.SerialField(ZcDateField::Hour));
  ZcDateAndTime assigned;
  assigned = source;
  EXPECT_FALSE(assigned.SerialField(ZcDateField::Day).AlwaysWrite());
  EXPECT_EQ(assigned.FieldAt(0), &assigned.SerialField(ZcDateField::Century));
}

TEST(ZcDateAndTimeTest, WritesOnlyTheFieldsOffTheirDefaultsInFieldOrder) {
  ZcDateAndTime date;
  TestByteStream empty;
  date.Write(empty);
  // The braces are written even when each field is at its default.
  EXPECT_EQ(empty.data, Bytes({'{', '}'}));
  LayoutRecorder emptyLayout;
  date.Write(emptyLayout);
  EXPECT_EQ(emptyLayout.Layout(), "{ + - _ }");

  // Century 19 and Decade 7 equal their defaults and are left out; the other seven values differ
  // and are written.
  SetAll(date, {19, 7, 2024, 6, 9, 7, 5, 3, 42});
  LayoutRecorder layout;
  date.Write(layout);
  EXPECT_EQ(layout.Layout(), "| { + | Year Month Day Hour Minute Second | Millis - | }");

  TestByteStream stream;
  date.Write(stream);
  // The expected bytes are an opening brace, then a keyword tag and a 32-bit value per field, then
  // a closing brace.
  std::vector<uint8_t> expected{'{'};
  const std::pair<const char*, uint32_t> written[] = {{"Year", 2024}, {"Month", 6},  {"Day", 9},   {"Hour", 7},
                                                      {"Minute", 5},  {"Second", 3}, {"Millis", 42}};
  for (const auto& [keyword, value] : written) {
    AppendTag(expected, keyword);
    AppendBE32(expected, value);
  }
  expected.push_back('}');
  EXPECT_EQ(stream.data, expected);
}

TEST(ZcDateAndTimeTest, ReadingSetsOnlyTheFieldsFoundAndKeepsTheCachedText) {
  ZcDateAndTime date;
  date.SetHour(8);
  date.GetText(true, false, true);
  // The pairs are out of field order on purpose: fields are matched by keyword. A hexadecimal
  // value is accepted, and the unknown Weekday is passed over without stopping the read.
  ScriptStream stream({Pair("Day", "9"), Pair("Year", "2024"), Pair("Month", "0x6"), Pair("Weekday", "3"), Close()});
  date.Read(stream);
  EXPECT_EQ(date.Year(), 2024);
  EXPECT_EQ(date.Month(), 6);
  EXPECT_EQ(date.Day(), 9);
  // A field missing from the stream keeps its current value; it is not reset to the default 0.
  EXPECT_EQ(date.Hour(), 8);
  EXPECT_EQ(date.Century(), 19);
  EXPECT_EQ(date.CachedText().Std(), "1975-01-01 08:00:00");
  EXPECT_EQ(date.GetText(true, false, true).Std(), "2024-06-09 08:00:00");
}

TEST(ZcDateAndTimeTest, DayOfYearHasNoLeapDayAndNoDayRangeTest) {
  struct Case {
    int32_t month, day, expected;
  };
  // A month outside 1 to 12 gives -1; otherwise the result is the days before the month plus the
  // day. February 29 is 31 + 29 = 60, the same as March 1 with 59 + 1. Since days are unchecked,
  // January with day -1 also yields -1. The last row wraps: 334 + INT32_MAX becomes INT32_MIN +
  // 333.
  const Case cases[] = {
      {0, 5, -1},   {13, 1, -1},  {-5, 1, -1},   {INT32_MIN, 1, -1}, {1, 1, 1},    {2, 29, 60},
      {3, 1, 60},   {12, 31, 365}, {1, 0, 0},    {4, 31, 121},       {5, 1, 121},  {12, 99, 433},
      {6, 15, 166}, {1, -3, -3},  {12, INT32_MAX, INT32_MIN + 333},
  };
  for (const Case& c : cases) {
    ZcDateAndTime date;
    date.SetMonth(c.month);
    date.SetDay(c.day);
    EXPECT_EQ(date.DayOfYear(), c.expected) << c.month << "/" << c.day;
  }
  // The table of days before each month.
  const int32_t before[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  for (int32_t m = 0; m < 12; ++m) EXPECT_EQ(DaysBeforeMonth[m], before[m]);
}

TEST(ZcDateAndTimeTest, MillisOfDayIsPlainArithmeticThatWraps) {
  struct Case {
    int32_t hour, minute, second, millis, expected;
  };
  // For 07:05:03.042 the sum is 25,200,000 + 300,000 + 3,000 + 42 = 25,503,042.
  const Case cases[] = {
      {0, 0, 0, 0, 0},
      {12, 0, 0, 0, 43200000},
      {23, 59, 59, 999, 86399999},
      {7, 5, 3, 42, 25503042},
      {0, 0, 0, -1, -1},
      {24, 0, 0, 0, 86400000},
      // 600 hours is 2,160,000,000 ms: past the 32-bit range, it wraps.
      {600, 0, 0, 0, static_cast<int32_t>(2160000000u)},
  };
  for (const Case& c : cases) {
    ZcDateAndTime date;
    date.SetHour(c.hour);
    date.SetMinute(c.minute);
    date.SetSecond(c.second);
    date.SetMillis(c.millis);
    EXPECT_EQ(date.MillisOfDay(), c.expected);
  }
}

TEST(ZcDateAndTimeTest, SetToNowStoresTheWholeYearAndLeavesCenturyAndText) {
  ZcDateAndTime date;
  date.SetCentury(19);
  date.SetDecade(8);
  date.SetYear(5);
  date.SetHour(3);
  date.GetText(true, false, false);
  const std::string before = date.CachedText().StdCopy();

  date.SetToNow();
  SYSTEMTIME now{};
  // The clock is read after SetToNow, so a year change in between can only make this year the
  // later one, which the upper bound below allows.
  ZcGetLocalTime(&now);
  EXPECT_GE(date.Year(), 2024);
  EXPECT_LE(date.Year(), now.wYear);
  EXPECT_EQ(date.Century(), 19);
  EXPECT_EQ(date.Decade(), 8);
  EXPECT_EQ(date.CachedText().Std(), before);
  EXPECT_GE(date.DayOfYear(), 1);
  // 365 holds in leap years too, because the day table has no leap day and December 31 is 334 +
  // 31.
  EXPECT_LE(date.DayOfYear(), 365);
  EXPECT_GE(date.MillisOfDay(), 0);
  EXPECT_LE(date.MillisOfDay(), 86399999);
  const std::string text = date.GetText(true, true, true).StdCopy();
  ASSERT_EQ(text.size(), 23u);
  // The year is at least 100, so the text begins with it alone and ignores Century 19 and Decade
  // 8.
  EXPECT_EQ(text.substr(0, 4), std::to_string(date.Year()));
}

TEST(ZcDateAndTimeTest, UnitStartupRegistersTheClassThroughHookList2) {
  ZcShellCapture shell;
  EXPECT_FALSE(ZcDateAndTime::RegisterClass(false));
  // The global list may already hold hooks, so the check is relative to the count before startup.
  const uint32_t hooks = ZcHookLists::Global().classRegistration.Count();
  ZcDateAndTimeUnitStartup();
  ASSERT_EQ(ZcHookLists::Global().classRegistration.Count(), hooks + 1);

  ZcHookLists lists;  // run a copy of the new hook alone, not the whole program's list
  lists.classRegistration.Add(&ZcDateAndTime::RegisterClass);
  lists.RunClassRegistration();
  ZcPtr<ZcStreamable> made = ZcPtr<ZcStreamable>::Adopt(CreateObjectByClassName(ZcString("ZcDateAndTime")));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->RefCount(), 1u);
  auto* date = dynamic_cast<ZcDateAndTime*>(made.Get());
  // Creation by name returns the base type, so the cast proves the real class before the pointer
  // is used.
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(date->GetText(true, true, false).Std(), "1975-01-01 00:00:00.000");

  // Clone gives a fresh default value, not a copy.
  ZcDateAndTime changed;
  // Day 20 differs from the default 1, so a clone that copied fields would be caught.
  changed.SetDay(20);
  ZcPtr<ZcStreamable> clone = ZcPtr<ZcStreamable>::Adopt(changed.Clone());
  ASSERT_TRUE(clone);
  EXPECT_EQ(static_cast<ZcDateAndTime*>(clone.Get())->Day(), 1);
  EXPECT_TRUE(shell.Log().IsEmpty());
}

}  // namespace
