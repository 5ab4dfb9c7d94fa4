// The column layouts of observation exports: where each field of an optical
// or a radar line stands, and how the column titles tell the layouts apart.
#pragma once

#include <string_view>

#include "column.h"

/// Where the fields of an optical line stand.
struct OpticalLayout {
  std::string_view name;
  int columns;       // the length of a whole line
  Column technique;  // "S" spacecraft, "V" roving; "s" or "v" an observer-position line
  Column year, month, day;
  Column raHours, raMinutes, raSeconds, raAccuracy, raResidual;
  Column decSign, decDegrees, decMinutes, decSeconds, decAccuracy, decResidual;
  Column code, selection;
  // The place of a roving observer on its "v" line: east longitude and
  // geodetic latitude in degrees, height above the ellipsoid in metres, and
  // the code, the last field of that line.
  Column longitude, latitude, height, positionCode;
};

/// How a radar line names its stations.
enum class StationNames { MPC_CODES, JPL_NUMBERS };

/// Where the fields of a radar line stand.
struct RadarLayout {
  std::string_view name;
  int columns;  // the length of a whole line
  Column kind;
  Column year, month, day, hour, minute, second;
  Column value, accuracy;
  Column transmitter, receiver;
  StationNames stations;
};

// The layouts, column by column. The classic one reads exactly the columns the
// suite has always read. The newer ones read each field over its whole width
// in today's files, where the classic columns would miss a leading character
// (an accuracy of 1000" or more, a residual of -1000" or less, a radar value
// of 16 characters) or the last decimals of the day.
// clang-format off
// Optical fields in the order of OpticalLayout: line length; technique; year,
// month, day; RA hours, minutes, seconds, accuracy, residual; declination
// sign, degrees, minutes, seconds, accuracy, residual; observatory code,
// selection digit; the longitude, latitude, height and code of a "v" line.
inline constexpr OpticalLayout CLASSIC_OPTICAL = {"classic", 193,
    {14, 1},  {18, 4},  {23, 2},  {26, 10}, {51, 2},  {54, 2},  {57, 6},  {76, 7},  {95, 8},
    {104, 1}, {105, 2}, {108, 2}, {111, 5}, {129, 7}, {148, 8}, {177, 3}, {191, 1},
    {35, 10}, {46, 10}, {56, 9},  {66, 3}};
// Versions 2 and 3: columns 1-176 as in the classic layout, then a catalogue
// letter before the observatory code.
inline constexpr OpticalLayout OPTICAL_197_COLUMNS = {"197 columns", 197,
    {14, 1},  {18, 4},  {23, 2},  {26, 13}, {51, 2},  {54, 2},  {57, 6},  {75, 8},  {94, 9},
    {104, 1}, {105, 2}, {108, 2}, {111, 5}, {128, 8}, {147, 9}, {181, 3}, {195, 1},
    {35, 10}, {46, 10}, {56, 9},  {66, 3}};
// The designation widened from 9 to 12 columns: every later column 3 further.
inline constexpr OpticalLayout OPTICAL_WIDE_DESIGNATION = {"wide designation", 200,
    {17, 1},  {21, 4},  {26, 2},  {29, 13}, {54, 2},  {57, 2},  {60, 6},  {78, 8},  {97, 9},
    {107, 1}, {108, 2}, {111, 2}, {114, 5}, {131, 8}, {150, 9}, {184, 3}, {198, 1},
    {38, 10}, {49, 10}, {59, 9},  {69, 3}};

// Radar fields in the order of RadarLayout: line length; kind; year, month,
// day, hour, minute, second; value, accuracy; transmitter, receiver; station
// names.
inline constexpr RadarLayout CLASSIC_RADAR = {"classic", 118,
    {12, 1},  {18, 4},  {23, 2},  {26, 2},  {29, 2},  {32, 2},  {35, 2},
    {38, 15}, {64, 9},  {100, 3}, {104, 3}, StationNames::MPC_CODES};
// Version 3: 125 columns, the stations as JPL numbers left-aligned from 103 and 108.
inline constexpr RadarLayout RADAR_VERSION_3 = {"version 3", 125,
    {12, 1},  {18, 4},  {23, 2},  {26, 2},  {29, 2},  {32, 2},  {35, 2},
    {37, 16}, {63, 10}, {103, 5}, {108, 3}, StationNames::JPL_NUMBERS};
inline constexpr RadarLayout RADAR_WIDE_DESIGNATION = {"wide designation", 128,
    {15, 1},  {21, 4},  {26, 2},  {29, 2},  {32, 2},  {35, 2},  {38, 2},
    {40, 16}, {66, 10}, {106, 5}, {111, 3}, StationNames::JPL_NUMBERS};
// clang-format on

/// The layout of the optical lines named by the two column-title lines of the
/// header (either may be empty): "Obser" at column 15 of the first means the
/// wide designation, "Cat" before "Cod" in the second the 197 columns of
/// versions 2 and 3; anything else is classic.
const OpticalLayout& optical_layout(std::string_view firstTitle, std::string_view secondTitle);

/// The layout of the radar lines named by the two title lines that open the
/// radar section: "Obser" at column 15 of the first means the wide
/// designation, "TRX  RCX" in the second version 3; anything else is classic.
const RadarLayout& radar_layout(std::string_view firstTitle, std::string_view secondTitle);

/// True when the optical line holds the position of a satellite or roving
/// observer ("s" or "v" in the technique column), not an observation.
bool is_observer_position(std::string_view line, const OpticalLayout& layout);

/// The MPC observatory code of a JPL station number such as "-14" (blanks
/// around it do not count), or the number itself when it is not a known one.
std::string_view station_code(std::string_view jplNumber);
