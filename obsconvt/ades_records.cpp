// The records of an ADES file and the observations they give.
#include "ades_records.h"

#include <cstdint>
#include <utility>

#include "export_texts.h"
#include "numeric_value.h"
#include "text.h"

namespace {

// 24 hours of 3600 seconds over 360 degrees.
constexpr std::uint64_t SECONDS_OF_TIME_PER_DEGREE = 240;
constexpr std::uint64_t ARCSECONDS_PER_DEGREE = 3600;
constexpr std::uint64_t MILLISECONDS_PER_DAY = 86400000;

// ADES modes and the MPC note-2 letters of the same techniques.
constexpr std::pair<std::string_view, char> MODE_LETTERS[] = {
    {"CCD", 'C'}, {"CMO", 'B'}, {"VID", 'n'}, {"PHO", 'P'}, {"ENC", 'e'}, {"PMT", 'H'},
    {"MIC", 'M'}, {"MER", 'T'}, {"OCC", 'E'}, {"TDI", 'C'}, {"NOR", 'N'}, {"OFF", 'O'},
};
// ADES star catalogues and the MPC letters of the same catalogues.
constexpr std::pair<std::string_view, char> CATALOGUE_LETTERS[] = {
    {"USNOA1", 'a'},   {"USNOSA1", 'b'}, {"USNOA2", 'c'},  {"USNOSA2", 'd'},   {"UCAC1", 'e'},
    {"Tyc1", 'f'},     {"Tyc2", 'g'},    {"GSC1.0", 'h'},  {"GSC1.1", 'i'},    {"GSC1.2", 'j'},
    {"GSC2.2", 'k'},   {"ACT", 'l'},     {"GSCACT", 'm'},  {"SDSS8", 'n'},     {"USNOB1", 'o'},
    {"PPM", 'p'},      {"UCAC4", 'q'},   {"UCAC2", 'r'},   {"USNOB2", 's'},    {"PPMXL", 't'},
    {"UCAC3", 'u'},    {"NOMAD", 'v'},   {"CMC14", 'w'},   {"Hip2", 'x'},      {"Hip1", 'y'},
    {"GSC", 'z'},      {"AC", 'A'},      {"SAO1984", 'B'}, {"SAO", 'C'},       {"AGK3", 'D'},
    {"FK4", 'E'},      {"ACRS", 'F'},    {"LickGas", 'G'}, {"Ida93", 'H'},     {"Perth70", 'I'},
    {"COSMOS", 'J'},   {"Yale", 'K'},    {"2MASS", 'L'},   {"GSC2.3", 'M'},    {"SDSS7", 'N'},
    {"SSTRC1", 'O'},   {"MPOSC3", 'P'},  {"CMC15", 'Q'},   {"SSTRC4", 'R'},    {"URAT1", 'S'},
    {"URAT2", 'T'},    {"Gaia1", 'U'},   {"Gaia2", 'V'},   {"Gaia3", 'W'},     {"Gaia3E", 'X'},
    {"UCAC5", 'Y'},    {"ATLAS2", 'Z'},  {"IHW", '0'},     {"PS1_DR1", '1'},   {"PS1_DR2", '2'},
    {"Gaia_Int", '3'}, {"GZ", '4'},      {"UBSC", '5'},    {"Gaia_2016", '6'},
};
// The MPC's one-character program codes, by the number that ADES writes as
// two characters of base 62 (digits, capitals, small letters).
constexpr std::string_view PROGRAM_CODES =
    R"(0123456789!"#$%&'()*+,-./[\]^_`{|}~:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz)";

constexpr std::string_view GEODETIC_SYSTEM = "WGS84";
constexpr std::string_view SPACE_SYSTEMS[] = {"ICRF_KM", "ICRF_AU"};

// Line ends count as blanks here, so a text that stands on a line of its own loses them at both
// ends.
constexpr std::string_view FIELD_BLANKS = " \t\r\n";

// Compares with exact case and takes the first match; an unknown or absent name gives the caller's
// fallback letter.
template <std::size_t N>
char letter_of(const std::pair<std::string_view, char> (&table)[N], std::string_view name,
               char otherwise) {
  for (const auto& [known, letter] : table) {
    if (known == name) return letter;
  }
  return otherwise;
}

// Digits give 0 to 9, capitals 10 to 35 and small letters 36 to 61; -1 marks a character outside
// base 62.
int base62(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 36;
  return -1;
}

// The one-character program code of an ADES prog.
char program_code(std::string_view prog) {
  // A single character is taken as the code itself, without a look at the table.
  if (prog.size() == 1) return prog[0];
  if (prog.size() != 2) return ' ';
  const int high = base62(prog[0]), low = base62(prog[1]);
  if (high < 0 || low < 0) return ' ';
  // "0A" gives 0 * 62 + 10 = 10, the "!" after the ten digits. "1V" gives 62 + 31 = 93, the last
  // code; from "1W" on the index is past the table and the result is a blank.
  const std::size_t index = static_cast<std::size_t>(high) * 62 + static_cast<std::size_t>(low);
  return index < PROGRAM_CODES.size() ? PROGRAM_CODES[index] : ' ';
}

// Turns one record into one observation: the texts for the output line first, then the weight key,
// which reuses the station code, the time and the texts of the position. The observation is moved
// into the file only at the end, when its key is complete.
void add_optical(const AdesRecord& record, ForeignFile& file) {
  ForeignOptical observation;
  const TimeParts time = iso_time(record.field("obsTime"));
  observation.year = time.year;
  observation.month = time.month;
  observation.day = day_texts(time.day, time.secondsOfDay).day;

  const std::string_view raText = record.field("ra");
  const ExactDecimal ra = decimal_value(raText);
  // The magnitude is converted and the sign kept apart, as the count is unsigned. 180.5 degrees
  // give 43320 seconds, 43320000 milliseconds, 12 h 2 min. For -15 degrees the magnitude is
  // 3600000, and the step below makes it 86400000 - 3600000 = 82800000, 23 h.
  std::uint64_t milliseconds =
      rounded_units(times(ra, SECONDS_OF_TIME_PER_DEGREE), RA_SECONDS_DECIMALS);
  // Right ascension is taken into [0 h, 24 h).
  if (ra.negative) milliseconds = (MILLISECONDS_PER_DAY - milliseconds % MILLISECONDS_PER_DAY);
  const AngleTexts raTexts = hours_texts(milliseconds);
  observation.raHours = raTexts.whole;
  observation.raMinutes = raTexts.minutes;
  observation.raSeconds = raTexts.seconds;

  const std::string_view decText = record.field("dec");
  const ExactDecimal dec = decimal_value(decText);
  // The sign is passed by itself because the whole degrees cannot always carry it: -0.5 degrees is
  // 1800 arcseconds, with 0 whole degrees and 30 minutes.
  const AngleTexts decTexts = degrees_texts(
      dec.negative, rounded_units(times(dec, ARCSECONDS_PER_DEGREE), DEC_SECONDS_DECIMALS));
  observation.decSign = decTexts.sign;
  observation.decDegrees = decTexts.whole;
  observation.decMinutes = decTexts.minutes;
  observation.decSeconds = decTexts.seconds;

  observation.code = record.field("stn");
  const std::string_view selection = record.field("selAst");
  // A rejected observation is still added, marked '0'. Any text in "deprecated" rejects it,
  // whatever it says; an absent or other "selAst" leaves it selected.
  const bool rejected =
      equal(selection, "D") || equal(selection, "d") || !record.field("deprecated").empty();
  observation.selection.assign(1, rejected ? '0' : '1');

  observation.raResidual = record.field("resRA");
  observation.decResidual = record.field("resDec");
  observation.hasResiduals = !observation.raResidual.empty() || !observation.decResidual.empty();

  // The two sources are never mixed: if only sigRA is given, the declination accuracy stays empty
  // even when the record has rmsDec.
  if (!record.field("sigRA").empty() || !record.field("sigDec").empty()) {
    observation.accuracySource = AccuracySource::SIGMA;
    observation.raAccuracy = record.field("sigRA");
    observation.decAccuracy = record.field("sigDec");
  } else if (!record.field("rmsRA").empty() || !record.field("rmsDec").empty()) {
    observation.accuracySource = AccuracySource::RMS;
    observation.raAccuracy = record.field("rmsRA");
    observation.decAccuracy = record.field("rmsDec");
  }

  WeightKey& key = observation.weightKey;
  key.code = observation.code;
  // An absent or unknown mode counts as 'P'. This letter is provisional, since the place of the
  // observer may replace it below.
  key.technique = letter_of(MODE_LETTERS, record.field("mode"), 'P');
  const std::string_view system = record.field("sys");
  if (equal(system, GEODETIC_SYSTEM)) {
    observation.technique = "V";
    const std::string_view longitude = record.field("pos1");
    const std::string_view latitude = record.field("pos2");
    const std::string_view height = record.field("pos3");
    // All three coordinates must be plain numbers, or no site is set; the technique is "V" either
    // way.
    if (is_plain_number(longitude) && is_plain_number(latitude) && is_plain_number(height)) {
      observation.site =
          geodetic_site(numeric_value(longitude), numeric_value(latitude), numeric_value(height));
    }
  } else if (equal(system, SPACE_SYSTEMS[0]) || equal(system, SPACE_SYSTEMS[1])) {
    observation.technique = "S";
  } else if (!system.empty()) {
    // A place the .POS line cannot take from another system.
    observation.technique = "V";
  } else {
    // Without a system the mode decides: "CCD" gives "C".
    observation.technique = std::string(1, key.technique);
  }
  // For a roving or space observer the key follows the place and not the mode, so a "CCD" record
  // with a WGS84 position is keyed under 'V'.
  if (observation.technique == "V" || observation.technique == "S") {
    key.technique = observation.technique[0];
  }
  key.catalogue = letter_of(CATALOGUE_LETTERS, record.field("astCat"), ' ');
  key.program = program_code(record.field("prog"));
  // The key takes the day without the seconds of the day.
  key.date = day_number(numeric_value(time.year), numeric_value(time.month),
                        static_cast<double>(time.day));
  // Taken from the texts as written, because trailing zeros show the precision and a parsed number
  // would lose them. Both use the factor for arcseconds, right ascension too, unlike its
  // conversion to time above.
  key.raPrecisionArcsec = last_digit_place(ARCSECONDS_PER_DEGREE, raText);
  key.decPrecisionArcsec = last_digit_place(ARCSECONDS_PER_DEGREE, decText);
  key.decDegrees = numeric_value(decText);
  file.observations.emplace_back(std::move(observation));
}

// One record can give two observations, the delay first and then the Doppler shift; both are built
// from the same time and stations in `common`.
void add_radar(const AdesRecord& record, ForeignFile& file) {
  ForeignRadar common;
  const TimeParts time = iso_time(record.field("obsTime"));
  common.set_time(time.year, time.month, day_texts(time.day, time.secondsOfDay));
  common.transmitter = record.field("trx");
  common.receiver = record.field("rcv");

  const std::string_view delay = record.field("delay");
  const std::string_view doppler = record.field("doppler");
  // A record with neither value adds nothing and is counted as unread.
  if (delay.empty() && doppler.empty()) {
    ++file.troubles.unreadRecords;
    return;
  }
  if (!delay.empty()) {
    file.observations.emplace_back(radar_range(common, delay, 0, record.field("rmsDelay")));
  }
  if (!doppler.empty()) {
    // The frequency is needed for the Doppler shift alone, so it is read only here.
    const double frequencyHz = frequency_hz(record.field("frq"));
    file.observations.emplace_back(
        radar_range_rate(common, doppler, frequencyHz, record.field("rmsDoppler")));
  }
}

bool has(const std::vector<std::string>& names, std::string_view name) {
  for (const std::string& known : names) {
    if (known == name) return true;
  }
  return false;
}

}  // namespace

