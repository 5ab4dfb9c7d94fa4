// The check of LEAPSECS.DAT, DUT1.DAT and OBSCODES.DIS: each table is read
// by OBSCONVT's loaders and line by line, and the two readings compared.
#include "table_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

#include "input_file.h"
#include "observatory_table.h"
#include "platform.h"
#include "run_error.h"
#include "source_text.h"
#include "table_files.h"
#include "table_reading.h"
#include "text.h"
#include "time_scale_table.h"
#include "tool_error.h"

namespace {

constexpr int STALE_MONTHS = 6;
constexpr std::size_t SHOWN_LINES = 5;       // lines of one kind of problem listed
constexpr double FIRST_STEP_JD = 2441317.5;  // 1972 January 1
constexpr double UT1_LIMIT_SECONDS = 1;
constexpr double PROBE_DAYS = 0.5;         // a lookup at noon of a row's date
constexpr double GAP_WARNING_DAYS = 31;    // DUT1 rows further apart cost tenths of a second
constexpr double HALF_YEAR_DAYS = 184;     // one leap second in it at most
constexpr double UT1_RANGE_SECONDS = 0.9;  // |UT1 - UTC| stays below it by design
constexpr std::string_view DEFAULT_CODE = "500";

// The findings on one file: a summary first, then the problems.
class Findings {
 public:
  explicit Findings(std::string file) : file_(std::move(file)) {}
  void summary(std::string text) { summary_ = std::move(text); }
  void add(Severity severity, int line, std::string text) {
    problems_.push_back(Finding{severity, file_, line, std::move(text)});
  }
  void error(int line, std::string text) { add(Severity::ERROR, line, std::move(text)); }
  void warning(int line, std::string text) { add(Severity::WARNING, line, std::move(text)); }
  std::vector<Finding> list() const {
    std::vector<Finding> all;
    if (!summary_.empty()) all.push_back(Finding{Severity::NOTE, file_, 0, summary_});
    all.insert(all.end(), problems_.begin(), problems_.end());
    return all;
  }

 private:
  std::string file_;
  std::string summary_;
  std::vector<Finding> problems_;
};

// The first SHOWN_LINES of `lines`, then one finding for the rest.
void report_lines(Findings& findings, Severity severity, const std::vector<BadLine>& lines) {
  for (std::size_t i = 0; i < lines.size() && i <= SHOWN_LINES; ++i) {
    const bool last = i == SHOWN_LINES;
    findings.add(severity, lines[i].line,
                 last ? "and " + count_text(lines.size() - SHOWN_LINES, "more line", "more lines") +
                            " like these"
                      : lines[i].why);
  }
}

// Whether OBSCONVT's field reading ends a field at a lone LF, as at CR: then
// a table with LF line ends reads as its lines say.
bool fields_end_at_lf() {
  InputFile file(std::string("1\n2"));
  return file.read_number_field() == 1;
}

// The findings every table shares: line ends, a Ctrl-Z, empty lines at the
// end, OBSCONVT's loader stopping.
void report_reading(Findings& findings, const TableLines& lines, int loaderError) {
  if (loaderError) {
    findings.error(0, "OBSCONVT stops reading this table with \"" +
                          std::string(error_text(loaderError)) + "\"");
  }
  const std::string lf = "LF line ends (" + count_text(lines.lfLines, "line", "lines") + ")";
  if (lines.lfLines > 0 && !fields_end_at_lf()) {
    findings.error(0,
                   lf + ", which OBSCONVT does not take for line ends: it runs the lines together");
  } else if (lines.lfLines > 0) {
    findings.warning(0, lf + ": this OBSCONVT reads them, older copies run the lines together");
  }
  if (lines.ctrlZLine > 0) {
    findings.error(
        lines.ctrlZLine,
        "a Ctrl-Z byte (0x1A) ends the file here for OBSCONVT: it reads nothing after it");
  }
  const std::size_t blank = trailing_blank_lines(lines.lines);
  if (blank > 0) {
    const int first = lines.lines[lines.lines.size() - blank].number;
    findings.error(first, std::string(blank == 1 ? "an empty line" : "empty lines") +
                              " at the end, which OBSCONVT reads as a row: delete " +
                              (blank == 1 ? "it" : "them"));
  }
}

// Looks each row's date up in OBSCONVT's table as read, at noon of that day,
// and compares the offset with the one the lines mean: that of the latest
// row before the time. Returns what differs; nothing when all agree.
std::vector<BadLine> compare_time_rows(const std::vector<TimeRow>& rows,
                                       const TimeScaleTable& table, double addedSeconds,
                                       std::string_view quantity) {
  if (table.size() != static_cast<int>(rows.size())) {
    return {{0, "OBSCONVT reads " + count_text(table.size(), "row", "rows") +
                    " from this table, but its lines hold " + std::to_string(rows.size())}};
  }
  const std::vector<TimeRow> sorted = newest_first(rows);
  std::string first;
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    if (i > 0 && sorted[i].date == sorted[i - 1].date) continue;
    const double jd = sorted[i].date + PROBE_DAYS;
    const double got = table.time_offset(jd, NAN);
    if (got == sorted[i].value + addedSeconds || wrong++ > 0) continue;
    first = "for " + date_text(jd) + " OBSCONVT takes " + std::string(quantity) + " " +
            (std::isnan(got) ? std::string("from no row") : seconds_text(got - addedSeconds)) +
            ", where the row of line " + std::to_string(sorted[i].line) + " means " +
            seconds_text(sorted[i].value);
  }
  if (wrong == 0) return {};
  if (wrong > 1) first += "; so for the dates of " + count_text(wrong - 1, "more row", "more rows");
  return {{0, first}};
}

