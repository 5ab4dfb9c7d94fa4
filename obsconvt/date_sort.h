// The date sort of the .TMP lines into the .TP2 file: in-process and stable.
#pragma once

#include "input_file.h"
#include "output.h"

/// Copies every line of `from` to `to`, ordered by the bytes from each line's
/// second character on; lines that compare equal keep their order. Since the
/// first column holds only the sign of the Julian Date, this orders the
/// observations by the magnitude of their date.
void sort_by_date(InputFile& from, OutputChannel& to);
