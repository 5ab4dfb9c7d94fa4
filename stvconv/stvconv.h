// The state-vector converter: TrackStar lines to a .POS and a .ST file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "column.h"
#include "command_line.h"
#include "console.h"
#include "files.h"
#include "output.h"

/// The fields of a TrackStar line by column; a whole line reaches the last
/// column of vz.
namespace trackstar {
inline constexpr Column YEAR = {1, 4}, MONTH = {6, 3}, DAY = {10, 2}, HOUR = {14, 2},
                        MINUTE = {17, 2}, SECOND = {20, 2};
inline constexpr Column POSITION_X = {23, 10}, POSITION_Y = {34, 10}, POSITION_Z = {45, 10};
inline constexpr Column VELOCITY_X = {56, 10}, VELOCITY_Y = {67, 10}, VELOCITY_Z = {78, 10};
inline constexpr int LINE_COLUMNS = last_column(VELOCITY_Z);
}  // namespace trackstar

/// One decoded input line. Positions are the file's kilometres divided by
/// 1000000; velocities are taken as they stand.
struct StateRecord {
  double year = 0;
  double month = 0;  // 1 to 12; kept from the line before when no name matches
  double day = 0;    // day of the month with the fraction of the day
  double x = 0, y = 0, z = 0;
  double vx = 0, vy = 0, vz = 0;
  double julianDate = 0;
};

/// Decodes one TrackStar line into `record`, whose month carries over when
/// the line's month name matches none; computes its Julian Date. Every line is
/// a record: short or empty lines give empty fields, which count as 0.
/// A line that reaches the last field is read in one pass where its fields
/// take TrackStar's own forms (convert_usual_line), else field by field where
/// it stands, with the month name compared at once: the same record, bit for
/// bit.
void decode_line(std::string_view line, StateRecord& record);
/// The same by the general way alone, every field by substring and
/// numeric_value: what decode_line is held against in the tests.
void decode_line_by_columns(std::string_view line, StateRecord& record);
/// A whole line in TrackStar's own forms (a four-digit year from 1583, a
/// month name, day and time in two digits, positions with two decimals and
/// velocities with six in their columns, a blank after each field and colons
/// in the time, so that none of its bytes can be a line end) converted at
/// once: its record as decode_line gives it, the velocities only when
/// `velocities` (else left as they are), and at `pos` its .POS body line
/// without the line end, USUAL_POS_LINE bytes, as make_pos_line makes it, the
/// positions' digits taken from their fields. False for a line in any other
/// form or a date from 2^22 days (the year 6771) on, with nothing made that
/// counts.
bool convert_usual_line(std::string_view line, StateRecord& record, bool velocities, char* pos);

/// The two output files of a run.
struct StateFiles {
  OutputChannel& pos;
  OutputChannel& st;
};
/// Opens BASE.POS on channel 2 and BASE.ST on channel 3 and writes the .POS
/// header. Neither may be a file the run has opened or the other, under any
/// name: refused before either is created or emptied.
StateFiles open_state_files(Channels& files, const std::string& baseName);
/// The three header lines of the .POS file.
void write_pos_header(OutputChannel& posFile);
/// The size of a .POS body line without its end where every number fills
/// its field, as those of convert_usual_line do.
inline constexpr std::size_t USUAL_POS_LINE = 55;
/// The .POS body line of `record`, ended by `lineEnd`, made whole into
/// `line` by format_fixed: false when a number cannot be made so (the line is
/// then written by write_pos_statement).
bool make_pos_line(const StateRecord& record, std::string_view lineEnd, FixedLine& line);
/// One .POS body line: Julian Date, x, y, z through the body mask. Where
/// every number has its text by format_fixed and the file only keeps the
/// line, it is made whole and put in one piece.
void write_pos_line(OutputChannel& posFile, const StateRecord& record);
/// The same line by the statement alone, the general way.
void write_pos_statement(OutputChannel& posFile, const StateRecord& record);
/// The five lines of the .ST file, from the first record.
void write_start_state(OutputChannel& stFile, const StateRecord& record,
                       std::string_view baseName);
/// The end line of the .POS file.
void write_pos_end(OutputChannel& posFile);

/// STVCONV's command line: `stvconv [--strict] INPUT BASE` answers the two
/// questions; --strict makes a run that gave a warning end with status 1.
extern const CommandLineSyntax STVCONV_COMMAND_LINE;

/// The whole run over the run's `files` and `console`: the dialogue (or the
/// names of the command line), the three files, one pass over the input (a
/// TrackStar file, or a JPL Horizons table: convert_horizons_table), then on
/// standard error a warning for lines that end before vz (for a Horizons
/// table: before the last number its epoch needs). Returns the exit status:
/// 0, or WARNING_STATUS for a warning under --strict. Every failure is a
/// RunError; a last line without a line end that ends before vz means the
/// file was cut short: RunError 62, naming the file and the line.
int run_stvconv(Channels& files, Console& console, const CommandLine& command);
