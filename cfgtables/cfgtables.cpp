// cfgtables: the five commands.
#include "cfgtables.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

#include "arguments.h"
#include "file_system.h"
#include "leap_seconds.h"
#include "observatory_codes.h"
#include "platform.h"
#include "table_check.h"
#include "table_compare.h"
#include "table_dir.h"
#include "table_files.h"
#include "tool_error.h"
#include "ut1_offsets.h"

namespace {

// Runs one command of the program and returns its exit status. The commands that make tables share
// one path: the target is looked up first, the source is read and turned into a NewTable, and
// write_new_tables compares it with the table in place and writes all tables or none. update takes
// three downloads along that path, the others a single source, while check only reads tables and
// counts findings. Failures travel as ToolError. Reports go to out; warnings, comparisons and
// progress go to err, which keeps them out of a table written to standard output.
constexpr std::string_view PROGRAM = "cfgtables: ";
// The warning in make_dut1 spells out "6 months" and has to change with this.
constexpr int STALE_MONTHS = 6;
// Limits the progress line to about ten redraws a second.
constexpr auto PROGRESS_INTERVAL = std::chrono::milliseconds(100);

// The directory prefix of the tables OBSCONVT reads from here.
std::string obsconvt_table_dir() {
  const std::unique_ptr<FileSystem> system = make_file_system();
  return find_table_dir(*system).prefix;
}

// The prefix of the tables in the directory `dir` a user named.
std::string named_table_dir(std::string dir) {
  std::error_code error;
  // With the error_code, is_directory returns false instead of throwing, so a path that can't be
  // examined is also reported as no such directory. An empty name passes and stays an empty
  // prefix, the current directory.
  if (!dir.empty() && !std::filesystem::is_directory(std::filesystem::path(dir), error)) {
    throw ToolError(dir + ": no such directory");
  }
  // Names are appended to the prefix directly, so it has to end in a separator.
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += platform::PATH_SEPARATOR;
  return dir;
}

// The table `name` below the prefix `dir`, in whatever case it has on disk.
std::string table_in(const std::string& dir, std::string_view name) {
  return platform::resolve_name_nocase(dir + std::string(name));
}

// Zero takes the plural: "0 rows".
std::string plural(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// A table made from its source, not written yet.
struct NewTable {
  TableKind kind;
  // Its bytes are the table in place, unset when there is nothing to compare with.
  TableTarget target;
  std::string content;
  std::string facts;    // what the report line says of it
  std::string refusal;  // why it may not be written, --force or not; empty when it may
};

// ---- Making each table ----

// "2022-07": the month of a date that stands for a whole month.
std::string month_text(const CalendarDate& date) { return date_text(date).substr(0, 7); }

NewTable make_leapsecs(const SourceText& source, TableTarget target, std::ostream& err,
                       const CalendarDate& today) {
  const LeapSecondSource leaps = read_leap_seconds(source);
  if (leaps.leftOutRows > 0) {
    err << PROGRAM << source.name << ':' << leaps.leftOutFirstLine << ": left out "
        << (leaps.leftOutRows == 1 ? "line " + std::to_string(leaps.leftOutFirstLine)
                                   : "lines " + std::to_string(leaps.leftOutFirstLine) + " to " +
                                         std::to_string(leaps.leftOutLastLine))
        << ", the rows before 1972: TAI-UTC drifted then, and LEAPSECS.DAT holds steps only\n";
  }
  // A file that expires today gives no warning yet; only an earlier date does.
  if (leaps.expires && *leaps.expires < today) {
    err << PROGRAM << "warning: " << source.name << ':' << leaps.expiresLine
        << ": the file expired on " << date_text(*leaps.expires)
        << ": a newer one may list a later leap second\n";
  }
  // Relies on read_leap_seconds returning at least one row. The reference points into leaps, which
  // lives to the end of the function.
  const LeapSecondRow& last = leaps.rows.back();
  // target is moved into the table here, so the code below has to read table.target.
  NewTable table{TableKind::LEAPSECS,
                 std::move(target),
                 leapsecs_table(leaps.rows),
                 plural(leaps.rows.size(), "row", "rows") + ", " +
                     date_text(leaps.rows.front().jd) + " to " + date_text(last.jd) +
                     ", last leap second " + date_text(last.jd) + " (TAI-UTC " +
                     std::to_string(static_cast<long long>(last.taiMinusUtc)) + " s)",
                 {}};
  // A file that is dated years after its last row may have lost its later
  // rows at a line end: the table in place tells when it has.
  if (const int line = suspect_date_line(leaps)) {
    // suspect_date_line gives 0 when nothing is suspect. Any other line must come with an updated
    // or an expires date, since the second branch reads expires without testing it.
    const std::string said = leaps.updated
                                 ? "the file is updated through " + month_text(*leaps.updated)
                                 : "the file expires on " + date_text(*leaps.expires);
    const std::string years = ", years after its last leap second (" + date_text(last.jd) + ")";
    const std::optional<double> inPlace =
        table.target.bytes ? latest_row_date(*table.target.bytes) : std::nullopt;
    // A later row in the old table proves that the source lost rows, so the table is refused, and
    // --force does not help. Without such a row there is only a suspicion, and the branch below
    // just warns.
    if (inPlace && *inPlace > last.jd) {
      table.refusal = source.name + ":" + std::to_string(line) + ": " + said + years +
                      ", and the table in place holds a later one (" + date_text(*inPlace) +
                      "): the file is cut short";
    } else {
      err << PROGRAM << "warning: " << source.name << ':' << line << ": " << said << years
          << ": right if none came since, else the file is cut short\n";
    }
  }
  return table;
}

NewTable make_dut1(const SourceText& source, const Dut1Choice& choice, TableTarget target,
                   std::ostream& err, const CalendarDate& today) {
  const EopSource eop = read_eop(source);
  // From here on rows are the chosen ones and eop.rows the whole source; the error below shows the
  // range of the whole source, so that the user can see why nothing matched.
  const std::vector<Ut1Row> rows = choose_rows(eop.rows, choice);
  if (rows.empty()) {
    throw ToolError(source.name + ": no row is left" +
                    (choice.fromYear ? " from " + std::to_string(choice.fromYear) : "") +
                    (choice.quarterly ? " on January, April, July or October 1" : "") +
                    " (the rows run from " + date_text(eop.rows.front().date) + " to " +
                    date_text(eop.rows.back().date) + ")");
  }
  const CalendarDate newest = rows.back().date;
  // With today 2025-12-22 the limit is 2025-06-22: a newest row of June 21 gives the warning, one
  // of June 22 does not. With --quarterly the row judged is the last quarter day kept, not the
  // last row of the file.
  if (newest < months_before(today, STALE_MONTHS)) {
    err << PROGRAM << "warning: " << source.name << ':' << rows.back().line << ": the rows end "
        << date_text(newest)
        << ", more than 6 months before today (finals2000A.all runs a year ahead)\n";
  }
  std::string facts = plural(rows.size(), "row", "rows") + ", " + date_text(rows.front().date) +
                      " to " + date_text(newest);
  // Counts days of the whole source, including those that --from or --quarterly would leave out
  // anyway.
  if (eop.rowsWithoutValue > 0)
    facts += "; left out " + plural(eop.rowsWithoutValue, "day", "days") + " without UT1-UTC";
  return NewTable{TableKind::DUT1, std::move(target), dut1_table(rows), facts, {}};
}

NewTable make_obscodes(const SourceText& source, TableTarget target) {
  const ObsCodesSource codes = read_obscodes(source);
  std::string facts = plural(codes.codes.size(), "code", "codes");
  // An empty longitude marks a code without constants.
  const auto without =
      std::count_if(codes.codes.begin(), codes.codes.end(),
                    [](const ObservatoryCode& code) { return code.longitude.empty(); });
  if (without > 0) {
    facts += " (" + plural(static_cast<std::size_t>(without), "code", "codes") +
             " without constants, as space and roving ones, with zeros)";
  }
  return NewTable{TableKind::OBSCODES, std::move(target), obscodes_table(codes.codes), facts, {}};
}

// ---- Comparing and writing ----

// Compares each new table with the one in place (on `err`), refuses those
// that lose what the old one holds unless --force, and writes the others,
// all or none, unless --dry-run. Throws ToolError for the last refusal,
// after writing the others' to `err`, when a table is refused.
void write_new_tables(const std::vector<NewTable>& tables, const Command& command,
                      std::ostream& out, std::ostream& err) {
  // refusals holds the messages, while refused has one entry for each table, in the same order,
  // for the dry-run report.
  std::vector<std::string> refusals;
  std::vector<bool> refused;
  const std::string notReplaced = command.dryRun ? ": would not be replaced: " : ": not replaced: ";
  for (const NewTable& table : tables) {
    const TableTarget& target = table.target;
    refused.push_back(false);
    // With no old table there is nothing to lose. A refusal can't be missed here, because
    // make_leapsecs sets one only when it has found a later row in the old table.
    if (!target.bytes) continue;
    const TableChange change = compare_tables(table.kind, *target.bytes, table.content);
    err << PROGRAM << target.name << " before: " << change.before << '\n'
        << PROGRAM << target.name << " after:  " << change.after << '\n';
    for (const std::string& detail : change.details)
      err << PROGRAM << target.name << ": " << detail << '\n';
    // Tested before --force is looked at, so that --force can't override it.
    if (!table.refusal.empty()) {
      refusals.push_back(target.name + notReplaced + table.refusal);
    } else if (!change.lost.empty() && !command.force) {
      refusals.push_back(target.name + notReplaced + "the new table lacks " + change.lost +
                         "; --force replaces it all the same");
    } else if (!change.lost.empty()) {
      err << PROGRAM << "warning: " << target.name
          << (command.dryRun ? ": would be replaced with --force, losing "
                             : ": replaced with --force, losing ")
          << change.lost << '\n';
      // The two branches that accept the table skip the line after the chain; the two that refuse
      // it fall through and mark it as refused.
      continue;
    } else {
      continue;
    }
    refused.back() = true;
  }
  // Compares byte by byte; an unchanged table is reported as such and not written again.
  const auto unchanged = [](const NewTable& table) {
    return table.target.bytes && *table.target.bytes == table.content;
  };
  // Comes before the throw below, so a dry run still lists the tables that would be accepted when
  // another one is refused.
  if (command.dryRun) {
    for (std::size_t i = 0; i < tables.size(); ++i) {
      if (refused[i]) continue;
      out << (unchanged(tables[i]) ? "unchanged " : "would write ")
          << (tables[i].target.toStandardOutput ? "standard output" : tables[i].target.name) << ": "
          << tables[i].facts << '\n';
    }
  }
  // The last refusal travels in the exception and is left for the caller to print; the others are
  // printed here. One refusal is enough to keep every table from being written.
  if (!refusals.empty()) {
    for (std::size_t i = 0; i + 1 < refusals.size(); ++i) err << PROGRAM << refusals[i] << '\n';
    throw ToolError(refusals.back());
  }
  if (command.dryRun) return;
  std::vector<TableWrite> writes;
  for (const NewTable& table : tables) {
    // Holds a pointer to the target inside tables, so tables must not change or go away before
    // write_tables returns.
    if (!unchanged(table)) writes.push_back(TableWrite{&table.target, table.content});
  }
  write_tables(writes);
  for (const NewTable& table : tables) {
    // This report goes to err, because a line on standard output would end up in the table itself.
    if (table.target.toStandardOutput) {
      err << PROGRAM << "wrote standard output: " << table.facts << '\n';
    } else {
      out << (unchanged(table) ? "unchanged " : "wrote ") << table.target.name << ": "
          << table.facts << '\n';
    }
  }
}

// ---- The commands ----

void make_one_table(const Command& command, std::ostream& out, std::ostream& err,
                    const CalendarDate& today) {
  // The last case stands for OBSCODES alone, since run_cfgtables sends only the three single-table
  // actions here.
  const std::string_view name = command.action == Action::LEAPSECS ? LEAPSECS_FILE
                                : command.action == Action::DUT1   ? DUT1_FILE
                                                                   : OBSCODES_FILE;
  // With -o the name is used as given, and the places where OBSCONVT looks are not searched.
  TableTarget target =
      table_target(command.output ? *command.output : table_in(obsconvt_table_dir(), name));
  // Has to come before the branches below, which move target away.
  refuse_source_as_target(target, command.source);
  const SourceText source = read_source(command.source);
  std::vector<NewTable> tables;
  if (command.action == Action::LEAPSECS) {
    tables.push_back(make_leapsecs(source, std::move(target), err, today));
  } else if (command.action == Action::DUT1) {
    tables.push_back(make_dut1(source, Dut1Choice{command.quarterly, command.fromYear},
                               std::move(target), err, today));
  } else {
    tables.push_back(make_obscodes(source, std::move(target)));
  }
  write_new_tables(tables, command, out, err);
}

// One line on `err` that shows how a download goes, redrawn in place
// (a terminal only), and ended when the download ends.
class ProgressLine {
 public:
  ProgressLine(std::ostream& err, std::string url) : err_(err), url_(std::move(url)) {}
  // Also runs when the download throws, so the error message starts on a line of its own. Nothing
  // is written when no progress was shown.
  ~ProgressLine() {
    if (shown_) err_ << '\n' << std::flush;
  }
  // A copy would end the same line a second time.
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void update(std::uint64_t received, std::uint64_t total) {
    const auto now = std::chrono::steady_clock::now();
    // The first call draws at once, and so does the one where received reaches total, so the final
    // figure is not lost to the interval.
    if (shown_ && now - last_ < PROGRESS_INTERVAL && received != total) return;
    std::string text = std::string(PROGRAM) + url_ + ": " + kilobytes(received);
    if (total > 0) text += " of " + kilobytes(total);
    const std::size_t length = text.size();
    // "\r" only goes back to the start of the line, so spaces have to cover what is left of a
    // longer text.
    if (length < shownLength_) text.append(shownLength_ - length, ' ');
    err_ << '\r' << text << std::flush;
    shown_ = true;
    // Keeps the length without the padding, which is all that the next redraw has to cover.
    shownLength_ = length;
    last_ = now;
  }

 private:
  static std::string kilobytes(std::uint64_t bytes) {
    // Rounds to the nearest kB: 1535 bytes give 1 kB and 1536 give 2 kB.
    return std::to_string((bytes + 512) / 1024) + " kB";
  }

  std::ostream& err_;
  std::string url_;
  bool shown_ = false;
  std::size_t shownLength_ = 0;
  // Read only after shown_ is true, by which time update has set it.
  std::chrono::steady_clock::time_point last_;
};

std::string download(HttpClient& http, const std::string& url, const Command& command,
                     std::ostream& err, bool showProgress) {
  DownloadSettings settings;
  settings.limitBytes = SOURCE_LIMIT_BYTES;
  settings.timeoutSeconds = command.timeoutSeconds;
  if (command.caFile) settings.caFile = *command.caFile;
  if (!showProgress) return http.fetch(url, settings, nullptr);
  // Lives until fetch has returned or thrown, as the callback holds a reference to it.
  ProgressLine line(err, url);
  return http.fetch(url, settings, [&](std::uint64_t received, std::uint64_t total) {
    line.update(received, total);
  });
}

void update(const Command& command, std::ostream& out, std::ostream& err, const CalendarDate& today,
            HttpClient& http, bool showProgress) {
  const std::string dir =
      command.tableDir ? named_table_dir(*command.tableDir) : obsconvt_table_dir();
  // The targets are looked up before anything is downloaded and outside the try, so an error here
  // reaches the caller as it is, without the closing message about replaced tables.
  TableTarget leapsecs = table_target(table_in(dir, LEAPSECS_FILE));
  TableTarget dut1 = table_target(table_in(dir, DUT1_FILE));
  TableTarget obscodes = table_target(table_in(dir, OBSCODES_FILE));
  try {
    // Every file is fetched and read before any table is made or written.
    std::vector<SourceText> sources;
    // The order fixes the indexes used below: 0 for leap seconds, 1 for DUT1, 2 for observatory
    // codes. A download that throws ends the loop before any table has been made.
    for (const std::string* url : {&command.leapsecsUrl, &command.eopUrl, &command.obscodesUrl}) {
      // The URL serves as the name of the source, which is what warnings and errors show in place
      // of a file name.
      sources.push_back(source_from_bytes(*url, download(http, *url, command, err, showProgress)));
    }
    std::vector<NewTable> tables;
    tables.push_back(make_leapsecs(sources[0], std::move(leapsecs), err, today));
    tables.push_back(make_dut1(sources[1], Dut1Choice{command.quarterly, command.fromYear},
                               std::move(dut1), err, today));
    tables.push_back(make_obscodes(sources[2], std::move(obscodes)));
    write_new_tables(tables, command, out, err);
  } catch (const ToolError& error) {
    // The cause is printed here and replaced by a summary, so that the last message tells the user
    // the state of the tables.
    err << PROGRAM << error.what() << '\n';
    throw ToolError(command.dryRun ? "no table would be replaced" : "no table was replaced");
  }
}

int check(const Command& command, std::ostream& out, const CalendarDate& today) {
  std::string tableDir;
  if (command.tableDir) {
    tableDir = named_table_dir(*command.tableDir);
  } else {
    // The place is announced only when it was searched for, as a user who gave DIR knows it
    // already.
    tableDir = obsconvt_table_dir();
    out << "tables in " << (tableDir.empty() ? "the current directory" : tableDir)
        << ", where OBSCONVT looks from here\n";
  }
  const std::vector<Finding> findings = check_tables(tableDir, today);
  std::size_t errors = 0, warnings = 0;
  for (const Finding& finding : findings) {
    out << finding_text(finding) << '\n';
    // Each comparison adds 0 or 1.
    errors += finding.severity == Severity::ERROR;
    warnings += finding.severity == Severity::WARNING;
  }
  out << (errors ? plural(errors, "error", "errors") : std::string("no errors"));
  if (warnings) out << ", " << plural(warnings, "warning", "warnings");
  out << (errors ? ": OBSCONVT would give wrong results or stop with these tables\n"
                 : ": OBSCONVT reads these tables right\n");
  // Warnings alone still count as success.
  return errors ? STATUS_CHECK_FAILED : STATUS_DONE;
}

}  // namespace

int run_cfgtables(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const CalendarDate& today, HttpClient& http, bool showProgress) {
  // A usage error is not caught here and goes to the caller, as do the errors of the commands.
  const Command command = parse_arguments(args, CA_FILE_SUPPORTED);
  switch (command.action) {
    case Action::HELP:
      out << HELP_TEXT;
      break;
    case Action::VERSION:
      out << version_text() << '\n';
      break;
    case Action::UPDATE:
      update(command, out, err, today, http, showProgress);
      break;
    case Action::LEAPSECS:
    case Action::DUT1:
    case Action::OBSCODES:
      make_one_table(command, out, err, today);
      break;
    case Action::CHECK:
      // The only command with a status of its own; the others either throw or end in STATUS_DONE.
      return check(command, out, today);
  }
  return STATUS_DONE;
}
