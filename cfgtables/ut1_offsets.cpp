// Reading the IERS EOP C04 and finals2000A.all series; writing DUT1.DAT.
#include "ut1_offsets.h"

#include <cmath>

#include "table_text.h"
#include "text.h"
#include "tool_error.h"

namespace {

// Reads a series of daily UT1-UTC values in one of two IERS layouts and turns chosen days into the
// text of a table. read_eop settles the layout at the first line that parses as a row of either,
// and from then on a non-blank line must be a row of that layout. A row is trusted only when its
// calendar date agrees with its MJD, and kept rows must have strictly rising dates. choose_rows
// then thins the rows out, and dut1_table hands date and value pairs to table_rows.
constexpr double MJD_ZERO_JD = 2400000.5;
constexpr double UT1_LIMIT_SECONDS = 1;  // |UT1 - UTC| stays below 0.9 s by design
// One decimal is enough for the date, since a Julian Date at 0h ends in .5; the value gets seven
// decimals, as in the F12.7 fields of C04_FORMAT.
constexpr std::string_view DUT1_MASK = "#######.# ###.#######";
constexpr std::string_view C04_FORMAT =
    "FORMAT(3(I4),I7,2(F11.6),2(F12.7),2(F11.6),2(F11.6),2(F11.7),2(F12.6))";
constexpr std::size_t C04_WORDS = 16;          // date (3), MJD, 12 numbers
// The sum of the field widths: 12 + 7 + 22 + 24 + 22 + 22 + 22 + 24 = 155.
constexpr std::size_t C04_ROW_WIDTH = 155;     // the columns of C04_FORMAT
constexpr std::size_t FINALS_ROW_WIDTH = 185;  // every row, blanks included
// Counted from 0: words 0 to 3 are the date and the MJD, 4 and 5 are two other numbers, so this is
// the seventh word.
constexpr int C04_UT1_WORD = 6;
// finals2000A.all columns (from 1).
constexpr int FINALS_MJD_COLUMN = 8, FINALS_MJD_WIDTH = 8;
constexpr int FINALS_VALUES_COLUMN = 17;
constexpr int FINALS_FLAG_COLUMN = 58;
constexpr int FINALS_A_COLUMN = 59, FINALS_A_WIDTH = 10;
constexpr int FINALS_B_COLUMN = 155, FINALS_B_WIDTH = 11;

// stoi throws on text without digits, so callers test is_digits first.
int int_of(std::string_view digits) { return std::stoi(std::string(digits)); }

// The columns of a line from `column` (1-based), blanks trimmed.
std::string_view field(std::string_view line, int column, int width) {
  return trim(substring(line, column, width));
}

// A date given by its MJD that matches the year (whole or its last two
// digits), month and day given beside it.
bool date_matches(double mjd, int year, int month, int day, bool twoDigitYear, CalendarDate& date) {
  // MJD 41684 becomes JD 2441684.5, which is 1973-01-02. `date` is set even when the result is
  // false, so it counts only after true.
  date = calendar_date(mjd + MJD_ZERO_JD);
  // The century comes from the MJD: for 1973 the remainder is 73, and for 2005 it is 5, which
  // matches both "05" and " 5".
  const int shownYear = twoDigitYear ? date.year % 100 : date.year;
  return mjd == std::floor(mjd) && shownYear == year && date.month == month && date.day == day;
}

// "73 1 2 41684.00 ...": date in 1-6, a blank, the MJD in 8-15.
bool is_finals_row(std::string_view line, CalendarDate& date) {
  // The 15 columns reach to the end of the MJD, so the fixed cuts below stay inside the line.
  if (line.size() < 15 || line[6] != ' ') return false;
  const std::string_view yy = trim(line.substr(0, 2)), mm = trim(line.substr(2, 2)),
                         dd = trim(line.substr(4, 2));
  const std::string_view mjd = field(line, FINALS_MJD_COLUMN, FINALS_MJD_WIDTH);
  // The digit tests must come before date_matches, whose arguments go through int_of.
  return is_digits(yy) && is_digits(mm) && is_digits(dd) && is_decimal(mjd) &&
         date_matches(decimal_value(mjd), int_of(yy), int_of(mm), int_of(dd), true, date);
}

// "2016  12  29  57751 ...": year, month, day and MJD, then the numbers.
bool is_c04_row(std::string_view line, CalendarDate& date) {
  const std::vector<std::string_view> words = split_words(line);
  if (words.size() < 4 || words[0].size() != 4) return false;
  for (int i = 0; i < 4; ++i) {
    // The MJD must be digits alone here, unlike in a finals row, where a decimal point is allowed.
    if (!is_digits(words[i])) return false;
  }
  return date_matches(decimal_value(words[3]), int_of(words[0]), int_of(words[1]), int_of(words[2]),
                      false, date);
}

double ut1_value(const SourceText& source, const SourceLine& line, std::string_view text,
                 std::string_view what) {
  if (!is_decimal(text)) {
    throw source_error(source.name, line.number,
                       std::string(what) + " is not a number: " + quoted_line(line.text));
  }
  const double value = decimal_value(text);
  // The limit itself is refused: 0.9999999 passes and 1.0 does not.
  if (std::fabs(value) >= UT1_LIMIT_SECONDS) {
    throw source_error(source.name, line.number, std::string(what) + " is not below 1 s in size");
  }
  return value;
}

// One finals row; false for a day without a UT1 - UTC value.
bool finals_value(const SourceText& source, const SourceLine& line, double& value) {
  const std::string_view text = line.text;
  // A width equal to the whole line's length reaches past its end, so this asks whether everything
  // from column 17 on is blank.
  if (field(text, FINALS_VALUES_COLUMN, static_cast<int>(text.size())).empty()) return false;
  const char flag = text.size() >= FINALS_FLAG_COLUMN ? text[FINALS_FLAG_COLUMN - 1] : ' ';
  const std::string_view bulletinA = field(text, FINALS_A_COLUMN, FINALS_A_WIDTH);
  // A day may have other values but no UT1-UTC. A number beside a blank flag is not such a day and
  // is refused below.
  if (flag == ' ' && bulletinA.empty()) return false;
  if (flag != 'I' && flag != 'P') {
    throw source_error(source.name, line.number,
                       "the UT1-UTC flag in column 58 is neither I nor P");
  }
  // The field ends in column 59 + 10 - 1 = 68. A shorter line could hold the front part of a
  // number, which would still parse but be wrong.
  if (text.size() < FINALS_A_COLUMN + FINALS_A_WIDTH - 1) {
    throw source_error(source.name, line.number, "the row ends inside UT1-UTC (truncated file?)");
  }
  value = ut1_value(source, line, bulletinA, "Bulletin A UT1-UTC");
  const std::string_view bulletinB = field(text, FINALS_B_COLUMN, FINALS_B_WIDTH);
  // The Bulletin B value replaces that of Bulletin A wherever it is present, but the Bulletin A
  // value has to be valid all the same.
  if (!bulletinB.empty()) {
    // The same guard against a cut number; this field ends in column 155 + 11 - 1 = 165.
    if (text.size() < FINALS_B_COLUMN + FINALS_B_WIDTH - 1) {
      throw source_error(source.name, line.number,
                         "the row ends inside Bulletin B UT1-UTC (truncated file?)");
    }
    value = ut1_value(source, line, bulletinB, "Bulletin B UT1-UTC");
  }
  return true;
}

double c04_value(const SourceText& source, const SourceLine& line) {
  const std::vector<std::string_view> words = split_words(line.text);
  bool whole = words.size() == C04_WORDS;
  // Starts at 4 because is_c04_row has already checked the first four words.
  for (std::size_t i = 4; whole && i < words.size(); ++i) whole = is_decimal(words[i]);
  if (!whole) {
    throw source_error(
        source.name, line.number,
        "not a whole EOP C04 row of 16 numbers (truncated file?): " + quoted_line(line.text));
  }
  return ut1_value(source, line, words[C04_UT1_WORD], "UT1-UTC");
}

// Lines before the first row: the C04 header. A layout other than 14 C04
// (its FORMAT line) and a broken first row are refused here.
void check_header_line(const SourceText& source, const SourceLine& line) {
  const std::string_view text = trim(line.text);
  const std::size_t at = text.find("FORMAT(");
  // Lines without "FORMAT(" pass. The comparison runs to the end of the trimmed line, so anything
  // after the expected layout is refused too.
  if (at != std::string_view::npos && text.substr(at) != C04_FORMAT) {
    throw source_error(
        source.name, line.number,
        "an EOP C04 layout other than 14 C04, which cfgtables reads: " + quoted_line(text));
  }
  const std::vector<std::string_view> words = split_words(text);
  // A line starting in column 1 with a four-digit word looks like a row that failed is_c04_row,
  // for example "2016  12  29  577" with its MJD cut. Without this it would be skipped as header
  // text.
  if (!words.empty() && words[0].size() == 4 && is_digits(words[0]) && line.text[0] != ' ') {
    throw source_error(source.name, line.number,
                       "not a whole EOP C04 row (truncated file?): " + quoted_line(line.text));
  }
}

}  // namespace

