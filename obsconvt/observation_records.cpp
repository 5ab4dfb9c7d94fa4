// Decoding the optical and radar lines of an observation export.
#include "observation_records.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "constants.h"
#include "julian_date.h"
#include "numeric_value.h"
#include "run_error.h"

namespace {

// Scale of the radar accuracies: 2.45 as held in single precision, over
// 725 for ranges; times 10^6, over 725 * 86400 for range rates.
constexpr double RANGE_ACCURACY_FACTOR = 2.4500000476837158203125;
constexpr double RANGE_ACCURACY_DIVISOR = 725;
constexpr double RATE_ACCURACY_FACTOR = 2450000.0476837158203125;
constexpr double RATE_ACCURACY_DIVISOR = 62640000;

// The WGS84 ellipsoid.
constexpr double WGS84_RADIUS_KM = 6378.137;  // equatorial radius, km
constexpr double WGS84_FLATTENING = 1 / 298.257223563;
constexpr double METRES_PER_KM = 1000;
constexpr double DEGREES_PER_CIRCLE = 360;
constexpr double DEGREES_PER_HALF_CIRCLE = 180;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Digits with at most a leading sign and one point, blanks around them.
bool is_plain_number(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (text[0] == '+' || text[0] == '-') text.remove_prefix(1);
  bool digits = false, point = false;
  for (const char c : text) {
    if (is_digit(c)) {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

Observer observer_at(std::string_view line, const OpticalLayout& layout) {
  const std::string_view technique = text_at(line, layout.technique);
  if (equal(technique, "S")) return Observer::SPACECRAFT;
  if (equal(technique, "V")) return Observer::ROVING;
  return Observer::FIXED;
}

}  // namespace

std::string_view radar_station_code(std::string_view line, Column column, StationNames names) {
  const std::string_view name = text_at(line, column);
  return names == StationNames::JPL_NUMBERS ? station_code(name) : name;
}

OpticalRecord decode_optical(std::string_view line, std::int32_t& observationNumber,
                             TimeScale scale, const TimeScaleTable& offsets,
                             const ObservatoryTable& observatories, const OpticalLayout& layout) {
  // A 32-bit counter that runs over is an arithmetic overflow.
  if (observationNumber == std::numeric_limits<std::int32_t>::max()) {
    throw RunError(OVERFLOW_ERROR);
  }
  OpticalRecord record;
  record.number = ++observationNumber;

  // The fields are read in the order the record is built, which decides the
  // error reported when more than one field is not a number.
  const double year = number_at(line, layout.year);
  double month = number_at(line, layout.month);
  double day = number_at(line, layout.day);
  const double fallback = scale == TimeScale::TT ? TT_MINUS_TAI_SECONDS : 0;
  record.jd = offsets.corrected_date(julian_date(year, month, day), fallback);

  const int found = observatories.find_code(text_at(line, layout.code));
  record.codeInTable = found >= 0;
  record.station = record.codeInTable ? found : observatories.default_entry();
  record.selected = static_cast<std::int16_t>(number_at(line, layout.selection));
  record.raAccuracy = std::fabs(number_at(line, layout.raAccuracy));
  record.decAccuracy = std::fabs(number_at(line, layout.decAccuracy));

  const double raMinutes = number_at(line, layout.raMinutes);
  const double raHours = number_at(line, layout.raHours);
  const double raSeconds = number_at(line, layout.raSeconds);
  record.ra = (raMinutes / 100 + raHours) + raSeconds / 10000;

  record.raResidual = number_at(line, layout.raResidual);
  record.decResidual = number_at(line, layout.decResidual);

  // The sign stands apart from the degrees, so -00 keeps it.
  const double decSign = equal(text_at(line, layout.decSign), "-") ? -1 : 1;
  const double decMinutes = number_at(line, layout.decMinutes);
  const double decDegrees = number_at(line, layout.decDegrees);
  const double decSeconds = number_at(line, layout.decSeconds);
  record.dec = decSign * ((decMinutes / 100 + decDegrees) + decSeconds / 10000);
  record.observer = observer_at(line, layout);
  return record;
}

RadarRecord decode_radar(std::string_view line, const TimeScaleTable& offsets,
                         const ObservatoryTable& observatories, const RadarLayout& layout) {
  RadarRecord record;
  record.kind = equal(text_at(line, layout.kind), "R") ? RadarKind::RANGE : RadarKind::RATE;

  const double dayOfMonth = number_at(line, layout.day);
  const double hour = number_at(line, layout.hour);
  const double minute = number_at(line, layout.minute);
  const double second = number_at(line, layout.second);
  double day =
      dayOfMonth + ((hour / HOURS_PER_DAY + minute / MINUTES_PER_DAY) + second / SECONDS_PER_DAY);

  const double v = number_at(line, layout.value) / MILLION_KM;
  if (record.kind == RadarKind::RATE) {
    record.sign = static_cast<std::int16_t>(v > 0 ? 1 : (v < 0 ? -1 : 0));
    record.value = std::fabs(v * MILLION_KM / SECONDS_PER_DAY);
  } else {
    record.value = v;
  }

  const double accuracy = number_at(line, layout.accuracy);
  record.scaledAccuracy = record.kind == RadarKind::RANGE
                              ? accuracy * RANGE_ACCURACY_FACTOR / RANGE_ACCURACY_DIVISOR
                              : accuracy * RATE_ACCURACY_FACTOR / RATE_ACCURACY_DIVISOR;

  const double year = number_at(line, layout.year);
  double month = number_at(line, layout.month);
  record.jd = offsets.corrected_date(julian_date(year, month, day), 0);

  record.station1 =
      observatories.find_entry(radar_station_code(line, layout.receiver, layout.stations));
  record.station2 =
      observatories.find_entry(radar_station_code(line, layout.transmitter, layout.stations));
  return record;
}

SiteConstants geodetic_site(double eastLongitudeDegrees, double latitudeDegrees,
                            double heightMetres) {
  const double phi = latitudeDegrees * std::numbers::pi / DEGREES_PER_HALF_CIRCLE;
  const double cosPhi = std::cos(phi);
  const double sinPhi = std::sin(phi);
  const double axisRatio2 = (1 - WGS84_FLATTENING) * (1 - WGS84_FLATTENING);
  const double c = 1 / std::sqrt(cosPhi * cosPhi + axisRatio2 * (sinPhi * sinPhi));
  const double s = axisRatio2 * c;
  const double heightRadii = heightMetres / METRES_PER_KM / WGS84_RADIUS_KM;
  SiteConstants site;
  site.site1 = (c + heightRadii) * cosPhi;
  site.site2 = (s + heightRadii) * sinPhi;
  double longitude = std::fmod(eastLongitudeDegrees, DEGREES_PER_CIRCLE);
  if (longitude < 0) longitude += DEGREES_PER_CIRCLE;
  // A longitude a hair below 0 rounds up to 360 when moved.
  site.site3 = longitude < DEGREES_PER_CIRCLE ? longitude : 0;
  return site;
}

std::optional<SiteConstants> roving_site(std::string_view line, const OpticalLayout& layout) {
  if (!equal(text_at(line, layout.technique), "v")) return std::nullopt;
  if (static_cast<int>(line.size()) < last_column(layout.height)) return std::nullopt;
  const std::string_view longitude = text_at(line, layout.longitude);
  const std::string_view latitude = text_at(line, layout.latitude);
  const std::string_view height = text_at(line, layout.height);
  if (!is_plain_number(longitude) || !is_plain_number(latitude) || !is_plain_number(height)) {
    return std::nullopt;
  }
  return geodetic_site(numeric_value(longitude), numeric_value(latitude), numeric_value(height));
}
