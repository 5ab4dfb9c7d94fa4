// The converters' command line: no arguments for the dialogue, or options and
// operands that answer its questions for scripts and batch jobs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

/// The command line a program takes besides --help and --version.
struct CommandLineSyntax {
  std::string_view program;  // its name in messages, e.g. "obsconvt"
  /// Groups of options, each naming one choice: at most one option of a group
  /// may be given, e.g. {"--discard", "--keep"}.
  std::vector<std::vector<std::string_view>> optionGroups;
  std::vector<std::string_view> operands;  // their names in the usage line, e.g. "INPUT"
  std::string help;  // what --help shows below the usage line, one line end per line
};

/// What a program was asked to do.
struct CommandLine {
  /// True when the program was started without arguments: it asks its questions.
  bool dialogue = true;
  /// Per option group, the index of the option given, or -1 for none.
  std::vector<int> choices;
  std::vector<std::string> operands;

  /// The option given in `group`, or `fallback` when none was.
  int choice(std::size_t group, int fallback) const {
    return choices[group] < 0 ? fallback : choices[group];
  }
};

/// Exit status after --help or --version, and after a usage error or a
/// --help or --version text that could not be written.
constexpr int HELP_STATUS = 0;
constexpr int USAGE_STATUS = 2;

/// The usage line, e.g. "Usage: obsconvt [--discard|--keep] [--tt|--ut] INPUT BASE".
std::string usage_line(const CommandLineSyntax& syntax);

/// Parses the arguments after the program's name. Gives the command line to
/// run, or, when the run is already over, the exit status: --help and
/// --version write their text on the console (status 0, or 2 with the reason
/// on standard error when standard output does not take it); an unknown
/// option, a second option of one group, or a missing or extra operand writes
/// the reason and the usage line on standard error (status 2). "--" ends the
/// options.
std::variant<CommandLine, int> parse_command_line(const CommandLineSyntax& syntax,
                                                  const std::vector<std::string>& arguments);
