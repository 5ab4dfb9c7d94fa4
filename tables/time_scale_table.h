// The time-scale table: offsets in seconds that turn a UTC time into UT1 or TT.
#pragma once

#include <vector>

#include "input_file.h"

/// The time scale the user chose for the output.
enum class TimeScale { TT, UT };

/// TT - TAI in seconds, added to each TAI - UTC row of LEAPSECS.DAT.
constexpr double TT_MINUS_TAI_SECONDS = 32.184;

/// Rows of (Julian Date, offset in seconds) in file order, any number of them.
class TimeScaleTable {
 public:
  /// Reads records of two number fields (date, offset) until the end test is
  /// true, adding `addedSeconds` to each offset as it is read: 0 for DUT1.DAT,
  /// TT_MINUS_TAI_SECONDS for LEAPSECS.DAT. Throws RunError 62 when the file
  /// ends inside a record.
  void load(InputFile& file, double addedSeconds);

  /// Offset in seconds of the first row, in file order, whose date is strictly
  /// less than `jd` (a Julian Date in UTC); `fallback` when no row is.
  double time_offset(double jd, double fallback) const;
  /// `utc` (a Julian Date in UTC) moved into the table's time scale by its
  /// offset (`fallback` seconds when no row applies): utc + offset / 86400.
  double corrected_date(double utc, double fallback) const;

  int size() const { return static_cast<int>(dates_.size()); }

 private:
  std::vector<double> dates_;
  std::vector<double> offsets_;
  // earliest_[i]: the least date of rows 0 to i. It never grows, so the first
  // row earlier than a date is found by bisection instead of a scan.
  std::vector<double> earliest_;
};
