// The default accuracies of optical observations whose file carries none.
#include "default_weights.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <numeric>

namespace {

// The a-priori accuracies of the published weighting scheme of Veres et al.
// (2017, "Statistical analysis of astrometric errors for the most productive
// asteroid surveys", Icarus 296, 139-149) as the public OrbFit distribution
// applies them (lib/weights/vfcc17.rules), row for row the table
// tests/testdata/weights/default-weights.csv: station, techniques,
// catalogues, programs, from, before, sigma RA, sigma Dec, note.
// clang-format off
constexpr WeightRow DEFAULT_WEIGHTS[] = {
    {"ALL", "PAN", "*", "", "", "1890-01-01", 10.00, 10.00, ""},
    {"ALL", "PAN", "*", "", "1890-01-01", "1950-01-01", 5.00, 5.00, ""},
    {"ALL", "PAN", "*", "", "1950-01-01", "", 2.50, 2.50, ""},
    {"ALL", "cCVn", "*", "", "", "", 1.00, 1.00, "Unknown catalog"},
    {"ALL", "E", "*", "", "", "", 0.20, 0.20, "Occultations"},
    {"ALL", "H", "*", "", "", "", 0.40, 0.40, "Hipparcos"},
    {"ALL", "T", "*", "", "", "", 0.50, 0.50, "Transit circle"},
    {"ALL", "e", "*", "", "", "", 0.75, 0.75, "Encoder"},
    {"ALL", "M", "*", "", "", "", 3.00, 3.00, "Micrometer"},
    {"ALL", "S", "*", "", "", "", 1.50, 1.50, "Satellite"},
    {"F51", "cC", "*", "", "", "", 0.20, 0.20, ""},
    {"F52", "cC", "*", "", "", "", 0.20, 0.20, ""},
    {"G96", "cC", "*", "", "", "", 0.50, 0.50, ""},
    {"703", "cC", "*", "", "", "2014-01-01", 1.00, 1.00, ""},
    {"703", "cC", "*", "", "2014-01-01", "", 0.80, 0.80, ""},
    {"E12", "cC", "*", "", "", "", 0.75, 0.75, ""},
    {"704", "cC", "*", "", "", "", 1.00, 1.00, ""},
    {"691", "cC", "*", "", "", "2003-01-01", 0.60, 0.60, ""},
    {"691", "cC", "*", "", "2003-01-01", "", 0.50, 0.50, ""},
    {"291", "cC", "*", "", "", "", 0.60, 0.60, ""},
    {"644", "cC", "*", "", "", "2003-09-01", 0.60, 0.60, ""},
    {"644", "cC", "*", "", "2003-09-01", "", 0.40, 0.40, ""},
    {"699", "cC", "*", "", "", "", 0.80, 0.80, ""},
    {"G45", "cC", "*", "", "", "", 0.60, 0.60, ""},
    {"D29", "cC", "*", "", "", "", 0.75, 0.75, ""},
    {"T05", "cC", "*", "", "", "", 0.80, 0.80, ""},
    {"568", "cC", "*", "", "", "", 0.50, 0.50, "Generic"},
    {"568", "cC", "tq", "_", "", "", 0.25, 0.25, ""},
    {"568", "cC", "UV", "_", "", "", 0.15, 0.15, ""},
    {"568", "cC", "os", "2", "", "", 0.50, 0.50, ""},
    {"568", "cC", "t", "2", "", "", 0.20, 0.20, ""},
    {"568", "cC", "UV", "2", "", "", 0.10, 0.10, ""},
    {"T09", "cC", "*", "", "", "", 0.10, 0.10, ""},
    {"T12", "cC", "*", "", "", "", 0.10, 0.10, ""},
    {"T14", "cC", "*", "", "", "", 0.10, 0.10, ""},
    {"H01", "cC", "LtUV", "", "", "", 0.30, 0.30, ""},
    {"673", "cC", "*", "", "", "", 0.30, 0.30, ""},
    {"645", "cC", "*", "", "", "", 0.30, 0.30, ""},
    {"689", "cC", "*", "", "", "", 0.50, 0.50, ""},
    {"J04", "cC", "UVtLqrue", "", "", "", 0.50, 0.50, ""},
    {"W84", "cC", "*", "", "", "", 0.50, 0.50, ""},
    {"950", "cC", "UVtLqrue", "", "", "", 0.50, 0.50, ""},
    {"F65", "cC", "*", "", "", "", 0.40, 0.40, ""},
    {"E10", "cC", "*", "", "", "", 0.40, 0.40, ""},
    {"W85", "cC", "*", "", "", "", 0.40, 0.40, ""},
    {"W86", "cC", "*", "", "", "", 0.40, 0.40, ""},
    {"W87", "cC", "*", "", "", "", 0.40, 0.40, ""},
    {"Q63", "cC", "*", "", "", "", 0.40, 0.40, ""},
    {"Q64", "cC", "*", "", "", "", 0.40, 0.40, ""},
    {"K91", "cC", "*", "", "", "", 0.40, 0.40, ""},
    {"K92", "cC", "*", "", "", "", 0.40, 0.40, ""},
    {"K93", "cC", "*", "", "", "", 0.40, 0.40, ""},
    {"V37", "cC", "*", "", "", "", 0.40, 0.40, ""},
    {"Y28", "cC", "tUV", "", "", "", 0.30, 0.30, ""},
    {"309", "cC", "UV", "&%", "", "", 0.20, 0.20, ""},
    {"309", "cC", "tq", "&%", "", "", 0.30, 0.30, ""},
    {"G83", "cC", "UV", "2", "", "", 0.20, 0.20, ""},
    {"G83", "cC", "tq", "2", "", "", 0.30, 0.30, ""},
    {"248", "*", "*", "", "", "1991-01-01", 0.20, 0.20, "Hypparcos"},
    {"248", "*", "*", "", "1991-01-01", "", 0.15, 0.15, "Hypparcos"},
    {"250", "*", "*", "", "", "", 1.30, 1.30, "HST"},
    {"249", "*", "*", "", "", "", 60.00, 60.00, "SOHO"},
    {"C49", "*", "*", "", "", "", 60.00, 60.00, "STEREO-A"},
    {"C50", "*", "*", "", "", "", 60.00, 60.00, "STEREO-B"},
    {"C51", "*", "*", "", "", "", 1.00, 1.00, "WISE"},
};
// clang-format on

constexpr std::string_view ANY_STATION = "ALL";
// Stands for a whole field, not for one letter in a list: `holds` compares the entire text with
// it, so a star among other letters would match only a star.
constexpr std::string_view ANY_LETTER = "*";
// The 8.0 keeps the division in floating point: 8 / 24 in integers is 0, and each observation
// would then be a night of its own.
constexpr double NIGHT_GAP_DAYS = 8.0 / 24;  // days: observations further apart are other nights
constexpr int INDEPENDENT_IN_A_NIGHT = 4;    // observations of a night counted as independent
constexpr double RADIANS_PER_DEGREE = std::numbers::pi / 180;

// Case counts, so "cC" has to name both letters. An empty list matches nothing here, unlike an
// empty `programs`, which `fits` takes as no restriction.
bool holds(std::string_view letters, char letter) {
  return letters == ANY_LETTER || letters.find(letter) != std::string_view::npos;
}

// "YYYY-MM-DD" as YYYYMMDD.
int day_number(std::string_view date) {
  // Dashes are skipped and digits shifted in, so "2014-01-01" gives 20140101. With year, month and
  // day at fixed widths, comparing two such numbers compares the dates.
  int number = 0;
  for (const char c : date) {
    if (c >= '0' && c <= '9') number = number * 10 + (c - '0');
  }
  return number;
}

// Tells whether a row applies to the key in all but the station, which `table_accuracies` checks
// itself. The period includes `from` and excludes `before`, so adjoining rows neither overlap nor
// leave a gap: for 703, 20131231 falls in the row of 1.00 and 20140101 in that of 0.80.
bool fits(const WeightRow& row, const WeightKey& key) {
  if (!holds(row.techniques, key.technique) || !holds(row.catalogues, key.catalogue)) return false;
  if (!row.programs.empty() && row.programs.find(key.program) == std::string_view::npos) {
    return false;
  }
  if (!row.from.empty() && key.date < day_number(row.from)) return false;
  if (!row.before.empty() && key.date >= day_number(row.before)) return false;
  return true;
}

}  // namespace

