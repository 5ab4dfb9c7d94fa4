// Tests of the command line of cfgtables.
#include "arguments.h"

#include <gtest/gtest.h>

#include "tool_error.h"

namespace {

// Checks parse_arguments by the Command it returns and by the errors it throws, and HELP_TEXT by
// its usage lines. Good command lines are compared field by field; bad ones must throw a ToolError
// that counts as a usage error and has exactly the expected text, so rewording a message in
// arguments.cpp means changing it here too. The tests with many cases run through arrays of rows,
// and SCOPED_TRACE adds the arguments of the current row to a failure.
TEST(CommandLine, Commands) {
  // The optional fields tell an option that was not given, {}, from one given an empty value, "".
  // The rows fill the fields by position, so a new field needs a place in every row that follows
  // it.
  struct Row {
    std::vector<std::string> args;
    Action action;
    std::string source;
    std::optional<std::string> output;
    bool quarterly;
    int fromYear;
    std::optional<std::string> tableDir;
  };
  // The rows put options before, between and after the names, and use "--" to pass a SOURCE that
  // starts with "-". The last ones show that --help and --version win over a complete command and
  // over an unknown one.
  const Row rows[] = {
      {{"leapsecs", "Leap_Second.dat"}, Action::LEAPSECS, "Leap_Second.dat", {}, false, 0, {}},
      {{"leapsecs", "-o", "L.DAT", "tai-utc.dat"},
       Action::LEAPSECS,
       "tai-utc.dat",
       "L.DAT",
       false,
       0,
       {}},
      {{"dut1", "c04", "--quarterly", "--from", "1976", "-o", "DUT1.DAT"},
       Action::DUT1,
       "c04",
       "DUT1.DAT",
       true,
       1976,
       {}},
      {{"dut1", "--from", "2020", "finals2000A.all"},
       Action::DUT1,
       "finals2000A.all",
       {},
       false,
       2020,
       {}},
      {{"obscodes", "--", "-odd.html"}, Action::OBSCODES, "-odd.html", {}, false, 0, {}},
      {{"obscodes", "ObsCodes.html", "-o", ""},
       Action::OBSCODES,
       "ObsCodes.html",
       "",
       false,
       0,
       {}},
      {{"check"}, Action::CHECK, "", {}, false, 0, {}},
      {{"check", "../CFG"}, Action::CHECK, "", {}, false, 0, "../CFG"},
      {{"check", ""}, Action::CHECK, "", {}, false, 0, ""},
      {{"--help"}, Action::HELP, "", {}, false, 0, {}},
      {{"dut1", "x", "--help"}, Action::HELP, "", {}, false, 0, {}},
      {{"nonsense", "--version"}, Action::VERSION, "", {}, false, 0, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.args));
    const Command command = parse_arguments(row.args);
    EXPECT_EQ(row.action, command.action);
    EXPECT_EQ(row.source, command.source);
    // An unset optional never equals one that holds "", so this catches an empty FILE that is
    // taken for no -o at all.
    EXPECT_EQ(row.output, command.output);
    EXPECT_EQ(row.quarterly, command.quarterly);
    EXPECT_EQ(row.fromYear, command.fromYear);
    EXPECT_EQ(row.tableDir, command.tableDir);
  }
}

// Checks the defaults of a bare update first, then a command line with nearly every update option
// at once.
TEST(CommandLine, UpdateOptions) {
  const Command plain = parse_arguments({"update"});
  EXPECT_EQ(Action::UPDATE, plain.action);
  EXPECT_FALSE(plain.tableDir);
  // The URLs are written out instead of taken from the constants, so an accidental change of a
  // constant fails here.
  EXPECT_EQ("https://hpiers.obspm.fr/iers/bul/bulc/Leap_Second.dat", plain.leapsecsUrl);
  EXPECT_EQ("https://datacenter.iers.org/data/9/finals2000A.all", plain.eopUrl);
  EXPECT_EQ("https://www.minorplanetcenter.net/iau/lists/ObsCodes.html", plain.obscodesUrl);
  EXPECT_EQ(30, plain.timeoutSeconds);
  EXPECT_FALSE(plain.caFile || plain.dryRun || plain.force || plain.quarterly);

  // The mirror has a scheme in capitals and ends in "/", DIR stands among the options, and
  // --obscodes-url replaces the mirror for its own file only.
  const Command all =
      parse_arguments({"update", "--mirror", "HTTP://mirror.example/tables/", "../CFG",
                       "--obscodes-url", "https://example.org/codes.html", "--dry-run", "--force",
                       "--quarterly", "--from", "1976", "--timeout", "2", "--ca-file", "ca.pem"});
  EXPECT_EQ("../CFG", *all.tableDir);
  // The capitals of the scheme are kept, and no second "/" is added.
  EXPECT_EQ("HTTP://mirror.example/tables/Leap_Second.dat", all.leapsecsUrl);
  EXPECT_EQ("HTTP://mirror.example/tables/finals2000A.all", all.eopUrl);
  EXPECT_EQ("https://example.org/codes.html", all.obscodesUrl);
  EXPECT_TRUE(all.dryRun && all.force && all.quarterly);
  EXPECT_EQ(1976, all.fromYear);
  EXPECT_EQ(2, all.timeoutSeconds);
  EXPECT_EQ("ca.pem", *all.caFile);
  // A mirror without the last "/" gets one.
  EXPECT_EQ("http://m/x/ObsCodes.html",
            parse_arguments({"update", "--mirror", "http://m/x"}).obscodesUrl);
  // Tables are written as they are by the other commands too.
  const Command one = parse_arguments({"leapsecs", "-", "-o", "-", "--dry-run", "--force"});
  // The first "-" is a name and so the source; the second is the value of -o.
  EXPECT_EQ("-", one.source);
  EXPECT_EQ("-", *one.output);
  EXPECT_TRUE(one.dryRun && one.force);
}