void check_order(Findings& findings, const std::vector<TimeRow>& rows) {
  std::size_t later = 0, firstLater = 0;
  std::vector<BadLine> repeated;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    if (rows[i].date > rows[i - 1].date && later++ == 0) firstLater = i;
    if (rows[i].date == rows[i - 1].date) {
      repeated.push_back({rows[i].line, "the same date as the row before (" +
                                            date_text(rows[i].date) +
                                            "): OBSCONVT never uses this row"});
    }
  }
  if (later > 0) {
    std::string text = "rows out of order: " + date_text(rows[firstLater].date) +
                       " follows the older " + date_text(rows[firstLater - 1].date);
    if (later > 1) text += " (so do " + count_text(later - 1, "more row", "more rows") + ")";
    findings.error(rows[firstLater].line, text + "; OBSCONVT needs the newest row first");
  }
  report_lines(findings, Severity::WARNING, repeated);
}

// The checks both time-scale tables share. Returns the rows the lines hold.
std::vector<TimeRow> check_time_table(Findings& findings, const std::string& bytes,
                                      double addedSeconds, std::string_view quantity) {
  const TableLines lines = split_table(bytes);
  const RowLines<TimeRow> view = time_lines(lines);
  TimeScaleTable table;
  const int loaderError = thrown_error_number([&] {
    InputFile file(bytes);
    table.load(file, addedSeconds);
  });
  std::vector<BadLine> misread;
  if (!loaderError && view.bad.empty())
    misread = compare_time_rows(view.rows, table, addedSeconds, quantity);
  report_reading(findings, lines, loaderError);
  report_lines(findings, Severity::ERROR, view.bad);
  check_order(findings, view.rows);
  for (const BadLine& difference : misread) findings.error(difference.line, difference.why);
  if (view.rows.empty() && view.bad.empty()) {
    findings.error(0, "no rows: OBSCONVT finds no " + std::string(quantity) + " for any date");
  }
  return view.rows;
}

