// The converters' command line.
#include "command_line.h"

#include <cstdio>

#include "console.h"
#include "output.h"
#include "run_error.h"

#ifndef ORBITKIT_VERSION
// Turns the program's arguments into a CommandLine, or into an exit status when the run ends here.
// parse_command_line makes one pass from left to right, sorting each argument into operands, value
// options or grouped options by the syntax table, and counts the operands afterwards. The results
// are indexed as the table is: choices by option group, values by value option. The first fault
// found ends the parse through usage_error; help and version text goes through show.
#define ORBITKIT_VERSION "unknown"
#endif

namespace {

// Writes the help or version text on the console, one statement a line, so
// that its line ends are the console's. The text is what was asked for: when
// standard output does not take it, the reason goes to standard error and the
// status is that of a usage error.
int show(const CommandLineSyntax& syntax, std::string_view text, Console& console) {
  OutputChannel& out = console.out();
  // While this is set, the screen writes through write_or_fail, so that a refused write arrives in
  // the catch below. Both ways out switch it off again.
  console.set_output_required(true);
  try {
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      out.write_text(text.substr(0, end), Ending::END_LINE);
      // A line end at the very end of the text leaves nothing over, so no extra blank line is
      // shown.
      text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
  } catch (const RunError& error) {
    console.set_output_required(false);
    const std::string line = std::string(syntax.program) + ": " + error.detail() + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    return USAGE_STATUS;
  }
  console.set_output_required(false);
  return HELP_STATUS;
}

int usage_error(const CommandLineSyntax& syntax, const std::string& reason) {
  const std::string text = std::string(syntax.program) + ": " + reason + "\n" +
                           usage_line(syntax) + "\nTry '" + std::string(syntax.program) +
                           " --help' for more information.\n";
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
  return USAGE_STATUS;
}

// The group and index of an option, or {-1, -1}.
std::pair<int, int> find_option(const CommandLineSyntax& syntax, std::string_view argument) {
  for (std::size_t group = 0; group < syntax.optionGroups.size(); ++group) {
    const auto& options = syntax.optionGroups[group];
    for (std::size_t index = 0; index < options.size(); ++index) {
      if (options[index] == argument) return {static_cast<int>(group), static_cast<int>(index)};
    }
  }
  return {-1, -1};
}

// The index of the value option that `argument` names, alone or before "=";
// -1 for none.
int find_value_option(const CommandLineSyntax& syntax, std::string_view argument) {
  for (std::size_t index = 0; index < syntax.valueOptions.size(); ++index) {
    const std::string_view name = syntax.valueOptions[index].name;
    // The "=" must follow the name directly: "--residuals=a" matches "--residuals", but
    // "--residualsa" does not and is then looked up among the grouped options.
    if (argument == name ||
        (argument.size() > name.size() && argument.substr(0, name.size()) == name &&
         argument[name.size()] == '=')) {
      return static_cast<int>(index);
    }
  }
  return -1;
}

}  // namespace

std::string usage_line(const CommandLineSyntax& syntax) {
  std::string line = "Usage: ";
  line += syntax.program;
  for (const auto& options : syntax.optionGroups) {
    line += " [";
    for (std::size_t index = 0; index < options.size(); ++index) {
      if (index > 0) line += '|';
      line += options[index];
    }
    line += ']';
  }
  for (const ValueOption& option : syntax.valueOptions) {
    line += " [";
    line += option.name;
    line += ' ';
    line += option.valueName;
    line += ']';
  }
  for (const std::string_view operand : syntax.operands) {
    line += ' ';
    line += operand;
  }
  return line;
}

std::variant<CommandLine, int> parse_command_line(const CommandLineSyntax& syntax,
                                                  const std::vector<std::string>& arguments,
                                                  Console& console) {
  CommandLine command;
  // Filled to full size before any return, so that choice() can index every group even in the
  // dialogue.
  command.choices.assign(syntax.optionGroups.size(), -1);
  command.values.assign(syntax.valueOptions.size(), std::nullopt);
  if (arguments.empty()) return command;
  command.dialogue = false;
  bool optionsEnded = false;
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    const std::string& argument = arguments[at];
    // An empty argument and a lone "-" are operands, as is everything after "--".
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      command.operands.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help") {
      // Ends the parse at once: arguments after it are not looked at, while a fault before it has
      // already been reported.
      return show(syntax, usage_line(syntax) + "\n" + syntax.help, console);
    } else if (argument == "--version") {
      return show(syntax, std::string(syntax.program) + " " + ORBITKIT_VERSION + "\n", console);
    } else if (const int valueIndex = find_value_option(syntax, argument); valueIndex >= 0) {
      const ValueOption& option = syntax.valueOptions[static_cast<std::size_t>(valueIndex)];
      std::optional<std::string>& value = command.values[static_cast<std::size_t>(valueIndex)];
      if (value) return usage_error(syntax, std::string(option.name) + " given twice");
      if (argument.size() > option.name.size()) {
        // Skips the name and the "=": for "--residuals=a" the value starts at index 12. Nothing
        // after the "=" leaves it empty, which is refused below.
        value = argument.substr(option.name.size() + 1);
      } else if (at + 1 < arguments.size()) {
        // The next argument is taken whatever it looks like, so "--residuals --keep" makes
        // "--keep" the value; moving at forward keeps it from being parsed again.
        value = arguments[++at];
      } else {
        // Nothing follows the name: the empty value leads to the same message as "--residuals=".
        value = std::string();
      }
      if (value->empty()) {
        return usage_error(syntax, "missing " + std::string(option.valueName) + " after " +
                                       std::string(option.name));
      }
    } else {
      const auto [group, index] = find_option(syntax, argument);
      if (group < 0) return usage_error(syntax, "unknown option '" + argument + "'");
      int& choice = command.choices[static_cast<std::size_t>(group)];
      // Repeating the same option is accepted; only a different one of the same group is refused.
      if (choice >= 0 && choice != index) {
        return usage_error(syntax, std::string(syntax.optionGroups[group][choice]) + " and " +
                                       argument + " exclude each other");
      }
      choice = index;
    }
  }
  if (command.operands.size() < syntax.operands.size()) {
    // The number of operands given is also the index of the first one missing: with INPUT alone
    // for INPUT BASE, index 1 names BASE.
    return usage_error(syntax, "missing " + std::string(syntax.operands[command.operands.size()]));
  }
  if (command.operands.size() > syntax.operands.size()) {
    return usage_error(syntax, "unexpected argument '" +
                                   command.operands[syntax.operands.size()] + "'");
  }
  return command;
}
