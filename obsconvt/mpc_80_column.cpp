// Reading the MPC's 80-column observation lines.
#include "mpc_80_column.h"

#include <cstdint>
#include <string>
#include <vector>

#include "column.h"
#include "export_texts.h"
#include "numeric_value.h"
#include "run_error.h"
#include "text.h"

namespace {

// The MPC's header lines: a keyword and a blank.
constexpr std::string_view HEADER_KEYWORDS[] = {"COD", "CON", "OBS", "MEA", "TEL", "NET",
                                                "BND", "COM", "NUM", "ACK", "AC2"};

constexpr Column PROGRAM = {14, 1}, NOTE = {15, 1};
constexpr Column YEAR = {16, 4}, MONTH = {21, 2}, DAY = {24, 9};
constexpr Column RA = {33, 12}, DEC_SIGN = {45, 1}, DEC = {46, 11};
constexpr Column CATALOGUE = {72, 1}, CODE = {78, 3};
// The second line of a roving observer.
constexpr Column LONGITUDE = {35, 10}, LATITUDE = {46, 10}, HEIGHT = {56, 6};
// A radar line: the digits before and after each implied point.
constexpr Column DELAY_UNITS = {33, 11}, DELAY_FRACTION = {44, 4};
constexpr Column DOPPLER_UNITS = {48, 11}, DOPPLER_FRACTION = {59, 4};
constexpr Column FREQUENCY_UNITS = {63, 5}, FREQUENCY_FRACTION = {68, 1};
constexpr Column TRANSMITTER = {69, 3};
// Its second line: the accuracies, and more digits of the frequency.
constexpr Column DELAY_ACCURACY_UNITS = {34, 10};
constexpr Column FREQUENCY_MORE = {63, 6};

constexpr std::uint64_t SECONDS_PER_DAY = 86400;
constexpr double SECONDS_OF_ARC_PER_SECOND_OF_TIME = 15;

bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> found;
  std::size_t at = 0;
  while ((at = text.find_first_not_of(' ', at)) != std::string_view::npos) {
    const std::size_t end = text.find(' ', at);
    found.push_back(text.substr(at, end == std::string_view::npos ? end : end - at));
    at = end;
  }
  return found;
}

// The text without its blanks, which numeric_value passes over anyway.
std::string compact(std::string_view text) {
  std::string kept;
  for (const char c : text) {
    if (c != ' ') kept += c;
  }
  return kept;
}

// An angle written as up to three blank-separated numbers (degrees or hours,
// minutes, seconds; the last with any decimals): the total in seconds, and
// the place of the last written digit in seconds.
struct Sexagesimal {
  ExactDecimal seconds;
  double precision = 0;
};

Sexagesimal sexagesimal(std::string_view text) {
  static constexpr std::uint64_t UNITS[] = {3600, 60, 1};
  Sexagesimal angle;
  const std::vector<std::string_view> parts = words(text);
  angle.precision = static_cast<double>(UNITS[0]);
  for (std::size_t i = 0; i < parts.size() && i < 3; ++i) {
    angle.seconds = sum(angle.seconds, times(decimal_value(parts[i]), UNITS[i]));
    angle.precision = last_digit_place(static_cast<double>(UNITS[i]), parts[i]);
  }
  return angle;
}

// The declination in degrees, for its cosine: d + m / 60 + s / 3600.
double declination_degrees(std::string_view text) {
  const std::vector<std::string_view> parts = words(text);
  double degrees = parts.size() > 0 ? numeric_value(parts[0]) : 0;
  if (parts.size() > 1) degrees = degrees + numeric_value(parts[1]) / 60;
  if (parts.size() > 2) degrees = degrees + numeric_value(parts[2]) / 3600;
  return degrees;
}

