// The time-scale table: loading, the offset lookup and the corrected date.
#include "time_scale_table.h"

#include <algorithm>

#include "constants.h"

void TimeScaleTable::load(InputFile& file, double addedSeconds) {
  while (!file.at_end()) {
    const double date = file.read_number_field();
    const double offset = file.read_number_field() + addedSeconds;
    dates_.push_back(date);
    offsets_.push_back(offset);
    earliest_.push_back(earliest_.empty() ? date : std::min(earliest_.back(), date));
  }
}

double TimeScaleTable::time_offset(double jd, double fallback) const {
  // The first row with date < jd is the first row whose running least date is
  // below jd: every earlier row's date, and so its running least, is >= jd.
  const auto first = std::partition_point(earliest_.begin(), earliest_.end(),
                                          [jd](double e) { return !(e < jd); });
  if (first == earliest_.end()) return fallback;
  return offsets_[first - earliest_.begin()];
}

double TimeScaleTable::corrected_date(double utc, double fallback) const {
  return utc + time_offset(utc, fallback) / SECONDS_PER_DAY;
}
