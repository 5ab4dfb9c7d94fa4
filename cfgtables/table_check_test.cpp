// Tests of the check of an installation's tables.
#include "table_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "text.h"

namespace {

// A fixed date in place of the clock's, so that the staleness of a UT1 table, which depends on
// today, cannot change a result from one run to the next.
const CalendarDate TODAY{2025, 12, 22};

std::vector<std::string> texts(const std::vector<Finding>& findings) {
  std::vector<std::string> lines;
  for (const Finding& finding : findings) lines.push_back(finding_text(finding));
  return lines;
}

// The short file name "L" is what the expected lines begin with. The bytes go in unchanged, so the
// tests below spell out their line ends.
std::vector<std::string> leapsecs(const std::string& bytes) {
  return texts(check_leapsecs("L", bytes));
}
std::vector<std::string> dut1(const std::string& bytes, const CalendarDate& today = TODAY) {
  return texts(check_dut1("D", bytes, today));
}
std::vector<std::string> obscodes(const std::string& bytes) {
  return texts(check_obscodes("O", bytes));
}

using Lines = std::vector<std::string>;

// Newest row first, as OBSCONVT needs it: 2453736.5 is 2006-01-01 and 2451179.5 is 1999-01-01. The
// summary names the oldest date first, so its range runs against the order of the lines.
const char* const SPEC_ROWS = "2453736.5  33\r\n2451179.5  32\r\n";
const std::string SPEC_SUMMARY =
    "L: 2 rows, 1999-01-01 to 2006-01-01, last leap second 2006-01-01 (TAI-UTC 33 s)";
const std::string EMPTY_AT_END =
    "an empty line at the end, which OBSCONVT reads as a row: delete it";
// Holds the severity but no file name, so a test puts "L: " or "O: " before it. It is a finding on
// the whole file, without a line number, because the loader reads field after field and fails only
// at the end.
const std::string STOPS =
    "error: OBSCONVT stops reading this table with \"Input past end of file\"";

TEST(TableCheck, LeapSecondsNewestFirstAreRight) {
  EXPECT_EQ(Lines({SPEC_SUMMARY}), leapsecs(SPEC_ROWS));
  // Commas separate as well, and the last line needs no line end.
  EXPECT_EQ(Lines({SPEC_SUMMARY}), leapsecs("2453736.5,33\r\n2451179.5 , 32"));
}

TEST(TableCheck, LeapSecondsOldestFirstGiveTheOldestRow) {
  EXPECT_EQ(
      Lines({SPEC_SUMMARY,
             "L:2: error: rows out of order: 2006-01-01 follows the older 1999-01-01; OBSCONVT "
             "needs the newest row first",
             "L: error: for 2006-01-01 OBSCONVT takes TAI-UTC 32 s, where the row of line 2 "
             "means 33 s"}),
      leapsecs("2451179.5  32\r\n2453736.5  33\r\n"));
}

// The warning counts the lines that end in LF alone and leaves the rows as they are. File-wide
// findings come before those on single lines, which the last case here relies on.
TEST(TableCheck, LfLineEndsAreReadRightAndWarnedOf) {
  EXPECT_EQ(Lines({SPEC_SUMMARY,
                   "L: warning: LF line ends (2 lines): this OBSCONVT reads them, older copies run "
                   "the lines together"}),
            leapsecs("2453736.5  33\n2451179.5  32\n"));
  // CR alone has always ended a line.
  EXPECT_EQ(Lines({SPEC_SUMMARY}), leapsecs("2453736.5  33\r2451179.5  32\r"));
  // An empty line at the end is the fault, not the line ends.
  EXPECT_EQ(Lines({"L: 1 row, 2006-01-01 to 2006-01-01, last leap second 2006-01-01 (TAI-UTC 33 s)",
                   "L: " + STOPS,
                   "L: warning: LF line ends (2 lines): this OBSCONVT reads them, older copies run "
                   "the lines together",
                   "L:2: error: " + EMPTY_AT_END}),
            leapsecs("2453736.5  33\n\n"));
}

// A row is two fields, and an empty line is read as one field. One empty line after a good row
// therefore makes three fields, and the loader runs out in the middle of the second row; two empty
// lines make four, which it takes as two rows. A line of blanks counts as empty too.
TEST(TableCheck, EmptyLines) {
  const std::string one =
      "L: 1 row, 2006-01-01 to 2006-01-01, last leap second 2006-01-01 (TAI-UTC 33 s)";
  EXPECT_EQ(Lines({one, "L: " + STOPS, "L:2: error: " + EMPTY_AT_END}),
            leapsecs("2453736.5  33\r\n\r\n"));
  // Two of them make one more row, of date 0 and offset 0.
  EXPECT_EQ(
      Lines({one, "L:2: error: empty lines at the end, which OBSCONVT reads as a row: delete them",
             "L: error: OBSCONVT reads 2 rows from this table, but its lines hold 1"}),
      leapsecs("2453736.5  33\r\n\r\n  \r\n"));
  EXPECT_EQ(
      Lines({SPEC_SUMMARY, "L: " + STOPS,
             "L:2: error: an empty line, which OBSCONVT reads as a number: every row after it "
             "shifts"}),
      leapsecs("2453736.5  33\r\n\r\n2451179.5  32\r\n"));
}

// No summary is expected here, since none of these lines counts as a row. The line check is
// stricter than the loader: "3x" and "1E1" are reported although the loader gets through them. A
// tab does not separate fields, and a comma at the end opens a further, empty one.
TEST(TableCheck, LinesThatAreNotRows) {
  struct Row {
    const char* bytes;
    bool stops;  // OBSCONVT's loader runs out of fields too
    const char* finding;
  };
  // Only the first reads as two number fields; the others leave OBSCONVT
  // an odd number of fields, or a field that is not a plain number.
  const Row rows[] = {
      {"2453736.5  3x\r\n", false, "L:1: error: not a date and a number: \"2453736.5  3x\""},
      {"2453736.5\t33\r\n", true, "L:1: error: not a date and a number: \"2453736.5\t33\""},
      {"2453736.5  33  1\r\n", true, "L:1: error: not a date and a number: \"2453736.5  33  1\""},
      {"2453736.5  33,\r\n", true, "L:1: error: not a date and a number: \"2453736.5  33,\""},
      {"2453736.5  1E1\r\n", false, "L:1: error: not a date and a number: \"2453736.5  1E1\""},
  };
  // The stop concerns the whole file and so stands before the finding on the line; the lists are
  // compared in order.
  for (const Row& row : rows) {
    Lines expected;
    if (row.stops) expected.push_back("L: " + STOPS);
    expected.push_back(row.finding);
    EXPECT_EQ(expected, leapsecs(row.bytes));
  }
  // Five bad lines are named, and the sixth finding stands at the line where the naming ends: 5
  // named and 2 counted make 7. Seven single fields are three pairs and one left over, so the
  // loader stops too.
  std::string many;
  for (int i = 0; i < 7; ++i) many += "x\r\n";
  const std::string bad = "error: not a date and a number: \"x\"";
  EXPECT_EQ(Lines({"L: " + STOPS, "L:1: " + bad, "L:2: " + bad, "L:3: " + bad, "L:4: " + bad,
                   "L:5: " + bad, "L:6: error: and 2 more lines like these"}),
            leapsecs(many));
}

// A fraction is accepted before 1972 with no more than a warning, but is an error after it. The
// row of 1972-01-01 itself is not counted as early, so the warning speaks of 1 row.
TEST(TableCheck, LeapSecondValues) {
  EXPECT_EQ(
      Lines({"L: 2 rows, 1968-02-01 to 1972-01-01, last leap second 1972-01-01 (TAI-UTC 10 s)",
             "L:2: warning: 1 row before 1972, when TAI-UTC drifted: a table of steps is only "
             "near it then"}),
      leapsecs("2441317.5  10\r\n2439887.5  6.18568\r\n"));
  // A row as a UT1 table would hold it, to show that a file put under the wrong name is noticed by
  // its values.
  EXPECT_EQ(
      Lines({"L: 1 row, 2017-01-01 to 2017-01-01, last leap second 2017-01-01 (TAI-UTC "
             "0.5912977 s)",
             "L:1: error: TAI-UTC 0.5912977 s is not a whole number of seconds (is this a DUT1 "
             "table?)"}),
      leapsecs("2457754.5   0.5912977\r\n"));
  // The lookup stops at the first row of a date, so a repeated date does no harm and is only a
  // warning, not a break of the order. The summary still counts the repeated row.
  EXPECT_EQ(
      Lines({"L: 3 rows, 1999-01-01 to 2006-01-01, last leap second 2006-01-01 (TAI-UTC 33 s)",
             "L:2: warning: the same date as the row before (2006-01-01): OBSCONVT never uses "
             "this row"}),
      leapsecs("2453736.5  33\r\n2453736.5  33\r\n2451179.5  32\r\n"));
}

// A missing file (nullopt) and an empty one ("") are different cases: OBSCONVT stops on the first,
// but reads the second and then finds nothing in it.
TEST(TableCheck, MissingEmptyAndCutTables) {
  EXPECT_EQ(
      Lines(
          {"L: error: missing: OBSCONVT stops with \"File not found\" when times are to be in TT"}),
      texts(check_leapsecs("L", std::nullopt)));
  EXPECT_EQ(Lines({"L: error: no rows: OBSCONVT finds no TAI-UTC for any date"}), leapsecs(""));
  // The row behind the Ctrl-Z is not counted, so the summary has 1 row. The literal is split after
  // \x1a because a hex escape takes in every hex digit that follows, and the 2451179 would become
  // part of it.
  EXPECT_EQ(
      Lines({"L: 1 row, 2006-01-01 to 2006-01-01, last leap second 2006-01-01 (TAI-UTC 33 s)",
             "L:2: error: a Ctrl-Z byte (0x1A) ends the file here for OBSCONVT: it reads nothing "
             "after it"}),
      leapsecs("2453736.5  33\r\n\x1a"
               "2451179.5  32\r\n"));
  // A Ctrl-Z that ends the file, as old editors wrote it, is fine.
  EXPECT_EQ(Lines({SPEC_SUMMARY}), leapsecs(std::string(SPEC_ROWS) + "\x1a"));
}

// The dates are 2025-01-01, 2024-10-01 and 2024-07-01, so both gaps are 92 days long and only the
// drift tells them apart.
const char* const QUARTERS =
    "2460676.5   0.0300000\r\n2460584.5   0.0150000\r\n2460492.5   0.0100000\r\n";
const std::string QUARTERS_SUMMARY = "D: 3 rows, 2024-07-01 to 2025-01-01, up to 92 days apart";
// Must stay above QUARTERS_GAP, which is built from it: strings at namespace scope in one source
// file are initialized in the order they are defined.
const std::string GAP_WARNING_END =
    " (a daily table is off by 0.002 s at most: cfgtables dut1 finals2000A.all)";
// 0.0300000 - 0.0150000 s over the later gap, against 0.005 s over the earlier one.
const std::string QUARTERS_GAP =
    "D: warning: rows up to 92 days apart, and OBSCONVT takes a row's UT1-UTC up to the next "
    "row: 0.015 s off at the end of the gap from 2024-10-01 to 2025-01-01" +
    GAP_WARNING_END;

// The last row is of 2025-01-01. On 2025-07-01 exactly 6 months have passed and the table still
// counts as current; a day later it is stale. The two calls hold both sides of that limit.
TEST(TableCheck, Ut1TableGoesStaleSixMonthsAfterItsLastRow) {
  EXPECT_EQ(Lines({QUARTERS_SUMMARY, QUARTERS_GAP}), dut1(QUARTERS, {2025, 7, 1}));
  EXPECT_EQ(Lines({QUARTERS_SUMMARY, QUARTERS_GAP,
                   "D: warning: ends 2025-01-01, more than 6 months before today: every later time "
                   "takes its last row (cfgtables dut1 finals2000A.all makes a new one)"}),
            dut1(QUARTERS, {2025, 7, 2}));
  EXPECT_EQ(
      Lines(
          {"D: error: missing: OBSCONVT stops with \"File not found\" when times are to be in UT"}),
      texts(check_dut1("D", std::nullopt, TODAY)));
}

TEST(TableCheck, DailyUt1Table) {
  EXPECT_EQ(Lines({"D: 2 rows, 2025-01-01 to 2025-01-02, up to 1 day apart"}),
            dut1("2460677.5   0.0300000\r\n2460676.5   0.0200000\r\n", {2025, 2, 1}));
}

// A row's value holds until the next row, so the cost of a gap is the change of UT1-UTC across it,
// with a leap second taken out.
TEST(TableCheck, Ut1RowsMoreThanAMonthApartAreWarnedOfWithWhatTheyCost) {
  struct Row {
    const char* what;
    const char* bytes;
    const char* warning;  // the part that differs; none for no warning
  };
  // The limit is 31 days inclusive: 2460523.5 - 2460492.5 = 31 gives nothing, one day more gives
  // the warning. In the last case the widest gap is 182 days with a drift of 0.010 s, while the 42
  // days before it drift by 0.0900000 - 0.0100000 = 0.080 s; the text takes its width from the one
  // and its error and dates from the other.
  const Row rows[] = {
      {"31 days are no gap", "2460523.5   0.0500000\r\n2460492.5   0.0100000\r\n", nullptr},
      {"32 days are", "2460524.5   0.0500000\r\n2460492.5   0.0100000\r\n",
       "32 days apart, and OBSCONVT takes a row's UT1-UTC up to the next row: 0.040 s off at the "
       "end of the gap from 2024-07-01 to 2024-08-02"},
      // From 2016-10-01 to 2017-01-01 UT1-UTC rises by 0.8912977 s: the leap second's 1 s
      // less a drift of 0.1087023 s.
      {"a leap second in a gap is no error",
       "2457754.5   0.5912977\r\n2457662.5  -0.3000000\r\n2457570.5  -0.2500000\r\n",
       "92 days apart, and OBSCONVT takes a row's UT1-UTC up to the next row: 0.109 s off at the "
       "end of the gap from 2016-10-01 to 2017-01-01"},
      // Over more than half a year the leap seconds are not known: the error is at most the
      // 0.9 s that UT1-UTC may reach, on the other side of 0 than the row's 0.1 s.
      {"a gap of a year", "2460676.5   0.0500000\r\n2460310.5   0.1000000\r\n",
       "366 days apart, and OBSCONVT takes a row's UT1-UTC up to the next row: up to 1.000 s off "
       "in the gap from 2024-01-01 to 2025-01-01"},
      // The widest gap is named, the worst drift is shown.
      {"the worst drift of all gaps",
       "2460676.5   0.1000000\r\n2460494.5   0.0900000\r\n2460452.5   0.0100000\r\n",
       "182 days apart, and OBSCONVT takes a row's UT1-UTC up to the next row: 0.080 s off at the "
       "end of the gap from 2024-05-22 to 2024-07-03"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // This date lies before the last row of every table above, the earliest being 2017-01-01, so
    // the stale warning cannot add a finding.
    const Lines findings = dut1(row.bytes, {2016, 1, 1});
    // Without a first finding, begin() + 1 below would be past the end.
    ASSERT_FALSE(findings.empty());
    // The first finding is the summary, which is left out here so that a case states only its
    // warning.
    EXPECT_EQ(Lines(findings.begin() + 1, findings.end()),
              row.warning
                  ? Lines({"D: warning: rows up to " + std::string(row.warning) + GAP_WARNING_END})
                  : Lines());
  }
}

// The counterpart of the leap-second test: a value of 37 s has the size of TAI-UTC and gives away
// the wrong table. With a single row the summary has no gap to name.
TEST(TableCheck, Ut1ValuesAndOrder) {
  EXPECT_EQ(
      Lines({"D: 1 row, 2025-01-01 to 2025-01-01",
             "D:1: error: UT1-UTC 37 s is not below 1 s in size (is this a leap-second table?)"}),
      dut1("2460676.5  37\r\n", {2025, 2, 1}));
  // Gaps are measured between dates in order of time, not of lines, so the warning for 2024-07-01
  // to 2024-10-01 comes out although the rows are reversed.
  EXPECT_EQ(
      Lines({"D: 2 rows, 2024-07-01 to 2024-10-01, up to 92 days apart",
             "D:2: error: rows out of order: 2024-10-01 follows the older 2024-07-01; OBSCONVT "
             "needs the newest row first",
             "D: error: for 2024-10-01 OBSCONVT takes UT1-UTC 0.01 s, where the row of line 2 "
             "means 0.02 s",
             "D: warning: rows up to 92 days apart, and OBSCONVT takes a row's UT1-UTC up to the "
             "next row: 0.010 s off at the end of the gap from 2024-07-01 to 2024-10-01" +
                 GAP_WARNING_END}),
      dut1("2460492.5   0.0100000\r\n2460584.5   0.0200000\r\n", {2024, 12, 1}));
}

const char* const TWO_CODES =
    "000,   0.62411,    0.77873,     0.0000\r\n500,  0.000000,   0.000000,    0.00000\r\n";

TEST(TableCheck, ObservatoryCodes) {
  EXPECT_EQ(Lines({"O: 2 codes, 000 to 500"}), obscodes(TWO_CODES));
  // The code may be quoted and followed by blanks, and both a comma and a blank separate the
  // numbers.
  EXPECT_EQ(Lines({"O: 1 code, 500 to 500"}), obscodes("\"500\" , 0, 0 0\r\n"));
  EXPECT_EQ(Lines({"O: 2 codes, 000 to 500", "O: " + STOPS, "O:3: error: " + EMPTY_AT_END}),
            obscodes(std::string(TWO_CODES) + "\r\n"));
  EXPECT_EQ(Lines({"O: error: no codes: OBSCONVT gives every observatory zero constants"}),
            obscodes(""));
  EXPECT_EQ(
      Lines(
          {"O: error: missing: OBSCONVT stops with \"File not found\" before its first question"}),
      texts(check_obscodes("O", std::nullopt)));
}

TEST(TableCheck, ObservatoryCodeProblems) {
  EXPECT_EQ(Lines({"O: 3 codes, 000 to 500",
                   "O:3: warning: the code 000 again (first on line 1), with the same constants"}),
            obscodes(std::string(TWO_CODES) + "000, 0.62411, 0.77873, 0.0000\r\n"));
  EXPECT_EQ(
      Lines({"O: 3 codes, 000 to 500",
             "O:3: error: the code 500 again (first on line 2), with other constants: OBSCONVT "
             "uses only the first"}),
      obscodes(std::string(TWO_CODES) + "500, 0.62411, 0.77873, 0.0000\r\n"));
  // Codes need no order, so 002 before 001 is no finding. The summary goes by the codes, from 001
  // to 002, but the constants of an unknown code come from the first line, which is 002.
  EXPECT_EQ(
      Lines({"O: 2 codes, 001 to 002",
             "O: error: no code 500 (the geocentre): OBSCONVT gives a code it does not know the "
             "constants of the first row, 002"}),
      obscodes("002, 0.1, 0.2, 0.3\r\n001, 0.4, 0.5, 0.6\r\n"));
  std::string doubled = TWO_CODES;
  for (int i = 0; i < 7; ++i) doubled += "000, 0.1, 0.2, 0.3\r\n";
  Lines many = {"O: 9 codes, 000 to 500"};
  for (int line = 3; line <= 7; ++line) {
    many.push_back("O:" + std::to_string(line) +
                   ": error: the code 000 again (first on line 1), with other constants: OBSCONVT "
                   "uses only the first");
  }
  many.push_back("O:8: error: and 2 more lines like these");
  EXPECT_EQ(many, obscodes(doubled));
  // The line has its four fields, so the loader does not stop, but a code of the wrong length
  // makes no row. That is why there is neither a summary nor a complaint about code 500.
  EXPECT_EQ(Lines({"O:1: error: the code \"A1\" is not 3 characters: OBSCONVT cuts or pads it"}),
            obscodes("A1, 0.1, 0.2, 0.3\r\n"));
  // The code field runs to the line end; the numbers are then missing.
  EXPECT_EQ(
      Lines({"O: " + STOPS, "O:1: error: not a code, a comma and three numbers: \"500 0 0 0\""}),
      obscodes("500 0 0 0\r\n"));
  EXPECT_EQ(
      Lines({"O: " + STOPS, "O:1: error: not a code, a comma and three numbers: \"500, 0, 0\""}),
      obscodes("500, 0, 0\r\n"));
}

TEST(TableCheck, ObservatoryCodesWithLfLineEnds) {
  EXPECT_EQ(Lines({"O: 2 codes, 000 to 500",
                   "O: warning: LF line ends (2 lines): this OBSCONVT reads them, older copies run "
                   "the lines together"}),
            obscodes("000,1,2,3\n500,0,0,0\n"));
}

TEST(TableCheck, TablesAreFoundInAnyCase) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "cfgtables-check-any-case";
  // Clears what a run that was broken off may have left; a second file whose name differs only in
  // case would spoil the test.
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Binary mode keeps Windows from turning \r\n into \r\r\n. The unnamed stream closes at the end
  // of its statement, so the bytes are on disk before check_tables reads them.
  std::ofstream(dir / "leapsecs.dat", std::ios::binary) << SPEC_ROWS;
  std::ofstream(dir / "Dut1.Dat", std::ios::binary) << QUARTERS;
  std::ofstream(dir / "OBSCODES.DIS", std::ios::binary) << TWO_CODES;
  // The directory is given as a prefix to which the names are joined directly, so it needs its own
  // slash.
  const std::string prefix = dir.string() + "/";
  const std::vector<Finding> findings = check_tables(prefix, {2025, 7, 1});
  // Done before the checks, because a failing ASSERT_EQ leaves the test at once and the directory
  // would stay behind.
  fs::remove_all(dir);
  // One summary for each of the three tables and the gap warning of QUARTERS. On 2025-07-01 that
  // table is not yet stale, or there would be five. The loop below indexes up to 3 and needs this
  // count.
  ASSERT_EQ(4u, findings.size());
  const char* const names[] = {"leapsecs.dat", "Dut1.Dat", "Dut1.Dat", "OBSCODES.DIS"};
  for (int i = 0; i < 4; ++i) {
    // Where names differ in case only, Windows keeps the name asked for.
    EXPECT_EQ(upper(prefix + names[i]), upper(findings[i].file));
    EXPECT_EQ(i == 2 ? Severity::WARNING : Severity::NOTE, findings[i].severity);
  }
  EXPECT_EQ("2 rows, 1999-01-01 to 2006-01-01, last leap second 2006-01-01 (TAI-UTC 33 s)",
            findings[0].text);
  EXPECT_EQ("3 rows, 2024-07-01 to 2025-01-01, up to 92 days apart", findings[1].text);
  EXPECT_EQ("2 codes, 000 to 500", findings[3].text);
  // Notes and a warning are present, and neither makes the tables count as wrong.
  EXPECT_FALSE(has_errors(findings));
  EXPECT_TRUE(has_errors(check_obscodes("O", std::nullopt)));
}

}  // namespace
