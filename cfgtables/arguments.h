// The command line of cfgtables.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// What a run of cfgtables does.
enum class Action { HELP, VERSION, LEAPSECS, DUT1, OBSCODES, CHECK };

/// A command line taken apart.
struct Command {
  Action action = Action::HELP;
  std::string source;                   // the public file a table is made from
  std::optional<std::string> output;    // -o FILE; none for the table OBSCONVT reads
  bool quarterly = false;               // --quarterly
  int fromYear = 0;                     // --from YEAR; 0 for every year
  std::optional<std::string> tableDir;  // check DIR; none for where OBSCONVT looks
};

/// The usage line, the first line of --help and the last of a usage error.
constexpr std::string_view USAGE_LINE =
    "Usage: cfgtables leapsecs|dut1|obscodes SOURCE [OPTIONS], or cfgtables check [DIR]";
/// The text of --help, the usage line first.
extern const std::string HELP_TEXT;
/// What --version shows: the program's name and the kit's version.
std::string version_text();

/// Takes the arguments (the program name left out) apart: a command, then its
/// options and names in any order, "--" before a name that starts with "-".
/// --help or --version anywhere before a "--" wins. Throws ToolError (a usage
/// error) for a missing or unknown command, an unknown option or one of
/// another command, an option without its value, a missing or extra name, or
/// a year that is not one.
Command parse_arguments(const std::vector<std::string>& args);
