// Tests of the comparison of a new table with the one in place.
#include "table_compare.h"

#include <gtest/gtest.h>

namespace {

// Runs compare_tables and latest_row_date on small tables written as string literals. The loss
// tests for leap seconds and UT1 list their cases as Row values: a label, the bytes of the old and
// new tables, and the loss text expected, empty when nothing is lost. Those go one by one through
// expect_lost, while the remaining tests call the functions directly and look at summaries and
// details as well. The tests share no state, so they can run in any order.
struct Row {
  const char* what;
  const char* before;
  const char* after;
  std::string lost;
};

// Only the loss text is compared, so a case passed here proves nothing about the summaries or
// details. The trace carries the label because all cases fail on the same line and could not be
// told apart without it.
void expect_lost(TableKind kind, const Row& row) {
  SCOPED_TRACE(row.what);
  EXPECT_EQ(row.lost, compare_tables(kind, row.before, row.after).lost);
}

TEST(TableCompare, LeapSecondsLost) {
  // The tables run newest first, yet the lost dates are expected oldest first: 2457204.5 is
  // 2015-07-01 and 2457754.5 is 2017-01-01. A row is matched by date and count together, so 37 s
  // turned into 38 s on the same date loses the old row.
  const Row rows[] = {
      {"the same", "2457754.5  37\r\n2457204.5  36\r\n", "2457754.5  37\r\n2457204.5  36\r\n", ""},
      {"one more", "2457204.5  36\r\n", "2457754.5  37\r\n2457204.5  36\r\n", ""},
      {"the last two gone", "2457754.5  37\r\n2457204.5  36\r\n2456109.5  35\r\n",
       "2456109.5  35\r\n",
       "the leap seconds of 2015-07-01 (TAI-UTC 36 s), 2017-01-01 (TAI-UTC 37 s)"},
      {"another count", "2457754.5  37\r\n", "2457754.5  38\r\n",
       "the leap second of 2017-01-01 (TAI-UTC 37 s)"},
      // Rows before 1972 drifted: a table of steps rightly leaves them out.
      {"the drifting rows gone", "2441317.5  10\r\n2439887.5  6.18568\r\n", "2441317.5  10\r\n",
       ""},
      {"a table in place that holds no rows", "junk\r\n", "2441317.5  10\r\n", ""},
  };
  for (const Row& row : rows) expect_lost(TableKind::LEAPSECS, row);
}

TEST(TableCompare, Ut1RowsLost) {
  // Three rows 92 days apart: 2024-07-01, 2024-10-01 and 2025-01-01. Such gaps are wider than the
  // limit of 31 days but cost nothing while no old row lies inside them.
  const char* const quarters = "2460676.5   0.03\r\n2460584.5   0.02\r\n2460492.5   0.01\r\n";
  // A gap is the difference of two neighbouring new dates: 2460735.5 - 2460645.5 = 90 days, with
  // three old rows strictly inside. At 2460676.5 - 2460645.5 = 31 days the limit is met but not
  // passed, so the dropped row between them is no loss. When several gaps hold old rows, the
  // earliest is spelled out and the others are only counted.
  const Row rows[] = {
      {"quarterly again", quarters, quarters, ""},
      {"daily where quarterly was", "2460584.5   0.02\r\n2460492.5   0.01\r\n",
       "2460585.5   0.02\r\n2460584.5   0.02\r\n2460493.5   0.01\r\n2460492.5   0.01\r\n", ""},
      {"a later start and an earlier end", quarters, "2460584.5   0.02\r\n",
       "the rows before 2024-10-01 (the table in place starts 2024-07-01); the rows after "
       "2024-10-01 (the table in place ends 2025-01-01)"},
      {"a gap where the old table had rows",
       "2460735.5   0.05\r\n2460678.5   0.04\r\n2460677.5   0.04\r\n2460676.5   0.04\r\n"
       "2460645.5   0.03\r\n",
       "2460735.5   0.05\r\n2460645.5   0.03\r\n",
       "3 rows between 2024-12-01 and 2025-03-01, where the new rows are 90 days apart"},
      {"gaps of 31 days are none", "2460676.5   0.04\r\n2460660.5   0.035\r\n2460645.5   0.03\r\n",
       "2460676.5   0.04\r\n2460645.5   0.03\r\n", ""},
      {"two gaps",
       "2460735.5   0.05\r\n2460676.5   0.04\r\n2460584.5   0.02\r\n2460492.5   0.01\r\n",
       "2460735.5   0.05\r\n2460584.5   0.02\r\n2460492.5   0.01\r\n",
       "1 row between 2024-10-01 and 2025-03-01, where the new rows are 151 days apart"},
      {"two gaps with rows",
       "2460735.5   0.05\r\n2460676.5   0.04\r\n2460584.5   0.02\r\n2460523.5   0.015\r\n"
       "2460492.5   0.01\r\n",
       "2460735.5   0.05\r\n2460584.5   0.02\r\n2460492.5   0.01\r\n",
       "1 row between 2024-07-01 and 2024-10-01, where the new rows are 92 days apart (and rows "
       "in 1 more gap)"},
  };
  for (const Row& row : rows) expect_lost(TableKind::DUT1, row);
}

TEST(TableCompare, CodesAddedRemovedAndChanged) {
  // One code of each fate: 000 stays, 001 goes, 002 changes its last constant from 0.62 to 0.63,
  // and X05 is new. The junk line shows up in the summary but is not taken for a lost code.
  const TableChange change = compare_tables(TableKind::OBSCODES,
                                            "000,   0.62411,    0.77873,     0.0000\r\n"
                                            "001,   0.62992,    0.77411,     0.1542\r\n"
                                            "002,     0.622,      0.781,       0.62\r\n"
                                            "junk\r\n",
                                            "000,   0.62411,    0.77873,     0.0000\r\n"
                                            "002,     0.622,      0.781,       0.63\r\n"
                                            "X05,  0.864981,  -0.500958,  289.25058\r\n");
  EXPECT_EQ("3 codes, 000 to 002; 1 line that is not a row", change.before);
  EXPECT_EQ("3 codes, 000 to X05", change.after);
  EXPECT_EQ(std::vector<std::string>(
                {"1 code added: X05", "1 code removed: 001", "1 code with other constants: 002"}),
            change.details);
  // The changed code 002 is listed in the details but is no loss, since the new table still holds
  // it.
  EXPECT_EQ("1 code of the table in place: 001", change.lost);

  // The two tables differ in spacing and in 0.0000 against 0.0, so the constants must be compared
  // as numbers and not as text.
  const char* const same = "000, 0.62411, 0.77873, 0.0000\r\n";
  EXPECT_EQ(
      std::vector<std::string>({"the same codes with the same constants"}),
      compare_tables(TableKind::OBSCODES, same, "000,   0.62411,    0.77873,     0.0\r\n").details);
  // Seven lost codes pass the five that the message names, which leaves 7 - 5 = 2 to be counted.
  std::string many;
  for (const char* code : {"A01", "A02", "A03", "A04", "A05", "A06", "A07"})
    many += std::string(code) + ", 0, 0, 0\r\n";
  EXPECT_EQ("7 codes of the table in place: A01, A02, A03, A04, A05 and 2 more",
            compare_tables(TableKind::OBSCODES, many, same).lost);
}

TEST(TableCompare, SummariesBeforeAndAfter) {
  const TableChange leaps = compare_tables(TableKind::LEAPSECS, "2457204.5  36\r\n",
                                           "2457754.5  37\r\n2457204.5  36\r\n");
  EXPECT_EQ("1 row, 2015-07-01 to 2015-07-01, last leap second 2015-07-01 (TAI-UTC 36 s)",
            leaps.before);
  EXPECT_EQ("2 rows, 2015-07-01 to 2017-01-01, last leap second 2017-01-01 (TAI-UTC 37 s)",
            leaps.after);
  EXPECT_TRUE(leaps.details.empty());
  // An empty table in place has no rows to lose, so any new table is accepted without a loss. The
  // 92 days are 2460584.5 - 2460492.5.
  const TableChange ut1 =
      compare_tables(TableKind::DUT1, "", "2460584.5   0.02\r\n2460492.5   0.01\r\n");
  EXPECT_EQ("no rows", ut1.before);
  EXPECT_EQ("2 rows, 2024-07-01 to 2024-10-01, up to 92 days apart", ut1.after);
  EXPECT_EQ("", ut1.lost);
}

TEST(TableCompare, LatestRowDate) {
  // The later row stands last here, unlike in the other tables, so taking the first row would
  // fail.
  EXPECT_EQ(2457754.5, latest_row_date("2456109.5  35\r\n2457754.5  37\r\n"));
  EXPECT_FALSE(latest_row_date("junk\r\n"));
}

}  // namespace