TEST(CommandLine, BadUse) {
  struct Row {
    std::vector<std::string> args;
    const char* message;
  };
  // Some rows sit just outside a limit: years "0" and "19760", timeouts "0" and "3601". In the row
  // that starts with "--", the scan for --help stops at once, so "--" itself is taken for the
  // command.
  const Row rows[] = {
      {{}, "missing COMMAND"},
      {{"leapsec", "x"}, "unknown command 'leapsec'"},
      {{"leapsecs"}, "missing SOURCE after leapsecs"},
      {{"dut1", "a", "b"}, "unexpected argument 'b'"},
      {{"obscodes", "x", "-o"}, "missing FILE after -o"},
      {{"leapsecs", "x", "--from", "1976"}, "unknown option '--from' for leapsecs"},
      {{"obscodes", "x", "--quarterly"}, "unknown option '--quarterly' for obscodes"},
      {{"obscodes", "x", "-h"}, "unknown option '-h' for obscodes"},
      {{"check", "-o", "x"}, "unknown option '-o' for check"},
      {{"check", "a", "b"}, "unexpected argument 'b'"},
      {{"dut1", "x", "--from", "76a"}, "--from needs a year such as 1976, not '76a'"},
      {{"dut1", "x", "--from", "0"}, "--from needs a year such as 1976, not '0'"},
      {{"dut1", "x", "--from", "19760"}, "--from needs a year such as 1976, not '19760'"},
      {{"dut1", "x", "--from"}, "missing YEAR after --from"},
      {{"dut1", "x", "--from=1976"}, "unknown option '--from=1976' for dut1"},
      {{"--", "--help"}, "unknown command '--'"},
      {{"update", "a", "b"}, "unexpected argument 'b'"},
      {{"update", "-o", "x"}, "unknown option '-o' for update"},
      {{"leapsecs", "x", "--mirror", "http://m"}, "unknown option '--mirror' for leapsecs"},
      {{"check", "--dry-run"}, "unknown option '--dry-run' for check"},
      {{"update", "--eop-url", "ftp://x/finals"},
       "--eop-url needs an http:// or https:// URL, not 'ftp://x/finals'"},
      {{"update", "--mirror", "/mnt/mirror"},
       "--mirror needs an http:// or https:// URL, not '/mnt/mirror'"},
      {{"update", "--leapsecs-url"}, "missing URL after --leapsecs-url"},
      {{"update", "--timeout", "0"}, "--timeout needs a number of seconds from 1 to 3600, not '0'"},
      {{"update", "--timeout", "3601"},
       "--timeout needs a number of seconds from 1 to 3600, not '3601'"},
      {{"update", "--timeout", "1.5"},
       "--timeout needs a number of seconds from 1 to 3600, not '1.5'"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.args));
    try {
      parse_arguments(row.args);
      // Reached only when nothing was thrown. It records a failure without leaving the loop, so
      // the remaining rows still run.
      ADD_FAILURE() << "no error";
    } catch (const ToolError& error) {
      // With a std::string on one side the texts are compared; two char pointers would be compared
      // as addresses.
      EXPECT_EQ(row.message, std::string(error.what()));
      EXPECT_TRUE(error.is_usage());
    }
  }
}

// Passes caFileSupported explicitly both times, so the test gives the same result on every
// platform.
TEST(CommandLine, CaFileOnlyWhereTheClientTakesIt) {
  EXPECT_EQ("ca.pem", *parse_arguments({"update", "--ca-file", "ca.pem"}, true).caFile);
  try {
    parse_arguments({"update", "--ca-file", "ca.pem"}, false);
    ADD_FAILURE() << "no error";
  } catch (const ToolError& error) {
    EXPECT_EQ("--ca-file is not available here: Windows checks certificates against its own store",
              std::string(error.what()));
  }
}

TEST(CommandLine, HelpStartsWithTheUsageLineAndNamesEveryCommand) {
  // Position 0 means that the help starts with the usage lines, and the added line end means that
  // the last of them is not longer there.
  EXPECT_EQ(0u, HELP_TEXT.find(std::string(USAGE_LINE) + "\n"));
  // Each text runs up to its line end, so an option added to one of these usage lines in the help
  // has to be added here as well.
  for (const char* usage : {"cfgtables update [DIR] [--quarterly] [--from YEAR]\n",
                            "cfgtables leapsecs SOURCE [-o FILE]\n",
                            "cfgtables dut1 SOURCE [-o FILE] [--quarterly] [--from YEAR]\n",
                            "cfgtables obscodes SOURCE [-o FILE]\n", "cfgtables check [DIR]\n"}) {
    EXPECT_NE(std::string_view::npos, HELP_TEXT.find(usage)) << usage;
  }
}

}  // namespace
