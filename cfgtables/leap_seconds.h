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
};

/// Reads IERS Leap_Second.dat ("#" comments, rows of MJD, day, month, year
/// and TAI - UTC) or USNO tai-utc.dat (rows "1972 JAN  1 =JD 2441317.5
/// TAI-UTC=  10.0 S + (MJD - 41317.) X 0.0 S"), told apart by their first
/// row. Every row must be whole, its date must match its day number, the
/// dates must rise, and from 1972 on TAI - UTC must be whole seconds that
/// change by 1 s a row. Throws ToolError naming the first line that breaks
/// a rule, or line 1 when the file holds no row.
LeapSecondSource read_leap_seconds(const SourceText& source);

/// The text of LEAPSECS.DAT: the rows newest first, each "2457754.5  37"
/// and CR LF, whatever order `rows` have.
std::string leapsecs_table(const std::vector<LeapSecondRow>& rows);
