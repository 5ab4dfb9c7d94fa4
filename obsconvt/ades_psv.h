// Reading ADES files in their pipe-separated form (PSV).
#pragma once

#include <string_view>

#include "foreign_observations.h"
#include "input_file.h"

/// Reads the PSV lines of `input` into `file`: lines that begin with "#" or
/// "!" (context) and blank lines are skipped; a keyword line (names that
/// begin with a small letter and hold letters and digits, separated by "|")
/// names the fields of the lines after it, wherever it stands, and its names
/// tell what the records of its table are (ades_records.h); each other line
/// is a record whose "|"-separated fields go by those names, blanks around
/// them removed and empty ones absent. A record before any keyword line
/// holds no observation the converter reads, and is counted. Throws RunError
/// 62, naming the file and the line, when the last line ends without a line
/// end before its last field: the file was cut short.
void read_ades_psv(InputFile& input, std::string_view inputName, ForeignFile& file);
