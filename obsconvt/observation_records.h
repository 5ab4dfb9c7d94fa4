// Decoding the optical and radar lines of a NeoDys observation file.
#pragma once

#include <cstdint>
#include <string_view>

#include "export_layout.h"
#include "observatory_table.h"
#include "time_scale_table.h"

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
  int station = 0;            // ObservatoryTable index of the observatory code
  std::int16_t selected = 0;  // selection digit: 0 when the fit did not use it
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

/// Decodes an optical line (without its line end) in the columns of `layout`.
/// `observationNumber` is incremented first and becomes the record's number.
/// The UTC date is moved into `scale` by `offsets`, with TT_MINUS_TAI_SECONDS
/// (TT) or 0 (UT) when no row applies. Nothing is validated: missing fields
/// count as 0 and an unknown code takes the default entry. Throws what
/// numeric_value throws for a field (RunError 6 or 13).
OpticalRecord decode_optical(std::string_view line, std::int32_t& observationNumber,
                             TimeScale scale, const TimeScaleTable& offsets,
                             const ObservatoryTable& observatories,
                             const OpticalLayout& layout = CLASSIC_OPTICAL);

/// Decodes a radar line (without its line end) in the columns of `layout`:
/// "R" in the kind column (12 in the classic layout) is a range, anything else
/// a range rate. JPL station numbers are looked up by their MPC codes. The
/// date is corrected with a fallback of 0 in both time scales. Throws what
/// numeric_value throws for a field.
RadarRecord decode_radar(std::string_view line, const TimeScaleTable& offsets,
                         const ObservatoryTable& observatories,
                         const RadarLayout& layout = CLASSIC_RADAR);
