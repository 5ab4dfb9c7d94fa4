// Taking the command line of cfgtables apart.
#include "arguments.h"

#include <algorithm>

#include "source_text.h"
#include "table_dir.h"
#include "tool_error.h"

#ifndef ORBITKIT_VERSION
#define ORBITKIT_VERSION "unknown"
#endif

const std::string HELP_TEXT =
    "Usage: cfgtables leapsecs|dut1|obscodes SOURCE [OPTIONS], or cfgtables check [DIR]\n"
    "Makes OBSCONVT's reference tables from the public files, and checks them.\n"
    "\n"
    "  cfgtables leapsecs SOURCE [-o FILE]\n"
    "      LEAPSECS.DAT from IERS Leap_Second.dat or USNO tai-utc.dat\n"
    "  cfgtables dut1 SOURCE [-o FILE] [--quarterly] [--from YEAR]\n"
    "      DUT1.DAT from IERS EOP 14 C04 or finals2000A.all: one row a day, or with\n"
    "      --quarterly the rows of January, April, July and October 1; --from YEAR\n"
    "      keeps the rows of YEAR and later\n"
    "  cfgtables obscodes SOURCE [-o FILE]\n"
    "      OBSCODES.DIS from the MPC's ObsCodes.html or its JSON\n"
    "  cfgtables check [DIR]\n"
    "      reads LEAPSECS.DAT, DUT1.DAT and OBSCODES.DIS in DIR as OBSCONVT does and\n"
    "      reports what would give wrong results\n"
    "  --help      show this text and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "Without -o FILE or DIR, the table is the one OBSCONVT reads when it is started\n"
    "in the current directory, in the first of these places that applies:\n" +
    table_places_help() +
    "A new table is written beside the old one and renamed over it at the end, so a\n"
    "failed run leaves the old one.\n"
    "\n"
    "Exit status:\n"
    "  0    done; for check, the tables give right results (maybe with warnings)\n"
    "  1    check found a table that gives wrong results\n"
    "  2    bad use, a bad source file, or a file or standard output that cannot\n"
    "       be written\n";

namespace {

struct CommandName {
  std::string_view name;
  Action action;
};

constexpr CommandName COMMANDS[] = {
    {"leapsecs", Action::LEAPSECS},
    {"dut1", Action::DUT1},
    {"obscodes", Action::OBSCODES},
    {"check", Action::CHECK},
};

constexpr int MAX_YEAR = 9999;

ToolError usage_error(const std::string& reason) {
  return ToolError(reason, ToolError::Kind::USAGE);
}

int year_of(const std::string& text) {
  if (!is_digits(text) || text.size() > 4 || std::stoi(text) < 1 || std::stoi(text) > MAX_YEAR) {
    throw usage_error("--from needs a year such as 1976, not '" + text + "'");
  }
  return std::stoi(text);
}

// The value after an option such as -o; throws when there is none.
const std::string& value_of(const std::vector<std::string>& args, std::size_t& i,
                            std::string_view what) {
  if (i + 1 >= args.size()) throw usage_error("missing " + std::string(what) + " after " + args[i]);
  return args[++i];
}

// The names after the command: SOURCE, or for check at most one DIR.
void take_names(Command& command, const std::string& name, const std::vector<std::string>& names) {
  if (command.action == Action::CHECK) {
    if (names.size() > 1) throw usage_error("unexpected argument '" + names[1] + "'");
    if (!names.empty()) command.tableDir = names[0];
    return;
  }
  if (names.empty()) throw usage_error("missing SOURCE after " + name);
  if (names.size() > 1) throw usage_error("unexpected argument '" + names[1] + "'");
  command.source = names[0];
}

}  // namespace

std::string version_text() { return std::string("cfgtables ") + ORBITKIT_VERSION; }

Command parse_arguments(const std::vector<std::string>& args) {
  Command command;
  for (const std::string& arg : args) {
    if (arg == "--") break;
    if (arg == "--help") return command;
    if (arg == "--version") {
      command.action = Action::VERSION;
      return command;
    }
  }
  if (args.empty()) throw usage_error("missing COMMAND");
  const auto known = std::find_if(std::begin(COMMANDS), std::end(COMMANDS),
                                  [&](const CommandName& c) { return c.name == args[0]; });
  if (known == std::end(COMMANDS)) throw usage_error("unknown command '" + args[0] + "'");
  command.action = known->action;
  const bool isCheck = command.action == Action::CHECK;
  const bool isDut1 = command.action == Action::DUT1;
  std::vector<std::string> names;
  bool optionsEnded = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      names.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "-o" && !isCheck) {
      command.output = value_of(args, i, "FILE");
    } else if (arg == "--quarterly" && isDut1) {
      command.quarterly = true;
    } else if (arg == "--from" && isDut1) {
      command.fromYear = year_of(value_of(args, i, "YEAR"));
    } else {
      throw usage_error("unknown option '" + arg + "' for " + args[0]);
    }
  }
  take_names(command, args[0], names);
  return command;
}