// A number with an implied point between two fields, unless it has its own.
std::string implied_point(std::string_view line, Column units, Column fraction) {
  const std::string digits = compact(text_at(line, units));
  const std::string more = compact(text_at(line, fraction));
  std::string number = digits;
  if (digits.find('.') == std::string::npos && more.find('.') == std::string::npos) number += '.';
  number += more;
  return number;
}

// A radar field holds a value when it holds a digit.
bool holds_digits(std::string_view line, Column units, Column fraction) {
  constexpr std::string_view DIGITS = "0123456789";
  return text_at(line, units).find_first_of(DIGITS) != std::string_view::npos ||
         text_at(line, fraction).find_first_of(DIGITS) != std::string_view::npos;
}

// The lines of the file, one at a time, each with its number and whether it
// ended with a line end.
class Lines {
 public:
  Lines(InputFile& input, std::string_view inputName) : input_(input), inputName_(inputName) {}
  bool at_end() { return input_.at_end(); }
  // The next line into `line`; a last line cut short before column 80 ends
  // the run.
  void read(std::string& line) {
    input_.read_line(line);
    ++number_;
    if (!input_.line_ended() && static_cast<int>(line.size()) < MPC_LINE_LENGTH) {
      throw RunError(INPUT_PAST_END, cut_short(inputName_, number_, line.size(), MPC_LINE_LENGTH));
    }
  }
  long long number() const { return number_; }

 private:
  InputFile& input_;
  std::string_view inputName_;
  long long number_ = 0;
};

bool is_header_line(std::string_view line) {
  for (const std::string_view keyword : HEADER_KEYWORDS) {
    if (line.size() > keyword.size() && line.substr(0, keyword.size()) == keyword &&
        line[keyword.size()] == ' ') {
      return true;
    }
  }
  return false;
}

bool is_second_line(char note) { return note == 's' || note == 'v' || note == 'r'; }

char note_of(std::string_view line) {
  const std::string_view note = text_at(line, NOTE);
  return note.empty() ? ' ' : note[0];
}

char letter_at(std::string_view line, Column column) {
  const std::string_view text = text_at(line, column);
  return text.empty() ? ' ' : text[0];
}

ForeignOptical optical(std::string_view line) {
  ForeignOptical observation;
  const char note = note_of(line);
  observation.technique = std::string(1, note);
  observation.year = text_at(line, YEAR);
  observation.month = text_at(line, MONTH);
  observation.day = text_at(line, DAY);

  const Sexagesimal ra = sexagesimal(text_at(line, RA));
  const AngleTexts raTexts = hours_texts(rounded_units(ra.seconds, RA_SECONDS_DECIMALS));
  observation.raHours = raTexts.whole;
  observation.raMinutes = raTexts.minutes;
  observation.raSeconds = raTexts.seconds;

  const Sexagesimal dec = sexagesimal(text_at(line, DEC));
  const AngleTexts decTexts = degrees_texts(equal(text_at(line, DEC_SIGN), "-"),
                                            rounded_units(dec.seconds, DEC_SECONDS_DECIMALS));
  observation.decSign = decTexts.sign;
  observation.decDegrees = decTexts.whole;
  observation.decMinutes = decTexts.minutes;
  observation.decSeconds = decTexts.seconds;

  observation.code = text_at(line, CODE);
  // A replaced or deleted observation is not selected.
  observation.selection.assign(1, note == 'X' || note == 'x' ? '0' : '1');

  WeightKey& key = observation.weightKey;
  key.code = observation.code;
  key.technique = note == ' ' ? 'P' : note;
  key.catalogue = letter_at(line, CATALOGUE);
  key.program = letter_at(line, PROGRAM);
  key.date = day_number(numeric_value(observation.year), numeric_value(observation.month),
                        numeric_value(observation.day));
  key.raPrecisionArcsec = ra.precision * SECONDS_OF_ARC_PER_SECOND_OF_TIME;
  key.decPrecisionArcsec = dec.precision;
  key.decDegrees = declination_degrees(text_at(line, DEC));
  observation.shortLine = static_cast<int>(line.size()) < last_column(CODE);
  return observation;
}