// Gives the first field of that name, or an empty view if there is none. The view points into this
// record's own strings, so it must not outlive the record or be held across a later add.
std::string_view AdesRecord::field(std::string_view name) const {
  for (const auto& [known, text] : fields) {
    if (known == name) return text;
  }
  return {};
}

// Blank texts are not stored, so callers can take an empty result of field() to mean that the
// field is absent.
void AdesRecord::add(std::string_view name, std::string_view text) {
  text = trimmed(text, FIELD_BLANKS);
  if (!text.empty()) fields.emplace_back(std::string(name), std::string(text));
}

// The order of the tests decides for tables that fit several kinds: "raStar" beside "ra" makes an
// occultation table, and "ra" beside "obsCenter" or "delay" an optical one. One name of a group is
// enough.
AdesKind psv_table_kind(const std::vector<std::string>& names) {
  if (has(names, "raStar") || has(names, "decStar")) return AdesKind::OCCULTATION;
  if (has(names, "ra") || has(names, "dec")) return AdesKind::OPTICAL;
  if (has(names, "delay") || has(names, "doppler")) return AdesKind::RADAR;
  if (has(names, "obsCenter") || has(names, "deltaRA") || has(names, "dist")) {
    return AdesKind::OFFSET;
  }
  return AdesKind::OTHER;
}

// Offsets and occultations give no observation but are noted under their own labels. Only OTHER
// leaves the switch by break and reaches the unread count at the end; a new kind that returns must
// do its own counting.
void add_ades_record(const AdesRecord& record, ForeignFile& file) {
  switch (record.kind) {
    case AdesKind::OPTICAL:
      add_optical(record, file);
      return;
    case AdesKind::RADAR:
      add_radar(record, file);
      return;
    case AdesKind::OFFSET:
      file.troubles.withoutPosition.add("offset");
      return;
    case AdesKind::OCCULTATION:
      file.troubles.withoutPosition.add("occultation");
      return;
    case AdesKind::OTHER:
      break;
  }
  ++file.troubles.unreadRecords;
}
