// The lines OBSCONVT writes for each observation: .TMP lines of both kinds
// and MILRESID.DAT lines.
#pragma once

#include <cstdint>
#include <vector>

#include "observation_records.h"
#include "observatory_table.h"
#include "output.h"

/// Writes the lines of a run's observations, with the site constants of the
/// stations in `observatories`. Those give the same text in every line that
/// names the station, so each station's are formatted once, when it is first
/// met, and that text is written after.
class ObservationLines {
 public:
  explicit ObservationLines(const ObservatoryTable& observatories);

  /// The .TMP line of an optical observation (Julian Date, RA, declination,
  /// quality figure, site constants of its station, or its own when the
  /// record has them) on `tmp`, and its
  /// MILRESID.DAT line (number, Julian Date, both residuals) on `residuals`.
  /// The statements of the two lines alternate as the observation is taken
  /// apart.
  void write_optical(const OpticalRecord& record, double quality, OutputChannel& tmp,
                     OutputChannel& residuals);

  /// The .TMP line of a radar observation on `tmp`: Julian Date, the negated
  /// value, " 0" for a range or the sign of a range rate, then from column 40
  /// the scaled accuracy and the site constants of both stations.
  void write_radar(const RadarRecord& record, OutputChannel& tmp);

 private:
  // What a station's constants make through one mask: not worked out yet,
  // the text, or nothing kept (a constant that fails to format, or a text
  // too long to keep here), when they are written number by number.
  struct SiteText {
    enum Form : std::uint8_t { UNKNOWN, TEXT, BY_NUMBER };
    Form form = UNKNOWN;
    std::uint8_t size = 0;
    char bytes[38];
  };

  // What the constants of `station` make through `mask`.
  SiteText site_text(const PictureMask& mask, int station) const;
  // The site constants of `station` as a statement through `mask`, ended by
  // `ending`; `texts` holds what they make through that mask, by station.
  void write_site_text(OutputChannel& tmp, const PictureMask& mask, std::vector<SiteText>& texts,
                       int station, Ending ending);

  const ObservatoryTable& observatories_;
  // By station index, and one more for every index outside the table.
  std::vector<SiteText> sites_;        // the site of an optical line, the first of a radar line
  std::vector<SiteText> secondSites_;  // the second site of a radar line
};
