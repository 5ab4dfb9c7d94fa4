// The state-vector converter: TrackStar lines to a .POS and a .ST file.
#include "stvconv.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "column.h"
#include "console.h"
#include "constants.h"
#include "file_kind.h"
#include "fixed_point_field.h"
#include "files.h"
#include "horizons_table.h"
#include "julian_date.h"
#include "numeric_value.h"
#include "picture_mask.h"
#include "run_error.h"
#include "state_converter.h"
#include "table_dir.h"
#include "text.h"
#include "warnings.h"

namespace {

constexpr double J2000 = 2451545.0;  // Julian Date of 2000 January 1.5
// Line 1 of the .ST file carries the Julian Date plus this.
constexpr double START_EPOCH_OFFSET = 90000000;
using namespace trackstar;
// The option group of --strict.
constexpr std::size_t STRICT_GROUP = 0;

const PictureMask& pos_body_mask() {
  static const PictureMask mask("#######.######## #.########## #.########## #.##########");
  return mask;
}

// Three free-form numbers joined by single blanks, as one line.
void write_triple(OutputChannel& file, double a, double b, double c) {
  file.write_double(a, Ending::CONTINUE);
  file.write_text(" ", Ending::CONTINUE);
  file.write_double(b, Ending::CONTINUE);
  file.write_text(" ", Ending::CONTINUE);
  file.write_double(c, Ending::END_LINE);
}

// The kinds of file STVCONV reads: TrackStar files, the empty file, which
// converts to no records, and JPL Horizons tables, which have a reader of
// their own. Every other kind is refused, before either output file is
// created or emptied.
constexpr FileKind READ_KINDS[] = {FileKind::TRACKSTAR, FileKind::EMPTY, FileKind::HORIZONS_TABLE};

// The warning for lines that end before the last number a state vector
// needs, when there are any.
void add_short_lines(Warnings& warnings, const LineNumbers& shortLines) {
  if (shortLines.count() > 0) {
    warnings.add(counted(shortLines.count(), "line", "lines") + " too short for a state vector (" +
                 shortLines.listing() + ")");
  }
}

// The three letters of a month name as one number, for comparing them at once.
constexpr std::uint32_t letters_of(std::string_view name) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(name[0])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(name[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(name[2])) << 16;
}

// The months by their three letters as one number, each found by one look:
// the numbers times MONTH_HASH fall in 16 places, a place of its own for
// each name (which making the table checks).
class MonthTable {
 public:
  constexpr MonthTable() {
    for (int month = 1; month <= 12; ++month) {
      const std::uint32_t name = letters_of(MONTH_NAMES[month - 1]);
      if (months_[place(name)] != 0) throw "two month names share a place";
      names_[place(name)] = name;
      months_[place(name)] = month;
    }
  }
  // 1 to 12, or 0 when the letters name none.
  constexpr int month_of(std::uint32_t letters) const {
    const std::size_t at = place(letters);
    return names_[at] == letters ? months_[at] : 0;
  }

