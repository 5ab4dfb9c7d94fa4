// Decoding the optical and radar lines of a NeoDys observation file.
#include "observation_records.h"

#include <cmath>
#include <limits>

#include "julian_date.h"
#include "run_error.h"

namespace {

constexpr double SECONDS_PER_DAY = 86400;
constexpr double MINUTES_PER_DAY = 1440;
constexpr double HOURS_PER_DAY = 24;
constexpr double KM_PER_RANGE_UNIT = 1000000;  // ranges are written in 10^6 km
// Scale of the radar accuracies: 2.45 as held in single precision, over
// 725 for ranges; times 10^6, over 725 * 86400 for range rates.
constexpr double RANGE_ACCURACY_FACTOR = 2.4500000476837158203125;
constexpr double RANGE_ACCURACY_DIVISOR = 725;
constexpr double RATE_ACCURACY_FACTOR = 2450000.0476837158203125;
constexpr double RATE_ACCURACY_DIVISOR = 62640000;

// The numeric value of the field at `column` (1-based) of `width` characters.
double number_at(std::string_view line, int column, int width) {
  return numeric_value(substring(line, column, width));
}

}  // namespace

double corrected_date(double utc, const TimeScaleTable& offsets, double fallback) {
  return utc + offsets.time_offset(utc, fallback) / SECONDS_PER_DAY;
}

OpticalRecord decode_optical(std::string_view line, std::int32_t& observationNumber,
                             TimeScale scale, const TimeScaleTable& offsets,
                             const ObservatoryTable& observatories) {
  // A 32-bit counter that runs over is an arithmetic overflow.
  if (observationNumber == std::numeric_limits<std::int32_t>::max()) {
    throw RunError(OVERFLOW_ERROR);
  }
  OpticalRecord record;
  record.number = ++observationNumber;

  // The fields are read in the order the record is built, which decides the
  // error reported when more than one field is not a number.
  const double year = number_at(line, 18, 4);
  double month = number_at(line, 23, 2);
  double day = number_at(line, 26, 10);
  const double fallback = scale == TimeScale::TT ? TT_MINUS_TAI_SECONDS : 0;
  record.jd = corrected_date(julian_date(year, month, day), offsets, fallback);

  record.station = observatories.find_entry(substring(line, 177, 3));
  record.selected = static_cast<std::int16_t>(number_at(line, 191, 1));
  record.raAccuracy = std::fabs(number_at(line, 76, 7));
  record.decAccuracy = std::fabs(number_at(line, 129, 7));

  const double raMinutes = number_at(line, 54, 2);
  const double raHours = number_at(line, 51, 2);
  const double raSeconds = number_at(line, 57, 6);
  record.ra = (raMinutes / 100 + raHours) + raSeconds / 10000;

  record.raResidual = number_at(line, 95, 8);
  record.decResidual = number_at(line, 148, 8);

  // The sign stands apart from the degrees, so -00 keeps it.
  const double decSign = equal(substring(line, 104, 1), "-") ? -1 : 1;
  const double decMinutes = number_at(line, 108, 2);
  const double decDegrees = number_at(line, 105, 2);
  const double decSeconds = number_at(line, 111, 5);
  record.dec = decSign * ((decMinutes / 100 + decDegrees) + decSeconds / 10000);
  return record;
}

RadarRecord decode_radar(std::string_view line, const TimeScaleTable& offsets,
                         const ObservatoryTable& observatories) {
  RadarRecord record;
  record.kind = equal(substring(line, 12, 1), "R") ? RadarKind::RANGE : RadarKind::RATE;

  const double dayOfMonth = number_at(line, 26, 2);
  const double hour = number_at(line, 29, 2);
  const double minute = number_at(line, 32, 2);
  const double second = number_at(line, 35, 2);
  double day =
      dayOfMonth + ((hour / HOURS_PER_DAY + minute / MINUTES_PER_DAY) + second / SECONDS_PER_DAY);

  const double v = number_at(line, 38, 15) / KM_PER_RANGE_UNIT;
  if (record.kind == RadarKind::RATE) {
    record.sign = static_cast<std::int16_t>(v > 0 ? 1 : (v < 0 ? -1 : 0));
    record.value = std::fabs(v * KM_PER_RANGE_UNIT / SECONDS_PER_DAY);
  } else {
    record.value = v;
  }

  const double accuracy = number_at(line, 64, 9);
  record.scaledAccuracy = record.kind == RadarKind::RANGE
                              ? accuracy * RANGE_ACCURACY_FACTOR / RANGE_ACCURACY_DIVISOR
                              : accuracy * RATE_ACCURACY_FACTOR / RATE_ACCURACY_DIVISOR;

  const double year = number_at(line, 18, 4);
  double month = number_at(line, 23, 2);
  record.jd = corrected_date(julian_date(year, month, day), offsets, 0);

  record.station1 = observatories.find_entry(substring(line, 104, 3));
  record.station2 = observatories.find_entry(substring(line, 100, 3));
  return record;
}
