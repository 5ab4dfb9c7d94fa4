// The check of an installation's tables: what OBSCONVT reads from them, and
// what a user must know about them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calendar.h"

enum class Severity { NOTE, WARNING, ERROR };

/// One line of the report. An error means OBSCONVT would give wrong results
/// or stop; a warning is worth knowing, not wrong.
struct Finding {
  Severity severity = Severity::NOTE;
  std::string file;
  int line = 0;  // 0 for the file as a whole
  std::string text;
};

/// "FILE:LINE: error: TEXT", "FILE: warning: TEXT", "FILE: TEXT".
std::string finding_text(const Finding& finding);

/// The findings on one table, given its bytes, or nothing when the file is
/// missing; `file` names it in the findings. The table is read with
/// OBSCONVT's own loaders, and line by line; where the two disagree, or the
/// lines break the table's rules, the findings say so.
std::vector<Finding> check_leapsecs(const std::string& file,
                                    const std::optional<std::string>& bytes);
/// `today` decides whether the table is stale (it ends more than 6 months
/// before).
std::vector<Finding> check_dut1(const std::string& file, const std::optional<std::string>& bytes,
                                const CalendarDate& today);
std::vector<Finding> check_obscodes(const std::string& file,
                                    const std::optional<std::string>& bytes);

/// The findings on LEAPSECS.DAT, DUT1.DAT and OBSCODES.DIS below `tableDir`
/// (a prefix such as "../CFG/", or "" for the current directory), each
/// taken in whatever case its name has on disk, as OBSCONVT takes it.
std::vector<Finding> check_tables(const std::string& tableDir, const CalendarDate& today);

/// True when a finding is an error.
bool has_errors(const std::vector<Finding>& findings);