 private:
  static constexpr std::uint32_t MONTH_HASH = 0x67E4;
  static constexpr std::size_t place(std::uint32_t letters) { return (letters * MONTH_HASH) >> 28; }
  std::uint32_t names_[16] = {};
  int months_[16] = {};
};
constexpr MonthTable MONTHS;

// The fields of a line that reaches vz, each read where it stands, the
// month name compared as one number.
struct WholeLine {
  std::string_view line;
  double number(Column column) const {
    return numeric_value(line.substr(static_cast<std::size_t>(column.start) - 1,
                                     static_cast<std::size_t>(column.width)));
  }
  // 1 to 12, or 0 when the name matches none.
  int month() const { return MONTHS.month_of(letters_of(line.substr(MONTH.start - 1))); }
};

// A date field of two columns as numeric_value reads most of them: two
// digits, or a blank and a digit; -1 for any other text.
int two_digit_field(const char* at) {
  const unsigned tens = static_cast<unsigned char>(at[0]) - unsigned{'0'};
  const unsigned units = static_cast<unsigned char>(at[1]) - unsigned{'0'};
  if (units >= 10 || (tens >= 10 && at[0] != ' ')) return -1;
  return static_cast<int>((tens < 10 ? tens * 10 : 0) + units);
}

// The fractions of a day that two-column hours, minutes and seconds give:
// each quotient as the division gives it, looked up instead of divided.
struct DayFractions {
  double hour[100], minute[100], second[100];
  constexpr DayFractions() : hour(), minute(), second() {
    for (int i = 0; i < 100; ++i) {
      hour[i] = i / HOURS_PER_DAY;
      minute[i] = i / MINUTES_PER_DAY;
      second[i] = i / SECONDS_PER_DAY;
    }
  }
};
constexpr DayFractions DAY_FRACTIONS;

// A line that reaches vz with every field in the form TrackStar writes,
// separators included: a year of four digits from 1583 on (the Gregorian
// calendar throughout), a month name, a day from 1 and the time in two
// columns each, positions with two decimals and velocities with six in their
// ten columns, a blank after each field (two after the day) and colons in
// the time. Each field gives what numeric_value makes of it, and the date
// what julian_date_since_j2000 makes of it, by integer arithmetic up to the
// fraction of the day: the same record, bit for bit, the velocities left as
// they are without VELOCITIES. False, with the record untouched, for a line
// in any other form.
template <bool VELOCITIES>
bool decode_usual_line(const char* line, StateRecord& record) {
  // The byte after each field, counted from 0, is the column after it.
  constexpr int BLANKS[] = {last_column(YEAR),       last_column(MONTH),
                            last_column(DAY),        last_column(DAY) + 1,
                            last_column(SECOND),     last_column(POSITION_X),
                            last_column(POSITION_Y), last_column(POSITION_Z),
                            last_column(VELOCITY_X), last_column(VELOCITY_Y)};
  bool separators = line[last_column(HOUR)] == ':' && line[last_column(MINUTE)] == ':';
  for (const int blank : BLANKS) separators &= line[blank] == ' ';
  if (!separators) return false;
  std::uint32_t yearDigits = 0;
  std::memcpy(&yearDigits, line + YEAR.start - 1, 4);
  yearDigits ^= 0x30303030;
  if ((((yearDigits & 0x7F7F7F7F) + 0x76767676) | yearDigits) & 0x80808080) return false;
  const std::uint32_t pairs = (yearDigits * 10 + (yearDigits >> 8)) & 0x00FF00FF;
  const int year = static_cast<int>((pairs & 0xFF) * 100 + (pairs >> 16));
  const int month = WholeLine{std::string_view(line, LINE_COLUMNS)}.month();
  const int day = two_digit_field(line + DAY.start - 1);
  const int hour = two_digit_field(line + HOUR.start - 1);
  const int minute = two_digit_field(line + MINUTE.start - 1);
  const int second = two_digit_field(line + SECOND.start - 1);
  FixedPoint x, y, z, vx, vy, vz;
  if (year < 1583 || month == 0 || day < 1 || hour < 0 || minute < 0 ||
      second < 0 || !read_fixed_point<7>(line + POSITION_X.start - 1, x) ||
      !read_fixed_point<7>(line + POSITION_Y.start - 1, y) ||
      !read_fixed_point<7>(line + POSITION_Z.start - 1, z) ||
      !read_fixed_point<3>(line + VELOCITY_X.start - 1, vx) ||
      !read_fixed_point<3>(line + VELOCITY_Y.start - 1, vy) ||
      !read_fixed_point<3>(line + VELOCITY_Z.start - 1, vz)) {
    return false;
  }
  record.year = year;
  record.month = month;
  record.day = ((DAY_FRACTIONS.hour[hour] + day) + DAY_FRACTIONS.minute[minute]) +
               DAY_FRACTIONS.second[second];
  record.x = value_of(x, 2) / MILLION_KM;
  record.y = value_of(y, 2) / MILLION_KM;
  record.z = value_of(z, 2) / MILLION_KM;
  if constexpr (VELOCITIES) {
    record.vx = value_of(vx, 6);
    record.vy = value_of(vy, 6);
    record.vz = value_of(vz, 6);
  }
  record.julianDate = (record.day + gregorian_days_since_j2000(year, month)) + J2000;
  return true;
}

// The fields of any line by the general way: each by its columns and
// numeric_value, empty where the line ends before it.
struct LineByColumns {
  std::string_view line;
  double number(Column column) const { return number_at(line, column); }
  int month() const {
    const FixedText<3> name(text_at(line, MONTH));
    for (int index = 1; index <= 12; ++index) {
      if (equal(name, MONTH_NAMES[index - 1])) return index;
    }
    return 0;
  }
};

// The record from the fields `fields` reads; the month stays as it is when
// the name matches none.
template <typename Fields>
void decode_fields(const Fields& fields, StateRecord& record) {
  record.year = fields.number(YEAR);
  if (const int month = fields.month(); month != 0) record.month = month;
  const double day = fields.number(DAY);
  const double hour = fields.number(HOUR);
  const double minute = fields.number(MINUTE);
  const double second = fields.number(SECOND);
  record.day = ((hour / HOURS_PER_DAY + day) + minute / MINUTES_PER_DAY) + second / SECONDS_PER_DAY;
  record.x = fields.number(POSITION_X) / MILLION_KM;
  record.y = fields.number(POSITION_Y) / MILLION_KM;
  record.z = fields.number(POSITION_Z) / MILLION_KM;
  record.vx = fields.number(VELOCITY_X);
  record.vy = fields.number(VELOCITY_Y);
  record.vz = fields.number(VELOCITY_Z);
  record.julianDate = julian_date_since_j2000(record.year, record.month, record.day) + J2000;
}

// The body mask's numbers where they take their usual forms, as format_fixed
// writes them: it takes a number's 16 significant digits, rounded half up,
// and rounds those half up to the field's decimals.
constexpr std::size_t JULIAN_DATE_TEXT = 16;  // "#######.########"
constexpr std::size_t POSITION_TEXT = 12;     // "#.##########"
static_assert(USUAL_POS_LINE == JULIAN_DATE_TEXT + 3 * (1 + POSITION_TEXT));

// A Julian Date from 2^21 to 2^22 (the years 1029 to 6771) is m / 2^31 for
// its 53-bit mantissa m: its 16 digits are m * 10^9 / 2^31, rounded half up
// by the bit below the last kept one as sixteen_digits_fast does, and its 15
// in the field those rounded half up again. False for other dates.
bool put_usual_julian_date(double julianDate, char* out) {
  constexpr int BIASED_EXPONENT_OF_2_21 = 1023 + 21;
  const auto bits = std::bit_cast<std::uint64_t>(julianDate);
  if (bits >> 52 != BIASED_EXPONENT_OF_2_21) return false;
  const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52;
  const auto product = static_cast<unsigned __int128>(mantissa) * 1000000000;
  const auto digits = static_cast<std::uint64_t>(((product >> 30) + 1) >> 1);
  const std::uint64_t units = (digits + 5) / 10;  // of 10^-8 days
  constexpr std::uint64_t DAY = 100000000;
  // The whole days have seven digits: the eight of them less the leading 0.
  const std::uint64_t days = digit_bytes::eight_digit_text(static_cast<std::uint32_t>(units / DAY)) >> 8;
  const std::uint64_t fraction = digit_bytes::eight_digit_text(static_cast<std::uint32_t>(units % DAY));
  std::memcpy(out, &days, 8);
  out[7] = '.';
  std::memcpy(out + 8, &fraction, 8);
  return true;
}

// The .POS text of a position field of a usual line, whose value in 10^6 km
// is `x`: its ten decimals are the field's nine digits after the first one,
// blanks and the sign taken as zeros, and two zeros ("-240719.76" is
// -.2407197600, "   3059.89" 0.0030598900, "     -0.00" 0.0000000000). That
// is what format_fixed writes: x lies within 10^-14 of that count n of 10^-8,
// so its 16 digits lie within 10^-15 of n * 10^-8 and round to n at ten
// decimals; the one place before the point holds n's first digit, or the
// "-" of a field whose whole part has six digits at most.
void put_field_position(const char* field, double x, char* out) {
  using namespace digit_bytes;
  std::uint16_t decimals = 0;
  std::memcpy(&decimals, field + 8, 2);
  std::uint64_t digits = (eight_bytes(field + 1) & 0x0000FFFFFFFFFFFF) | std::uint64_t{decimals} << 48;
  const std::uint64_t others = (non_digits(digits) >> 7) * 0xFF;  // every byte of a blank or sign
  digits = (digits & ~others) | (ZEROS & others);
  out[0] = x < 0 ? '-' : field[0] == ' ' ? '0' : field[0];
  out[1] = '.';
  std::memcpy(out + 2, &digits, 8);
  out[10] = '0';
  out[11] = '0';
}

}  // namespace