// The span views a constant array that lives as long as the program, so callers may keep it.
std::span<const WeightRow> default_weight_rows() { return DEFAULT_WEIGHTS; }

// Gives the same form as the text overload, so that a key's date can be compared with a row's
// limits. Fractions are cut off: 2014, 1, 1.75 gives 20140101.
int day_number(double year, double month, double day) {
  auto whole = [](double value, double limit) {
    // A negative, too large or NaN part counts as 0. The test has to precede the cast, which is
    // undefined for a value that int cannot hold; the limits also keep each part within its own
    // digits and the sum below 1,000,000,000.
    return value >= 0 && value < limit ? static_cast<int>(value) : 0;
  };
  return whole(year, 100000) * 10000 + whole(month, 100) * 100 + whole(day, 100);
}

std::optional<Accuracies> table_accuracies(const WeightKey& key) {
  // Two passes, because the ALL rows stand first in the table and would otherwise hide a station's
  // own. F51 with technique C gets 0.20 from its own row; with technique V, which that row lacks,
  // it falls back on the ALL row of 1.00.
  for (const bool ownRows : {true, false}) {
    for (const WeightRow& row : DEFAULT_WEIGHTS) {
      const bool rowOfStation = row.station == (ownRows ? std::string_view(key.code) : ANY_STATION);
      if (rowOfStation && fits(row, key)) return Accuracies{row.sigmaRa, row.sigmaDec};
    }
  }
  // Neither the station's rows nor the general ones fit, as for a technique letter that no row
  // lists; the caller has to handle the absence.
  return std::nullopt;
}

