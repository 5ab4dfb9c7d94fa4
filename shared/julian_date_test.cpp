// Tests of julian_date and julian_date_since_j2000.
#include "julian_date.h"

#include <gtest/gtest.h>

namespace {

struct DateRow {
  double year, month, day;
  double expected;  // Julian Date
  const char* what;
};

// Dates whose Julian Date is a whole or half day, so the result is exact.
const DateRow KNOWN_DATES[] = {
    {2000, 1, 1.5, 2451545.0, "noon of 2000 January 1"},
    {1858, 11, 17.0, 2400000.5, "zero of the modified Julian Date"},
    {1582, 10, 4.0, 2299159.5, "last day of the Julian calendar"},
    {1582, 10, 15.0, 2299160.5, "first day of the Gregorian calendar"},
    {1582, 10, 10.0, 2299165.5, "a dropped day, counted in the Julian calendar"},
    {-4712, 1, 1.5, 0.0, "day zero"},
    {1900, 2, 29.0, 2415079.5, "a day the Gregorian calendar does not have"},
    {1900, 3, 1.0, 2415079.5, "the day that follows 1900 February 28"},
    {2000, 3, 1.0, 2451604.5, "after the Gregorian leap day of 2000"},
    {2001, 13, 1.0, 2452275.5, "month 13 is January of the next year"},
    {2002, 1, 1.0, 2452275.5, "2002 January 1"},
    {2001, 14, 1.0, 2452306.5, "month 14 is February of the next year"},
    {2001, 15, 1.0, 2452336.5, "month 15 is two days after 2002 March 1"},
    {2002, 3, 1.0, 2452334.5, "2002 March 1"},
    {2000, -1, 1.0, 2451483.5, "month -1 falls through as November of the year before"},
    {2000, 1, 32.0, 2451575.5, "day 32 of January is February 1"},
    {-1, 3, 1.0, 1720751.5, "negative year, after February"},
    {-1, 1, 1.0, 1720692.5, "negative year, January counts in the year before"},
    // y * 365.25 + 1722519 is negative here: INT must be the floor.
    {-4800, 1, 1.0, -32142.5, "before day zero"},
    {1582, 10, 4.5, 2299160.0, "half a day is added as it stands"},
};

TEST(JulianDate, KnownDates) {
  for (const DateRow& row : KNOWN_DATES) {
    SCOPED_TRACE(testing::Message()
                 << row.year << "-" << row.month << "-" << row.day << " (" << row.what << ")");
    double month = row.month;
    double day = row.day;
    EXPECT_EQ(row.expected, julian_date(row.year, month, day));
    EXPECT_EQ(row.month, month);  // only an exact 0 is replaced
    EXPECT_EQ(row.day, day);
  }
}

TEST(JulianDate, FractionIsAddedToTheWholeDayCount) {
  // 1582 October 14.99 is still Julian: the whole part counts 2299155.5 and
  // the fraction is added last, in one rounding.
  double month = 10;
  double day = 14.99;
  const double result = julian_date(1582, month, day);
  EXPECT_EQ(14.99 + 2299155.5, result);
  EXPECT_NEAR(2299170.49, result, 1e-9);  // days
}

TEST(JulianDate, ZeroMonthAndDayAreReplacedInTheCallersVariables) {
  struct Row {
    double year, month, day;
    double expected;
    double monthAfter, dayAfter;
  };
  const Row rows[] = {
      {0, 0, 0, 1721057.5, 1, 1},           // year 0 January 1
      {2000, 0, 15.0, 2451558.5, 1, 15.0},  // 2000 January 15
      {2000, 3, 0, 2451604.5, 3, 1},        // day 0 is day 1, not the day before
      {1582, 0, 20.0, 2298902.5, 1, 20.0},  // month 1 after the replacement: Julian
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.year << "-" << row.month << "-" << row.day);
    double month = row.month;
    double day = row.day;
    EXPECT_EQ(row.expected, julian_date(row.year, month, day));
    EXPECT_EQ(row.monthAfter, month);
    EXPECT_EQ(row.dayAfter, day);
  }
}

TEST(JulianDateSinceJ2000, IsTheJulianDateLess2451545) {
  // For whole and half days both counts are exact, so adding 2451545.0 back
  // must give the Julian Date exactly.
  for (const DateRow& row : KNOWN_DATES) {
    SCOPED_TRACE(testing::Message()
                 << row.year << "-" << row.month << "-" << row.day << " (" << row.what << ")");
    double month = row.month;
    double day = row.day;
    const double sinceJ2000 = julian_date_since_j2000(row.year, month, day);
    EXPECT_EQ(row.expected, sinceJ2000 + 2451545.0);
  }
}

TEST(JulianDateSinceJ2000, KnownDates) {
  struct Row {
    double year, month, day;
    double expected;  // days since 2000 January 1.5
  };
  // clang-format off
  const Row rows[] = {
      {2000, 1, 1.5, 0.0},
      {2000, 1, 1.0, -0.5},
      {2000, 3, 1.0, 59.5},       // 31 days of January and 29 of February
      {2001, 13, 1.0, 730.5},     // 2002 January 1: 366 + 365 days on
      {1858, 11, 17.0, -51544.5},
      {2024, 3, 15.25, 8839.75},  // a quarter day is exact too
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.year << "-" << row.month << "-" << row.day);
    double month = row.month;
    double day = row.day;
    EXPECT_EQ(row.expected, julian_date_since_j2000(row.year, month, day));
  }
}

TEST(JulianDateSinceJ2000, ZeroMonthAndDayAreReplacedToo) {
  double month = 0;
  double day = 0;
  EXPECT_EQ(1721057.5 - 2451545.0, julian_date_since_j2000(0, month, day));
  EXPECT_EQ(1, month);
  EXPECT_EQ(1, day);
}

TEST(JulianDateSinceJ2000, KeepsTheFractionOfARecentDate) {
  // Near 2000 the count is small, so a fraction of a day keeps more digits
  // than in the full Julian Date: 2000 January 2.1 is 0.6 days on.
  double month = 1;
  double day = 2.1;
  const double result = julian_date_since_j2000(2000, month, day);
  EXPECT_EQ(2.1 + -1.5, result);  // the day count is -1.5, the day added last
  EXPECT_NEAR(0.6, result, 1e-15);
}

}  // namespace

TEST(GregorianDays, AreWhatTheDateAddsToTheDay) {
  // Every year from 1583 to 9999 and month, on days whose sums round
  // differently: the general date, bit for bit.
  const double days[] = {1, 1.5, 17.123456789, 31.999988425925926};
  for (int year = 1583; year <= 9999; ++year) {
    for (int month = 1; month <= 12; ++month) {
      for (double day : days) {
        double m = month, d = day;
        const double general = julian_date_since_j2000(year, m, d);
        ASSERT_EQ(general, day + gregorian_days_since_j2000(year, month)) << year << "-" << month;
      }
    }
  }
  EXPECT_EQ(0.0, 1.5 + gregorian_days_since_j2000(2000, 1));  // 2000 January 1.5 itself
}
