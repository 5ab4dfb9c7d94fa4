// Reading the rows of LEAPSECS.DAT, DUT1.DAT and OBSCODES.DIS line by line.
#include "table_reading.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "calendar.h"

namespace {

// Cuts a table's bytes into numbered lines and turns those lines into rows, keeping a reason for
// each line that is not one. split_table comes first; time_lines and code_lines then pass its
// lines through row_lines, which differs between them only in the row reader it is given. A bad
// line does not stop the reading, so one pass collects the good rows and the bad lines together.
// The sorting, gap and summary functions work on the finished rows, and the summaries take the
// first and last entries of a vector that must not be empty.
constexpr char CTRL_Z = 0x1A;

bool is_blank_line(const SourceLine& line) { return trim(line.text).empty(); }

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
      // Whatever the reader had already put into `row` is dropped with it, so a half-filled row
      // never reaches `rows`.
      result.bad.push_back({line.number, std::move(why)});
    } else {
      result.rows.push_back(std::move(row));
    }
  }
  return result;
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
    // The end is tested after the blanks are skipped, so blanks after the last field do no harm,
    // while too few fields fail here.
    if (i == text.size()) return values.size() == count;
    // Text is left although the count is reached: "2441317.5 10 7" fails for a count of 2, and so
    // does a comma after the second field.
    if (values.size() == count) return false;
    if (text[i] == ',') {
      ++i;
      skip_blanks();
    }
  }
}

// A code (up to a comma, or in double quotes) and three numbers; the empty
// text, or why the line is not such a row.
std::string code_row(std::string_view text, CodeRow& row) {
  std::size_t i = text.find_first_not_of(' ');
  std::string_view code;
  if (i != std::string_view::npos && text[i] == '"') {
    const std::size_t close = text.find('"', i + 1);
    // A missing closing quote hands its npos on to `comma`, so one test covers both faults. In
    // `"500" , 0 0 0` the quote closes at 4 and the comma is found at 6.
    const std::size_t comma =
        close == std::string_view::npos ? close : text.find_first_not_of(' ', close + 1);
    if (comma == std::string_view::npos || text[comma] != ',')
      return "not a code, a comma and three numbers: " + quoted_line(text);
    // Text between quotes is taken as it stands, blanks and commas included. Without quotes the
    // blanks before the comma are cut, so `50 ,` gives two characters but `"50 " ,` gives three.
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
  // Success means exactly three values, which is what keeps the copy below inside `site`.
  if (!number_fields(text.substr(i), 3, values))
    return "not a code, a comma and three numbers: " + quoted_line(text);
  row.code = std::string(code);
  std::copy(values.begin(), values.end(), row.site);
  return {};
}

}  // namespace

TableLines split_table(const std::string& bytes) {
  TableLines result;
  // Without a Ctrl-Z, find returns npos, the largest value of its type, and min turns it into the
  // full size.
  const std::size_t end = std::min(bytes.find(CTRL_Z), bytes.size());
  SourceLine line{1, {}};
  for (std::size_t i = 0; i < end; ++i) {
    const char c = bytes[i];
    if (c != '\r' && c != '\n') {
      line.text += c;
      continue;
    }
    // CR LF counts as one line end: the LF is stepped over while `c` stays CR, so it does not add
    // to lfLines. "a\r\nb\nc" gives three lines and an lfLines of 1.
    if (c == '\r' && i + 1 < end && bytes[i + 1] == '\n') ++i;
    if (c == '\n') ++result.lfLines;
    result.lines.push_back(line);
    line = SourceLine{line.number + 1, {}};
  }
  // A last line without a line end still counts, but a file that ends with a line end gets no
  // extra empty line.
  if (!line.text.empty()) result.lines.push_back(line);
  if (end < bytes.size() && !trim(std::string_view(bytes).substr(end + 1)).empty()) {
    // `line` is the line being built when the Ctrl-Z came, so its number is that of the line
    // holding it, even when nothing stands before it there.
    result.ctrlZLine = line.number;
  }
  return result;
}

