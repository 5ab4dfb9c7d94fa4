// Calendar date to Julian Date.
#include "julian_date.h"

#include <array>
#include <cmath>

namespace {

// Half-day offsets of the day count: the Julian Date, or the Julian Date less
// 2451545.0.
constexpr double JD_OFFSET = 1524.5;
constexpr double J2000_OFFSET = 2453069.5;

double day_count(double year, double& month, double& day, double offset) {
  if (month == 0) month = 1;
  if (day == 0) day = 1;

  double m = month;
  double y = year;
  double b = 0;
  if (month < 3) {
    m = month + 12;
    y = y - 1;
  }
  const bool julian =
      year < 1582 || (year == 1582 && month < 10) || (year == 1582 && month == 10 && day < 15);
  if (!julian) {
    const double a = std::floor(y / 100);
    b = (2 - a) + std::floor(a / 4);
  }
  // Every term is whole or half, so r is exact; the fraction of the day is
  // added last.
  const double r =
      (std::floor(y * 365.25 + 1722519) + std::floor(m * 30.6001 + 30.6001)) + (b - offset);
  return day + r;
}

}  // namespace

double julian_date(double year, double& month, double& day) {
  return day_count(year, month, day, JD_OFFSET);
}

double julian_date_since_j2000(double year, double& month, double& day) {
  return day_count(year, month, day, J2000_OFFSET);
}

double gregorian_days_since_j2000(int year, int month) {
  const int m = month < 3 ? month + 12 : month;
  const int y = month < 3 ? year - 1 : year;
  const int a = y / 100;
  const int b = (2 - a) + a / 4;
  // day_count's floor(m * 30.6001 + 30.6001), the same double steps: for the
  // months 3 to 14 it lies at least 0.0004 above its whole part.
  constexpr auto MONTH_DAYS = [] {
    std::array<int, 15> days{};
    for (int i = 3; i < 15; ++i) days[i] = static_cast<int>(i * 30.6001 + 30.6001);
    return days;
  }();
  // Every term is whole or half, as in day_count; y * 365.25 is exact and
  // y is positive, so its floor is 1461 y / 4.
  return static_cast<double>(1461 * y / 4 + 1722519 + MONTH_DAYS[m] + b) - J2000_OFFSET;
}
