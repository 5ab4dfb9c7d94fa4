// Tests of the commands' notes on stale sources, which depend on today's date.
#include "cfgtables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Runs cfgtables on a source written into a fresh folder; returns what went
// to standard error.
std::string notes_of(const std::string& command, const std::string& source,
                     const CalendarDate& today) {
  const fs::path dir = fs::temp_directory_path() / ("cfgtables-notes-" + command);
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string sourceName = (dir / "source").string();
  std::ofstream(sourceName, std::ios::binary) << source;
  std::ostringstream out, err;
  const int status =
      run_cfgtables({command, sourceName, "-o", (dir / "TABLE").string()}, out, err, today);
  fs::remove_all(dir);
  EXPECT_EQ(0, status);
  std::string text = err.str();
  const std::size_t at = text.find(sourceName);
  if (at != std::string::npos) text.replace(at, sourceName.size(), "SOURCE");
  return text;
}

// A source's warning is quiet up to its limit day and speaks the day after.
TEST(Cfgtables, StaleSourceWarningsStartTheDayAfterTheLimit) {
  struct Row {
    const char* what;
    const char* command;
    const char* source;
    CalendarDate lastQuietDay, firstWarnedDay;
    const char* warning;
  };
  const Row rows[] = {
      {"a leap-second file expires after its date",
       "leapsecs",
       "#  File expires on 28 June 2023\n"
       "    57754.0    1  1 2017       37\n",
       {2023, 6, 28},
       {2023, 6, 29},
       "cfgtables: warning: SOURCE:1: the file expired on 2023-06-28: a newer one may list a "
       "later leap second\n"},
      {"UT1 rows ending six months ago are stale",
       "dut1",
       "2022  10   1  59853   0.281388   0.259744  -0.0049041  -0.0004002   0.000233  -0.000162   "
       "0.000059   0.000045  0.0000116  0.0000140    0.000045    0.000041\n",
       {2023, 4, 1},
       {2023, 4, 2},
       "cfgtables: warning: SOURCE:1: the rows end 2022-10-01, more than 6 months before today "
       "(finals2000A.all runs a year ahead)\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ("", notes_of(row.command, row.source, row.lastQuietDay));
    EXPECT_EQ(row.warning, notes_of(row.command, row.source, row.firstWarnedDay));
  }
}

}  // namespace