EopSource read_eop(const SourceText& source) {
  EopSource result;
  bool formatKnown = false;
  int firstHeaderLine = 0;
  for (const SourceLine& line : source.lines) {
    if (trim(line.text).empty()) continue;
    CalendarDate date;
    if (!formatKnown) {
      if (is_finals_row(line.text, date)) {
        // finals2000A.all has no header: whatever stands before is broken.
        if (firstHeaderLine)
          throw source_error(source.name, firstHeaderLine, "not a finals2000A.all row");
        result.format = EopFormat::IERS_FINALS;
      } else if (is_c04_row(line.text, date)) {
        result.format = EopFormat::IERS_C04;
      } else {
        check_header_line(source, line);
        // Remembered because a header is acceptable only if the rows turn out to be C04.
        if (!firstHeaderLine) firstHeaderLine = line.number;
        continue;
      }
      formatKnown = true;
    }
    Ut1Row row;
    row.line = line.number;
    // A last row cut short may still read as a row, with fewer values (the
    // Bulletin A value where the whole row has Bulletin B, no value at all):
    // only its width tells.
    if (result.format == EopFormat::IERS_FINALS) {
      if (!is_finals_row(line.text, date)) {
        throw source_error(source.name, line.number,
                           "not a finals2000A.all row: " + quoted_line(line.text));
      }
      const bool hasValue = finals_value(source, line, row.ut1MinusUtc);
      // Stands before the skip below, so a last row cut so short that it lost its value is not
      // counted as a day without one.
      refuse_cut_last_row(source, line, FINALS_ROW_WIDTH);
      if (!hasValue) {
        ++result.rowsWithoutValue;
        continue;
      }
    } else {
      if (!is_c04_row(line.text, date)) {
        throw source_error(source.name, line.number,
                           "not an EOP C04 row: " + quoted_line(line.text));
      }
      row.ut1MinusUtc = c04_value(source, line);
      refuse_cut_last_row(source, line, C04_ROW_WIDTH);
    }
    row.date = date;
    row.jd = julian_date_of(date);
    // Compared with the last row kept, as rows without a value are never stored. An equal date is
    // refused like an earlier one, so no date occurs twice in the result.
    if (!result.rows.empty() && row.jd <= result.rows.back().jd) {
      throw source_error(
          source.name, line.number,
          "the date is not later than that of line " + std::to_string(result.rows.back().line));
    }
    result.rows.push_back(row);
  }
  if (result.rows.empty()) {
    throw source_error(source.name, 1,
                       formatKnown
                           ? "no row with a UT1-UTC value"
                           : "not an IERS EOP 14 C04 or finals2000A.all file: no row of either");
  }
  return result;
}

std::vector<Ut1Row> choose_rows(const std::vector<Ut1Row>& rows, const Dut1Choice& choice) {
  std::vector<Ut1Row> chosen;
  for (const Ut1Row& row : rows) {
    if (row.date.year < choice.fromYear) continue;
    // Months 1, 4, 7 and 10 leave 1 when divided by 3, so only the first day of each quarter
    // stays. A quarter whose first day is not in the source gets no substitute.
    if (choice.quarterly && (row.date.day != 1 || row.date.month % 3 != 1)) continue;
    chosen.push_back(row);
  }
  return chosen;
}

std::string dut1_table(const std::vector<Ut1Row>& rows) {
  std::vector<std::pair<double, double>> pairs;
  for (const Ut1Row& row : rows) pairs.emplace_back(row.jd, row.ut1MinusUtc);
  // The rows arrive oldest first; table_rows turns them round.
  return table_rows(DUT1_MASK, pairs);
}