bool convert_usual_line(std::string_view line, StateRecord& record, bool velocities, char* pos) {
  if (static_cast<int>(line.size()) < LINE_COLUMNS ||
      !(velocities ? decode_usual_line<true>(line.data(), record)
                   : decode_usual_line<false>(line.data(), record)) ||
      !put_usual_julian_date(record.julianDate, pos)) {
    return false;
  }
  pos += JULIAN_DATE_TEXT;
  for (const auto& [column, x] : {std::pair{POSITION_X, record.x}, std::pair{POSITION_Y, record.y},
                                  std::pair{POSITION_Z, record.z}}) {
    *pos++ = ' ';
    put_field_position(line.data() + column.start - 1, x, pos);
    pos += POSITION_TEXT;
  }
  return true;
}

void decode_line(std::string_view line, StateRecord& record) {
  if (static_cast<int>(line.size()) < LINE_COLUMNS) {
    decode_line_by_columns(line, record);
  } else if (!decode_usual_line<true>(line.data(), record)) {
    decode_fields(WholeLine{line}, record);
  }
}

void decode_line_by_columns(std::string_view line, StateRecord& record) {
  decode_fields(LineByColumns{line}, record);
}

StateFiles open_state_files(Channels& files, const std::string& baseName) {
  const std::string posName = baseName + ".POS";
  const std::string stName = baseName + ".ST";
  files.check_outputs({posName, stName});
  OutputChannel& posFile = files.open_output(2, posName);
  OutputChannel& stFile = files.open_output(3, stName);
  write_pos_header(posFile);
  return {posFile, stFile};
}

