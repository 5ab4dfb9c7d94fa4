// Taking the command line of cfgtables apart.
#include "arguments.h"

#include <algorithm>

#include "source_text.h"
#include "table_dir.h"
#include "tool_error.h"

#ifndef ORBITKIT_VERSION
// Turns the argument list into a Command in three steps: a scan for --help and --version, a lookup
// of args[0] in COMMANDS, and a walk from left to right that sorts the rest into options and
// names. Options other than the URLs go straight into the Command; names and URLs are held back
// until the walk ends, because what they mean depends on the command and on options that may still
// follow. Bad input leaves as a ToolError made by usage_error, so the caller never gets a
// half-filled Command.
#define ORBITKIT_VERSION "unknown"
#endif

// Built at program start, since it calls table_places_help(), so the initializer of a global in
// another source file must not read it. The first three lines repeat USAGE_LINE and must stay
// equal to it; the default URLs and the 30 seconds are also written out by hand and have to follow
// the constants in arguments.h.
const std::string HELP_TEXT =
    "Usage: cfgtables update [DIR] [OPTIONS]\n"
    "       cfgtables leapsecs|dut1|obscodes SOURCE [OPTIONS]\n"
    "       cfgtables check [DIR]\n"
    "Makes OBSCONVT's reference tables from the public files, and checks them.\n"
    "\n"
    "  cfgtables update [DIR] [--quarterly] [--from YEAR]\n"
    "      downloads the three public files and makes the three tables from them:\n"
    "      LEAPSECS.DAT from https://hpiers.obspm.fr/iers/bul/bulc/Leap_Second.dat\n"
    "      DUT1.DAT from https://datacenter.iers.org/data/9/finals2000A.all\n"
    "      OBSCODES.DIS from https://www.minorplanetcenter.net/iau/lists/ObsCodes.html\n"
    "      No table is replaced unless all three files came whole and are right.\n"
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
    "\n"
    "  -o FILE     write FILE instead (\"-\": standard output); SOURCE \"-\" is\n"
    "              standard input\n"
    "  --dry-run   compare the new tables with the old ones, write nothing\n"
    "  --force     replace a table even by one that lacks what it holds\n"
    "  --leapsecs-url URL, --eop-url URL, --obscodes-url URL\n"
    "              update: fetch that file from URL\n"
    "  --mirror URL  update: fetch URL/Leap_Second.dat, URL/finals2000A.all and\n"
    "              URL/ObsCodes.html\n"
    "  --timeout SECONDS  update: give up a download that cannot connect or gets\n"
    "              no data for SECONDS (default 30)\n"
    "  --ca-file FILE  update: trust the certificate authorities in FILE instead of\n"
    "              the system's (not on Windows)\n"
    "  --help      show this text and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "Without -o FILE or DIR, the tables are the ones OBSCONVT reads when it is\n"
    "started in the current directory, in the first of these places that applies:\n" +
    table_places_help() +
    "Each new table is compared with the one in place on standard error, and\n"
    "refused when it lacks a leap second, DUT1 rows or observatory codes that the\n"
    "old one holds, unless --force. It is written beside the old one and renamed\n"
    "over it at the end, so a failed run leaves the old one; the old one is kept\n"
    "as NAME.previous.\n"
    "\n"
    "Exit status:\n"
    "  0    done; for check, the tables give right results (maybe with warnings)\n"
    "  1    check found a table that gives wrong results\n"
    "  2    bad use, a bad source file, a failed download, a table refused, or a\n"
    "       file or standard output that cannot be written\n";

