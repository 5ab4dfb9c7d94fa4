// The state-vector converter: TrackStar lines to a .POS and a .ST file.
#include "stvconv.h"

#include <cstddef>
#include <cstdint>

#include "column.h"
#include "console.h"
#include "constants.h"
#include "file_kind.h"
#include "files.h"
#include "horizons_table.h"
#include "julian_date.h"
#include "numeric_value.h"
#include "picture_mask.h"
#include "run_error.h"
#include "state_writer.h"
#include "table_dir.h"
#include "text.h"
#include "warnings.h"

namespace {

constexpr double J2000 = 2451545.0;  // Julian Date of 2000 January 1.5
// Line 1 of the .ST file carries the Julian Date plus this.
constexpr double START_EPOCH_OFFSET = 90000000;
// The fields of a line; the last, vz, is the one a whole line reaches.
constexpr Column YEAR = {1, 4}, MONTH = {6, 3}, DAY = {10, 2}, HOUR = {14, 2}, MINUTE = {17, 2},
                 SECOND = {20, 2};
constexpr Column POSITION_X = {23, 10}, POSITION_Y = {34, 10}, POSITION_Z = {45, 10};
constexpr Column VELOCITY_X = {56, 10}, VELOCITY_Y = {67, 10}, VELOCITY_Z = {78, 10};
constexpr int LINE_COLUMNS = last_column(VELOCITY_Z);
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

// The number of a field of a whole line, which holds it in full.
double whole_line_number(std::string_view line, Column column) {
  return numeric_value(line.substr(static_cast<std::size_t>(column.start) - 1,
                                   static_cast<std::size_t>(column.width)));
}

// The three letters of a month name as one number, for comparing them at once.
constexpr std::uint32_t letters_of(std::string_view name) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(name[0])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(name[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(name[2])) << 16;
}

}  // namespace

void decode_line(std::string_view line, StateRecord& record) {
  if (static_cast<int>(line.size()) < LINE_COLUMNS) {
    decode_line_by_columns(line, record);
    return;
  }
  // A whole line holds every field in full: each is read where it stands.
  record.year = whole_line_number(line, YEAR);
  const std::uint32_t monthName = letters_of(line.substr(MONTH.start - 1));
  for (int index = 1; index <= 12; ++index) {
    if (monthName == letters_of(MONTH_NAMES[index - 1])) {
      record.month = index;
      break;
    }
  }
  const double day = whole_line_number(line, DAY);
  const double hour = whole_line_number(line, HOUR);
  const double minute = whole_line_number(line, MINUTE);
  const double second = whole_line_number(line, SECOND);
  record.day = ((hour / HOURS_PER_DAY + day) + minute / MINUTES_PER_DAY) + second / SECONDS_PER_DAY;
  record.x = whole_line_number(line, POSITION_X) / MILLION_KM;
  record.y = whole_line_number(line, POSITION_Y) / MILLION_KM;
  record.z = whole_line_number(line, POSITION_Z) / MILLION_KM;
  record.vx = whole_line_number(line, VELOCITY_X);
  record.vy = whole_line_number(line, VELOCITY_Y);
  record.vz = whole_line_number(line, VELOCITY_Z);
  record.julianDate = julian_date_since_j2000(record.year, record.month, record.day) + J2000;
}

void decode_line_by_columns(std::string_view line, StateRecord& record) {
  record.year = number_at(line, YEAR);
  const FixedText<3> monthName(text_at(line, MONTH));
  for (int index = 1; index <= 12; ++index) {
    if (equal(monthName, MONTH_NAMES[index - 1])) {
      record.month = index;
      break;
    }
  }
  const double day = number_at(line, DAY);
  const double hour = number_at(line, HOUR);
  const double minute = number_at(line, MINUTE);
  const double second = number_at(line, SECOND);
  record.day = ((hour / HOURS_PER_DAY + day) + minute / MINUTES_PER_DAY) + second / SECONDS_PER_DAY;
  record.x = number_at(line, POSITION_X) / MILLION_KM;
  record.y = number_at(line, POSITION_Y) / MILLION_KM;
  record.z = number_at(line, POSITION_Z) / MILLION_KM;
  record.vx = number_at(line, VELOCITY_X);
  record.vy = number_at(line, VELOCITY_Y);
  record.vz = number_at(line, VELOCITY_Z);
  record.julianDate = julian_date_since_j2000(record.year, record.month, record.day) + J2000;
}

void write_pos_header(OutputChannel& posFile) {
  posFile.write_text("Geoc. Equat. Orthog. Coord. ", Ending::END_LINE);
  posFile.write_text("Mean Equinox of Date ", Ending::END_LINE);
  posFile.write_text("Converted from TrackStar's Data", Ending::END_LINE);
}

void write_pos_line(OutputChannel& posFile, const StateRecord& record) {
  // Made whole and put in one piece where the file only keeps it, so that
  // nothing can fail and the file gets what the statement gives.
  const PictureMask& mask = pos_body_mask();
  FixedLine line;
  line.mask(mask).add(record.julianDate).add(record.x).add(record.y).add(record.z);
  line.text(posFile.line_end());
  if (line.done() && posFile.takes_quietly(line.size())) {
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
  // Neither output may be the input or the other, under any name: refused
  // before either is created or emptied.
  const std::string posName = baseName + ".POS";
  const std::string stName = baseName + ".ST";
  files.check_outputs({posName, stName});
  OutputChannel& posFile = files.open_output(2, posName);
  OutputChannel& stFile = files.open_output(3, stName);

  write_pos_header(posFile);
  StateRecord record;
  long long lineNumber = 0;
  LineNumbers shortLines;
  StateWriter writer(posFile, stFile, baseName);
  try {
    while (!input.at_end()) {
      const std::string_view line = input.read_line_view();
      ++lineNumber;
      if (static_cast<int>(line.size()) < LINE_COLUMNS) {
        // A last line that stops before vz: the file was cut short there.
        if (!input.line_ended()) {
          throw RunError(INPUT_PAST_END,
                         cut_short(inputName, lineNumber, line.size(), LINE_COLUMNS));
        }
        shortLines.add(lineNumber);
      }
      decode_line(line, record);
      writer.add(record);
    }
  } catch (...) {
    // The records before the failing line are written first; a failed write
    // among them came first and is the one reported.
    writer.finish();
    throw;
  }
  writer.finish();
  write_pos_end(posFile);
  files.close_all();

  add_short_lines(warnings, shortLines);
  warnings.write();
  return warnings.exit_status(strict);
}
