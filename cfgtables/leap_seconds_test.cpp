// Tests of the leap-second sources and of LEAPSECS.DAT.
#include "leap_seconds.h"

#include <gtest/gtest.h>

#include "tool_error_for_tests.h"

namespace {

LeapSecondSource read(const std::string& bytes) {
  return read_leap_seconds(source_from_bytes("L.dat", bytes));
}

std::string error_of(const std::string& bytes) {
  return tool_error_message([&] { read(bytes); });
}

// Rows of the IERS file and of the USNO file as published.
constexpr const char* IERS_1972 =
    "#  File expires on 28 June 2023\n"
    "#    MJD        Date        TAI-UTC (s)\n"
    "#\n"
    "    41317.0    1  1 1972       10\n"
    "    41499.0    1  7 1972       11\n";
constexpr const char* USNO_1968_1972 =
    " 1966 JAN  1 =JD 2439126.5  TAI-UTC=   4.3131700 S + (MJD - 39126.) X 0.002592 S\n"
    " 1968 FEB  1 =JD 2439887.5  TAI-UTC=   4.2131700 S + (MJD - 39126.) X 0.002592 S\n"
    " 1972 JAN  1 =JD 2441317.5  TAI-UTC=  10.0       S + (MJD - 41317.) X 0.0      S\n"
    " 1972 JUL  1 =JD 2441499.5  TAI-UTC=  11.0       S + (MJD - 41317.) X 0.0      S\n";

// Both sources above end in the two rows of 1972: 10 s from January 1, 11 s
// from July 1; the first of them on `firstLine`.
void expect_rows_of_1972(const LeapSecondSource& source, int firstLine) {
  ASSERT_EQ(2u, source.rows.size());
  EXPECT_EQ(2441317.5, source.rows[0].jd);
  EXPECT_EQ(10, source.rows[0].taiMinusUtc);
  EXPECT_EQ(firstLine, source.rows[0].line);
  EXPECT_EQ(2441499.5, source.rows[1].jd);
  EXPECT_EQ(11, source.rows[1].taiMinusUtc);
}

TEST(LeapSeconds, IersRows) {
  const LeapSecondSource source = read(IERS_1972);
  EXPECT_EQ(LeapSecondFormat::IERS_LEAP_SECOND, source.format);
  expect_rows_of_1972(source, 4);
  ASSERT_TRUE(source.expires);
  EXPECT_EQ(CalendarDate({2023, 6, 28}), *source.expires);
  EXPECT_EQ(1, source.expiresLine);
  EXPECT_EQ(0, source.leftOutRows);
}

TEST(LeapSeconds, TheFilesOwnDatesAndWhenTheyMakeItSuspect) {
  struct Row {
    const char* what;
    std::string header;
    std::optional<CalendarDate> updated;
    int suspectLine;
  };
  const Row rows[] = {
      {"no dates", "#\n", std::nullopt, 0},
      {"expires within two years of the last row", "#  File expires on 1 July 1974\n", std::nullopt,
       0},
      {"expires later", "#  File expires on 2 July 1974\n", std::nullopt, 1},
      {"updated within two years", "#  Updated through IERS Bulletin 3 issued in July 1974\n",
       CalendarDate{1974, 7, 1}, 0},
      {"updated later", "#  Updated through IERS Bulletin 4 issued in August 1974\n",
       CalendarDate{1974, 8, 1}, 1},
      // The update speaks for the file, its expiry (a year on) does not.
      {"updated within two years, expiring later",
       "#  Updated through IERS Bulletin 3 issued in July 1974\n#  File expires on 1 July 1975\n",
       CalendarDate{1974, 7, 1}, 0},
      {"no month and year at the end", "#  Updated through IERS Bulletin 64\n", std::nullopt, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const LeapSecondSource source =
        read(row.header + "    41317.0    1  1 1972       10\n    41499.0    1  7 1972       11\n");
    EXPECT_EQ(row.updated, source.updated);
    EXPECT_EQ(row.suspectLine, suspect_date_line(source));
  }
}

TEST(LeapSeconds, ALastRowCutShortIsRefused) {
  const std::string first = "    41317.0    1  1 1972       10\n";
  // Whole, without its line end: the file may end so.
  EXPECT_EQ(2u, read(first + "    41499.0    1  7 1972       11").rows.size());
  EXPECT_EQ(
      "L.dat:2: the file ends inside its last row, after 32 of the 33 columns of a row "
      "(truncated file?)",
      error_of(first + "    41499.0    1  7 1972       1"));
  // Cut on its line end it is whole.
  EXPECT_EQ(1u, read(first).rows.size());
}

TEST(LeapSeconds, UsnoRowsBefore1972AreLeftOut) {
  const LeapSecondSource source = read(USNO_1968_1972);
  EXPECT_EQ(LeapSecondFormat::USNO_TAI_UTC, source.format);
  expect_rows_of_1972(source, 3);
  EXPECT_EQ(2, source.leftOutRows);
  EXPECT_EQ(1, source.leftOutFirstLine);
  EXPECT_EQ(2, source.leftOutLastLine);
  EXPECT_FALSE(source.expires);
}

TEST(LeapSeconds, UsnoRateGluedToItsUnit) {
  // The 1962 rows write the rate as "0.0011232S".
  const LeapSecondSource source = read(
      " 1962 JAN  1 =JD 2437665.5  TAI-UTC=   1.8458580 S + (MJD - 37665.) X 0.0011232S\n"
      " 1972 JAN  1 =JD 2441317.5  TAI-UTC=  10.0       S + (MJD - 41317.) X 0.0      S\n");
  EXPECT_EQ(1u, source.rows.size());
  EXPECT_EQ(1, source.leftOutRows);
}

TEST(LeapSeconds, BrokenSources) {
  struct Row {
    const char* bytes;
    const char* message;
  };
  const Row rows[] = {
      {"# only comments\n#\n",
       "L.dat:1: no leap-second rows (not an IERS Leap_Second.dat or USNO "
       "tai-utc.dat file)"},
      {"<html>\n",
       "L.dat:1: not a leap-second file (IERS Leap_Second.dat or USNO tai-utc.dat): "
       "\"<html>\""},
      {"#\n    41317.0    1  1 1972       10\n    41499.0    1  7 1972\n",
       "L.dat:3: not a Leap_Second.dat row (MJD, day, month, year, TAI-UTC): "
       "\"    41499.0    1  7 1972\""},
      {"    41318.0    1  1 1972       10\n",
       "L.dat:1: the MJD does not match the date of the row: \"    41318.0    1  1 1972       "
       "10\""},
      {"    41317.0   31  2 1972       10\n",
       "L.dat:1: the MJD does not match the date of the row: \"    41317.0   31  2 1972       "
       "10\""},
      {"    41499.0    1  7 1972       11\n    41317.0    1  1 1972       10\n",
       "L.dat:2: the date is not later than that of line 1"},
      {"    41317.0    1  1 1972       10\n    41499.0    1  7 1972       12\n",
       "L.dat:2: TAI-UTC changes by more or less than the 1 s of a leap second since line 1"},
      {"    41317.0    1  1 1972       10.5\n",
       "L.dat:1: TAI-UTC is not a whole number of seconds"},
      {" 1972 JAN  1 =JD 2441317.5  TAI-UTC=  10.0       S + (MJD - 41317.) X 0.0\n",
       "L.dat:1: not a tai-utc.dat row: \" 1972 JAN  1 =JD 2441317.5  TAI-UTC=  10.0       S + "
       "(MJD - ...\""},
      {" 1972 JAN  2 =JD 2441317.5  TAI-UTC=  10.0       S + (MJD - 41317.) X 0.0      S\n",
       "L.dat:1: the JD does not match the date of the row: \" 1972 JAN  2 =JD 2441317.5  "
       "TAI-UTC=  10.0       S + (MJD - ...\""},
      {" 1972 JAN  1 =JD 2441317.5  TAI-UTC=  10.0       S + (MJD - 41317.) X 0.001    S\n",
       "L.dat:1: TAI-UTC drifts after 1972"},
      {" 1972 JAN  1 =JD 2441317.5  TAI-UTC=  10.0       S + (MJD - 41317.) X 0.0      S\n"
       " 1968 FEB  1 =JD 2439887.5  TAI-UTC=   4.2131700 S + (MJD - 39126.) X 0.002592 S\n",
       "L.dat:2: the date is not later than that of line 1"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.message, error_of(row.bytes));
  }
}

TEST(LeapSeconds, TableIsNewestFirstWithCrLf) {
  // The two rows of the table-reading example, given oldest first.
  const std::vector<LeapSecondRow> rows = {{2451179.5, 32, 1}, {2453736.5, 33, 2}};
  EXPECT_EQ("2453736.5  33\r\n2451179.5  32\r\n", leapsecs_table(rows));
  EXPECT_EQ("", leapsecs_table({}));
}

TEST(LeapSeconds, TableOfTheIersRows) {
  EXPECT_EQ("2441499.5  11\r\n2441317.5  10\r\n", leapsecs_table(read(IERS_1972).rows));
  EXPECT_EQ("2441499.5  11\r\n2441317.5  10\r\n", leapsecs_table(read(USNO_1968_1972).rows));
}

}  // namespace