namespace {

struct CommandName {
  std::string_view name;
  Action action;
};

// HELP and VERSION have no entry: they are options, found by the first scan in parse_arguments and
// not by this lookup.
constexpr CommandName COMMANDS[] = {
    {"update", Action::UPDATE},
    {"leapsecs", Action::LEAPSECS},
    {"dut1", Action::DUT1},
    {"obscodes", Action::OBSCODES},
    {"check", Action::CHECK},
};

// No text of four digits exceeds this, so a larger limit also needs the length test in year_of
// changed.
constexpr int MAX_YEAR = 9999;
// These names are appended to a --mirror URL, so a mirror must keep the file names that the
// default URLs end with.
constexpr std::string_view LEAPSECS_FILE_NAME = "Leap_Second.dat";
constexpr std::string_view EOP_FILE_NAME = "finals2000A.all";
constexpr std::string_view OBSCODES_FILE_NAME = "ObsCodes.html";

// Returns the error instead of throwing it, so that each call site shows its own throw.
ToolError usage_error(const std::string& reason) {
  return ToolError(reason, ToolError::Kind::USAGE);
}

// The tests run from left to right, and the length is checked before std::stoi, so "19760" is
// turned down without being converted. "0" fails the lower bound, which keeps 0 free to mean every
// year in Command::fromYear.
int year_of(const std::string& text) {
  if (!is_digits(text) || text.size() > 4 || std::stoi(text) < 1 || std::stoi(text) > MAX_YEAR) {
    throw usage_error("--from needs a year such as 1976, not '" + text + "'");
  }
  return std::stoi(text);
}

// Works as year_of does: "3601" has four digits and fails only at the upper bound. The message
// spells out 3600, so it must change together with MAX_TIMEOUT_SECONDS.
int seconds_of(const std::string& text) {
  if (!is_digits(text) || text.size() > 4 || std::stoi(text) < 1 ||
      std::stoi(text) > MAX_TIMEOUT_SECONDS) {
    throw usage_error("--timeout needs a number of seconds from 1 to 3600, not '" + text + "'");
  }
  return std::stoi(text);
}

// The scheme of a URL, in lower case: "http://" or "https://"; empty for
// anything else.
std::string scheme_of(const std::string& url) {
  std::string lower;
  for (std::size_t i = 0; i < url.size() && i < 8; ++i) {
    const char c = url[i];
    // Lowers ASCII letters only, so the result does not depend on the locale.
    lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  // rfind with position 0 can match only at the start, which makes it a test for a prefix.
  if (lower.rfind("https://", 0) == 0) return "https://";
  if (lower.rfind("http://", 0) == 0) return "http://";
  return {};
}

const std::string& url_of(const std::string& option, const std::string& url) {
  if (scheme_of(url).empty()) {
    throw usage_error(option + " needs an http:// or https:// URL, not '" + url + "'");
  }
  return url;
}

// The value after an option such as -o; throws when there is none.
const std::string& value_of(const std::vector<std::string>& args, std::size_t& i,
                            std::string_view what) {
  // The next argument is taken whatever it looks like: "-o -" names standard output, and "-o
  // --force" names a file called --force.
  if (i + 1 >= args.size()) throw usage_error("missing " + std::string(what) + " after " + args[i]);
  // Moves the caller's index too, so the loop in parse_arguments does not read the value again as
  // a name or an option.
  return args[++i];
}

// The names after the command: SOURCE, or for check and update at most one DIR.
void take_names(Command& command, const std::string& name, const std::vector<std::string>& names) {
  if (command.action == Action::CHECK || command.action == Action::UPDATE) {
    if (names.size() > 1) throw usage_error("unexpected argument '" + names[1] + "'");
    // Without a DIR, tableDir stays unset, which is not the same as an empty DIR: check "" sets it
    // to the empty string.
    if (!names.empty()) command.tableDir = names[0];
    return;
  }
  if (names.empty()) throw usage_error("missing SOURCE after " + name);
  if (names.size() > 1) throw usage_error("unexpected argument '" + names[1] + "'");
  command.source = names[0];
}

// The URL options as given; those not given take the mirror's file, or the
// default.
struct Urls {
  // Unset means that the option was not given, which is what lets apply_urls choose between the
  // option, the mirror and the default.
  std::optional<std::string> mirror, leapsecs, eop, obscodes;
};

// Runs after the whole command line is read, so --eop-url wins over --mirror whichever of them
// comes first.
void apply_urls(Command& command, const Urls& urls) {
  // When neither the file's own option nor a mirror is given, url keeps the default that Command
  // was initialized with.
  const auto pick = [&](const std::optional<std::string>& given, std::string_view file,
                        std::string& url) {
    if (given) {
      url = *given;
    } else if (urls.mirror) {
      url = *urls.mirror;
      if (url.back() != '/') url += '/';
      url += file;
    }
  };
  pick(urls.leapsecs, LEAPSECS_FILE_NAME, command.leapsecsUrl);
  pick(urls.eop, EOP_FILE_NAME, command.eopUrl);
  pick(urls.obscodes, OBSCODES_FILE_NAME, command.obscodesUrl);
}

}  // namespace

std::string version_text() { return std::string("cfgtables ") + ORBITKIT_VERSION; }

Command parse_arguments(const std::vector<std::string>& args, bool caFileSupported) {
  Command command;
  // Comes before the command is looked up, so "nonsense --version" still shows the version. The
  // scan does not know which arguments are values: "-o --help" shows the help too.
  for (const std::string& arg : args) {
    if (arg == "--") break;
    // A Command that nothing has changed already has the action HELP.
    if (arg == "--help") return command;
    if (arg == "--version") {
      command.action = Action::VERSION;
      return command;
    }
  }
  if (args.empty()) throw usage_error("missing COMMAND");
  // The first argument has to be the command, so options can't stand before it, and a leading "--"
  // is reported as an unknown command.
  const auto known = std::find_if(std::begin(COMMANDS), std::end(COMMANDS),
                                  [&](const CommandName& c) { return c.name == args[0]; });
  if (known == std::end(COMMANDS)) throw usage_error("unknown command '" + args[0] + "'");
  command.action = known->action;
  const bool isCheck = command.action == Action::CHECK;
  const bool isUpdate = command.action == Action::UPDATE;
  // These flags guard the branches below: an option that belongs to another command matches none
  // of them and ends in the last else as unknown.
  const bool makesDut1 = command.action == Action::DUT1 || isUpdate;
  const bool makesOne = !isCheck && !isUpdate;
  std::vector<std::string> names;
  Urls urls;
  bool optionsEnded = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" is shorter than two characters and so counts as a name, standard input; an empty
    // argument is a name as well.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      names.push_back(arg);
    } else if (arg == "--") {
      // Only the first "--" is dropped; a later one is a name like any other.
      optionsEnded = true;
    } else if (arg == "-o" && makesOne) {
      // When an option is repeated, the last value stays.
      command.output = value_of(args, i, "FILE");
    } else if (arg == "--quarterly" && makesDut1) {
      command.quarterly = true;
    } else if (arg == "--from" && makesDut1) {
      command.fromYear = year_of(value_of(args, i, "YEAR"));
    } else if (arg == "--dry-run" && !isCheck) {
      command.dryRun = true;
    } else if (arg == "--force" && !isCheck) {
      command.force = true;
    } else if (arg == "--mirror" && isUpdate) {
      urls.mirror = url_of(arg, value_of(args, i, "URL"));
    } else if (arg == "--leapsecs-url" && isUpdate) {
      urls.leapsecs = url_of(arg, value_of(args, i, "URL"));
    } else if (arg == "--eop-url" && isUpdate) {
      urls.eop = url_of(arg, value_of(args, i, "URL"));
    } else if (arg == "--obscodes-url" && isUpdate) {
      urls.obscodes = url_of(arg, value_of(args, i, "URL"));
    } else if (arg == "--timeout" && isUpdate) {
      command.timeoutSeconds = seconds_of(value_of(args, i, "SECONDS"));
    } else if (arg == "--ca-file" && isUpdate) {
      // Tested before the value is taken, so the option is turned down here even when its FILE is
      // missing.
      if (!caFileSupported) {
        throw usage_error(
            "--ca-file is not available here: Windows checks certificates against its own store");
      }
      command.caFile = value_of(args, i, "FILE");
    } else {
      // "--from=1976" ends up here, since a value is accepted only as an argument of its own.
      throw usage_error("unknown option '" + arg + "' for " + args[0]);
    }
  }
  // Names are judged last, so a bad option is reported before a missing SOURCE.
  take_names(command, args[0], names);
  apply_urls(command, urls);
  return command;
}
