// The launchers' command line and their program around it: they take no arguments
// but --help and --version.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher.h"
#include "launcher_system.h"

/// Exit status after --help or --version, and after a usage error.
constexpr int LAUNCHER_HELP_STATUS = 0;
constexpr int LAUNCHER_USAGE_STATUS = 2;

/// The help text of the launcher `name` ("kalduwin") with `params`.
std::string launcher_help(std::string_view name, const LauncherParams& params);

/// Handles the arguments after the program's name. None: the launcher runs
/// (nullopt). --help or --version: their text on standard output, status 0.
/// Anything else: the reason and the usage line on standard error, status 2.
/// Where a stream cannot be written (a Windows program without a console),
/// the text is shown in a message box instead. Nothing else is touched.
std::optional<int> handle_launcher_arguments(std::string_view name, const LauncherParams& params,
                                             const std::vector<std::string>& arguments,
                                             LauncherSystem& system);

/// The whole program of the launcher `name` with `params`, started with
/// `argc` and `argv` as main has them: handles the arguments
/// (handle_launcher_arguments), else runs the launcher (run_launcher), on
/// `system`. Returns the exit status.
int launcher_main(std::string_view name, const LauncherParams& params, int argc, char** argv,
                  LauncherSystem& system);
