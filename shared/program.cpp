// The frame of a converter's main: run, and report a run-time error.
#include "program.h"

#include <new>
#include <string>
#include <variant>
#include <vector>

#include "console.h"
#include "files.h"
#include "platform.h"
#include "run_error.h"

namespace {

constexpr int FAILURE_STATUS = 255;

int report(const RunError& error, std::string_view programName) {
    try {
      close_all();
    } catch (const RunError&) {
      // The first failure is the one reported.
    }
    OutputChannel& out = console();
    out.end_statement();  // a mask may have been in force
    out.write_text("", Ending::END_LINE);
    out.write_text(error_report(error, programName), Ending::END_LINE);
    if (platform::input_is_terminal() && platform::output_is_terminal()) {
      out.write_text("", Ending::END_LINE);
      out.write_text("Hit any key to return to system", Ending::CONTINUE);
      pause_for_key();
    }
    return FAILURE_STATUS;
}

}  // namespace

int run_program(std::string_view programName, const CommandLineSyntax& syntax, int argc,
                char** argv, void (*run)(const CommandLine&)) {
  platform::start_console_program();
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  try {
    const std::variant<CommandLine, int> command = parse_command_line(syntax, arguments);
    if (const int* status = std::get_if<int>(&command)) return *status;
    run(std::get<CommandLine>(command));
    close_all();
    return 0;
  } catch (const RunError& error) {
    return report(error, programName);
  } catch (const std::bad_alloc&) {
    return report(RunError(OUT_OF_MEMORY), programName);
  }
}
