// The lines OBSCONVT writes: .TMP lines of both kinds, MILRESID.DAT lines,
// the date sort into the .TP2 file and the .POS file.
#pragma once

#include <string_view>

#include "input_file.h"
#include "observation_records.h"
#include "observatory_table.h"
#include "output.h"
#include "time_scale_table.h"

/// The .TMP line of an optical observation (Julian Date, RA, declination,
/// quality figure, site constants of `site`) on `tmp`, and its MILRESID.DAT
/// line (number, Julian Date, both residuals) on `residuals`. The statements
/// of the two lines alternate as the observation is taken apart.
void write_optical_lines(const OpticalRecord& record, double quality, const Observatory& site,
                         OutputChannel& tmp, OutputChannel& residuals);

/// The .TMP line of a radar observation on `tmp`: Julian Date, the negated
/// value, " 0" for a range or the sign of a range rate, then from column 40
/// the scaled accuracy and the site constants of both stations.
void write_radar_line(const RadarRecord& record, const Observatory& station1,
                      const Observatory& station2, OutputChannel& tmp);

/// Copies every line of `from` to `to`, ordered by the bytes from each line's
/// second character on; lines that compare equal keep their order. Since the
/// first column holds only the sign of the Julian Date, this orders the
/// observations by the magnitude of their date.
void sort_by_date(InputFile& from, OutputChannel& to);

/// The .POS file: three header lines naming `baseName` and the time scale,
/// every line of the sorted file `sorted`, and the end line "0".
void write_pos_file(InputFile& sorted, OutputChannel& pos, std::string_view baseName,
                    TimeScale scale);
