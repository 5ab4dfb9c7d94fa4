// Tests of the command line of cfgtables.
#include "arguments.h"

#include <gtest/gtest.h>

#include "tool_error.h"

namespace {

TEST(CommandLine, Commands) {
  struct Row {
    std::vector<std::string> args;
    Action action;
    std::string source;
    std::optional<std::string> output;
    bool quarterly;
    int fromYear;
    std::optional<std::string> tableDir;
  };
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
    EXPECT_EQ(row.output, command.output);
    EXPECT_EQ(row.quarterly, command.quarterly);
    EXPECT_EQ(row.fromYear, command.fromYear);
    EXPECT_EQ(row.tableDir, command.tableDir);
  }
}

TEST(CommandLine, BadUse) {
  struct Row {
    std::vector<std::string> args;
    const char* message;
  };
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
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.args));
    try {
      parse_arguments(row.args);
      ADD_FAILURE() << "no error";
    } catch (const ToolError& error) {
      EXPECT_EQ(row.message, std::string(error.what()));
      EXPECT_TRUE(error.is_usage());
    }
  }
}

TEST(CommandLine, HelpStartsWithTheUsageLineAndNamesEveryCommand) {
  EXPECT_EQ(0u, HELP_TEXT.find(std::string(USAGE_LINE) + "\n"));
  for (const char* usage : {"cfgtables leapsecs SOURCE [-o FILE]\n",
                            "cfgtables dut1 SOURCE [-o FILE] [--quarterly] [--from YEAR]\n",
                            "cfgtables obscodes SOURCE [-o FILE]\n", "cfgtables check [DIR]\n"}) {
    EXPECT_NE(std::string_view::npos, HELP_TEXT.find(usage)) << usage;
  }
}

}  // namespace
