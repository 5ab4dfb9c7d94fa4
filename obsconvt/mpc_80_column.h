// Reading the MPC's 80-column observation lines.
#pragma once

#include <string_view>

#include "foreign_observations.h"
#include "input_file.h"

/// The length of an MPC observation line.
constexpr int MPC_LINE_LENGTH = 80;

/// Reads the 80-column lines of `input` into `file`, in file order:
/// - an optical line: the date "YYYY MM DD.dddddd" (16-32) as it stands;
///   right ascension "HH MM SS.sss" (33-44) and declination "sDD MM SS.ss"
///   (45-56) with whatever digits are present (minutes with a fraction, no
///   seconds), in the export's form, seconds of time to 3 decimals and
///   arcseconds to 2, rounded half up; the code (78-80); not selected for
///   note 2 (column 15) "X" or "x", selected otherwise; no residuals, and
///   the default weights by note 2, the catalogue (72), the program code (14)
///   and the written digits;
/// - note 2 "V", a roving observer, with the place of the "v" line after it
///   (east longitude 35-44, latitude 46-55, height in metres 56-61); "S", a
///   spacecraft; their second lines ("v", "s") are no observations;
/// - a radar line ("R") and its "r" line: a range from the delay in
///   microseconds (33-47, point between 43 and 44) and a range rate from the
///   Doppler shift in Hz (sign 48, 49-62, point between 58 and 59) at the
///   frequency in MHz (63-68, point between 67 and 68, digits after 68 on the
///   "r" line), each with the accuracy of the "r" line (34-47 and 48-62 in
///   the same units), transmitter 69-71, receiver 78-80, the time to the
///   nearest second.
/// Blank lines and the MPC's header lines (COD, CON, OBS, ...) are skipped; a
/// line shorter than 80 columns is read as it stands and counted. Throws
/// RunError 62, naming the file and the line, when the last line ends
/// without a line end before column 80: the file was cut short.
void read_mpc_80_column(InputFile& input, std::string_view inputName, ForeignFile& file);
