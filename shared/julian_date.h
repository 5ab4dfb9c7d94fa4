// Calendar date to Julian Date.
#pragma once

/// Julian Date of a calendar date: the Julian calendar before 1582 October 15,
/// the Gregorian from then on; negative years allowed (year 0 precedes year 1).
/// `day` is the day of the month with the fraction of the day since 0 h, so
/// 2000 January 1.5 gives 2451545.0.
/// A month or day of exactly 0 is replaced by 1, in the caller's variables.
/// No range is checked: month 13 is January of the next year, and days beyond
/// the end of the month run on into the next.
double julian_date(double year, double& month, double& day);

/// The same date counted from Julian Date 2451545.0 (2000 January 1.5), as the
/// state-vector converter computes it before adding 2451545.0 back.
double julian_date_since_j2000(double year, double& month, double& day);

/// What julian_date_since_j2000 adds to the day for a whole `year` from 1583
/// on and a `month` from 1 to 12, by integer arithmetic: the same date is
/// that day plus this, bit for bit, for any day above 0.
double gregorian_days_since_j2000(int year, int month);
