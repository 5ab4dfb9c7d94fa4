// Leap seconds: the IERS and USNO files read, LEAPSECS.DAT written.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calendar.h"
#include "source_text.h"

/// From `jd` (0 h UTC of the day) on, TAI - UTC is `taiMinusUtc` seconds.
struct LeapSecondRow {
  double jd = 0;
  double taiMinusUtc = 0;
  int line = 0;  // of the source
};

enum class LeapSecondFormat { IERS_LEAP_SECOND, USNO_TAI_UTC };

/// What a leap-second source holds.
struct LeapSecondSource {
  LeapSecondFormat format = LeapSecondFormat::IERS_LEAP_SECOND;
  std::vector<LeapSecondRow> rows;  // oldest first, as published
  // USNO rows before 1972, when TAI - UTC drifted at a rate instead of
  // stepping: left out, since a table of steps cannot hold them.
  int leftOutRows = 0;
  int leftOutFirstLine = 0;
  int leftOutLastLine = 0;
  // The IERS file's "File expires on" date, when it has one.
  std::optional<CalendarDate> expires;
  int expiresLine = 0;
  // The first day of the month of its "Updated through ... issued in July
  // 2022" line, when it has one.
  std::optional<CalendarDate> updated;
  int updatedLine = 0;
};

/// Years between a leap-second file's own date and its last row after which
/// the file is suspect: a file cut short at a line end reads as a whole one
/// that lists no later leap second.
constexpr int SUSPECT_YEARS = 2;

/// The line of the file's own date ("Updated through", or else "File expires
/// on") when that date lies more than SUSPECT_YEARS after the last row; 0
/// when it does not, or the file gives no such date.
int suspect_date_line(const LeapSecondSource& source);

/// Reads IERS Leap_Second.dat ("#" comments, rows of MJD, day, month, year
/// and TAI - UTC) or USNO tai-utc.dat (rows "1972 JAN  1 =JD 2441317.5
/// TAI-UTC=  10.0 S + (MJD - 41317.) X 0.0 S"), told apart by their first
/// row. Every row must be whole (a last row without a line end as long as
/// the row before it), its date must match its day number, the dates must
/// rise, and from 1972 on TAI - UTC must be whole seconds that change by 1 s
/// a row. Throws ToolError naming the first line that breaks a rule, or line
/// 1 when the file holds no row.
LeapSecondSource read_leap_seconds(const SourceText& source);

/// The text of LEAPSECS.DAT: the rows newest first, each "2457754.5  37"
/// and CR LF, whatever order `rows` have.
std::string leapsecs_table(const std::vector<LeapSecondRow>& rows);
