// The converters' command line: no arguments for the dialogue, or options and
// operands that answer its questions for scripts and batch jobs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class Console;

/// An option that takes a value, e.g. {"--residuals", "FILE"}: given as
/// "--residuals FILE" or "--residuals=FILE", at most once, the value not empty.
struct ValueOption {
  std::string_view name;
  std::string_view valueName;  // its name in the usage line
};

/// The command line a program takes besides --help and --version.
struct CommandLineSyntax {
  std::string_view program;  // its name in messages, e.g. "obsconvt"
  /// Groups of options, each naming one choice: at most one option of a group
  /// may be given, e.g. {"--discard", "--keep"}.
  std::vector<std::vector<std::string_view>> optionGroups;
  std::vector<std::string_view> operands;  // their names in the usage line, e.g. "INPUT"
  std::string help;  // what --help shows below the usage line, one line end per line
  std::vector<ValueOption> valueOptions;
};

/// What a program was asked to do.
struct CommandLine {
  /// True when the program was started without arguments: it asks its questions.
  bool dialogue = true;
  /// Per option group, the index of the option given, or -1 for none.
  std::vector<int> choices;
  std::vector<std::string> operands;
  /// Per value option, the value given, or none.
  std::vector<std::optional<std::string>> values;

  /// The option given in `group`, or `fallback` when none was.
  int choice(std::size_t group, int fallback) const {
    return choices[group] < 0 ? fallback : choices[group];
  }
};

/// Exit status after --help or --version, and after a usage error or a
/// --help or --version text that could not be written.
constexpr int HELP_STATUS = 0;
constexpr int USAGE_STATUS = 2;

/// The last paragraph of each converter's --help text: its exit statuses.
inline constexpr char CONVERTER_EXIT_STATUSES[] =
    "Exit status:\n"
    "  0    done\n"
    "  1    with --strict: the run gave a warning (every file is written as usual)\n"
    "  2    a bad command line; --help or --version text that could not be written\n"
    "  255  a run-time error; its report and the reason go to standard error\n";

/// The usage line, e.g. "Usage: stvconv [--strict] INPUT BASE"; value options follow
/// the option groups, as "[--residuals FILE]".
std::string usage_line(const CommandLineSyntax& syntax);

/// Parses the arguments after the program's name. Gives the command line to
/// run, or, when the run is already over, the exit status: --help and
/// --version write their text on `console` (status 0, or 2 with the reason
/// on standard error when standard output does not take it); an unknown
/// option, a second option of one group, a value option without its value or
/// given twice, or a missing or extra operand writes the reason and the usage
/// line on standard error (status 2). "--" ends the options.
std::variant<CommandLine, int> parse_command_line(const CommandLineSyntax& syntax,
                                                  const std::vector<std::string>& arguments,
                                                  Console& console);
