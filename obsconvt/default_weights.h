// The accuracies the kit gives optical observations whose file carries none
// (MPC 80-column files, ADES without sigma or rms fields): the default
// weights table, the precision of the written digits and the relaxation of
// many observations of one station in one night.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// One row of the default weights: which observations it fits and their
/// accuracies (1 sigma, arcseconds, RA on the sky, that is times cos Dec).
struct WeightRow {
  std::string_view station;     // an MPC observatory code, or "ALL" for any station
  std::string_view techniques;  // MPC note-2 letters, or "*" for any
  std::string_view catalogues;  // MPC star-catalogue letters, or "*" for any
  std::string_view programs;    // MPC program codes, empty for any
  std::string_view from;        // "YYYY-MM-DD": first day it applies, empty for no bound
  std::string_view before;      // "YYYY-MM-DD": first day it no longer applies, empty for none
  double sigmaRa;
  double sigmaDec;
  std::string_view note;
};

/// The rows, in the order they are tried.
std::span<const WeightRow> default_weight_rows();

/// What the default accuracies of an optical observation depend on.
struct WeightKey {
  std::string code;               // the observatory code
  char technique = 'P';           // the MPC note-2 letter; a blank counts as "P"
  char catalogue = ' ';           // the MPC star-catalogue letter, blank when none
  char program = ' ';             // the MPC program code, blank when none
  int date = 0;                   // the UTC day as YYYYMMDD
  double raPrecisionArcsec = 0;   // the last written digit of RA, arcseconds of arc before cos Dec
  double decPrecisionArcsec = 0;  // the last written digit of the declination, arcseconds
  double decDegrees = 0;          // the declination
};

/// A date as YYYYMMDD, as WeightKey holds it: the whole year, month and day
/// (the day's fraction dropped); a part out of range (no year 0 to 99999,
/// month 0 to 99 or day 0 to 99) counts as 0.
int day_number(double year, double month, double day);

/// The two accuracies of an observation, arcseconds.
struct Accuracies {
  double ra = 0;
  double dec = 0;
};

/// The accuracies of the first row that fits the observation: the rows of
/// its station in table order, then the "ALL" rows. A row fits when its
/// techniques, catalogues and programs hold the observation's letter (or
/// say any) and the day lies in its dates. Nothing when no row fits.
std::optional<Accuracies> table_accuracies(const WeightKey& key);

/// The accuracies made no better than the precision of the written digits:
/// RA at least raPrecisionArcsec x cos Dec (an RA to 0.1 s of time, 1.5
/// arcsec x cos Dec), the declination at least decPrecisionArcsec.
Accuracies floored_accuracies(const Accuracies& accuracies, const WeightKey& key);

/// For each observation, given by its code and its UTC Julian Date, how many
/// observations of its station its night holds: the observations of one
/// station whose neighbours in time lie less than 8 hours apart.
std::vector<int> night_sizes(const std::vector<std::string_view>& codes,
                             const std::vector<double>& utcDates);

/// The accuracies of an observation among `nightSize` of its station in one
/// night: times sqrt(nightSize / 4) above 4, as they are otherwise.
Accuracies relaxed_accuracies(const Accuracies& accuracies, int nightSize);

/// The accuracies of an observation that no row fits, arcseconds.
constexpr double UNFITTED_ACCURACY = 1;