std::size_t trailing_blank_lines(const std::vector<SourceLine>& lines) {
  std::size_t count = 0;
  while (count < lines.size() && is_blank_line(lines[lines.size() - 1 - count])) ++count;
  return count;
}

RowLines<TimeRow> time_lines(const TableLines& lines) {
  // One buffer serves all the rows; number_fields clears it at each call.
  std::vector<double> values;
  return row_lines<TimeRow>(lines, "a number", [&](const SourceLine& line, TimeRow& row) {
    if (!number_fields(line.text, 2, values)) {
      return "not a date and a number: " + quoted_line(line.text);
    }
    row = {values[0], values[1], line.number};
    // Spelled out as std::string because both returns of the lambda must have the same type.
    return std::string();
  });
}

RowLines<CodeRow> code_lines(const TableLines& lines) {
  return row_lines<CodeRow>(lines, "a code", [](const SourceLine& line, CodeRow& row) {
    row.line = line.number;
    return code_row(line.text, row);
  });
}

std::vector<TimeRow> newest_first(std::vector<TimeRow> rows) {
  // The stable sort is what keeps rows of one date in file order.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const TimeRow& a, const TimeRow& b) { return a.date > b.date; });
  return rows;
}

const TimeRow& newest_row(const std::vector<TimeRow>& rows) {
  // With the comparison turned round, the "smallest" element is the first one with the latest
  // date. The reference points into the caller's vector and lasts no longer than it does.
  return *std::min_element(rows.begin(), rows.end(),
                           [](const TimeRow& a, const TimeRow& b) { return a.date > b.date; });
}

double widest_gap_days(const std::vector<TimeRow>& rows) {
  const std::vector<TimeRow> sorted = newest_first(rows);
  double widest = 0;
  // Newest first makes each difference zero or more: dates 100, 282 and 190 sort to 282, 190, 100,
  // with gaps of 92 and 90, so the result is 92.
  for (std::size_t i = 1; i < sorted.size(); ++i)
    widest = std::max(widest, sorted[i - 1].date - sorted[i].date);
  return widest;
}

namespace {

std::string date_range(const std::vector<TimeRow>& rows) {
  const auto [oldest, newest] = std::minmax_element(
      rows.begin(), rows.end(), [](const TimeRow& a, const TimeRow& b) { return a.date < b.date; });
  return count_text(rows.size(), "row", "rows") + ", " + date_text(oldest->date) + " to " +
         date_text(newest->date);
}

}  // namespace

std::string leapsecs_summary(const std::vector<TimeRow>& rows) {
  const TimeRow& last = newest_row(rows);
  return date_range(rows) + ", last leap second " + date_text(last.date) + " (TAI-UTC " +
         seconds_text(last.value) + ")";
}

std::string dut1_summary(const std::vector<TimeRow>& rows) {
  std::string summary = date_range(rows);
  // A single row has no neighbour to measure a gap to.
  if (rows.size() > 1) {
    summary +=
        ", up to " +
        count_text(static_cast<std::size_t>(std::lround(widest_gap_days(rows))), "day", "days") +
        " apart";
  }
  return summary;
}

std::string obscodes_summary(const std::vector<CodeRow>& rows) {
  // Codes compare character by character, so digits come before capital letters.
  const auto [low, high] = std::minmax_element(
      rows.begin(), rows.end(), [](const CodeRow& a, const CodeRow& b) { return a.code < b.code; });
  return count_text(rows.size(), "code", "codes") + ", " + low->code + " to " + high->code;
}

std::string count_text(std::size_t count, std::string_view one, std::string_view many) {
  // Zero takes the plural, as in "0 rows".
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string seconds_text(double seconds) {
  char text[40];
  // to_chars writes no terminating null, so the text ends at end.ptr. Ten digits with sign, point
  // and exponent fit well within 40 characters.
  const auto end = std::to_chars(text, text + sizeof text, seconds, std::chars_format::general, 10);
  return std::string(text, end.ptr) + " s";
}