void write_pos_header(OutputChannel& posFile) {
  posFile.write_text("Geoc. Equat. Orthog. Coord. ", Ending::END_LINE);
  posFile.write_text("Mean Equinox of Date ", Ending::END_LINE);
  posFile.write_text("Converted from TrackStar's Data", Ending::END_LINE);
}

bool make_pos_line(const StateRecord& record, std::string_view lineEnd, FixedLine& line) {
  line.mask(pos_body_mask()).add(record.julianDate).add(record.x).add(record.y).add(record.z);
  line.text(lineEnd);
  return line.done();
}

void write_pos_line(OutputChannel& posFile, const StateRecord& record) {
  // Made whole and put in one piece where the file only keeps it, so that
  // nothing can fail and the file gets what the statement gives.
  FixedLine line;
  if (make_pos_line(record, posFile.line_end(), line) && posFile.takes_quietly(line.size())) {
    posFile.write_lines(line.view());
    return;
  }
  write_pos_statement(posFile, record);
}

void write_pos_statement(OutputChannel& posFile, const StateRecord& record) {
  posFile.set_mask(pos_body_mask());
  posFile.write_double(record.julianDate, Ending::CONTINUE);
  posFile.write_double(record.x, Ending::CONTINUE);
  posFile.write_double(record.y, Ending::CONTINUE);
  posFile.write_double(record.z, Ending::END_LINE);
}

