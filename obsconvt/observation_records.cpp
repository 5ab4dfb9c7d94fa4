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
  // Only outer blanks are cut off; an inner one, as in "1 0.0", reaches the loop and fails there.
  // Text of blanks alone holds no number, and returning here keeps npos out of the substr call.
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  // At least one character is left at this point. One sign is taken off, so a second one, as in
  // "+-5", fails in the loop.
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
  // A lone "-" or "." passes the loop without a digit and is refused here.
  return digits;
}

// Only capitals count: "v" and "s" mark position lines and come out as FIXED, like any other text.
Observer observer_of(std::string_view technique) {
  if (equal(technique, "S")) return Observer::SPACECRAFT;
  if (equal(technique, "V")) return Observer::ROVING;
  return Observer::FIXED;
}

}  // namespace

// A field that already holds a code, such as 251 in a layout with JPL numbers, passes through
// station_code unchanged and is still found in the table.
std::string_view radar_station_code(std::string_view line, Column column, StationNames names) {
  const std::string_view name = text_at(line, column);
  return names == StationNames::JPL_NUMBERS ? station_code(name) : name;
}

// Cuts the line without converting anything, so number errors arise only later, in decode_optical.
// The fields are views that own no text: the line must outlive them.
OpticalFields optical_fields(std::string_view line, const OpticalLayout& layout) {
  OpticalFields fields;
  fields.technique = text_at(line, layout.technique);
  fields.year = text_at(line, layout.year);
  fields.month = text_at(line, layout.month);
  fields.day = text_at(line, layout.day);
  fields.raHours = text_at(line, layout.raHours);
  fields.raMinutes = text_at(line, layout.raMinutes);
  fields.raSeconds = text_at(line, layout.raSeconds);
  fields.raAccuracy = text_at(line, layout.raAccuracy);
  fields.raResidual = text_at(line, layout.raResidual);
  fields.decSign = text_at(line, layout.decSign);
  fields.decDegrees = text_at(line, layout.decDegrees);
  fields.decMinutes = text_at(line, layout.decMinutes);
  fields.decSeconds = text_at(line, layout.decSeconds);
  fields.decAccuracy = text_at(line, layout.decAccuracy);
  fields.decResidual = text_at(line, layout.decResidual);
  fields.code = text_at(line, layout.code);
  fields.selection = text_at(line, layout.selection);
  return fields;
}

OpticalRecord decode_optical(const OpticalFields& fields, std::int32_t& observationNumber,
                             TimeScale scale, const TimeScaleTable& offsets,
                             const ObservatoryTable& observatories) {
  // A 32-bit counter that runs over is an arithmetic overflow.
  if (observationNumber == std::numeric_limits<std::int32_t>::max()) {
    // The test comes before the increment because signed overflow is undefined in C++; the counter
    // stays at its maximum.
    throw RunError(OVERFLOW_ERROR);
  }
  OpticalRecord record;
  // The counter moves on before any field is read, so a line that then throws has used up its
  // number.
  record.number = ++observationNumber;

  // The fields are read in the order the record is built, which decides the
  // error reported when more than one field is not a number.
  const double year = numeric_value(fields.year);
  double month = numeric_value(fields.month);
  double day = numeric_value(fields.day);
  // Seconds added when no table row covers the date: a TT record still gets TT - TAI, a UT record
  // keeps its UTC date.
  const double fallback = scale == TimeScale::TT ? TT_MINUS_TAI_SECONDS : 0;
  record.jd = offsets.corrected_date(julian_date(year, month, day), fallback);

  // A negative index means an unknown code. codeInTable keeps that fact, since the station index
  // alone cannot tell the default entry from a real match on the same entry.
  const int found = observatories.find_code(fields.code);
  record.codeInTable = found >= 0;
  record.station = record.codeInTable ? found : observatories.default_entry();
  record.selected = static_cast<std::int16_t>(numeric_value(fields.selection));
  record.raAccuracy = std::fabs(numeric_value(fields.raAccuracy));
  record.decAccuracy = std::fabs(numeric_value(fields.decAccuracy));

  const double raMinutes = numeric_value(fields.raMinutes);
  const double raHours = numeric_value(fields.raHours);
  const double raSeconds = numeric_value(fields.raSeconds);
  // 06 08 59.320 gives 8 / 100 + 6 = 6.08, plus 59.32 / 10000, so 6.085932. Nothing is carried: 60
  // seconds add 0.0060, not a minute. Regrouping the sum could change its last bit.
  record.ra = (raMinutes / 100 + raHours) + raSeconds / 10000;

  record.raResidual = numeric_value(fields.raResidual);
  record.decResidual = numeric_value(fields.decResidual);

  // The sign stands apart from the degrees, so -00 keeps it.
  const double decSign = equal(fields.decSign, "-") ? -1 : 1;
  const double decMinutes = numeric_value(fields.decMinutes);
  const double decDegrees = numeric_value(fields.decDegrees);
  const double decSeconds = numeric_value(fields.decSeconds);
  // -00 38 13.20 gives 0.38 + 0 + 0.00132 = 0.38132, then the sign: -0.38132.
  record.dec = decSign * ((decMinutes / 100 + decDegrees) + decSeconds / 10000);
  record.observer = observer_of(fields.technique);
  return record;
}

// The views from optical_fields live only within this call; the record holds no views and does not
// depend on the line afterwards.
OpticalRecord decode_optical(std::string_view line, std::int32_t& observationNumber,
                             TimeScale scale, const TimeScaleTable& offsets,
                             const ObservatoryTable& observatories, const OpticalLayout& layout) {
  return decode_optical(optical_fields(line, layout), observationNumber, scale, offsets,
                        observatories);
}

