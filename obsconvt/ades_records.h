// The records of an ADES file (PSV or XML) and the observations they give.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foreign_observations.h"

/// What an ADES record is, by its element name in XML and by its table's
/// field names in PSV.
enum class AdesKind {
  OPTICAL,      // an absolute position: ra and dec
  RADAR,        // a delay or a Doppler shift
  OFFSET,       // a position relative to another body
  OCCULTATION,  // a position relative to an occulted star
  OTHER,        // residuals alone, or anything else
};

/// One record: its kind and its fields by name, each with its text as the
/// file gives it, blanks around it removed; an empty field is absent.
struct AdesRecord {
  AdesKind kind = AdesKind::OTHER;
  std::vector<std::pair<std::string, std::string>> fields;

  /// The text of the field `name` (case counts), empty when it is absent.
  std::string_view field(std::string_view name) const;
  /// Adds a field; one whose text is empty or blank is left out.
  void add(std::string_view name, std::string_view text);
};

/// The kind of a PSV table from its field names.
AdesKind psv_table_kind(const std::vector<std::string>& names);

/// Adds what `record` holds to `file`:
/// - an optical record as the texts of its export line: obsTime to the day
///   and its fraction to 6 decimals (a second of 60 counting past the day's
///   86,400 s), ra and dec in degrees to seconds of time with 3 decimals and
///   arcseconds with 2, rounded half up; stn as the code; selected unless
///   selAst is "D" or "d" or the record is deprecated; resRA and resDec as
///   the residuals where given; sigRA and sigDec as the accuracies, else
///   rmsRA and rmsDec, else the default weights (by mode, astCat, prog and
///   the digits of ra and dec); sys WGS84 a roving observer at pos1 (east
///   longitude), pos2 (latitude), pos3 (height in metres), sys ICRF_KM or
///   ICRF_AU a spacecraft, any other sys a roving observer without a place;
/// - a radar record as a range (delay in seconds, rmsDelay in
///   microseconds), a range rate (doppler and rmsDoppler in Hz at frq in
///   MHz) or both, transmitter trx and receiver rcv, the time to the
///   nearest second;
/// - offset and occultation records are counted as giving no position of
///   their own, others (residuals alone, a radar record without a value) as
///   holding no observation.
/// Throws what numeric_value throws for a field that it has to convert.
void add_ades_record(const AdesRecord& record, ForeignFile& file);
