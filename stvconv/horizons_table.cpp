// JPL Horizons vector tables: the header, the epochs, and the state records.
#include "horizons_table.h"

#include <string_view>

#include "constants.h"
#include "numeric_value.h"
#include "run_error.h"
#include "table_dir.h"
#include "text.h"

namespace {

constexpr std::string_view START_OF_EPOCHS = "$$SOE";
constexpr std::string_view END_OF_EPOCHS = "$$EOE";
constexpr std::string_view BLANKS = " \t";

// The header lines that decide, by their key (the text before the colon).
constexpr std::string_view CENTRE_KEY = "Center body name";
constexpr std::string_view SITE_KEY = "Center-site name";
constexpr std::string_view UNITS_KEY = "Output units";
constexpr std::string_view FRAME_KEY = "Reference frame";
constexpr std::string_view COORDINATES_KEY = "Coordinate systm";

// What those lines must say.
constexpr std::string_view EARTH = "Earth (399)";  // then blanks and "{source: ...}"
constexpr std::string_view GEOCENTRE_SITES[] = {"GEOCENTRIC", "BODY CENTER"};
constexpr std::string_view ICRF_FRAMES[] = {"ICRF", "ICRF/J2000.0"};
constexpr std::string_view ECLIPTIC_FRAME = "Ecliptic of J2000.0";
constexpr std::string_view EQUATOR_COORDINATES =
    "Earth Mean Equator and Equinox of Reference Epoch";
constexpr std::string_view ECLIPTIC_COORDINATES = "Ecliptic and Mean Equinox of Reference Epoch";
constexpr std::string_view OLD_FRAME_MARKS[] = {"FK4", "B1950"};

// What to ask Horizons for instead.
constexpr std::string_view ASK_CENTRE = "CENTER 500@399";
constexpr std::string_view ASK_REFERENCE_SYSTEM = "REF_SYSTEM ICRF";
constexpr std::string_view ASK_PLANE = "REF_PLANE FRAME";
constexpr std::string_view ASK_UNITS = "OUT_UNITS KM-S";
constexpr std::string_view ASK_STATES = "VEC_TABLE 2";
constexpr std::string_view ASK_JULIAN_DATES = "CAL_FORMAT JD";

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

template <std::size_t N>
bool is_one_of(std::string_view text, const std::string_view (&choices)[N]) {
  for (const std::string_view choice : choices) {
    if (equal(text, choice)) return true;
  }
  return false;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_word_char(char c) {
  return is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '.';
}

// A header line "Key : value", or none (number 0).
struct HeaderLine {
  long long number = 0;
  std::string text;
  std::string value;  // after the colon, without the blanks around it
};

// The lines of the header that decide.
struct Header {
  HeaderLine centre, site, units, frame, coordinates;
  // The lines after the last row of asterisks before $$SOE (or, when that
  // row stands right before $$SOE, the lines between it and the row before).
  std::vector<HeaderLine> labels;
};

// A line as a message quotes it: trailing blanks dropped, control
// characters shown as "?" so that a file cannot drive the terminal.
std::string shown(std::string_view line) {
  std::string text(line.substr(0, line.find_last_not_of(BLANKS) + 1));
  for (char& c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  return text;
}

std::string table_is(const std::string& name) { return quoted(name) + " is a JPL Horizons table "; }

// Refuses the table by the header line that decides.
[[noreturn]] void refuse(const std::string& name, const HeaderLine& line, std::string_view what,
                         std::string_view ask, CodePlace where = CodePlace::here()) {
  throw RunError(BAD_FILE_MODE,
                 table_is(name) + std::string(what) + ": line " + std::to_string(line.number) +
                     " reads \"" + shown(line.text) + "\"; ask for " + std::string(ask),
                 where);
}

// Refuses the table for a header line that it lacks.
[[noreturn]] void refuse_missing(const std::string& name, std::string_view key,
                                 std::string_view ask, CodePlace where = CodePlace::here()) {
  throw RunError(
      BAD_FILE_MODE,
      table_is(name) + "without a \"" + std::string(key) + "\" line; ask for " + std::string(ask),
      where);
}

// The pieces of `line` between the separator `separator`, or between runs
// of blanks when it is a blank; each without the blanks around it.
std::vector<std::string_view> pieces(std::string_view line, char separator) {
  std::vector<std::string_view> result;
  if (separator == ' ') {
    for (std::size_t at = line.find_first_not_of(BLANKS); at != std::string_view::npos;) {
      const std::size_t end = line.find_first_of(BLANKS, at);
      result.push_back(line.substr(at, end == std::string_view::npos ? end : end - at));
      at = end == std::string_view::npos ? end : line.find_first_not_of(BLANKS, end);
    }
    return result;
  }
  for (std::size_t at = 0;;) {
    const std::size_t end = line.find(separator, at);
    result.push_back(
        trimmed(line.substr(at, end == std::string_view::npos ? end : end - at), BLANKS));
    if (end == std::string_view::npos) return result;
    at = end + 1;
  }
}

// The length of the number that begins at `at` in `line`: a sign, digits
// with at most one point, an exponent (E or D); 0 when none begins there.
// A number begins only where no letter, digit or point goes before it, so
// that a label such as "X2" holds none.
std::size_t number_length(std::string_view line, std::size_t at) {
  if (at > 0 && is_word_char(line[at - 1])) return 0;
  std::size_t end = at;
  if (end < line.size() && (line[end] == '+' || line[end] == '-')) ++end;
  const std::size_t integer = end;
  while (end < line.size() && is_digit(line[end])) ++end;
  bool digits = end > integer;
  if (end < line.size() && line[end] == '.') {
    const std::size_t fraction = ++end;
    while (end < line.size() && is_digit(line[end])) ++end;
    digits = digits || end > fraction;
  }
  if (!digits) return 0;
  if (end < line.size() &&
      (line[end] == 'E' || line[end] == 'e' || line[end] == 'D' || line[end] == 'd')) {
    std::size_t exponent = end + 1;
    if (exponent < line.size() && (line[exponent] == '+' || line[exponent] == '-')) ++exponent;
    if (exponent < line.size() && is_digit(line[exponent])) {
      end = exponent;
      while (end < line.size() && is_digit(line[end])) ++end;
    }
  }
  return end - at;
}

// The numbers of a text table's line, in order: " X = 1.7E+05 Y =-1.2E+05"
// holds two. Each is read by the numeric-value rule.
void numbers_of(std::string_view line, std::vector<double>& numbers) {
  numbers.clear();
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t length = number_length(line, at);
    if (length == 0) {
      ++at;
      continue;
    }
    numbers.push_back(numeric_value(line.substr(at, length)));
    at += length;
  }
}

// Reads the header through the $$SOE line.
Header read_header(InputFile& file, const std::string& name, long long& lineNumber) {
  Header header;
  std::vector<HeaderLine> labels, labelsBefore;
  std::string line;
  while (true) {
    if (file.at_end()) {
      throw RunError(INPUT_PAST_END, quoted(name) + " is cut short: it ends at line " +
                                         std::to_string(lineNumber) + ", before its " +
                                         std::string(START_OF_EPOCHS) + " line");
    }
    file.read_line(line);
    ++lineNumber;
    const std::string_view text = trimmed(line, BLANKS);
    if (text.starts_with(START_OF_EPOCHS)) break;
    if (text.empty()) continue;
    if (text[0] == '*') {
      labelsBefore = std::move(labels);
      labels.clear();
      continue;
    }
    HeaderLine headerLine{lineNumber, line, {}};
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos) {
      const std::string_view key = trimmed(std::string_view(line).substr(0, colon), BLANKS);
      headerLine.value = std::string(trimmed(std::string_view(line).substr(colon + 1), BLANKS));
      HeaderLine* decides = equal(key, CENTRE_KEY)        ? &header.centre
                            : equal(key, SITE_KEY)        ? &header.site
                            : equal(key, UNITS_KEY)       ? &header.units
                            : equal(key, FRAME_KEY)       ? &header.frame
                            : equal(key, COORDINATES_KEY) ? &header.coordinates
                                                          : nullptr;
      if (decides) *decides = headerLine;
    }
    labels.push_back(std::move(headerLine));
  }
  header.labels = labels.empty() ? std::move(labelsBefore) : std::move(labels);
  // Lines "Key : value" are the header's own, not the names of columns.
  if (!header.labels.empty() && contains(header.labels[0].text, ":")) header.labels.clear();
  return header;
}

void check_centre(const Header& header, const std::string& name) {
  if (header.centre.number == 0) refuse_missing(name, CENTRE_KEY, ASK_CENTRE);
  if (!header.centre.value.starts_with(EARTH)) {
    refuse(name, header.centre, "not centred on the Earth", ASK_CENTRE);
  }
  if (header.site.number == 0) refuse_missing(name, SITE_KEY, ASK_CENTRE);
  if (!is_one_of(header.site.value, GEOCENTRE_SITES)) {
    refuse(name, header.site, "centred on a site, not on the Earth's centre", ASK_CENTRE);
  }
}

VectorFrame frame_of(const Header& header, const std::string& name) {
  if (header.frame.number == 0) refuse_missing(name, FRAME_KEY, ASK_REFERENCE_SYSTEM);
  for (const HeaderLine* line : {&header.frame, &header.coordinates}) {
    for (const std::string_view mark : OLD_FRAME_MARKS) {
      if (contains(line->value, mark)) {
        refuse(name, *line, "in FK4/B1950 coordinates", ASK_REFERENCE_SYSTEM);
      }
    }
  }
  // Today's tables say "Reference frame : ICRF" or "Ecliptic of J2000.0";
  // older ones "ICRF/J2000.0" with a "Coordinate systm" line for the plane.
  const bool hasCoordinates = header.coordinates.number != 0;
  const std::string& coordinates = header.coordinates.value;
  if (!hasCoordinates && equal(header.frame.value, ECLIPTIC_FRAME)) {
    return VectorFrame::J2000_ECLIPTIC;
  }
  if (is_one_of(header.frame.value, ICRF_FRAMES)) {
    if (!hasCoordinates || equal(coordinates, EQUATOR_COORDINATES)) {
      return VectorFrame::ICRF_EQUATOR;
    }
    if (equal(coordinates, ECLIPTIC_COORDINATES)) return VectorFrame::J2000_ECLIPTIC;
  }
  refuse(name, hasCoordinates ? header.coordinates : header.frame,
         "in a frame other than the ICRF equator or the J2000 ecliptic", ASK_PLANE);
}

VectorUnits units_of(const Header& header, const std::string& name) {
  if (header.units.number == 0) refuse_missing(name, UNITS_KEY, ASK_UNITS);
  const std::vector<std::string_view> words = pieces(header.units.value, ' ');
  const std::string_view units = words.empty() ? std::string_view() : words[0];
  if (equal(units, "KM-S")) return VectorUnits::KM_S;
  if (equal(units, "KM-D")) return VectorUnits::KM_D;
  if (equal(units, "AU-D")) return VectorUnits::AU_D;
  refuse(name, header.units, "in units other than KM-S, KM-D and AU-D", ASK_UNITS);
}

// The time scale a Julian Date label names; false for no such label.
bool scale_of_label(std::string_view label, EpochScale& scale) {
  if (equal(label, "JDTDB") || equal(label, "JDCT") || equal(label, "JDTT")) {
    scale = EpochScale::TDB;
    return true;
  }
  if (equal(label, "JDUT")) {
    scale = EpochScale::UT;
    return true;
  }
  return false;
}

// Where the numbers of an epoch stand, by the column names of a CSV table or
// the lines of an epoch of a text table.
void read_labels(const Header& header, const std::string& name, HorizonsLayout& layout) {
  constexpr std::string_view POSITION[] = {"X", "Y", "Z"};
  constexpr std::string_view VELOCITY[] = {"VX", "VY", "VZ"};
  if (header.labels.empty()) {
    throw RunError(BAD_FILE_MODE, table_is(name) + "without column names before its " +
                                      std::string(START_OF_EPOCHS) + " line; ask for " +
                                      std::string(ASK_STATES));
  }
  layout.csv = header.labels.size() == 1 && contains(header.labels[0].text, ",");
  layout.linesPerEpoch = layout.csv ? 1 : static_cast<int>(header.labels.size());

  // The names, line by line: one line of comma-separated names, or the words
  // of each line of an epoch.
  std::vector<std::vector<std::string_view>> names;
  for (const HeaderLine& line : header.labels) {
    names.push_back(pieces(line.text, layout.csv ? ',' : ' '));
  }
  auto find = [&](std::string_view wanted, HorizonsLayout::Place& place) {
    for (std::size_t line = 0; line < names.size(); ++line) {
      for (std::size_t index = 0; index < names[line].size(); ++index) {
        if (equal(names[line][index], wanted)) {
          place = {static_cast<int>(line), static_cast<int>(index)};
          return true;
        }
      }
    }
    return false;
  };
  for (int axis = 0; axis < 3; ++axis) {
    if (!find(POSITION[axis], layout.position[axis]) ||
        !find(VELOCITY[axis], layout.velocity[axis])) {
      refuse(name, header.labels.back(), "without position and velocity", ASK_STATES);
    }
  }

  // The Julian Date: a column of a CSV table, the first number of a text
  // table's epoch line.
  bool found = false;
  if (layout.csv) {
    for (std::size_t index = 0; index < names[0].size() && !found; ++index) {
      if (scale_of_label(names[0][index], layout.scale)) {
        layout.julianDate = {0, static_cast<int>(index)};
        found = true;
      }
    }
  } else {
    found = !names[0].empty() && scale_of_label(names[0][0], layout.scale);
    layout.julianDate = {0, 0};
  }
  if (!found) refuse(name, header.labels[0], "without Julian Dates in TDB or UT", ASK_JULIAN_DATES);
}

}  // namespace

