// The frame of a converter's main: run, and report a run-time error.
#pragma once

#include <functional>
#include <string_view>

#include "command_line.h"
#include "file_system.h"
#include "files.h"

/// The steps of a run, given the run's own channels. They return the exit
/// status of a normal end: 0, or WARNING_STATUS (warnings.h) for a run with
/// warnings under --strict.
using RunSteps = std::function<int(Channels&)>;

/// The program's run: sets up the console, parses the arguments (`argc` and
/// `argv` as main has them) by `syntax` (--help, --version and usage errors
/// end there with their status), then runs `run` with the command line as
/// the next function does.
int run_program(std::string_view programName, const CommandLineSyntax& syntax, int argc,
                char** argv, int (*run)(Channels&, const CommandLine&));
/// Calls `run` with channels over the system's file system. On a RunError it
/// closes every file (what was written stays), writes the run-time error
/// report naming `programName` on the console and the error's detail line on
/// standard error, and returns 255; otherwise it closes every file and
/// returns the status `run` returned (or 255 when that last close fails).
int run_program(std::string_view programName, const RunSteps& run);
/// The same over `system`.
int run_program(std::string_view programName, const RunSteps& run, FileSystem& system);

/// The steps of a run that asks its questions: `run` with the command line of
/// a program started without arguments.
inline RunSteps dialogue(int (*run)(Channels&, const CommandLine&)) {
  return [run](Channels& files) { return run(files, CommandLine{}); };
}
