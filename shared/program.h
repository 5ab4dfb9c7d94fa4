// The frame of a converter's main: run, and report a run-time error.
#pragma once

#include <functional>
#include <string_view>

#include "command_line.h"
#include "console.h"
#include "file_system.h"
#include "files.h"

/// The steps of a run, given the run's own channels and its console. They
/// return the exit status of a normal end: 0, or WARNING_STATUS (warnings.h)
/// for a run with warnings under --strict.
using RunSteps = std::function<int(Channels&, Console&)>;

/// A program's run as its main gives it: the steps with the command line.
using ProgramRun = int (*)(Channels&, Console&, const CommandLine&);

/// How a run meets its user: the dialogue on the console, or a batch run
/// started with arguments, which asks nothing and never waits for a key.
enum class RunMode { DIALOGUE, BATCH };

/// The program's run: sets up the system's console, parses the arguments
/// (`argc` and `argv` as main has them) by `syntax` (--help, --version and
/// usage errors end there with their status), then runs `run` with the
/// command line over the system's file system as the next function does: the
/// dialogue without arguments, else a batch run.
int run_program(std::string_view programName, const CommandLineSyntax& syntax, int argc,
                char** argv, ProgramRun run);
/// Calls `run` with channels over `system` and with `console`. On a RunError it
/// closes every file (what was written stays), writes the run-time error
/// report naming `programName` and the error's detail line, and returns 255;
/// otherwise it closes every file and returns the status `run` returned (or
/// 255 when that last close fails). The dialogue writes the report on the
/// console, followed by "Hit any key to return to system" and the wait for a
/// key when the keyboard and the screen are a terminal, and the detail line
/// on standard error. A batch run writes both on standard error, and what it
/// writes on the console must reach standard output: a write that cannot be
/// done is a run-time error.
int run_program(std::string_view programName, const RunSteps& run, FileSystem& system,
                Console& console, RunMode mode = RunMode::DIALOGUE);

/// The steps of a run that asks its questions: `run` with the command line of
/// a program started without arguments.
inline RunSteps dialogue(ProgramRun run) {
  return [run](Channels& files, Console& console) { return run(files, console, CommandLine{}); };
}
