// cfgtables: makes OBSCONVT's reference tables from the public files and
// checks an installation's tables.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "calendar.h"
#include "http_client.h"

/// Runs the command line `args` (the program name left out): the report
/// goes to `out`, notes, warnings and the comparison of new tables with old
/// ones to `err`; `today` dates the warnings on stale files; `http` fetches
/// the files of update, with a progress line on `err` for each when
/// `showProgress`. Returns the exit status: 0, or 1 when check finds a table
/// that gives wrong results. Throws ToolError for bad use, bad sources,
/// failed downloads and refused tables, when no table has been written.
int run_cfgtables(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const CalendarDate& today, HttpClient& http, bool showProgress = false);