std::optional<SiteConstants> roving_place(std::string_view line) {
  const std::string_view longitude = text_at(line, LONGITUDE);
  const std::string_view latitude = text_at(line, LATITUDE);
  const std::string_view height = text_at(line, HEIGHT);
  if (!is_plain_number(longitude) || !is_plain_number(latitude) || !is_plain_number(height)) {
    return std::nullopt;
  }
  return geodetic_site(numeric_value(longitude), numeric_value(latitude), numeric_value(height));
}

// The range and range-rate records of a radar line and its second line
// (empty when there is none).
void add_radar(std::string_view line, std::string_view second, ForeignFile& file) {
  ForeignRadar common;
  const ExactDecimal day = decimal_value(text_at(line, DAY));
  common.set_time(text_at(line, YEAR), text_at(line, MONTH),
                  day_texts(0, times(day, SECONDS_PER_DAY)));
  common.transmitter = text_at(line, TRANSMITTER);
  common.receiver = text_at(line, CODE);

  if (holds_digits(line, DELAY_UNITS, DELAY_FRACTION)) {
    const std::string delay = implied_point(line, DELAY_UNITS, DELAY_FRACTION);
    const std::string accuracy = holds_digits(second, DELAY_ACCURACY_UNITS, DELAY_FRACTION)
                                     ? implied_point(second, DELAY_ACCURACY_UNITS, DELAY_FRACTION)
                                     : std::string();
    file.observations.emplace_back(radar_range(common, delay, MICROSECONDS_TO_SECONDS, accuracy));
  }
  if (holds_digits(line, DOPPLER_UNITS, DOPPLER_FRACTION)) {
    std::string frequency = compact(text_at(line, FREQUENCY_UNITS));
    frequency += '.';
    frequency += compact(text_at(line, FREQUENCY_FRACTION));
    frequency += compact(text_at(second, FREQUENCY_MORE));
    const double frequencyHz = frequency_hz(frequency);
    const std::string accuracy = holds_digits(second, DOPPLER_UNITS, DOPPLER_FRACTION)
                                     ? implied_point(second, DOPPLER_UNITS, DOPPLER_FRACTION)
                                     : std::string();
    file.observations.emplace_back(radar_range_rate(
        common, implied_point(line, DOPPLER_UNITS, DOPPLER_FRACTION), frequencyHz, accuracy));
  }
}

}  // namespace

void read_mpc_80_column(InputFile& input, std::string_view inputName, ForeignFile& file) {
  Lines lines(input, inputName);
  std::string line, next;
  bool lineWaiting = false;
  while (lineWaiting || !lines.at_end()) {
    if (!lineWaiting) lines.read(line);
    lineWaiting = false;
    if (blank(line) || is_header_line(line)) continue;
    const char note = note_of(line);
    // A second line belongs to the line before it, which has taken it; one
    // after any other line is no observation either.
    if (is_second_line(note)) continue;
    if (static_cast<int>(line.size()) < MPC_LINE_LENGTH) {
      file.troubles.shortLines.add(lines.number());
    }

    // Radar and roving observers take the line after them when it is their
    // second line; another line is left waiting.
    const bool takesSecondLine = note == 'R' || note == 'V';
    std::string_view second;
    if (takesSecondLine && !lines.at_end()) {
      lines.read(next);
      if (note_of(next) == (note == 'R' ? 'r' : 'v')) {
        second = next;
      } else {
        lineWaiting = true;
      }
    }
    if (note == 'R') {
      add_radar(line, second, file);
    } else {
      ForeignOptical observation = optical(line);
      if (note == 'V' && !second.empty()) observation.site = roving_place(second);
      file.observations.emplace_back(std::move(observation));
    }
    if (lineWaiting) line.swap(next);
  }
}