Accuracies floored_accuracies(const Accuracies& accuracies, const WeightKey& key) {
  // A step in right ascension shrinks on the sky with the cosine of the declination: 0.15
  // arcseconds at 60 degrees is a floor of 0.075, which leaves an accuracy of 0.10 alone, while at
  // the equator it raises it to 0.15. A step in declination needs no such factor.
  const double raFloor = key.raPrecisionArcsec * std::cos(key.decDegrees * RADIANS_PER_DEGREE);
  return Accuracies{std::max(accuracies.ra, raFloor),
                    std::max(accuracies.dec, key.decPrecisionArcsec)};
}

// Gives for each observation, in input order, how many its station made that night. Both vectors
// must have the same length; empty ones give an empty result.
std::vector<int> night_sizes(const std::vector<std::string_view>& codes,
                             const std::vector<double>& utcDates) {
  // Indices are sorted instead of the data, so that each size can be written back to its
  // observation's own position.
  std::vector<std::size_t> order(codes.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (codes[a] != codes[b]) return codes[a] < codes[b];
    return utcDates[a] < utcDates[b];
  });
  std::vector<int> sizes(codes.size(), 1);
  std::size_t start = 0;
  for (std::size_t k = 1; k <= order.size(); ++k) {
    // The end of the list closes the last night, and has to be tested first, as order[k] does not
    // exist there. Gaps are measured between neighbours, so a night may outlast the limit: dates
    // 0.0, 0.3 and 0.6 of one station make one night of three.
    const bool nightEnds = k == order.size() || codes[order[k]] != codes[order[k - 1]] ||
                           utcDates[order[k]] - utcDates[order[k - 1]] >= NIGHT_GAP_DAYS;
    if (!nightEnds) continue;
    for (std::size_t j = start; j < k; ++j) sizes[order[j]] = static_cast<int>(k - start);
    start = k;
  }
  return sizes;
}

// Widens the accuracies of a crowded night so that together its observations weigh as much as
// four: nine get the factor sqrt(9 / 4) = 1.5, 0.40 becomes 0.60, and 9 / 1.5² is 4 again.
Accuracies relaxed_accuracies(const Accuracies& accuracies, int nightSize) {
  if (nightSize <= INDEPENDENT_IN_A_NIGHT) return accuracies;
  // Without the cast the division would be one of integers, and 9 / 4 would count as 2.
  const double factor = std::sqrt(nightSize / static_cast<double>(INDEPENDENT_IN_A_NIGHT));
  return Accuracies{accuracies.ra * factor, accuracies.dec * factor};
}
