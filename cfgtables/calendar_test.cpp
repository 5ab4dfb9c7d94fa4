// Tests of the calendar dates of table rows.
#include "calendar.h"

#include <gtest/gtest.h>

namespace {

TEST(CalendarDate, KnownJulianDates) {
  struct Row {
    double jd;
    CalendarDate date;
  };
  const Row rows[] = {
      {2451545.0, {2000, 1, 1}},                                 // noon of 2000 January 1
      {2451544.5, {2000, 1, 1}},                                 // its 0 h
      {2451544.4, {1999, 12, 31}},                               // before it
      {2400000.5, {1858, 11, 17}},                               // zero of the modified Julian Date
      {2440587.5, {1970, 1, 1}},                                 // zero of the system clock
      {2441317.5, {1972, 1, 1}},                                 // the first leap-second step
      {2457753.5, {2016, 12, 31}},                               // the day of the last leap second
      {2457754.5, {2017, 1, 1}},   {2451603.5, {2000, 2, 29}},   // 2000 is a leap year
      {2451604.5, {2000, 3, 1}},   {2415078.5, {1900, 2, 28}},   // 1900 is not
      {2415079.5, {1900, 3, 1}},   {2299160.5, {1582, 10, 15}},  // first Gregorian day
      {2299159.5, {1582, 10, 4}},                                // last Julian-calendar day
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "jd " << row.jd);
    EXPECT_EQ(row.date, calendar_date(row.jd));
  }
}

TEST(CalendarDate, EveryDayFrom1960To2100ComesBackToItsJulianDate) {
  const double first = julian_date_of({1960, 1, 1});
  const double last = julian_date_of({2100, 12, 31});
  CalendarDate before = calendar_date(first - 1);
  for (double jd = first; jd <= last; ++jd) {
    const CalendarDate date = calendar_date(jd);
    ASSERT_EQ(jd, julian_date_of(date)) << date_text(date);
    ASSERT_LT(before, date) << date_text(date);
    before = date;
  }
}

TEST(CalendarDate, Text) {
  EXPECT_EQ("2017-01-01", date_text(CalendarDate{2017, 1, 1}));
  EXPECT_EQ("1858-11-17", date_text(2400000.5));
  EXPECT_EQ("0999-12-09", date_text(CalendarDate{999, 12, 9}));
}

TEST(CalendarDate, MonthsBefore) {
  struct Row {
    CalendarDate date;
    int months;
    CalendarDate expected;
  };
  const Row rows[] = {
      {{2025, 12, 22}, 6, {2025, 6, 22}}, {{2025, 7, 1}, 6, {2025, 1, 1}},
      {{2025, 6, 1}, 6, {2024, 12, 1}},   {{2025, 1, 15}, 13, {2023, 12, 15}},
      {{2025, 8, 31}, 6, {2025, 2, 31}},  // after February 28, before March 1
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(date_text(row.date));
    EXPECT_EQ(row.expected, months_before(row.date, row.months));
  }
  EXPECT_LT(CalendarDate({2025, 2, 28}), months_before({2025, 8, 31}, 6));
  EXPECT_LT(months_before({2025, 8, 31}, 6), CalendarDate({2025, 3, 1}));
}

TEST(CalendarDate, TodayIsADateOfThisEra) {
  const CalendarDate today = today_utc();
  EXPECT_LE(CalendarDate({2025, 1, 1}), today);
  EXPECT_LT(today, CalendarDate({2200, 1, 1}));
  EXPECT_EQ(today, calendar_date(julian_date_of(today)));
}

}  // namespace
