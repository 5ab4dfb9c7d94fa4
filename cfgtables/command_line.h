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
  std::string source;                 // the public file a table is made from
  std::optional<std::string> output;  // -o FILE; none for the table where OBSCONVT reads it
  bool quarterly = false;
  int fromYear = 0;                     // --from YEAR; 0 for every year
  std::optional<std::string> tableDir;  // check DIR; none for where OBSCONVT looks
};

/// The program's version, for --version.
constexpr std::string_view VERSION_TEXT = "cfgtables 1.0";
/// The text of --help.
extern const std::string_view HELP_TEXT;

/// Takes the arguments (the program name left out) apart: a command and its
/// source, options anywhere after the command, "--" before a name that
/// starts with "-". --help or --version anywhere wins. Throws ToolError for
/// a missing or unknown command, an unknown option, an option of another
/// command, a missing or extra name, or a year that is not one.
Command parse_command_line(const std::vector<std::string>& args);
