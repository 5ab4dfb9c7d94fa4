// The lines OBSCONVT writes for each observation: .TMP lines of both kinds
// and MILRESID.DAT lines.
#pragma once

#include <string>
#include <vector>

#include "observation_records.h"
#include "observatory_table.h"
#include "output.h"

/// Writes the lines of a run's observations. The site constants of an
/// observatory give the same text in every line that names it, so each
/// station's are formatted once and their text kept for the lines after.
class ObservationLines {
 public:
  /// The .TMP line of an optical observation (Julian Date, RA, declination,
  /// quality figure, site constants of `site`, the table entry of the
  /// record's station) on `tmp`, and its MILRESID.DAT line (number, Julian
  /// Date, both residuals) on `residuals`. The statements of the two lines
  /// alternate as the observation is taken apart.
  void write_optical(const OpticalRecord& record, double quality, const Observatory& site,
                     OutputChannel& tmp, OutputChannel& residuals);

  /// The .TMP line of a radar observation on `tmp`: Julian Date, the negated
  /// value, " 0" for a range or the sign of a range rate, then from column 40
  /// the scaled accuracy and the site constants of both stations (the table
  /// entries of the record's two stations).
  void write_radar(const RadarRecord& record, const Observatory& station1,
                   const Observatory& station2, OutputChannel& tmp);

 private:
  // The text a site's constants make through one mask, kept by station
  // index; the constants it was made of tell whether it still applies.
  struct SiteText {
    Observatory site;
    std::string text;
    bool known = false;
  };

  // The site constants as a statement through `mask`, ended by `ending`.
  static void write_site_text(OutputChannel& tmp, const PictureMask& mask,
                              std::vector<SiteText>& texts, int station, const Observatory& site,
                              Ending ending);

  std::vector<SiteText> sites_;        // the site of an optical line, the first of a radar line
  std::vector<SiteText> secondSites_;  // the second site of a radar line
};