void write_start_state(OutputChannel& stFile, const StateRecord& record,
                       std::string_view baseName) {
  stFile.write_double(record.julianDate + START_EPOCH_OFFSET, Ending::END_LINE);
  stFile.write_text("0 0 20 0 ", Ending::CONTINUE);
  stFile.write_text(baseName, Ending::END_LINE);
  write_triple(stFile, record.x, record.y, record.z);
  write_triple(stFile, record.vx, record.vy, record.vz);
  stFile.write_text("0 0 0 0.111", Ending::END_LINE);
}

void write_pos_end(OutputChannel& posFile) { posFile.write_text("0", Ending::END_LINE); }

const CommandLineSyntax STVCONV_COMMAND_LINE = {
    "stvconv",
    {{STRICT_OPTION}},
    {"INPUT", "BASE"},
    "Converts the TrackStar state-vector file or JPL Horizons vector table INPUT\n"
    "into BASE.POS and BASE.ST. Without arguments it asks for both names instead.\n"
    "Lines too short for a state vector are counted in a warning on standard error.\n"
    "\n"
    "  --strict    end with exit status 1 when the run gave a warning (the files\n"
    "              are written all the same)\n"
    "  --help      show this text and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "The epochs of a Horizons table are turned into UTC by LEAPSECS.DAT, read from\n"
    "the first of these places that applies, as obsconvt finds its tables:\n" +
        table_places_help() + "\n" + CONVERTER_EXIT_STATUSES,
    {}};

int run_stvconv(Channels& files, Console& console, const CommandLine& command) {
  const std::string inputName =
      command.dialogue ? console.ask("Input FileName  ") : command.operands[0];
  const std::string baseName =
      command.dialogue ? console.ask("Output FileName, without ext ") : command.operands[1];

  // The input is read once: its kind is told from the very bytes the
  // conversion then reads, from a pipe as from a regular file.
  InputFile& input = files.open_input(1, inputName);
  const FileKind kind = accept_kind("stvconv", input, inputName, READ_KINDS, FileKind::TRACKSTAR);
  const bool strict = !command.dialogue && command.choice(STRICT_GROUP, -1) == 0;
  Warnings warnings("stvconv");
  if (kind == FileKind::HORIZONS_TABLE) {
    // From the table's first byte: telling its kind read nothing away.
    add_short_lines(warnings, convert_horizons_table(files, input, inputName, baseName));
    warnings.write();
    return warnings.exit_status(strict);
  }
  const StateFiles outputs = open_state_files(files, baseName);
  OutputChannel& posFile = outputs.pos;
  OutputChannel& stFile = outputs.st;
  StateConverter converter(posFile, stFile, baseName);
  try {
    while (!input.at_end()) {
      // Whole lines with CR LF go in as they stand, any other one as read.
      const std::string_view lines = input.read_crlf_lines();
      if (!lines.empty()) {
        converter.add_lines(lines);
        continue;
      }
      const std::string_view line = input.read_line_view();
      if (static_cast<int>(line.size()) < LINE_COLUMNS && !input.line_ended()) {
        // A last line that stops before vz: the file was cut short there,
        // once the lines before it are written.
        converter.finish();
        throw RunError(INPUT_PAST_END,
                       cut_short(inputName, converter.lines_done() + 1, line.size(), LINE_COLUMNS));
      }
      converter.add_line(line);
    }
  } catch (...) {
    // The lines before the failure are written first; a failure among them
    // came first and is the one reported.
    converter.finish();
    throw;
  }
  converter.finish();
  write_pos_end(posFile);
  files.close_all();

  add_short_lines(warnings, converter.short_lines());
  warnings.write();
  return warnings.exit_status(strict);
}
