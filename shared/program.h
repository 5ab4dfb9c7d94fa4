// The frame of a converter's main: run, and report a run-time error.
#pragma once

#include <string_view>

/// Calls `run`. On a RunError it closes every file (what was written stays),
/// writes the run-time error report naming `programName` on the console and
/// returns 255; otherwise it closes every file and returns 0.
int run_program(std::string_view programName, void (*run)());
