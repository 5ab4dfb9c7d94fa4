// The frame of a converter's main: run, and report a run-time error.
#include "program.h"

#include <cstdio>
#include <new>
#include <string>
#include <variant>
#include <vector>

#include "platform.h"
#include "run_error.h"

namespace {

constexpr int FAILURE_STATUS = 255;

void write_error_lines(const std::string& lines) {
  std::fwrite(lines.data(), 1, lines.size(), stderr);
  std::fflush(stderr);
}

int report(const RunError& error, std::string_view programName, Channels& files, Console& console,
           RunMode mode) {
  try {
    files.close_all();
  } catch (const RunError&) {
    // The first failure is the one reported.
  }
  const std::string detail = error_detail_line(error, programName);
  if (mode == RunMode::BATCH) {
    // Standard output holds the run's results alone, and a script waits for
    // no key: the report and its detail line go to standard error.
    std::string lines = "\n";
    lines += error_report(error, programName);
    lines += '\n';
    if (!detail.empty()) lines += detail + '\n';
    write_error_lines(lines);
    return FAILURE_STATUS;
  }
  OutputChannel& out = console.out();
  out.end_statement();  // a mask may have been in force
  out.write_text("", Ending::END_LINE);
  out.write_text(error_report(error, programName), Ending::END_LINE);
  // Standard error, apart from the console transcript: which file, and why.
  if (!detail.empty()) write_error_lines(detail + "\n");
  if (console.on_terminal()) {
    out.write_text("", Ending::END_LINE);
    out.write_text("Hit any key to return to system", Ending::CONTINUE);
    console.pause_for_key();
  }
  return FAILURE_STATUS;
}

}  // namespace

int run_program(std::string_view programName, const CommandLineSyntax& syntax, int argc,
                char** argv, ProgramRun run) {
  platform::start_console_program();
  const std::unique_ptr<ConsoleDevice> device = make_console_device();
  Console console(*device);
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const std::variant<CommandLine, int> parsed = parse_command_line(syntax, arguments, console);
  if (const int* status = std::get_if<int>(&parsed)) return *status;
  const CommandLine& command = std::get<CommandLine>(parsed);
  const std::unique_ptr<FileSystem> system = make_file_system();
  return run_program(
      programName,
      [&](Channels& files, Console& runConsole) { return run(files, runConsole, command); },
      *system, console, command.dialogue ? RunMode::DIALOGUE : RunMode::BATCH);
}

int run_program(std::string_view programName, const RunSteps& run, FileSystem& system,
                Console& console, RunMode mode) {
  console.set_output_required(mode == RunMode::BATCH);
  Channels files(system);
  try {
    const int status = run(files, console);
    files.close_all();
    return status;
  } catch (const RunError& error) {
    return report(error, programName, files, console, mode);
  } catch (const std::bad_alloc&) {
    return report(RunError(OUT_OF_MEMORY), programName, files, console, mode);
  }
}
