// The launchers' command line and their program around it.
#include "launcher_arguments.h"

#include <cstdio>

#ifndef ORBITKIT_VERSION
// Stands in when the build defines no version of its own. A value given by the build must be a
// string literal too, because --version joins it to a std::string with +.
#define ORBITKIT_VERSION "unknown"
#endif

namespace {

// Writes the text on the stream; a message box shows it when the stream
// takes nothing.
void show(std::FILE* stream, const std::string& text, const LauncherParams& params,
          LauncherSystem& system) {
  // A buffered fputs can succeed although nothing reaches the device, so the flush is tested as
  // well; only when both succeed is the message box left out.
  if (std::fputs(text.c_str(), stream) < 0 || std::fflush(stream) != 0) {
    system.message_box(std::string(params.caption), text);
  }
}

}  // namespace

std::string launcher_help(std::string_view name, const LauncherParams& params) {
  // Cuts the extension for the help text: "KALDU70.EXE" gives "KALDU70". A name without a dot
  // stays whole, since find then returns npos and substr takes everything.
  const std::string_view program = params.program.substr(0, params.program.find('.'));
  std::string text = "Usage: ";
  text += name;
  text += "\nStarts ";
  text += program;
  text += " in the console host DXT.EXE of the installation: the parent of\n"
          "the current directory when it holds ";
  text += params.marker;
  text += ", else the directory\n"
          "named VERAN110 in PATH. Writes DXT.DXT there and starts DXT.EXE in its\n"
          "USERDATA directory.\n"
          "\n"
          "  --help      show this text and exit\n"
          "  --version   show the version and exit\n"
          "\n"
          "Exit status:\n"
          "  0    after every run, also one that failed: its message says why\n"
          "  2    a bad command line\n";
  return text;
}

std::optional<int> handle_launcher_arguments(std::string_view name, const LauncherParams& params,
                                             const std::vector<std::string>& arguments,
                                             LauncherSystem& system) {
  if (arguments.empty()) return std::nullopt;
  const std::string& first = arguments.front();
  if (arguments.size() == 1 && first == "--help") {
    show(stdout, launcher_help(name, params), params, system);
    return LAUNCHER_HELP_STATUS;
  }
  if (arguments.size() == 1 && first == "--version") {
    show(stdout, std::string(name) + " " + ORBITKIT_VERSION + "\n", params, system);
    return LAUNCHER_HELP_STATUS;
  }
  // A lone "-" has size 1 and so counts as an unexpected argument, not an option. The size test
  // also comes before first[0], so an empty argument is reported as unexpected.
  const std::string reason = first.size() > 1 && first[0] == '-'
                                 ? "unknown option '" + first + "'"
                                 : "unexpected argument '" + first + "'";
  const std::string usage = "Usage: " + std::string(name) + "\n";
  show(stderr, std::string(name) + ": " + reason + "\n" + usage, params, system);
  return LAUNCHER_USAGE_STATUS;
}

int launcher_main(std::string_view name, const LauncherParams& params, int argc, char** argv,
                  LauncherSystem& system) {
  // Skips the program's name in argv[0]. With argc 0 both ends of the range are argv, which gives
  // an empty list and a normal run.
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (const auto status = handle_launcher_arguments(name, params, arguments, system)) {
    return *status;
  }
  return run_launcher(params, system);
}
