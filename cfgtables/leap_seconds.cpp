// Reading the IERS and USNO leap-second files; writing LEAPSECS.DAT.
#include "leap_seconds.h"

#include <array>
#include <cmath>

#include "table_text.h"
#include "tool_error.h"

namespace {

constexpr double MJD_ZERO_JD = 2400000.5;
constexpr double FIRST_STEP_JD = 2441317.5;  // 1972 January 1: TAI - UTC steps from here on
constexpr std::string_view LEAPSECS_MASK = "#######.# ###";
constexpr std::string_view EXPIRES_MARK = "File expires on";
constexpr std::string_view UPDATED_MARK = "Updated through";
constexpr std::array<std::string_view, 12> MONTH_NAMES = {
    "JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
    "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};

// The month of an English month name or its first three letters, in any
// case; 0 for anything else.
int month_number(std::string_view name) {
  std::string capitals;
  for (const char c : name) capitals += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  for (std::size_t i = 0; i < MONTH_NAMES.size(); ++i) {
    if (capitals.size() >= 3 && MONTH_NAMES[i].substr(0, capitals.size()) == capitals &&
        (capitals.size() == 3 || capitals == MONTH_NAMES[i])) {
      return static_cast<int>(i) + 1;
    }
  }
  return 0;
}

// A cursor over one USNO row: blanks are skipped before each piece.
class RowScanner {
 public:
  explicit RowScanner(std::string_view text) : rest_(text) {}
  bool literal(std::string_view piece) {
    skip_blanks();
    if (rest_.substr(0, piece.size()) != piece) return false;
    rest_.remove_prefix(piece.size());
    return true;
  }
  // The run of sign, digit and point characters here (maybe empty).
  std::string_view number() {
    return take([](char c) { return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-'; });
  }
  std::string_view letters() {
    return take([](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
  }
  bool at_end() {
    skip_blanks();
    return rest_.empty();
  }

 private:
  void skip_blanks() {
    while (!rest_.empty() && (rest_.front() == ' ' || rest_.front() == '\t'))
      rest_.remove_prefix(1);
  }
  template <typename Fits>
  std::string_view take(Fits fits) {
    skip_blanks();
    std::size_t n = 0;
    while (n < rest_.size() && fits(rest_[n])) ++n;
    const std::string_view piece = rest_.substr(0, n);
    rest_.remove_prefix(n);
    return piece;
  }
  std::string_view rest_;
};

bool is_comment_or_blank(const SourceLine& line) {
  const std::string_view text = trim(line.text);
  return text.empty() || text.front() == '#';
}

// The Julian Date of a calendar date given as texts; NaN when they are not
// a real date.
double jd_of(std::string_view year, int month, std::string_view day) {
  if (!is_digits(year) || !is_digits(day) || month < 1 || month > 12) return NAN;
  const CalendarDate date{std::stoi(std::string(year)), month, std::stoi(std::string(day))};
  if (date.day < 1 || date.day > 31) return NAN;
  const double jd = julian_date_of(date);
  return calendar_date(jd) == date ? jd : NAN;
}

// "#  File expires on 28 June 2023".
void note_expiry(const SourceLine& line, LeapSecondSource& source) {
  const std::size_t at = line.text.find(EXPIRES_MARK);
  if (at == std::string::npos) return;
  const std::vector<std::string_view> words =
      split_words(std::string_view(line.text).substr(at + EXPIRES_MARK.size()));
  if (words.size() < 3) return;
  const double jd = jd_of(words[2], month_number(words[1]), words[0]);
  if (std::isnan(jd)) return;
  source.expires = calendar_date(jd);
  source.expiresLine = line.number;
}

// "#  Updated through IERS Bulletin 64 issued in July 2022": the month and
// year that end the line.
void note_update(const SourceLine& line, LeapSecondSource& source) {
  if (line.text.find(UPDATED_MARK) == std::string::npos) return;
  const std::vector<std::string_view> words = split_words(line.text);
  if (words.size() < 2) return;
  const double jd = jd_of(words.back(), month_number(words[words.size() - 2]), "1");
  if (std::isnan(jd)) return;
  source.updated = calendar_date(jd);
  source.updatedLine = line.number;
}

// "    41317.0    1  1 1972       10": MJD, day, month, year, TAI - UTC.
LeapSecondRow iers_row(const SourceText& source, const SourceLine& line) {
  const std::vector<std::string_view> words = split_words(line.text);
  if (words.size() != 5 || !is_decimal(words[0]) || !is_digits(words[2]) || !is_decimal(words[4])) {
    throw source_error(
        source.name, line.number,
        "not a Leap_Second.dat row (MJD, day, month, year, TAI-UTC): " + quoted_line(line.text));
  }
  const double jd = jd_of(words[3], std::stoi(std::string(words[2])), words[1]);
  if (std::isnan(jd) || jd - MJD_ZERO_JD != decimal_value(words[0])) {
    throw source_error(source.name, line.number,
                       "the MJD does not match the date of the row: " + quoted_line(line.text));
  }
  return LeapSecondRow{jd, decimal_value(words[4]), line.number};
}

// " 1972 JAN  1 =JD 2441317.5  TAI-UTC=  10.0       S + (MJD - 41317.) X 0.0      S".
// Returns the row and sets `drifting` when TAI - UTC changes with time.
LeapSecondRow usno_row(const SourceText& source, const SourceLine& line, bool& drifting) {
  RowScanner scan(line.text);
  const std::string_view year = scan.number();
  const std::string_view month = scan.letters();
  const std::string_view day = scan.number();
  std::string_view jd, offset, base, rate;
  const bool whole = scan.literal("=JD") && is_decimal(jd = scan.number()) &&
                     scan.literal("TAI-UTC=") && is_decimal(offset = scan.number()) &&
                     scan.literal("S") && scan.literal("+") && scan.literal("(MJD") &&
                     scan.literal("-") && is_decimal(base = scan.number()) && scan.literal(")") &&
                     scan.literal("X") && is_decimal(rate = scan.number()) && scan.literal("S") &&
                     scan.at_end();
  if (!whole) {
    throw source_error(source.name, line.number,
                       "not a tai-utc.dat row: " + quoted_line(line.text));
  }
  const double dateJd = jd_of(year, month_number(month), day);
  if (std::isnan(dateJd) || dateJd != decimal_value(jd)) {
    throw source_error(source.name, line.number,
                       "the JD does not match the date of the row: " + quoted_line(line.text));
  }
  drifting = decimal_value(rate) != 0;
  return LeapSecondRow{dateJd, decimal_value(offset), line.number};
}

// Dates rise; from 1972 on TAI - UTC is whole and steps by one second.
void check_steps(const SourceText& source, const std::vector<LeapSecondRow>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const LeapSecondRow& row = rows[i];
    if (row.taiMinusUtc != std::floor(row.taiMinusUtc)) {
      throw source_error(source.name, row.line, "TAI-UTC is not a whole number of seconds");
    }
    if (i == 0) continue;
    const LeapSecondRow& before = rows[i - 1];
    if (row.jd <= before.jd) {
      throw source_error(source.name, row.line,
                         "the date is not later than that of line " + std::to_string(before.line));
    }
    if (std::fabs(row.taiMinusUtc - before.taiMinusUtc) != 1) {
      throw source_error(
          source.name, row.line,
          "TAI-UTC changes by more or less than the 1 s of a leap second since line " +
              std::to_string(before.line));
    }
  }
}

}  // namespace

LeapSecondSource read_leap_seconds(const SourceText& source) {
  LeapSecondSource result;
  bool formatKnown = false;
  std::size_t previousRowLength = 0;
  for (const SourceLine& line : source.lines) {
    if (is_comment_or_blank(line)) {
      note_expiry(line, result);
      note_update(line, result);
      continue;
    }
    if (!formatKnown) {
      formatKnown = true;
      if (line.text.find("=JD") != std::string::npos) {
        result.format = LeapSecondFormat::USNO_TAI_UTC;
      } else if (split_words(line.text).size() != 5) {
        throw source_error(source.name, line.number,
                           "not a leap-second file (IERS Leap_Second.dat or USNO tai-utc.dat): " +
                               quoted_line(line.text));
      }
    }
    if (result.format == LeapSecondFormat::IERS_LEAP_SECOND) {
      result.rows.push_back(iers_row(source, line));
      // The rows share one layout, their numbers aligned to the right: a
      // last row shorter than the one before is cut inside its number.
      refuse_cut_last_row(source, line, previousRowLength);
      previousRowLength = line.text.size();
      continue;
    }
    bool drifting = false;
    const LeapSecondRow row = usno_row(source, line, drifting);
    if (row.jd >= FIRST_STEP_JD) {
      if (drifting) throw source_error(source.name, line.number, "TAI-UTC drifts after 1972");
      result.rows.push_back(row);
    } else if (!result.rows.empty()) {
      throw source_error(
          source.name, line.number,
          "the date is not later than that of line " + std::to_string(result.rows.back().line));
    } else {
      if (result.leftOutRows++ == 0) result.leftOutFirstLine = line.number;
      result.leftOutLastLine = line.number;
    }
  }
  if (result.rows.empty()) {
    throw source_error(
        source.name, 1,
        "no leap-second rows (not an IERS Leap_Second.dat or USNO tai-utc.dat file)");
  }
  check_steps(source, result.rows);
  return result;
}

int suspect_date_line(const LeapSecondSource& source) {
  const std::optional<CalendarDate>& said = source.updated ? source.updated : source.expires;
  if (!said || source.rows.empty()) return 0;
  CalendarDate limit = calendar_date(source.rows.back().jd);
  limit.year += SUSPECT_YEARS;
  if (!(*said > limit)) return 0;
  return source.updated ? source.updatedLine : source.expiresLine;
}

std::string leapsecs_table(const std::vector<LeapSecondRow>& rows) {
  std::vector<std::pair<double, double>> pairs;
  for (const LeapSecondRow& row : rows) pairs.emplace_back(row.jd, row.taiMinusUtc);
  return table_rows(LEAPSECS_MASK, pairs);
}