// The stations go through radar_station_code, so decode_radar gets codes the table knows whichever
// naming the layout uses: -14 arrives as 253.
RadarFields radar_fields(std::string_view line, const RadarLayout& layout) {
  RadarFields fields;
  fields.kind = text_at(line, layout.kind);
  fields.year = text_at(line, layout.year);
  fields.month = text_at(line, layout.month);
  fields.day = text_at(line, layout.day);
  fields.hour = text_at(line, layout.hour);
  fields.minute = text_at(line, layout.minute);
  fields.second = text_at(line, layout.second);
  fields.value = text_at(line, layout.value);
  fields.accuracy = text_at(line, layout.accuracy);
  fields.transmitter = radar_station_code(line, layout.transmitter, layout.stations);
  fields.receiver = radar_station_code(line, layout.receiver, layout.stations);
  return fields;
}

RadarRecord decode_radar(const RadarFields& fields, const TimeScaleTable& offsets,
                         const ObservatoryTable& observatories) {
  RadarRecord record;
  // An empty kind, from a line that ends before its column, also makes a rate.
  record.kind = equal(fields.kind, "R") ? RadarKind::RANGE : RadarKind::RATE;

  const double dayOfMonth = numeric_value(fields.day);
  const double hour = numeric_value(fields.hour);
  const double minute = numeric_value(fields.minute);
  const double second = numeric_value(fields.second);
  // The time becomes a fraction of the day: the 23rd at 04:25:00 is 23 + 4 / 24 + 25 / 1440 =
  // 23.184028.
  double day =
      dayOfMonth + ((hour / HOURS_PER_DAY + minute / MINUTES_PER_DAY) + second / SECONDS_PER_DAY);

  const double v = numeric_value(fields.value) / MILLION_KM;
  if (record.kind == RadarKind::RATE) {
    // The sign is kept apart because the value below loses it; a zero rate has sign 0. A range
    // leaves `sign` at 0 and keeps any minus in its value.
    record.sign = static_cast<std::int16_t>(v > 0 ? 1 : (v < 0 ? -1 : 0));
    record.value = std::fabs(v * MILLION_KM / SECONDS_PER_DAY);
  } else {
    record.value = v;
  }

  const double accuracy = numeric_value(fields.accuracy);
  // A range accuracy of 3.74741 gives 3.74741 * 2.45 / 725 = 0.012664; a rate accuracy of 90.35605
  // gives 3.534041.
  record.scaledAccuracy = record.kind == RadarKind::RANGE
                              ? accuracy * RANGE_ACCURACY_FACTOR / RANGE_ACCURACY_DIVISOR
                              : accuracy * RATE_ACCURACY_FACTOR / RATE_ACCURACY_DIVISOR;

  // Year and month are converted last, so a bad value or accuracy is reported before a bad year.
  const double year = numeric_value(fields.year);
  double month = numeric_value(fields.month);
  record.jd = offsets.corrected_date(julian_date(year, month, day), 0);

  // The order turns round here: station1 is the receiver, although the transmitter stands first on
  // the line.
  record.station1 = observatories.find_entry(fields.receiver);
  record.station2 = observatories.find_entry(fields.transmitter);
  return record;
}

RadarRecord decode_radar(std::string_view line, const TimeScaleTable& offsets,
                         const ObservatoryTable& observatories, const RadarLayout& layout) {
  return decode_radar(radar_fields(line, layout), offsets, observatories);
}

SiteConstants geodetic_site(double eastLongitudeDegrees, double latitudeDegrees,
                            double heightMetres) {
  const double phi = latitudeDegrees * std::numbers::pi / DEGREES_PER_HALF_CIRCLE;
  const double cosPhi = std::cos(phi);
  const double sinPhi = std::sin(phi);
  // The squared ratio of the polar to the equatorial axis. At a pole c becomes 1 / (1 - f) and s
  // becomes 1 - f, so site2 is 0.996647 at height 0.
  const double axisRatio2 = (1 - WGS84_FLATTENING) * (1 - WGS84_FLATTENING);
  const double c = 1 / std::sqrt(cosPhi * cosPhi + axisRatio2 * (sinPhi * sinPhi));
  const double s = axisRatio2 * c;
  const double heightRadii = heightMetres / METRES_PER_KM / WGS84_RADIUS_KM;
  SiteConstants site;
  site.site1 = (c + heightRadii) * cosPhi;
  site.site2 = (s + heightRadii) * sinPhi;
  // fmod keeps the sign of its first argument: 725 gives 5, but -5 stays -5 and needs the added
  // circle to become 355.
  double longitude = std::fmod(eastLongitudeDegrees, DEGREES_PER_CIRCLE);
  if (longitude < 0) longitude += DEGREES_PER_CIRCLE;
  // A longitude a hair below 0 rounds up to 360 when moved.
  site.site3 = longitude < DEGREES_PER_CIRCLE ? longitude : 0;
  return site;
}

std::optional<SiteConstants> roving_site(std::string_view line, const OpticalLayout& layout) {
  // The small "v" is the position line; the capital "V" is the observation it belongs to.
  if (!equal(text_at(line, layout.technique), "v")) return std::nullopt;
  // A height cut short could still look like a number, so the line must reach the last column of
  // the field.
  if (static_cast<int>(line.size()) < last_column(layout.height)) return std::nullopt;
  const std::string_view longitude = text_at(line, layout.longitude);
  const std::string_view latitude = text_at(line, layout.latitude);
  const std::string_view height = text_at(line, layout.height);
  // The test comes before numeric_value, which would take a blank latitude as 0 and throw on other
  // bad text.
  if (!is_plain_number(longitude) || !is_plain_number(latitude) || !is_plain_number(height)) {
    return std::nullopt;
  }
  return geodetic_site(numeric_value(longitude), numeric_value(latitude), numeric_value(height));
}
