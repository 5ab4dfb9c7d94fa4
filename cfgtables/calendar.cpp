// Calendar dates from Julian Dates and back.
#include "calendar.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "julian_date.h"

namespace {

// Turns Julian Dates into calendar dates and back, with days that start at 0 h, and steps dates
// back by whole months. calendar_date does the main work: date_text and today_utc go through it.
constexpr double UNIX_EPOCH_JD = 2440587.5;    // 1970 January 1, 0 h
constexpr long FIRST_GREGORIAN_DAY = 2299161;  // Julian Day Number of 1582 October 15
constexpr int MONTHS_PER_YEAR = 12;

}  // namespace

double julian_date_of(const CalendarDate& date) {
  double month = date.month;
  double day = date.day;
  return julian_date(date.year, month, day);
}

CalendarDate calendar_date(double jd) {
  // The day-number algorithm of Meeus, Astronomical Algorithms, chapter 7.
  const long z = static_cast<long>(std::floor(jd + 0.5));
  long a = z;
  if (z >= FIRST_GREGORIAN_DAY) {
    // Counts the centuries in order to put back the leap days that the Gregorian calendar drops:
    // 2451545 gives alpha 15 and a = 2451558.
    const long alpha = static_cast<long>(std::floor((z - 1867216.25) / 36524.25));
    a = z + 1 + alpha - alpha / 4;
  }
  const long b = a + 1524;
  const long c = static_cast<long>(std::floor((b - 122.1) / 365.25));
  const long d = static_cast<long>(std::floor(365.25 * c));
  const long e = static_cast<long>(std::floor((b - d) / 30.6001));
  CalendarDate date;
  // For 2451545, b is 2453082, c 6715, d 2452653 and e 14, so the day is 429 - 428 = 1.
  date.day = static_cast<int>(b - d - static_cast<long>(std::floor(30.6001 * e)));
  // The count of months starts in March, so January and February have e 14 and 15 and belong to
  // the next year.
  date.month = static_cast<int>(e < 14 ? e - 1 : e - 13);
  date.year = static_cast<int>(date.month > 2 ? c - 4716 : c - 4715);
  return date;
}

std::string date_text(const CalendarDate& date) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

std::string date_text(double jd) { return date_text(calendar_date(jd)); }

CalendarDate months_before(const CalendarDate& date, int months) {
  CalendarDate earlier = date;
  // One running count of months makes borrowing across years plain division. It must not go below
  // 0, or the remainder would be negative.
  const int count = date.year * MONTHS_PER_YEAR + (date.month - 1) - months;
  earlier.year = count / MONTHS_PER_YEAR;
  earlier.month = count % MONTHS_PER_YEAR + 1;
  return earlier;
}

CalendarDate today_utc() {
  const auto days = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  return calendar_date(UNIX_EPOCH_JD + static_cast<double>(days.time_since_epoch().count()));
}
