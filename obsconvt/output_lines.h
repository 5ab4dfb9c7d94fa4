// The lines OBSCONVT writes for each observation: .TMP lines of both kinds
// and MILRESID.DAT lines.
#pragma once

#include "observation_records.h"
#include "observatory_table.h"
#include "output.h"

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
