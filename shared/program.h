// The frame of a converter's main: run, and report a run-time error.
#pragma once

#include <string_view>

#include "command_line.h"

/// Parses the arguments (`argc` and `argv` as main has them) by `syntax`;
/// --help, --version and usage errors end there with their status. Otherwise
/// calls `run` with the command line. On a RunError it closes every file
/// (what was written stays), writes the run-time error report naming
/// `programName` on the console and returns 255; otherwise it closes every
/// file and returns 0.
int run_program(std::string_view programName, const CommandLineSyntax& syntax, int argc,
                char** argv, void (*run)(const CommandLine&));
