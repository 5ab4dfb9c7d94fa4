// Constants the converters share, one a line with its unit.
#pragma once

#include <string_view>

constexpr double HOURS_PER_DAY = 24;       // hours in a day
constexpr double MINUTES_PER_DAY = 1440;   // minutes in a day
constexpr double SECONDS_PER_DAY = 86400;  // seconds in a day
constexpr double MILLION_KM = 1000000;     // km: positions and ranges are written in 10^6 km

/// The months' names as TrackStar files write them, January first.
inline constexpr std::string_view MONTH_NAMES[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
