// cfgtables: makes OBSCONVT's reference tables from the public files and
// checks an installation's tables.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "calendar.h"

/// Runs the command line `args` (the program name left out): the report
/// goes to `out`, notes and warnings to `err`; `today` dates the warnings on
/// stale files. Returns the exit status: 0, or 1 when check finds a table that
/// gives wrong results. Throws ToolError for bad use and bad sources, before
/// any table is written.
int run_cfgtables(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const CalendarDate& today);