HorizonsTable::HorizonsTable(InputFile& file, std::string name)
    : file_(file), name_(std::move(name)) {
  const Header header = read_header(file_, name_, lineNumber_);
  check_centre(header, name_);
  layout_.frame = frame_of(header, name_);
  layout_.units = units_of(header, name_);
  read_labels(header, name_, layout_);
  lines_.resize(layout_.linesPerEpoch);
  lineNumbers_.resize(layout_.linesPerEpoch);
  numbers_.resize(layout_.linesPerEpoch);
}

bool HorizonsTable::next_line(std::string& line) {
  while (!file_.at_end()) {
    file_.read_line(line);
    ++lineNumber_;
    if (!trimmed(line, BLANKS).empty()) return true;
  }
  return false;
}

void HorizonsTable::cut_short(CodePlace where) const {
  throw RunError(INPUT_PAST_END,
                 quoted(name_) + " is cut short: it ends at line " + std::to_string(lineNumber_) +
                     ", before its " + std::string(END_OF_EPOCHS) + " line",
                 where);
}

bool HorizonsTable::next_epoch(HorizonsEpoch& epoch) {
  long long firstLine = 0;
  for (int line = 0; line < layout_.linesPerEpoch; ++line) {
    if (!next_line(lines_[line])) cut_short(CodePlace::here());
    if (trimmed(lines_[line], BLANKS).starts_with(END_OF_EPOCHS)) {
      if (line == 0) return false;
      throw RunError(INPUT_PAST_END, quoted(name_) + " is cut short: the epoch of line " +
                                         std::to_string(firstLine) + " has " +
                                         std::to_string(line) + " of its " +
                                         std::to_string(layout_.linesPerEpoch) + " lines");
    }
    if (line == 0) firstLine = lineNumber_;
    lineNumbers_[line] = lineNumber_;
  }

  // Each line's numbers: the fields of a CSV line, the numbers of a text one.
  for (std::size_t line = 0; line < lines_.size(); ++line) {
    if (layout_.csv) {
      numbers_[line].clear();
      for (const std::string_view field : pieces(lines_[line], ',')) {
        numbers_[line].push_back(numeric_value(field));
      }
    } else {
      numbers_of(lines_[line], numbers_[line]);
    }
  }
  // A number the line does not hold counts as 0, as an empty field does, and
  // the line is short; when it is the file's last line and has no line end,
  // the file was cut short there.
  std::vector<bool> shortLine(lines_.size(), false);
  auto at = [&](const HorizonsLayout::Place& place) {
    const std::vector<double>& line = numbers_[place.line];
    if (static_cast<std::size_t>(place.index) < line.size()) return line[place.index];
    shortLine[place.line] = true;
    return 0.0;
  };
  epoch.julianDate = at(layout_.julianDate);
  for (int axis = 0; axis < 3; ++axis) {
    epoch.position[axis] = at(layout_.position[axis]);
    epoch.velocity[axis] = at(layout_.velocity[axis]);
  }
  for (std::size_t line = 0; line < lines_.size(); ++line) {
    if (!shortLine[line]) continue;
    if (line + 1 == lines_.size() && !file_.line_ended()) cut_short(CodePlace::here());
    shortLines_.add(lineNumbers_[line]);
  }
  return true;
}

