// cfgtables: the four commands.
#include "cfgtables.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "arguments.h"
#include "file_system.h"
#include "leap_seconds.h"
#include "observatory_codes.h"
#include "platform.h"
#include "table_dir.h"
#include "table_check.h"
#include "table_files.h"
#include "tool_error.h"
#include "ut1_offsets.h"

namespace {

constexpr std::string_view PROGRAM = "cfgtables: ";
constexpr int STALE_MONTHS = 6;

// The directory prefix of the tables OBSCONVT reads from here.
std::string obsconvt_table_dir() {
  const std::unique_ptr<FileSystem> system = make_file_system();
  return find_table_dir(*system).prefix;
}

// The file a table goes into: -o FILE, else the one OBSCONVT reads from here.
std::string target_of(const Command& command, std::string_view tableName) {
  if (command.output) return *command.output;
  return platform::resolve_name_nocase(obsconvt_table_dir() + std::string(tableName));
}

std::string plural(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

void make_leapsecs(const Command& command, std::ostream& out, std::ostream& err,
                   const CalendarDate& today) {
  const SourceText source = read_source(command.source);
  const LeapSecondSource leaps = read_leap_seconds(source);
  if (leaps.leftOutRows > 0) {
    err << PROGRAM << source.name << ':' << leaps.leftOutFirstLine << ": left out "
        << (leaps.leftOutRows == 1 ? "line " + std::to_string(leaps.leftOutFirstLine)
                                   : "lines " + std::to_string(leaps.leftOutFirstLine) + " to " +
                                         std::to_string(leaps.leftOutLastLine))
        << ", the rows before 1972: TAI-UTC drifted then, and LEAPSECS.DAT holds steps only\n";
  }
  if (leaps.expires && *leaps.expires < today) {
    err << PROGRAM << "warning: " << source.name << ':' << leaps.expiresLine
        << ": the file expired on " << date_text(*leaps.expires)
        << ": a newer one may list a later leap second\n";
  }
  const std::string target = target_of(command, "LEAPSECS.DAT");
  replace_file(target, leapsecs_table(leaps.rows));
  const LeapSecondRow& last = leaps.rows.back();
  out << "wrote " << target << ": " << plural(leaps.rows.size(), "row", "rows") << ", "
      << date_text(leaps.rows.front().jd) << " to " << date_text(last.jd) << ", last leap second "
      << date_text(last.jd) << " (TAI-UTC " << last.taiMinusUtc << " s)\n";
}

void make_dut1(const Command& command, std::ostream& out, std::ostream& err,
               const CalendarDate& today) {
  const SourceText source = read_source(command.source);
  const EopSource eop = read_eop(source);
  const std::vector<Ut1Row> rows =
      choose_rows(eop.rows, Dut1Choice{command.quarterly, command.fromYear});
  if (rows.empty()) {
    throw ToolError(source.name + ": no row is left" +
                    (command.fromYear ? " from " + std::to_string(command.fromYear) : "") +
                    (command.quarterly ? " on January, April, July or October 1" : "") +
                    " (the rows run from " + date_text(eop.rows.front().date) + " to " +
                    date_text(eop.rows.back().date) + ")");
  }
  const CalendarDate newest = rows.back().date;
  if (newest < months_before(today, STALE_MONTHS)) {
    err << PROGRAM << "warning: " << source.name << ':' << rows.back().line << ": the rows end "
        << date_text(newest)
        << ", more than 6 months before today (finals2000A.all runs a year ahead)\n";
  }
  const std::string target = target_of(command, "DUT1.DAT");
  replace_file(target, dut1_table(rows));
  out << "wrote " << target << ": " << plural(rows.size(), "row", "rows") << ", "
      << date_text(rows.front().date) << " to " << date_text(newest);
  if (eop.rowsWithoutValue > 0)
    out << "; left out " << plural(eop.rowsWithoutValue, "day", "days") << " without UT1-UTC";
  out << '\n';
}

void make_obscodes(const Command& command, std::ostream& out) {
  const SourceText source = read_source(command.source);
  const ObsCodesSource codes = read_obscodes(source);
  const std::string target = target_of(command, "OBSCODES.DIS");
  replace_file(target, obscodes_table(codes.codes));
  const auto without =
      std::count_if(codes.codes.begin(), codes.codes.end(),
                    [](const ObservatoryCode& code) { return code.longitude.empty(); });
  out << "wrote " << target << ": " << plural(codes.codes.size(), "code", "codes");
  if (without > 0) {
    out << " (" << plural(static_cast<std::size_t>(without), "code", "codes")
        << " without constants, as space and roving ones, with zeros)";
  }
  out << '\n';
}

int check(const Command& command, std::ostream& out, const CalendarDate& today) {
  std::string tableDir;
  if (command.tableDir) {
    tableDir = *command.tableDir;
    std::error_code error;
    if (!tableDir.empty() &&
        !std::filesystem::is_directory(std::filesystem::path(tableDir), error)) {
      throw ToolError(tableDir + ": no such directory");
    }
    if (!tableDir.empty() && tableDir.back() != '/' && tableDir.back() != '\\')
      tableDir += platform::PATH_SEPARATOR;
  } else {
    tableDir = obsconvt_table_dir();
    out << "tables in " << (tableDir.empty() ? "the current directory" : tableDir)
        << ", where OBSCONVT looks from here\n";
  }
  const std::vector<Finding> findings = check_tables(tableDir, today);
  std::size_t errors = 0, warnings = 0;
  for (const Finding& finding : findings) {
    out << finding_text(finding) << '\n';
    errors += finding.severity == Severity::ERROR;
    warnings += finding.severity == Severity::WARNING;
  }
  out << (errors ? plural(errors, "error", "errors") : std::string("no errors"));
  if (warnings) out << ", " << plural(warnings, "warning", "warnings");
  out << (errors ? ": OBSCONVT would give wrong results or stop with these tables\n"
                 : ": OBSCONVT reads these tables right\n");
  return errors ? STATUS_CHECK_FAILED : STATUS_DONE;
}

}  // namespace

int run_cfgtables(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const CalendarDate& today) {
  const Command command = parse_arguments(args);
  switch (command.action) {
    case Action::HELP:
      out << HELP_TEXT;
      break;
    case Action::VERSION:
      out << version_text() << '\n';
      break;
    case Action::LEAPSECS:
      make_leapsecs(command, out, err, today);
      break;
    case Action::DUT1:
      make_dut1(command, out, err, today);
      break;
    case Action::OBSCODES:
      make_obscodes(command, out);
      break;
    case Action::CHECK:
      return check(command, out, today);
  }
  return STATUS_DONE;
}
