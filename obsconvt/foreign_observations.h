// The observations of the files that are no export: MPC 80-column lines,
// ADES (PSV or XML) and the JPL radar service's JSON. Each reader turns an
// observation into the texts an export line of it would hold; the whole file
// is then weighted, judged and written as the export's lines are.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "default_weights.h"
#include "export_texts.h"
#include "file_kind.h"
#include "input_file.h"
#include "obsconvt.h"
#include "observation_records.h"
#include "observation_troubles.h"
#include "output.h"

/// Where the accuracies of an optical observation come from.
enum class AccuracySource {
  SIGMA,            // the weights an orbit computer adopted (ADES sigRA, sigDec)
  RMS,              // the observer's own estimate (ADES rmsRA, rmsDec)
  DEFAULT_WEIGHTS,  // none in the file: the default weights
};

/// An optical observation of such a file: the texts of its export line, and
/// what the file says beside them.
struct ForeignOptical {
  std::string technique;  // "S" spacecraft, "V" roving observer, anything else a fixed station
  std::string year, month, day;
  std::string raHours, raMinutes, raSeconds, raAccuracy, raResidual;
  std::string decSign, decDegrees, decMinutes, decSeconds, decAccuracy, decResidual;
  std::string code, selection;
  bool hasResiduals = false;
  AccuracySource accuracySource = AccuracySource::DEFAULT_WEIGHTS;
  WeightKey weightKey;                // what the default weights go by
  std::optional<SiteConstants> site;  // a roving observer's own place
  bool shortLine = false;             // its line ends before its code

  /// The texts as decode_optical takes them, valid while this lives.
  OpticalFields fields() const;
};

/// A radar observation of such a file: the texts of its export line.
struct ForeignRadar {
  std::string kind;  // "R" range, "V" range rate
  std::string year, month, day, hour, minute, second;
  std::string value, accuracy;        // km or km/day, as the export writes them
  std::string transmitter, receiver;  // MPC codes

  /// Sets the date and time: `year` and `month` as written, the day and the
  /// time of day to the second from `time`.
  void set_time(std::string_view yearText, std::string_view monthText, const DayTexts& time);
  /// The texts as decode_radar takes them, valid while this lives.
  RadarFields fields() const;
};

/// The range observation at the date, time and stations of `common`, of the
/// round-trip delay `delay` in units of 10 to the power `unitPower` seconds
/// (as range_text takes it), with the accuracy of `accuracy` microseconds, or
/// none when that is empty. Throws what range_text throws.
ForeignRadar radar_range(const ForeignRadar& common, std::string_view delay, int unitPower,
                         std::string_view accuracy);
/// The range-rate observation at the date, time and stations of `common`, of
/// the Doppler shift `doppler` in Hz at `frequencyHz`, with the accuracy of
/// `accuracy` Hz, or none when that is empty. Throws what range_rate_text
/// throws.
ForeignRadar radar_range_rate(const ForeignRadar& common, std::string_view doppler,
                              double frequencyHz, std::string_view accuracy);

/// What a reader gives: the observations in file order, and what it met.
struct ForeignFile {
  std::vector<std::variant<ForeignOptical, ForeignRadar>> observations;
  ObservationTroubles troubles;
};

/// True for the kinds convert_foreign_observations reads.
bool is_foreign_kind(FileKind kind);

/// Reads `input` (of kind `kind`: MPC 80-column, ADES or JSON) whole, by the
/// reader of its kind. Throws RunError 62 when the file was cut short and 54
/// when it cannot be read as its kind, naming the file, and what a field
/// that must be converted throws (6 or 13).
ForeignFile read_foreign_file(InputFile& input, FileKind kind, std::string_view inputName);

/// Converts the observations of `file`: numbered from 4 in file order,
/// accuracies from the file where it has them (sigma, else rms) and from the
/// default weights otherwise, then judged, summed and written as an export's
/// observations are, every .TMP and MILRESID.DAT line in file order. An
/// observation without residuals in its file has 0 in MILRESID.DAT and
/// counts in no residual sum. Throws what decoding and writing throw.
Conversion convert_foreign_observations(const ForeignFile& file, OutputChannel& tmp,
                                        OutputChannel& residuals,
                                        const ConversionSettings& settings);