// Rows far apart: OBSCONVT takes a row's UT1-UTC for every time up to the
// next row. Over half a year at most (one leap second at most, as they have
// come half a year apart at the closest; it adds a whole second that is no
// error) the drift between the two rows is the error at the end of the gap. Over a longer gap the
// leap seconds are not known: UT1-UTC stays within 0.9 s of 0, so the error is at most 0.9 s more
// than the row before the gap holds.
void report_gaps(Findings& findings, const std::vector<TimeRow>& rows) {
  const double widest = widest_gap_days(rows);
  if (widest <= GAP_WARNING_DAYS) return;
  const std::vector<TimeRow> sorted = newest_first(rows);
  double worst = -1;
  bool worstKnown = false;  // the drift of the worst gap is known, not only a bound
  std::size_t worstAt = 0;  // the index of the newer row of the worst gap
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    const double days = sorted[i - 1].date - sorted[i].date;
    if (days <= GAP_WARNING_DAYS) continue;
    const bool known = days <= HALF_YEAR_DAYS;
    double error = sorted[i - 1].value - sorted[i].value;
    error = known ? std::fabs(error - std::round(error))
                  : UT1_RANGE_SECONDS + std::fabs(sorted[i].value);
    // Newest first, so the earliest of equal gaps wins.
    if (error >= worst) {
      worst = error;
      worstKnown = known;
      worstAt = i;
    }
  }
  char error[40];
  std::snprintf(error, sizeof error, "%.3f s", worst);
  const std::string gap =
      date_text(sorted[worstAt].date) + " to " + date_text(sorted[worstAt - 1].date);
  findings.warning(
      0, "rows up to " + count_text(static_cast<std::size_t>(std::lround(widest)), "day", "days") +
             " apart, and OBSCONVT takes a row's UT1-UTC up to the next row: " +
             (worstKnown ? error + std::string(" off at the end of the gap from ") + gap
                         : "up to " + std::string(error) + " off in the gap from " + gap) +
             " (a daily table is off by 0.002 s at most: cfgtables dut1 finals2000A.all)");
}

// ---- OBSCODES.DIS ----

bool same_sites(const CodeRow& a, const CodeRow& b) {
  return std::equal(std::begin(a.site), std::end(a.site), std::begin(b.site));
}

// Compares OBSCONVT's entries with the rows the lines hold; returns what
// differs, nothing when all agree.
std::vector<BadLine> compare_codes(const std::vector<CodeRow>& rows,
                                   const ObservatoryTable& table) {
  if (table.size() != static_cast<int>(rows.size())) {
    return {{0, "OBSCONVT reads " + count_text(table.size(), "code", "codes") +
                    " from this table, but its lines hold " + std::to_string(rows.size())}};
  }
  for (int i = 0; i < table.size(); ++i) {
    const Observatory& entry = table.entry(i);
    const CodeRow& row = rows[i];
    if (entry.code.view() != row.code || entry.site1 != row.site[0] || entry.site2 != row.site[1] ||
        entry.site3 != row.site[2]) {
      return {{row.line, "OBSCONVT reads this row as the code " + quoted_line(entry.code.view()) +
                             " with other constants"}};
    }
  }
  return {};
}

void check_duplicates(Findings& findings, const std::vector<CodeRow>& rows) {
  std::map<std::string, const CodeRow*> first;
  std::vector<BadLine> same, other;
  for (const CodeRow& row : rows) {
    const auto [at, isNew] = first.emplace(row.code, &row);
    if (isNew) continue;
    const std::string text =
        "the code " + row.code + " again (first on line " + std::to_string(at->second->line) + ")";
    if (same_sites(row, *at->second)) {
      same.push_back({row.line, text + ", with the same constants"});
    } else {
      other.push_back({row.line, text + ", with other constants: OBSCONVT uses only the first"});
    }
  }
  report_lines(findings, Severity::ERROR, other);
  report_lines(findings, Severity::WARNING, same);
}

}  // namespace

std::string finding_text(const Finding& finding) {
  std::string text = finding.file;
  if (finding.line > 0) {
    text += ':';
    text += std::to_string(finding.line);
  }
  text += ": ";
  if (finding.severity == Severity::ERROR) text += "error: ";
  if (finding.severity == Severity::WARNING) text += "warning: ";
  return text + finding.text;
}

std::vector<Finding> check_leapsecs(const std::string& file,
                                    const std::optional<std::string>& bytes) {
  Findings findings(file);
  if (!bytes) {
    findings.error(0, "missing: OBSCONVT stops with \"File not found\" when times are to be in TT");
    return findings.list();
  }
  const std::vector<TimeRow> rows =
      check_time_table(findings, *bytes, TT_MINUS_TAI_SECONDS, "TAI-UTC");
  if (rows.empty()) return findings.list();
  findings.summary(leapsecs_summary(rows));
  std::vector<const TimeRow*> drifting, broken;
  for (const TimeRow& row : rows) {
    if (row.date < FIRST_STEP_JD) {
      drifting.push_back(&row);
    } else if (row.value != std::floor(row.value)) {
      broken.push_back(&row);
    }
  }
  if (!drifting.empty()) {
    findings.warning(
        drifting.front()->line,
        count_text(drifting.size(), "row", "rows") +
            " before 1972, when TAI-UTC drifted: a table of steps is only near it then");
  }
  if (!broken.empty()) {
    findings.error(broken.front()->line,
                   "TAI-UTC " + seconds_text(broken.front()->value) +
                       " is not a whole number of seconds (is this a DUT1 table?)");
  }
  return findings.list();
}