double utc_from_tt(double tt, const TimeScaleTable& leapSeconds) {
  const double near = tt - leapSeconds.time_offset(tt, TT_MINUS_TAI_SECONDS) / SECONDS_PER_DAY;
  return tt - leapSeconds.time_offset(near, TT_MINUS_TAI_SECONDS) / SECONDS_PER_DAY;
}

StateRecord state_record(const HorizonsEpoch& epoch, const HorizonsLayout& layout,
                         const TimeScaleTable& leapSeconds) {
  Vector3 position = epoch.position;
  Vector3 velocity = epoch.velocity;
  for (int axis = 0; axis < 3; ++axis) {
    switch (layout.units) {
      case VectorUnits::KM_S:
        break;
      case VectorUnits::KM_D:
        velocity[axis] = velocity[axis] / SECONDS_PER_DAY;
        break;
      case VectorUnits::AU_D:
        position[axis] = position[axis] * KM_PER_AU;
        velocity[axis] = velocity[axis] * KM_PER_AU / SECONDS_PER_DAY;
        break;
    }
  }

  const bool ut = layout.scale == EpochScale::UT;
  const double tt =
      ut ? leapSeconds.corrected_date(epoch.julianDate, TT_MINUS_TAI_SECONDS) : epoch.julianDate;
  Matrix3 toDate = icrf_to_mean_of_date(tt);
  if (layout.frame == VectorFrame::J2000_ECLIPTIC) toDate = multiply(toDate, ecliptic_to_icrf());
  position = rotate(toDate, position);
  velocity = rotate(toDate, velocity);

  StateRecord record;
  record.julianDate = ut ? epoch.julianDate : utc_from_tt(epoch.julianDate, leapSeconds);
  record.x = position[0] / MILLION_KM;
  record.y = position[1] / MILLION_KM;
  record.z = position[2] / MILLION_KM;
  record.vx = velocity[0];
  record.vy = velocity[1];
  record.vz = velocity[2];
  return record;
}

LineNumbers convert_horizons_table(Channels& files, InputFile& table, const std::string& tableName,
                                   const std::string& baseName) {
  HorizonsTable horizons(table, tableName);
  TimeScaleTable leapSeconds;
  leapSeconds.load(open_table(files, 2, find_table_dir(files.system()), LEAPSECS_FILE),
                   TT_MINUS_TAI_SECONDS);
  files.close(2);

  // Neither output may be the table or LEAPSECS.DAT.
  const StateFiles outputs = open_state_files(files, baseName);
  HorizonsEpoch epoch;
  bool firstRecord = true;
  while (horizons.next_epoch(epoch)) {
    const StateRecord record = state_record(epoch, horizons.layout(), leapSeconds);
    write_pos_line(outputs.pos, record);
    if (firstRecord) write_start_state(outputs.st, record, baseName);
    firstRecord = false;
  }
  write_pos_end(outputs.pos);
  files.close_all();
  return horizons.short_lines();
}
