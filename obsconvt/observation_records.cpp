// Decoding the optical and radar lines of an observation export.
#include "observation_records.h"

#include <cmath>
#include <limits>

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

// The table index of a radar station, named by its MPC code or its JPL number.
int station_at(std::string_view line, Column column, StationNames names,
               const ObservatoryTable& observatories) {
  const std::string_view name = text_at(line, column);
  return observatories.find_entry(names == StationNames::JPL_NUMBERS ? station_code(name) : name);
}

}  // namespace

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

  record.station = observatories.find_entry(text_at(line, layout.code));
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

  record.station1 = station_at(line, layout.receiver, layout.stations, observatories);
  record.station2 = station_at(line, layout.transmitter, layout.stations, observatories);
  return record;
}
