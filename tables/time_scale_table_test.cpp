// Tests of the time-scale table: loading and the first earlier row rule.
#include "time_scale_table.h"

#include <gtest/gtest.h>

#include <string>

#include "run_error.h"

namespace {

// Tables are built from literal file text through load, so each test covers reading and lookup
// together. The rule under test is that the first row in file order with a date strictly before
// the query supplies the offset, and the fallback is returned when there is none. The cases vary
// the order of the rows, put queries exactly on row dates, and check the conversion to days and
// files that are empty or cut short.
TimeScaleTable table_of(const std::string& content, double addedSeconds) {
  InputFile file(content);
  TimeScaleTable table;
  table.load(file, addedSeconds);
  return table;
}

constexpr double FALLBACK = -99;  // a value no row holds

TEST(TimeScaleTable, LeapSecondsNewestFirst) {
  const TimeScaleTable table = table_of("2453736.5  33\r\n2451179.5  32\r\n", TT_MINUS_TAI_SECONDS);
  ASSERT_EQ(2, table.size());
  // 33 + 32.184 = 65.184; the tolerance absorbs the rounding of that sum.
  EXPECT_NEAR(65.184, table.time_offset(2453737.0, FALLBACK), 1e-12);
  // A row dated exactly at the observation does not apply.
  EXPECT_NEAR(64.184, table.time_offset(2453736.5, FALLBACK), 1e-12);
  // The oldest row's own date has no row strictly before it, so even an exact hit gives the
  // fallback.
  EXPECT_EQ(FALLBACK, table.time_offset(2451179.5, FALLBACK));
  EXPECT_EQ(FALLBACK, table.time_offset(2451000.0, FALLBACK));
}

TEST(TimeScaleTable, OldestFirstGivesTheOldestRowForAllLaterDates) {
  const TimeScaleTable table = table_of("2451179.5  32\r\n2453736.5  33\r\n", TT_MINUS_TAI_SECONDS);
  // The first row is already earlier than both of these dates, so the newer second row is never
  // reached.
  EXPECT_NEAR(64.184, table.time_offset(2453737.0, FALLBACK), 1e-12);
  EXPECT_NEAR(64.184, table.time_offset(2451180.0, FALLBACK), 1e-12);
  EXPECT_EQ(FALLBACK, table.time_offset(2451179.0, FALLBACK));
}

TEST(TimeScaleTable, FirstEarlierRowInFileOrderForAnyOrder) {
  // Dates 5, 9, 3, 7, 1 with offsets that name their row.
  const TimeScaleTable table = table_of("5 0.5\r\n9 0.9\r\n3 0.3\r\n7 0.7\r\n1 0.1\r\n", 0);
  struct Row {
    double jd, expected;
  };
  // The running least dates are 5, 5, 3, 3, 1. For jd 5 the first one below is the third, giving
  // 0.3; for jd 3 it is the fifth, giving 0.1. The rows dated 9 and 7 can never be chosen, because
  // an earlier date stands before each.
  const Row rows[] = {
      {100, 0.5}, {6, 0.5}, {5.5, 0.5},    {5, 0.3},       {4, 0.3},
      {3, 0.1},   {2, 0.1}, {1, FALLBACK}, {-5, FALLBACK},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "jd " << row.jd);
    EXPECT_EQ(row.expected, table.time_offset(row.jd, FALLBACK));
  }
}

TEST(TimeScaleTable, CorrectedDateAddsTheOffsetInDays) {
  const TimeScaleTable table = table_of("2453736.5  33\r\n", TT_MINUS_TAI_SECONDS);
  // Written with the same operations in the same order as the code, so that exact equality can be
  // expected.
  EXPECT_EQ(2453737.0 + (33 + TT_MINUS_TAI_SECONDS) / 86400,
            table.corrected_date(2453737.0, FALLBACK));
  // Half a day before the only row, so the fallback of -99 seconds is applied and moves the date
  // back.
  EXPECT_EQ(2453736.0 + FALLBACK / 86400, table.corrected_date(2453736.0, FALLBACK));
}

TEST(TimeScaleTable, Ut1OffsetsAreTakenAsRead) {
  // Fields flow across lines: two records on one line and one split.
  const TimeScaleTable table = table_of("2459853.5  -0.0049041 2459761.5\r\n-0.0686663\r\n", 0);
  ASSERT_EQ(2, table.size());
  // Both rows are earlier than this date, and the first in the file wins.
  EXPECT_EQ(-0.0049041, table.time_offset(2461023.277591, 0));
  // Equal to the first row's date, which rules that row out and leaves the second.
  EXPECT_EQ(-0.0686663, table.time_offset(2459853.5, 0));
}

TEST(TimeScaleTable, EmptyTableGivesTheFallback) {
  const TimeScaleTable table = table_of("", TT_MINUS_TAI_SECONDS);
  EXPECT_EQ(0, table.size());
  // The fallback comes back as given: the seconds added on loading go to rows only.
  EXPECT_EQ(TT_MINUS_TAI_SECONDS, table.time_offset(2451545.0, TT_MINUS_TAI_SECONDS));
}

TEST(TimeScaleTable, FileEndingInsideARecordIsInputPastEnd) {
  // In the first text the blank last line starts a second record that has no fields; in the second
  // a date lacks its offset.
  const char* contents[] = {"2457754.5  37\r\n\r\n", "2457754.5  37\r\n2457204.5"};
  for (const char* content : contents) {
    SCOPED_TRACE(content);
    EXPECT_EQ(INPUT_PAST_END, thrown_error_number([&] { table_of(content, 0); }));
  }
}

}  // namespace
