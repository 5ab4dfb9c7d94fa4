// The check of LEAPSECS.DAT, DUT1.DAT and OBSCODES.DIS: each table is read
// by OBSCONVT's loaders and line by line, and the two readings compared.
#include "table_check.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <utility>

#include "input_file.h"
#include "observatory_table.h"
#include "platform.h"
#include "run_error.h"
#include "source_text.h"
#include "table_files.h"
#include "text.h"
#include "time_scale_table.h"
#include "tool_error.h"

namespace {

constexpr char CTRL_Z = 0x1A;
constexpr int STALE_MONTHS = 6;
constexpr std::size_t SHOWN_LINES = 5;       // lines of one kind of problem listed
constexpr double FIRST_STEP_JD = 2441317.5;  // 1972 January 1
constexpr double UT1_LIMIT_SECONDS = 1;
constexpr double PROBE_DAYS = 0.5;  // a lookup at noon of a row's date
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

// A line that breaks the table's rules, and why.
struct BadLine {
  int line = 0;
  std::string why;
};

// The table's lines up to its end as OBSCONVT sees it (the first Ctrl-Z),
// cut at CR LF, CR and LF alike, and how many ended with LF alone.
struct TableLines {
  std::vector<SourceLine> lines;
  int lfLines = 0;
  int ctrlZLine = 0;  // where a Ctrl-Z ends the file with text after it; 0 for none
};

TableLines split_table(const std::string& bytes) {
  TableLines result;
  const std::size_t end = std::min(bytes.find(CTRL_Z), bytes.size());
  SourceLine line{1, {}};
  for (std::size_t i = 0; i < end; ++i) {
    const char c = bytes[i];
    if (c != '\r' && c != '\n') {
      line.text += c;
      continue;
    }
    if (c == '\r' && i + 1 < end && bytes[i + 1] == '\n') ++i;
    if (c == '\n') ++result.lfLines;
    result.lines.push_back(line);
    line = SourceLine{line.number + 1, {}};
  }
  if (!line.text.empty()) result.lines.push_back(line);
  if (end < bytes.size() && !trim(std::string_view(bytes).substr(end + 1)).empty()) {
    result.ctrlZLine = line.number;
  }
  return result;
}

bool is_blank_line(const SourceLine& line) { return trim(line.text).empty(); }

// The number of trailing lines that are empty or blank.
std::size_t trailing_blank_lines(const std::vector<SourceLine>& lines) {
  std::size_t count = 0;
  while (count < lines.size() && is_blank_line(lines[lines.size() - 1 - count])) ++count;
  return count;
}

// The rows a table's lines hold, and the lines that are not rows.
template <typename Row>
struct RowLines {
  std::vector<Row> rows;
  std::vector<BadLine> bad;
};

// Reads each line before the blank ones at the end with `read_row(line, row)`,
// which returns the empty text for a row, else why the line is not one. An
// empty line on the way is one that OBSCONVT reads as `readAs`.
template <typename Row, typename ReadRow>
RowLines<Row> row_lines(const TableLines& lines, std::string_view readAs, ReadRow read_row) {
  RowLines<Row> result;
  const std::size_t used = lines.lines.size() - trailing_blank_lines(lines.lines);
  for (std::size_t i = 0; i < used; ++i) {
    const SourceLine& line = lines.lines[i];
    Row row;
    if (is_blank_line(line)) {
      result.bad.push_back({line.number, "an empty line, which OBSCONVT reads as " +
                                             std::string(readAs) + ": every row after it shifts"});
    } else if (std::string why = read_row(line, row); !why.empty()) {
      result.bad.push_back({line.number, std::move(why)});
    } else {
      result.rows.push_back(std::move(row));
    }
  }
  return result;
}

// The run-time error number that OBSCONVT's `load` of a table stops with; 0
// when it reads the table to its end.
template <typename Load>
int loader_error(Load load) {
  try {
    load();
  } catch (const RunError& error) {
    return error.number();
  }
  return 0;
}

// `count` number fields as OBSCONVT's field reading separates them (blanks,
// or one comma between blanks), each a plain decimal number.
bool number_fields(std::string_view text, std::size_t count, std::vector<double>& values) {
  values.clear();
  std::size_t i = 0;
  const auto skip_blanks = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  skip_blanks();
  for (;;) {
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != ',') ++i;
    const std::string_view word = text.substr(start, i - start);
    if (!is_decimal(word)) return false;
    values.push_back(decimal_value(word));
    skip_blanks();
    if (i == text.size()) return values.size() == count;
    if (values.size() == count) return false;
    if (text[i] == ',') {
      ++i;
      skip_blanks();
    }
  }
}

std::string seconds_text(double seconds) {
  char text[40];
  const auto end = std::to_chars(text, text + sizeof text, seconds, std::chars_format::general, 10);
  return std::string(text, end.ptr) + " s";
}

