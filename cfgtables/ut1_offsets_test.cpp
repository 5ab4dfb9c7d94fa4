// Tests of the EOP sources and of DUT1.DAT.
#include "ut1_offsets.h"

#include <gtest/gtest.h>

#include "tool_error_for_tests.h"

namespace {

// The fixed name E.txt is what the expected messages below begin with, as in "E.txt:5:", so the
// two must change together.
EopSource read(const std::string& bytes) { return read_eop(source_from_bytes("E.txt", bytes)); }

// Runs the whole read and keeps only the message it fails with; the rows are dropped.
std::string error_of(const std::string& bytes) {
  return tool_error_message([&] { read(bytes); });
}

// Lines of the IERS EOP 14 C04 file as published.
const std::string C04_HEADER =
    "                                    EOP (IERS) 14 C04 TIME SERIES                 \n"
    "             FORMAT(3(I4),I7,2(F11.6),2(F12.7),2(F11.6),2(F11.6),2(F11.7),2(F12.6))\n"
    "##################################################################################\n"
    "\n";
// One whole row of 155 columns before its line feed. UT1 - UTC is the seventh number, after the
// date, the MJD and two others. Tests cut this text by column and search it for -0.4077492, so its
// spacing matters.
const std::string C04_2016_12_31 =
    "2016  12  31  57753   0.081284   0.263013  -0.4077492   0.0009173  -0.000032  -0.000127   "
    "0.000059   0.000045  0.0000088  0.0000139    0.000045    0.000041\n";
// The day after the row above, across a leap second: UT1 - UTC goes from -0.4077492 to 0.5912977,
// a step of 0.9990469 s.
const std::string C04_2017_01_01 =
    "2017   1   1  57754   0.080406   0.263110   0.5912977   0.0010160  -0.000041  -0.000127   "
    "0.000060   0.000045  0.0000116  0.0000140    0.000046    0.000042\n";

// Lines of finals2000A.all as published (185 columns).
const std::string FINALS_1973 =
    "73 1 2 41684.00 I  0.120733 0.009786  0.136966 0.015902  I 0.8084178 0.0002710  0.0000 0.1"
    "916  P    -0.766    0.199    -0.720    0.300   .143000   .137000   .8075000   -18.637    -"
    "3.667\n";
// Columns 155 to 165 are blank here, so the value has to come from Bulletin A although the flag is
// I.
const std::string FINALS_FINAL =
    "26 5 2 61162.00 I  0.156819 0.000016  0.417232 0.000020  I 0.0324955 0.0000107  0.3259 0.0"
    "081  I     0.407    0.391    -0.086    0.100                                              "
    "     \n";
// Month and day fill two columns each, so "26 911" is September 11, 2026. Splitting at blanks
// would read 911 as one number.
const std::string FINALS_PREDICTED =
    "26 911 61294.00 P  0.194084 0.007189  0.319891 0.009258  P 0.0287122 0.0075326            "
    "                                                                                          "
    "     \n";
// Has a date and an MJD but neither a flag nor a value, though it is padded to full width.
const std::string FINALS_FUTURE =
    "27 7 4 61590.00                                                                           "
    "                                                                                          "
    "     \n";

TEST(Ut1Offsets, C04RowsKeepTheLeapSecondJump) {
  const EopSource source = read(C04_HEADER + C04_2016_12_31 + C04_2017_01_01);
  EXPECT_EQ(EopFormat::IERS_C04, source.format);
  ASSERT_EQ(2u, source.rows.size());
  // The Julian date is the MJD plus 2400000.5: 57753 gives 2457753.5. A half is exact in a double,
  // so plain equality holds.
  EXPECT_EQ(2457753.5, source.rows[0].jd);
  // The parentheses around the braces keep the macro from taking the commas of the date as
  // separators of its own arguments.
  EXPECT_EQ(CalendarDate({2016, 12, 31}), source.rows[0].date);
  EXPECT_EQ(-0.4077492, source.rows[0].ut1MinusUtc);
  EXPECT_EQ(5, source.rows[0].line);
  EXPECT_EQ(2457754.5, source.rows[1].jd);
  EXPECT_EQ(0.5912977, source.rows[1].ut1MinusUtc);
}

TEST(Ut1Offsets, WholeLastRowsNeedNoLineEnd) {
  // Drops just the line feed; all 155 columns stay, which is what lets the row pass as whole.
  const std::string c04 = C04_2016_12_31.substr(0, C04_2016_12_31.size() - 1);
  EXPECT_EQ(1u, read(C04_HEADER + c04).rows.size());
  const std::string finals = FINALS_FINAL.substr(0, FINALS_FINAL.size() - 1);
  EXPECT_EQ(1u, read(finals).rows.size());
}

TEST(Ut1Offsets, FinalsTakesBulletinBThenAAndSkipsFutureDays) {
  // One row for each way to a value: Bulletin B, final Bulletin A, predicted Bulletin A, and none.
  // The last is counted instead of stored, hence three rows from four lines.
  const EopSource source = read(FINALS_1973 + FINALS_FINAL + FINALS_PREDICTED + FINALS_FUTURE);
  EXPECT_EQ(EopFormat::IERS_FINALS, source.format);
  ASSERT_EQ(3u, source.rows.size());
  EXPECT_EQ(2441684.5, source.rows[0].jd);
  EXPECT_EQ(0.8075, source.rows[0].ut1MinusUtc);  // Bulletin B, not A's 0.8084178
  EXPECT_EQ(2461162.5, source.rows[1].jd);
  EXPECT_EQ(0.0324955, source.rows[1].ut1MinusUtc);
  EXPECT_EQ(CalendarDate({2026, 9, 11}), source.rows[2].date);
  EXPECT_EQ(0.0287122, source.rows[2].ut1MinusUtc);  // predicted
  EXPECT_EQ(1, source.rowsWithoutValue);
}

TEST(Ut1Offsets, BrokenSources) {
  std::string badFlag = FINALS_FINAL;
  // Index 57 is column 58, as columns count from 1.
  badFlag[57] = 'X';
  std::string c04Large = C04_2016_12_31;
  // The new text is ten characters like the old one, its blank standing where the sign was, so the
  // later columns stay put and only the size rule is broken.
  c04Large.replace(c04Large.find("-0.4077492"), 10, " 1.4077492");
  struct Row {
    std::string bytes;
    const char* message;
  };
  // The cuts are chosen by column. In a finals row, 64 falls inside Bulletin A's value (59-68) and
  // 160 inside Bulletin B's (155-165), while 120 falls between them, where the row would still
  // read with 0.8084178 in place of 0.8075000; only its width gives it away. In the last case MJD
  // 41684 is January 2, 1973, not January 3, so the line does not count as a row at all. Quoted
  // lines are shortened to 60 characters and "...".
  const Row rows[] = {
      {"nothing here\n\n",
       "E.txt:1: not an IERS EOP 14 C04 or finals2000A.all file: no row of either"},
      {"# FORMAT(4(I4),F9.2,2(F11.6),2(F12.7),2(F12.6),2(F11.6),2(F11.6),2(F11.7),2(F12.6))\n",
       "E.txt:1: an EOP C04 layout other than 14 C04, which cfgtables reads: \"# FORMAT(4(I4),"
       "F9.2,2(F11.6),2(F12.7),2(F12.6),2(F11.6),2(F1...\""},
      // A row cut short is a row still, but not a whole one.
      {C04_HEADER + C04_2016_12_31.substr(0, 60) + "\n",
       "E.txt:5: not a whole EOP C04 row of 16 numbers (truncated file?): \"2016  12  31  57753   "
       "0.081284   0.263013  -0.4077492   0.00\""},
      {C04_HEADER + C04_2016_12_31 + C04_2017_01_01.substr(0, 64),
       "E.txt:6: not a whole EOP C04 row of 16 numbers (truncated file?): \"2017   1   1  57754   "
       "0.080406   0.263110   0.5912977   0.00...\""},
      // A first row broken before its MJD is refused as one.
      {C04_HEADER + "2016  12  3\n",
       "E.txt:5: not a whole EOP C04 row (truncated file?): \"2016  12  3\""},
      {C04_HEADER + C04_2017_01_01 + C04_2016_12_31,
       "E.txt:6: the date is not later than that of line 5"},
      {C04_HEADER + C04_2016_12_31 + "the end\n", "E.txt:6: not an EOP C04 row: \"the end\""},
      {C04_HEADER + c04Large, "E.txt:5: UT1-UTC is not below 1 s in size"},
      {"junk\n" + FINALS_FINAL, "E.txt:1: not a finals2000A.all row"},
      {FINALS_FINAL.substr(0, 64), "E.txt:1: the row ends inside UT1-UTC (truncated file?)"},
      {FINALS_1973.substr(0, 160),
       "E.txt:1: the row ends inside Bulletin B UT1-UTC (truncated file?)"},
      {badFlag, "E.txt:1: the UT1-UTC flag in column 58 is neither I nor P"},
      {FINALS_FUTURE, "E.txt:1: no row with a UT1-UTC value"},
      // A last row cut short where it still reads: Bulletin A where the whole row has
      // Bulletin B, a row of no value, a C04 row with its last number cut.
      {FINALS_1973.substr(0, 120),
       "E.txt:1: the file ends inside its last row, after 120 of the 185 columns of a row "
       "(truncated file?)"},
      {FINALS_FINAL + FINALS_PREDICTED.substr(0, 30),
       "E.txt:2: the file ends inside its last row, after 30 of the 185 columns of a row "
       "(truncated file?)"},
      {C04_HEADER + C04_2016_12_31.substr(0, 153),
       "E.txt:5: the file ends inside its last row, after 153 of the 155 columns of a row "
       "(truncated file?)"},
      {"73 1 3 41684.00 I\n",
       "E.txt:1: not an IERS EOP 14 C04 or finals2000A.all file: no row of either"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.message, error_of(row.bytes));
  }
}

// Rows for the choice tests, where only the dates matter: the offset and the source line are left
// at 0.
std::vector<Ut1Row> rows_of(const std::vector<CalendarDate>& dates) {
  std::vector<Ut1Row> rows;
  for (const CalendarDate& date : dates) rows.push_back({julian_date_of(date), date, 0, 0});
  return rows;
}

std::vector<CalendarDate> dates_of(const std::vector<Ut1Row>& rows) {
  std::vector<CalendarDate> dates;
  for (const Ut1Row& row : rows) dates.push_back(row.date);
  return dates;
}

// With quarterly rows from 1976, October 1, 1975 falls out by its year, February 1 and December 1
// by their month, and April 2 by its day.
TEST(Ut1Offsets, QuarterlyRowsFromAYear) {
  const std::vector<Ut1Row> rows = rows_of({{1975, 10, 1},
                                            {1976, 1, 1},
                                            {1976, 2, 1},
                                            {1976, 4, 1},
                                            {1976, 4, 2},
                                            {1976, 7, 1},
                                            {1976, 10, 1},
                                            {1976, 12, 1},
                                            {1977, 1, 1}});
  const std::vector<CalendarDate> quarterly = {
      {1976, 1, 1}, {1976, 4, 1}, {1976, 7, 1}, {1976, 10, 1}, {1977, 1, 1}};
  EXPECT_EQ(quarterly, dates_of(choose_rows(rows, {true, 1976})));
  EXPECT_EQ(std::vector<CalendarDate>({{1977, 1, 1}}), dates_of(choose_rows(rows, {false, 1977})));
  EXPECT_EQ(dates_of(rows), dates_of(choose_rows(rows, {false, 0})));
  // Without a first year, October 1, 1975 joins the five quarterly rows above.
  EXPECT_EQ(6u, choose_rows(rows, {true, 0}).size());
}

TEST(Ut1Offsets, TableIsNewestFirstWithSevenDecimals) {
  // Given oldest first, so the expected text also shows the order being turned round.
  const std::vector<Ut1Row> rows = {
      {2457753.5, {2016, 12, 31}, -0.4077492, 1},
      {2457754.5, {2017, 1, 1}, 0.5912977, 2},
      {2459853.5, {2022, 10, 1}, -0.0049041, 3},
      {2459854.5, {2022, 10, 2}, 0.12345675, 4},  // the half rounds up on its decimal digits
  };
  // The value is right-aligned in 12 characters, so a minus sign takes the place of a blank and
  // the digits stay in line. 0.12345675 has no exact double, so its last digit depends on rounding
  // the decimal digits and not the binary value.
  EXPECT_EQ(
      "2459854.5   0.1234568\r\n"
      "2459853.5  -0.0049041\r\n"
      "2457754.5   0.5912977\r\n"
      "2457753.5  -0.4077492\r\n",
      dut1_table(rows));
}

}  // namespace
