// The frame of a converter's main: run, and report a run-time error.
#include "program.h"

#include <cstdio>
#include <new>
#include <string>
#include <variant>
#include <vector>

#include "console.h"
#include "platform.h"
#include "run_error.h"

namespace {

constexpr int FAILURE_STATUS = 255;

void write_error_lines(const std::string& lines) {
  std::fwrite(lines.data(), 1, lines.size(), stderr);
  std::fflush(stderr);
}

int report(const RunError& error, std::string_view programName, Channels& files, RunMode mode) {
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
  OutputChannel& out = console();
  out.end_statement();  // a mask may have been in force
  out.write_text("", Ending::END_LINE);
  out.write_text(error_report(error, programName), Ending::END_LINE);
  // Standard error, apart from the console transcript: which file, and why.
  if (!detail.empty()) write_error_lines(detail + "\n");
  if (platform::input_is_terminal() && platform::output_is_terminal()) {
    out.write_text("", Ending::END_LINE);
    out.write_text("Hit any key to return to system", Ending::CONTINUE);
    pause_for_key();
  }
  return FAILURE_STATUS;
}

}  // namespace

int run_program(std::string_view programName, const CommandLineSyntax& syntax, int argc,
                char** argv, int (*run)(Channels&, const CommandLine&)) {
  platform::start_console_program();
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const std::variant<CommandLine, int> parsed = parse_command_line(syntax, arguments);
  if (const int* status = std::get_if<int>(&parsed)) return *status;
  const CommandLine& command = std::get<CommandLine>(parsed);
  return run_program(
      programName, [&](Channels& files) { return run(files, command); },
      command.dialogue ? RunMode::DIALOGUE : RunMode::BATCH);
}

int run_program(std::string_view programName, const RunSteps& run, RunMode mode) {
  const std::unique_ptr<FileSystem> system = make_file_system();
  return run_program(programName, run, *system, mode);
}

int run_program(std::string_view programName, const RunSteps& run, FileSystem& system,
                RunMode mode) {
  // Only for this run: the frame of a test may run a dialogue next.
  struct OutputRequired {
    explicit OutputRequired(bool required) { set_console_output_required(required); }
    ~OutputRequired() { set_console_output_required(false); }
  } outputRequired(mode == RunMode::BATCH);
  Channels files(system);
  try {
    const int status = run(files);
    files.close_all();
    return status;
  } catch (const RunError& error) {
    return report(error, programName, files, mode);
  } catch (const std::bad_alloc&) {
    return report(RunError(OUT_OF_MEMORY), programName, files, mode);
  }
}
