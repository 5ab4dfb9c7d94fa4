// Decoding the optical and radar lines of a NeoDys observation file.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "export_layout.h"
#include "observatory_table.h"
#include "time_scale_table.h"

/// Where an optical observation was made from, by its technique column.
enum class Observer : std::uint8_t {
  FIXED,       // a station of the observatory table
  ROVING,      // "V": on the Earth, where its "v" line says
  SPACECRAFT,  // "S": off the Earth, where its "s" line says
};

/// The site constants of an observer, in the units and order of the
/// observatory table: rho cos phi' and rho sin phi' in equatorial Earth
/// radii (phi' the geocentric latitude), and the east longitude in degrees.
struct SiteConstants {
  double site1 = 0;
  double site2 = 0;
  double site3 = 0;
};

/// One optical observation, as decoded from its line.
struct OpticalRecord {
  std::int32_t number = 0;  // running observation number, 4 for the first line
  double jd = 0;            // Julian Date in the chosen time scale; negated when rejected
  double ra = 0;            // right ascension packed as hh.mmsssss
  double dec = 0;           // declination packed as +-dd.mmssss
  double raAccuracy = 0;    // absolute values of the accuracy fields
  double decAccuracy = 0;
  double raResidual = 0;  // residual fields, with their signs
  double decResidual = 0;
  bool hasResiduals = true;   // false: the file gives none, and both are 0
  int station = 0;            // ObservatoryTable index of the observatory code
  std::int16_t selected = 0;  // selection digit: 0 when the fit did not use it
  bool codeInTable = true;    // false: no entry has the code, `station` is the default entry
  Observer observer = Observer::FIXED;
  // The observer's own place, which the .TMP line holds instead of the
  // station's when `ownSite` is set (a roving observer with its position).
  bool ownSite = false;
  SiteConstants site;
};

/// Range (km, as read divided by 10^6) or range rate (km/day as read).
enum class RadarKind { RANGE, RATE };

/// One radar observation, as decoded from its line.
struct RadarRecord {
  RadarKind kind = RadarKind::RATE;
  double jd = 0;          // Julian Date in the chosen time scale
  double value = 0;       // RANGE: value / 10^6; RATE: |value| / 86400
  std::int16_t sign = 0;  // RATE: sign of the value, -1, 0 or +1
  double scaledAccuracy = 0;
  int station1 = 0;  // ObservatoryTable index of the receiver (classic columns 104-106)
  int station2 = 0;  // ObservatoryTable index of the transmitter (classic columns 100-102)
};

/// The fields of an optical observation as the texts an export line holds
/// for it, each as it stands in its columns: what decode_optical converts.
/// The readers of other files fill it with the texts an export line of the
/// same observation would hold, so that the same observation gives the same
/// record from any file.
struct OpticalFields {
  std::string_view technique;  // "S" spacecraft, "V" roving observer, else a fixed station
  std::string_view year, month, day;
  std::string_view raHours, raMinutes, raSeconds, raAccuracy, raResidual;
  std::string_view decSign, decDegrees, decMinutes, decSeconds, decAccuracy, decResidual;
  std::string_view code, selection;
};

/// The fields of an optical line (without its line end) in the columns of
/// `layout`: each the text of its columns, shorter or empty where the line
/// ends inside or before them.
OpticalFields optical_fields(std::string_view line, const OpticalLayout& layout);

/// Decodes the fields of an optical observation.
/// `observationNumber` is incremented first and becomes the record's number.
/// The UTC date is moved into `scale` by `offsets`, with TT_MINUS_TAI_SECONDS
/// (TT) or 0 (UT) when no row applies. The technique names the observer; the
/// record has no site of its own. Nothing is validated: missing fields count
/// as 0 and an unknown code takes the default entry. Throws what
/// numeric_value throws for a field (RunError 6 or 13).
OpticalRecord decode_optical(const OpticalFields& fields, std::int32_t& observationNumber,
                             TimeScale scale, const TimeScaleTable& offsets,
                             const ObservatoryTable& observatories);

/// Decodes an optical line (without its line end) in the columns of `layout`.
/// `observationNumber` is incremented first and becomes the record's number.
/// The UTC date is moved into `scale` by `offsets`, with TT_MINUS_TAI_SECONDS
/// (TT) or 0 (UT) when no row applies. The technique column names the
/// observer; the record has no site of its own. Nothing is validated: missing
/// fields count as 0 and an unknown code takes the default entry. Throws what
/// numeric_value throws for a field (RunError 6 or 13).
OpticalRecord decode_optical(std::string_view line, std::int32_t& observationNumber,
                             TimeScale scale, const TimeScaleTable& offsets,
                             const ObservatoryTable& observatories,
                             const OpticalLayout& layout = CLASSIC_OPTICAL);

/// The code by which a radar line names the station in `column`: the field
/// as it stands, or for a JPL station number the MPC code of that station
/// (the number itself when it is not a known one).
std::string_view radar_station_code(std::string_view line, Column column, StationNames names);

/// The fields of a radar observation as the texts an export line holds for
/// it: what decode_radar converts. The stations are MPC codes.
struct RadarFields {
  std::string_view kind;  // "R" a range, anything else a range rate
  std::string_view year, month, day, hour, minute, second;
  std::string_view value, accuracy;
  std::string_view transmitter, receiver;
};

/// The fields of a radar line (without its line end) in the columns of
/// `layout`, JPL station numbers turned into MPC codes.
RadarFields radar_fields(std::string_view line, const RadarLayout& layout);

/// Decodes the fields of a radar observation: "R" as the kind is a range,
/// anything else a range rate. The date is corrected with a fallback of 0 in
/// both time scales. Throws what numeric_value throws for a field.
RadarRecord decode_radar(const RadarFields& fields, const TimeScaleTable& offsets,
                         const ObservatoryTable& observatories);

/// Decodes a radar line (without its line end) in the columns of `layout`:
/// "R" in the kind column (12 in the classic layout) is a range, anything else
/// a range rate. JPL station numbers are looked up by their MPC codes. The
/// date is corrected with a fallback of 0 in both time scales. Throws what
/// numeric_value throws for a field.
RadarRecord decode_radar(std::string_view line, const TimeScaleTable& offsets,
                         const ObservatoryTable& observatories,
                         const RadarLayout& layout = CLASSIC_RADAR);

/// The site constants of a place given on the WGS84 ellipsoid (equatorial
/// radius a = 6378.137 km, flattening f = 1 / 298.257223563): with phi the
/// geodetic latitude, C = 1 / sqrt(cos^2 phi + (1 - f)^2 sin^2 phi) and
/// S = (1 - f)^2 C, site1 = (C + h/a) cos phi and site2 = (S + h/a) sin phi,
/// h the height above the ellipsoid; site3 is the east longitude in
/// [0, 360). Any latitude and height are taken as they are.
SiteConstants geodetic_site(double eastLongitudeDegrees, double latitudeDegrees,
                            double heightMetres);

/// The site of a roving observer from its position line ("v" in the
/// technique column, in the columns of `layout`): east longitude and
/// geodetic latitude in degrees, height in metres, by geodetic_site. Nothing
/// when the line is not such a line, ends before its height, or one of the
/// three fields is not a plain decimal number (digits with at most a sign
/// and a point, blanks around them).
std::optional<SiteConstants> roving_site(std::string_view line, const OpticalLayout& layout);