std::string count_text(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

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

// ---- Time-scale tables ----

struct TimeRow {
  double date = 0;
  double value = 0;
  int line = 0;
};

// The date and the value of each row of a time-scale table.
RowLines<TimeRow> time_lines(const TableLines& lines) {
  std::vector<double> values;
  return row_lines<TimeRow>(lines, "a number", [&](const SourceLine& line, TimeRow& row) {
    if (!number_fields(line.text, 2, values)) {
      return "not a date and a number: " + quoted_line(line.text);
    }
    row = {values[0], values[1], line.number};
    return std::string();
  });
}

// The rows newest first; rows of the same date in file order.
std::vector<TimeRow> newest_first(std::vector<TimeRow> rows) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const TimeRow& a, const TimeRow& b) { return a.date > b.date; });
  return rows;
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
  const int loaderError = loader_error([&] {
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

std::string date_range(const std::vector<TimeRow>& rows) {
  const auto [oldest, newest] = std::minmax_element(
      rows.begin(), rows.end(), [](const TimeRow& a, const TimeRow& b) { return a.date < b.date; });
  return count_text(rows.size(), "row", "rows") + ", " + date_text(oldest->date) + " to " +
         date_text(newest->date);
}

// The row of the latest date; the first in file order among equals.
const TimeRow& newest_row(const std::vector<TimeRow>& rows) {
  return *std::min_element(rows.begin(), rows.end(),
                           [](const TimeRow& a, const TimeRow& b) { return a.date > b.date; });
}

// ---- OBSCODES.DIS ----

struct CodeRow {
  std::string code;
  double site[3] = {0, 0, 0};
  int line = 0;
};

// A code (up to a comma, or in double quotes) and three numbers; the empty
// text, or why the line is not such a row.
std::string code_row(std::string_view text, CodeRow& row) {
  std::size_t i = text.find_first_not_of(' ');
  std::string_view code;
  if (i != std::string_view::npos && text[i] == '"') {
    const std::size_t close = text.find('"', i + 1);
    const std::size_t comma =
        close == std::string_view::npos ? close : text.find_first_not_of(' ', close + 1);
    if (comma == std::string_view::npos || text[comma] != ',')
      return "not a code, a comma and three numbers: " + quoted_line(text);
    code = text.substr(i + 1, close - i - 1);
    i = comma + 1;
  } else {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos)
      return "not a code, a comma and three numbers: " + quoted_line(text);
    code = text.substr(i, comma - i);
    while (!code.empty() && code.front() == '\t') code.remove_prefix(1);
    while (!code.empty() && code.back() == ' ') code.remove_suffix(1);
    i = comma + 1;
  }
  if (code.size() != 3)
    return "the code " + quoted_line(code) + " is not 3 characters: OBSCONVT cuts or pads it";
  std::vector<double> values;
  if (!number_fields(text.substr(i), 3, values))
    return "not a code, a comma and three numbers: " + quoted_line(text);
  row.code = std::string(code);
  std::copy(values.begin(), values.end(), row.site);
  return {};
}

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

// The code and the three constants of each row of OBSCODES.DIS.
RowLines<CodeRow> code_lines(const TableLines& lines) {
  return row_lines<CodeRow>(lines, "a code", [](const SourceLine& line, CodeRow& row) {
    row.line = line.number;
    return code_row(line.text, row);
  });
}

}  // namespace

std::string finding_text(const Finding& finding) {
  std::string text = finding.file;
  if (finding.line > 0) text += ":" + std::to_string(finding.line);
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
  const TimeRow& last = newest_row(rows);
  findings.summary(date_range(rows) + ", last leap second " + date_text(last.date) + " (TAI-UTC " +
                   seconds_text(last.value) + ")");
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
  std::vector<TimeRow> sorted = newest_first(rows);
  double widest = 0;
  for (std::size_t i = 1; i < sorted.size(); ++i)
    widest = std::max(widest, sorted[i - 1].date - sorted[i].date);
  std::string summary = date_range(rows);
  if (sorted.size() > 1)
    summary += ", up to " +
               count_text(static_cast<std::size_t>(std::lround(widest)), "day", "days") + " apart";
  findings.summary(summary);
  const auto large = std::find_if(rows.begin(), rows.end(), [](const TimeRow& row) {
    return std::fabs(row.value) >= UT1_LIMIT_SECONDS;
  });
  if (large != rows.end()) {
    findings.error(large->line, "UT1-UTC " + seconds_text(large->value) +
                                    " is not below 1 s in size (is this a leap-second table?)");
  }
  const double newest = sorted.front().date;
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
  const int loaderError = loader_error([&] {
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
  const auto [low, high] = std::minmax_element(
      rows.begin(), rows.end(), [](const CodeRow& a, const CodeRow& b) { return a.code < b.code; });
  findings.summary(count_text(rows.size(), "code", "codes") + ", " + low->code + " to " +
                   high->code);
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
