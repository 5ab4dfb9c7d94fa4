// Tests of the warnings of a run: the counts, their lists and the exit status.
#include "warnings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_error.h"
#include "scripted_console_for_tests.h"

namespace {

// Each row adds its names in the order given, so the rows fix both the sorting by count and the
// order among equal counts.
TEST(NameCounts, MostFrequentFirstThenInTheOrderMet) {
  struct Row {
    const char* what;
    std::vector<std::string> names;
    std::string listing;
  };
  const Row rows[] = {
      {"one name", {"C57"}, "C57 1"},
      {"most first", {"Z99", "X05", "W84", "X05", "W84", "X05"}, "X05 3, W84 2, Z99 1"},
      {"ties in the order met", {"W84", "X05", "X05", "W84", "C51"}, "W84 2, X05 2, C51 1"},
      {"blanks and empty names quoted", {" 52", "", " 52"}, "' 52' 2, '' 1"},
      {"five at most",
       {"A01", "A02", "A03", "A04", "A05", "A06", "A06"},
       "A06 2, A01 1, A02 1, A03 1, A04 1, ..."},
      {"nothing", {}, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    NameCounts counts;
    // Repeats are added one by one, so total() must equal the length of the list: the row with A06
    // twice has a total of 7 from six names.
    for (const std::string& name : row.names) counts.add(name);
    EXPECT_EQ(row.listing, counts.listing());
    EXPECT_EQ(static_cast<long long>(row.names.size()), counts.total());
  }
  // names() counts different names, not additions: C57 met twice and C51 once make 2.
  NameCounts counts;
  for (const char* name : {"C57", "C51", "C57"}) counts.add(name);
  EXPECT_EQ(2u, counts.names());
}

TEST(LineNumbers, CountAndTheFirstFive) {
  struct Row {
    std::vector<long long> lines;
    std::string listing;
  };
  // The last two rows stand on either side of the limit: five numbers fill the list without dots,
  // and seven drop 31 and 40 for them.
  const Row rows[] = {
      {{7}, "line 7"},
      {{7, 9, 12}, "lines 7, 9, 12"},
      {{7, 9, 12, 15, 20}, "lines 7, 9, 12, 15, 20"},
      {{7, 9, 12, 15, 20, 31, 40}, "lines 7, 9, 12, 15, 20, ..."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.listing);
    LineNumbers lines;
    for (const long long line : row.lines) lines.add(line);
    EXPECT_EQ(static_cast<long long>(row.lines.size()), lines.count());
    EXPECT_EQ(row.listing, lines.listing());
  }
}

// Only a count of exactly 1 takes the singular, so zero is tested beside a large number.
TEST(Counted, NounFitsTheCount) {
  EXPECT_EQ("1 observation", counted(1, "observation", "observations"));
  EXPECT_EQ("0 observations", counted(0, "observation", "observations"));
  EXPECT_EQ("1790 observations", counted(1790, "observation", "observations"));
}

TEST(Warnings, LinesOnStandardErrorAndTheStrictStatus) {
  Warnings none("stvconv");
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(0, none.exit_status(false));
  EXPECT_EQ(0, none.exit_status(true));

  // Two warnings show that the status does not grow with their number: it is WARNING_STATUS under
  // strict and 0 otherwise.
  Warnings warnings("stvconv");
  warnings.add("3 lines too short for a state vector (lines 7, 9, 12)");
  warnings.add("second kind");
  EXPECT_EQ(0, warnings.exit_status(false));
  EXPECT_EQ(WARNING_STATUS, warnings.exit_status(true));
  // The warnings are written inside the callback, so that the transcript holds their output;
  // standard output must stay empty.
  const ConsoleTranscript written = run_with_answers("", [&](Console&) {
    warnings.write();
    return 0;
  });
  EXPECT_EQ("", written.out);
  EXPECT_EQ(
      "stvconv: 3 lines too short for a state vector (lines 7, 9, 12)\n"
      "stvconv: second kind\n",
      written.err);
}

// The line number comes before the two column numbers, and 57 and 193 appear in the message in the
// order they are passed.
TEST(CutShort, NamesTheFileTheLineAndItsColumns) {
  EXPECT_EQ("'433.rwo' is cut short: line 1027 ends at column 57 of 193",
            cut_short("433.rwo", 1027, 57, 193));
}

}  // namespace
