// The rows of a table file as its lines mean them, read line by line, and
// the one-line summary of each kind of table.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "source_text.h"

/// A table's lines up to its end as OBSCONVT sees it (the first Ctrl-Z), cut
/// at CR LF, CR and LF alike, and how many ended with LF alone.
struct TableLines {
  std::vector<SourceLine> lines;
  int lfLines = 0;
  int ctrlZLine = 0;  // where a Ctrl-Z ends the file with text after it; 0 for none
};
TableLines split_table(const std::string& bytes);

/// The number of lines at the end that are empty or blank.
std::size_t trailing_blank_lines(const std::vector<SourceLine>& lines);

/// A line that breaks the table's rules, and why.
struct BadLine {
  int line = 0;
  std::string why;
};

/// The rows a table's lines hold, and the lines that are not rows. The blank
/// lines at the end are neither.
template <typename Row>
struct RowLines {
  std::vector<Row> rows;
  std::vector<BadLine> bad;
};

/// A row of LEAPSECS.DAT or DUT1.DAT: a Julian Date and seconds.
struct TimeRow {
  double date = 0;
  double value = 0;
  int line = 0;
};

/// A row of OBSCODES.DIS: a code and its three constants.
struct CodeRow {
  std::string code;
  double site[3] = {0, 0, 0};
  int line = 0;
};

/// The date and the value of each row of a time-scale table: two number
/// fields as OBSCONVT's field reading separates them (blanks, or one comma
/// between blanks), each a plain decimal number.
RowLines<TimeRow> time_lines(const TableLines& lines);
/// The code (up to a comma, or in double quotes) and the three constants of
/// each row of OBSCODES.DIS.
RowLines<CodeRow> code_lines(const TableLines& lines);

/// The rows newest first; rows of the same date in file order.
std::vector<TimeRow> newest_first(std::vector<TimeRow> rows);
/// The row of the latest date; the first in file order among equals. `rows`
/// must not be empty.
const TimeRow& newest_row(const std::vector<TimeRow>& rows);
/// The largest number of days between the dates of neighbouring rows, in
/// date order; 0 for fewer than two rows.
double widest_gap_days(const std::vector<TimeRow>& rows);

/// "28 rows, 1972-01-01 to 2017-01-01, last leap second 2017-01-01 (TAI-UTC
/// 37 s)"; `rows` must not be empty.
std::string leapsecs_summary(const std::vector<TimeRow>& rows);
/// "188 rows, 1976-01-01 to 2022-10-01, up to 92 days apart" (without the
/// last part for one row); `rows` must not be empty.
std::string dut1_summary(const std::vector<TimeRow>& rows);
/// "2675 codes, 000 to Z99"; `rows` must not be empty.
std::string obscodes_summary(const std::vector<CodeRow>& rows);

/// "1 row", "2 rows": a count and the word that fits it.
std::string count_text(std::size_t count, std::string_view one, std::string_view many);
/// Seconds with up to 10 significant digits: "37 s", "0.5912977 s".
std::string seconds_text(double seconds);
