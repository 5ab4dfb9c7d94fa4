// The observations of the files that are no export, weighted, judged and
// written as the export's observations are.
#include "foreign_observations.h"

#include <cstdint>
#include <string>
#include <utility>

#include "ades_psv.h"
#include "ades_xml.h"
#include "export_texts.h"
#include "jpl_radar_json.h"
#include "julian_date.h"
#include "mpc_80_column.h"
#include "numeric_value.h"
#include "observation_writer.h"
#include "residual_stats.h"
#include "text.h"

namespace {

// Only decode_optical is handed the running number, so radar observations take none.
constexpr std::int32_t FIRST_OBSERVATION_NUMBER = 3;  // the first observation gets 4

// The whole text of a file, each line that ended with a line end followed
// by LF.
std::string whole_text(InputFile& input) {
  std::string text, line;
  while (!input.at_end()) {
    input.read_line(line);
    text += line;
    // A last line without a line end stays without one, so the readers get the text with its
    // ending as the file had it.
    if (input.line_ended()) text += '\n';
  }
  return text;
}

// ADES in XML begins with "<" after any blanks (and a byte-order mark).
bool looks_like_xml(std::string_view text) {
  // substr cuts at the end of a shorter text, so a file under three bytes compares unequal and
  // does not throw. Only this function's own view loses the mark; the reader still gets the whole
  // text.
  constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
  if (text.substr(0, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK) {
    text.remove_prefix(BYTE_ORDER_MARK.size());
  }
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  // An empty or all-blank text has no first character and so counts as PSV.
  return first != std::string_view::npos && text[first] == '<';
}

void read_file(InputFile& input, FileKind kind, std::string_view inputName, ForeignFile& file) {
  // This format is read straight from the input; the others need the whole text first, because the
  // first character that is no blank decides between the two ADES forms.
  if (kind == FileKind::MPC_80_COLUMN) {
    read_mpc_80_column(input, inputName, file);
    return;
  }
  const std::string text = whole_text(input);
  if (kind == FileKind::JSON) {
    read_jpl_radar_json(text, inputName, file);
  } else if (looks_like_xml(text)) {
    read_ades_xml(text, inputName, file);
  } else {
    InputFile lines(text);
    read_ades_psv(lines, inputName, file);
  }
}

// The UTC Julian Date of an observation's fields, as decoding computes it
// before the time-scale correction.
double utc_date(const OpticalFields& fields) {
  const double year = numeric_value(fields.year);
  double month = numeric_value(fields.month);
  double day = numeric_value(fields.day);
  return julian_date(year, month, day);
}

// The default accuracies of the observations whose file gives none: the
// first fitting row of the table, never better than the written digits,
// relaxed for many in one night of one station.
void weigh(const ForeignFile& file, std::vector<OpticalRecord>& records,
           ObservationTroubles& troubles) {
  // These three lists run in step, and entry i also belongs to records[i]. That holds only while
  // records has one entry per optical observation, in file order, with radar observations left
  // out.
  std::vector<const ForeignOptical*> opticals;
  std::vector<std::string_view> codes;
  std::vector<double> dates;
  for (const auto& observation : file.observations) {
    if (const ForeignOptical* optical = std::get_if<ForeignOptical>(&observation)) {
      opticals.push_back(optical);
      codes.push_back(optical->weightKey.code);
      dates.push_back(utc_date(optical->fields()));
    }
  }
  // Observations that bring their own accuracy count towards the size of a night too, so they can
  // relax the default weights of their neighbours.
  const std::vector<int> nights = night_sizes(codes, dates);
  for (std::size_t i = 0; i < opticals.size(); ++i) {
    const ForeignOptical& optical = *opticals[i];
    if (optical.accuracySource == AccuracySource::RMS) ++troubles.weightedByRms;
    // Accuracies from the file itself or from an RMS stay as they were decoded.
    if (optical.accuracySource != AccuracySource::DEFAULT_WEIGHTS) continue;
    std::optional<Accuracies> row = table_accuracies(optical.weightKey);
    // A station without a fitting row is noted under its code and gets the same fallback for both
    // coordinates, which then passes through the floor and the relaxation like a table row.
    if (!row) {
      troubles.unweighted.add(optical.weightKey.code);
      row = Accuracies{UNFITTED_ACCURACY, UNFITTED_ACCURACY};
    }
    // The floor comes first, so the relaxation for a crowded night works on a value already held
    // to the written digits.
    const Accuracies accuracies =
        relaxed_accuracies(floored_accuracies(*row, optical.weightKey), nights[i]);
    records[i].raAccuracy = accuracies.ra;
    records[i].decAccuracy = accuracies.dec;
  }
}

// Judges, counts and writes the observations in file order.
class Judge {
 public:
  // Only references are kept, so the settings, the writer and the conversion must outlive the
  // judge.
  Judge(const ConversionSettings& settings, ObservationWriter& writer, Conversion& result)
      : settings_(settings), writer_(writer), result_(result) {}

  void optical(const ForeignOptical& observation, OpticalRecord& record) {
    ObservationTroubles& troubles = result_.troubles;
    if (record.observer == Observer::SPACECRAFT) troubles.spacecraft.add(observation.code);
    if (record.observer == Observer::ROVING) {
      if (observation.site) {
        record.ownSite = true;
        record.site = *observation.site;
      } else {
        ++troubles.rovingWithoutPosition;
      }
    }
    // This test must follow the block above, which sets ownSite: a roving observer with a position
    // needs no table entry. One without a position can be counted both there and here.
    if (!record.codeInTable && !record.ownSite && record.observer != Observer::SPACECRAFT &&
        !observation.shortLine) {
      ++troubles.unknownCodeObservations;
      troubles.unknownCodes.add(observation.code);
    }
    record.hasResiduals = observation.hasResiduals;
    if (!record.hasResiduals) ++troubles.withoutResiduals;
    const double quality = quality_figure(record);
    // The judgement comes before the writing and the sums, so both take the record in its judged
    // state.
    reject_if_poor(record, quality, settings_.discardPoor);
    writer_.add_optical(record, quality);
    result_.sums.add(record);
  }

  void radar(const ForeignRadar& observation, const RadarRecord& record) {
    writer_.add_radar(record);
    const ObservatoryTable& table = *settings_.observatories;
    const bool receiverUnknown = table.find_code(observation.receiver) < 0;
    // When both ends are the same unknown station, its code is added once, as the receiver. Two
    // different unknown codes are both added, yet the observation still counts once.
    const bool transmitterUnknown = table.find_code(observation.transmitter) < 0 &&
                                    !equal(observation.transmitter, observation.receiver);
    ObservationTroubles& troubles = result_.troubles;
    if (receiverUnknown) troubles.unknownCodes.add(observation.receiver);
    if (transmitterUnknown) troubles.unknownCodes.add(observation.transmitter);
    if (receiverUnknown || transmitterUnknown) ++troubles.unknownCodeObservations;
  }

 private:
  const ConversionSettings& settings_;
  ObservationWriter& writer_;
  Conversion& result_;
};

}  // namespace

// Carries only what decoding needs; the site, the accuracy source and the short-line mark are read
// from the observation itself by weigh and Judge. Weighting looks up weightKey.code, not the code
// passed here, so a reader has to fill both.
OpticalFields ForeignOptical::fields() const {
  OpticalFields fields;
  fields.technique = technique;
  fields.year = year;
  fields.month = month;
  fields.day = day;
  fields.raHours = raHours;
  fields.raMinutes = raMinutes;
  fields.raSeconds = raSeconds;
  fields.raAccuracy = raAccuracy;
  fields.raResidual = raResidual;
  fields.decSign = decSign;
  fields.decDegrees = decDegrees;
  fields.decMinutes = decMinutes;
  fields.decSeconds = decSeconds;
  fields.decAccuracy = decAccuracy;
  fields.decResidual = decResidual;
  fields.code = code;
  fields.selection = selection;
  return fields;
}

// Takes the time rounded to the second, not the day with its fraction. A carry goes into the day
// alone: day 31 at 86,399.5 s becomes day 32, 00:00:00, with the month unchanged.
void ForeignRadar::set_time(std::string_view yearText, std::string_view monthText,
                            const DayTexts& time) {
  year = yearText;
  month = monthText;
  day = time.wholeDay;
  hour = time.hour;
  minute = time.minute;
  second = time.second;
}

// unitPower applies to the delay alone; the accuracy is taken in microseconds whatever the unit of
// the delay. An accuracy of 25.0 becomes 0.000025 s and so 3.74741 km. With an empty accuracy the
// one in common stays.
ForeignRadar radar_range(const ForeignRadar& common, std::string_view delay, int unitPower,
                         std::string_view accuracy) {
  ForeignRadar range = common;
  range.kind.assign(1, 'R');  // not = "R": GCC 12 warns of a false overlap there
  range.value = range_text(delay, unitPower);
  if (!accuracy.empty()) range.accuracy = range_text(accuracy, MICROSECONDS_TO_SECONDS);
  return range;
}

// The frequency is in Hz, not MHz. A shift of 3 Hz at 430 MHz gives -90.35605 km/day, while an
// accuracy of 3 Hz gives 90.35605, since the magnitude drops the sign that the formula brings in.
ForeignRadar radar_range_rate(const ForeignRadar& common, std::string_view doppler,
                              double frequencyHz, std::string_view accuracy) {
  ForeignRadar rate = common;
  rate.kind.assign(1, 'V');
  rate.value = range_rate_text(doppler, frequencyHz, false);
  if (!accuracy.empty()) rate.accuracy = range_rate_text(accuracy, frequencyHz, true);
  return rate;
}

RadarFields ForeignRadar::fields() const {
  RadarFields fields;
  fields.kind = kind;
  fields.year = year;
  fields.month = month;
  fields.day = day;
  fields.hour = hour;
  fields.minute = minute;
  fields.second = second;
  fields.value = value;
  fields.accuracy = accuracy;
  fields.transmitter = transmitter;
  fields.receiver = receiver;
  return fields;
}

// read_file treats every kind other than 80-column and JSON as ADES, so a caller should ask this
// before reading, and a new kind has to be added in both places.
bool is_foreign_kind(FileKind kind) {
  return kind == FileKind::MPC_80_COLUMN || kind == FileKind::ADES || kind == FileKind::JSON;
}

ForeignFile read_foreign_file(InputFile& input, FileKind kind, std::string_view inputName) {
  ForeignFile file;
  read_file(input, kind, inputName, file);
  return file;
}

Conversion convert_foreign_observations(const ForeignFile& file, OutputChannel& tmp,
                                        OutputChannel& residuals,
                                        const ConversionSettings& settings) {
  Conversion conversion;
  // The troubles met while reading are the starting point; weighing and judging add to the same
  // counts.
  conversion.troubles = file.troubles;

  // Every record is decoded first: the default weights of one observation
  // depend on the others of its night.
  std::int32_t number = FIRST_OBSERVATION_NUMBER;
  // Each list keeps the file order of its own type, which weigh and the writing loop rely on to
  // match records with observations.
  std::vector<OpticalRecord> opticals;
  std::vector<RadarRecord> radars;
  for (const auto& observation : file.observations) {
    if (const ForeignOptical* optical = std::get_if<ForeignOptical>(&observation)) {
      opticals.push_back(decode_optical(optical->fields(), number, settings.scale,
                                        *settings.offsets, *settings.observatories));
    } else {
      radars.push_back(decode_radar(std::get<ForeignRadar>(observation).fields(), *settings.offsets,
                                    *settings.observatories));
    }
  }
  // Has to run before the judging, which writes the accuracies out. An exception up to this point
  // leaves before the writer exists, so no observation is written.
  weigh(file, opticals, conversion.troubles);

  ObservationWriter writer(*settings.observatories, tmp, residuals, settings.writerBatch);
  Judge judge(settings, writer, conversion);
  try {
    // One position per list puts the two types back into file order: optical, radar, optical takes
    // opticals[0], radars[0], opticals[1].
    std::size_t nextOptical = 0, nextRadar = 0;
    for (const auto& observation : file.observations) {
      if (const ForeignOptical* optical = std::get_if<ForeignOptical>(&observation)) {
        judge.optical(*optical, opticals[nextOptical++]);
      } else {
        judge.radar(std::get<ForeignRadar>(observation), radars[nextRadar++]);
      }
    }
  } catch (...) {
    // The observations before the failure are written first; a failed write
    // among them came first and is the one reported.
    writer.finish();
    throw;
  }
  writer.finish();
  return conversion;
}
