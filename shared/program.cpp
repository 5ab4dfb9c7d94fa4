// The frame of a converter's main: run, and report a run-time error.
#include "program.h"

#include <new>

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

int run_program(std::string_view programName, void (*run)()) {
  platform::start_console_program();
  try {
    run();
    close_all();
    return 0;
  } catch (const RunError& error) {
    return report(error, programName);
  } catch (const std::bad_alloc&) {
    return report(RunError(OUT_OF_MEMORY), programName);
  }
}
