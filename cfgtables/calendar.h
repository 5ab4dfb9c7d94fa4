// Calendar dates of table rows, as users read them: 2017-01-01.
#pragma once

#include <compare>
#include <string>

/// A calendar date; compares by year, then month, then day.
struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;
  auto operator<=>(const CalendarDate&) const = default;
};

/// Julian Date of the date at 0 h.
double julian_date_of(const CalendarDate& date);
/// The date of the day that holds Julian Date `jd`, a day running from 0 h:
/// 2451544.5 and 2451545.0 are both 2000-01-01. Gregorian calendar from
/// 1582 October 15, Julian before, as julian_date counts.
CalendarDate calendar_date(double jd);
/// "YYYY-MM-DD".
std::string date_text(const CalendarDate& date);
std::string date_text(double jd);
/// The same day `months` calendar months earlier; the day is kept even when
/// that month is shorter, which still orders right against real dates.
CalendarDate months_before(const CalendarDate& date, int months);
/// Today in UTC, by the system clock.
CalendarDate today_utc();