std::vector<Finding> check_dut1(const std::string& file, const std::optional<std::string>& bytes,
                                const CalendarDate& today) {
  Findings findings(file);
  if (!bytes) {
    findings.error(0, "missing: OBSCONVT stops with \"File not found\" when times are to be in UT");
    return findings.list();
  }
  const std::vector<TimeRow> rows = check_time_table(findings, *bytes, 0, "UT1-UTC");
  if (rows.empty()) return findings.list();
  findings.summary(dut1_summary(rows));
  const auto large = std::find_if(rows.begin(), rows.end(), [](const TimeRow& row) {
    return std::fabs(row.value) >= UT1_LIMIT_SECONDS;
  });
  if (large != rows.end()) {
    findings.error(large->line, "UT1-UTC " + seconds_text(large->value) +
                                    " is not below 1 s in size (is this a leap-second table?)");
  }
  report_gaps(findings, rows);
  const double newest = newest_row(rows).date;
  if (calendar_date(newest) < months_before(today, STALE_MONTHS)) {
    findings.warning(0,
                     "ends " + date_text(newest) +
                         ", more than 6 months before today: every later time takes its last row "
                         "(cfgtables dut1 finals2000A.all makes a new one)");
  }
  return findings.list();
}

std::vector<Finding> check_obscodes(const std::string& file,
                                    const std::optional<std::string>& bytes) {
  Findings findings(file);
  if (!bytes) {
    findings.error(0, "missing: OBSCONVT stops with \"File not found\" before its first question");
    return findings.list();
  }
  const TableLines lines = split_table(*bytes);
  const RowLines<CodeRow> view = code_lines(lines);
  ObservatoryTable table;
  const int loaderError = thrown_error_number([&] {
    InputFile input(*bytes);
    table.load(input);
  });
  const std::vector<BadLine> misread =
      !loaderError && view.bad.empty() ? compare_codes(view.rows, table) : std::vector<BadLine>();
  report_reading(findings, lines, loaderError);
  report_lines(findings, Severity::ERROR, view.bad);
  check_duplicates(findings, view.rows);
  for (const BadLine& difference : misread) findings.error(difference.line, difference.why);
  const std::vector<CodeRow>& rows = view.rows;
  if (rows.empty()) {
    if (view.bad.empty()) {
      findings.error(0, "no codes: OBSCONVT gives every observatory zero constants");
    }
    return findings.list();
  }
  findings.summary(obscodes_summary(rows));
  if (std::none_of(rows.begin(), rows.end(),
                   [](const CodeRow& row) { return row.code == DEFAULT_CODE; })) {
    findings.error(0,
                   "no code 500 (the geocentre): OBSCONVT gives a code it does not know the "
                   "constants of the first row, " +
                       rows.front().code);
  }
  return findings.list();
}

std::vector<Finding> check_tables(const std::string& tableDir, const CalendarDate& today) {
  std::vector<Finding> all;
  const auto read = [&](const char* name, std::string& path) {
    path = platform::resolve_name_nocase(tableDir + name);
    return read_file_if_present(path);
  };
  std::string path;
  std::optional<std::string> bytes = read("LEAPSECS.DAT", path);
  for (Finding& finding : check_leapsecs(path, bytes)) all.push_back(std::move(finding));
  bytes = read("DUT1.DAT", path);
  for (Finding& finding : check_dut1(path, bytes, today)) all.push_back(std::move(finding));
  bytes = read("OBSCODES.DIS", path);
  for (Finding& finding : check_obscodes(path, bytes)) all.push_back(std::move(finding));
  return all;
}

bool has_errors(const std::vector<Finding>& findings) {
  return std::any_of(findings.begin(), findings.end(),
                     [](const Finding& finding) { return finding.severity == Severity::ERROR; });
}
