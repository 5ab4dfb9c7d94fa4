// Fuzz target: the readers of the MPC's and JPL's files and their conversion.
// Byte 0 chooses the kind (its two low bits: MPC 80-column, ADES PSV, ADES
// XML, JPL JSON), the time scale and whether poor observations are
// discarded; the rest is the file.
//  - Reading ends normally, or with Input past end of file (a file cut
//    short), Bad file mode (XML or JSON that cannot be read), Overflow or
//    Type mismatch (a field that is no number).
//  - Every optical observation holds the texts of an export line in the
//    export's ranges: RA 00-23 h, minutes and seconds below 60 with 3
//    decimals; the declination signed, minutes and seconds below 60 with 2
//    decimals; the selection "0" or "1"; an ADES or JSON time "DD.dddddd".
//    Every radar value and accuracy is empty or has 5 decimals.
//  - Converting it writes one MILRESID.DAT line for each optical observation,
//    numbered from 4 in file order, and a .TMP line for every observation (a
//    radar line whose first fields overflow past column 40 goes on in a line
//    of its own, as the column tab does), or ends with Overflow or Type
//    mismatch; a weight the kit gives is positive.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ades_psv.h"
#include "ades_xml.h"
#include "fuzz_support.h"
#include "jpl_radar_json.h"
#include "mpc_80_column.h"
#include "string_sink.h"
#include "table_support.h"

namespace {

const ObservatoryTable& observatories() {
  static const ObservatoryTable table = fuzz::observatory_table(
      "253,  0.815913,   0.576510,  243.11047\r\n"
      "500,  0.000000,   0.000000,    0.00000\r\n"
      "802,  0.739802,   0.670574,  288.87164\r\n"
      "J95,  0.624152,   0.778715,  358.55301\r\n");
  return table;
}

const TimeScaleTable& offsets() {
  static const TimeScaleTable table = fuzz::time_scale_table(
      "2457754.5 37\r\n2453736.5 33\r\n2441317.5 10\r\n", TT_MINUS_TAI_SECONDS);
  return table;
}

bool digits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// "NN" below `limit`, or "NN.d..d" with `decimals` decimals below `limit`.
bool field(std::string_view text, int limit, int decimals) {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  if (whole.size() != 2 || !digits(whole) || std::stoi(std::string(whole)) >= limit) return false;
  if (decimals == 0) return point == std::string_view::npos;
  return point == 2 && text.size() == 3 + static_cast<std::size_t>(decimals) &&
         digits(text.substr(3));
}

bool radar_text_form(std::string_view text) {
  if (text.empty() || text[0] == '%') return true;
  const std::size_t point = text.find('.');
  return point != std::string_view::npos && text.size() - point - 1 == 5;
}

void check_texts(const ForeignFile& file, int kind, std::string_view input) {
  for (const auto& observation : file.observations) {
    if (const ForeignOptical* optical = std::get_if<ForeignOptical>(&observation)) {
      fuzz::check(field(optical->raHours, 24, 0) && field(optical->raMinutes, 60, 0) &&
                      field(optical->raSeconds, 60, 3),
                  "RA in the export's ranges",
                  optical->raHours + " " + optical->raMinutes + " " + optical->raSeconds);
      fuzz::check((optical->decSign == "+" || optical->decSign == "-") &&
                      digits(optical->decDegrees) && field(optical->decMinutes, 60, 0) &&
                      field(optical->decSeconds, 60, 2),
                  "the declination in the export's ranges",
                  optical->decSign + optical->decDegrees + " " + optical->decMinutes + " " +
                      optical->decSeconds);
      fuzz::check(optical->selection == "0" || optical->selection == "1", "a selection digit");
      if (kind != 0) {
        const std::size_t point = optical->day.find('.');
        fuzz::check(point != std::string::npos && point >= 2 &&
                        optical->day.size() == point + 7 && digits(optical->day.substr(0, point)) &&
                        digits(optical->day.substr(point + 1)),
                    "the day to 6 decimals", optical->day);
      }
    } else {
      const ForeignRadar& radar = std::get<ForeignRadar>(observation);
      fuzz::check(radar_text_form(radar.value) && radar_text_form(radar.accuracy),
                  "radar values to 5 decimals", radar.value + " " + radar.accuracy);
      fuzz::check(radar.kind == "R" || radar.kind == "V", "a radar kind", fuzz::shown(input));
    }
  }
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    fuzz::check(end != std::string::npos, "every line ends with CR LF");
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

bool failure_of_a_field(int error) { return error == OVERFLOW_ERROR || error == TYPE_MISMATCH; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int kind = data[0] & 3;
  const std::string input(fuzz::as_text(data + 1, size - 1));
  ForeignFile file;
  const int readError = thrown_error_number([&] {
    InputFile lines(input);
    switch (kind) {
      case 0:
        read_mpc_80_column(lines, "obs", file);
        break;
      case 1:
        read_ades_psv(lines, "obs", file);
        break;
      case 2:
        read_ades_xml(input, "obs", file);
        break;
      default:
        read_jpl_radar_json(input, "obs", file);
        break;
    }
  });
  fuzz::check(readError == 0 || readError == INPUT_PAST_END || readError == BAD_FILE_MODE ||
                  failure_of_a_field(readError),
              "reading fails only on a file cut short, unreadable or with a bad number",
              fuzz::shown(input));
  if (readError != 0) return 0;
  check_texts(file, kind, input);

  ConversionSettings settings;
  settings.discardPoor = data[0] & 4;
  settings.scale = data[0] & 8 ? TimeScale::TT : TimeScale::UT;
  settings.observatories = &observatories();
  settings.offsets = &offsets();
  settings.writerBatch = 1 + (data[0] >> 4 & 3);
  settings.inputName = "obs";
  StringSink tmpText, residualText;
  OutputChannel tmp = OutputChannel::for_file(tmpText, "\r\n");
  OutputChannel residuals = OutputChannel::for_file(residualText, "\r\n");
  const int error = thrown_error_number(
      [&] { convert_foreign_observations(file, tmp, residuals, settings); });
  fuzz::check(error == 0 || failure_of_a_field(error), "converting fails only on a number",
              fuzz::shown(input));
  if (error != 0) return 0;

  std::size_t opticals = 0;
  for (const auto& observation : file.observations) {
    opticals += std::holds_alternative<ForeignOptical>(observation) ? 1 : 0;
  }
  const std::vector<std::string> residualLines = lines_of(residualText.text);
  fuzz::check(residualLines.size() == opticals, "a MILRESID.DAT line for each optical one");
  for (std::size_t i = 0; i < residualLines.size(); ++i) {
    const std::string number = std::to_string(4 + i);
    fuzz::check(residualLines[i].substr(0, 6) == std::string(6 - number.size(), ' ') + number,
                "numbered from 4 in file order", residualLines[i]);
  }
  const std::vector<std::string> tmpLines = lines_of(tmpText.text);
  fuzz::check(tmpLines.size() >= file.observations.size(), "a .TMP line for each observation");
  if (tmpLines.size() != file.observations.size()) return 0;
  std::size_t line = 0;
  for (const auto& observation : file.observations) {
    const std::string& written = tmpLines[line++];
    const ForeignOptical* optical = std::get_if<ForeignOptical>(&observation);
    if (optical == nullptr || optical->accuracySource != AccuracySource::DEFAULT_WEIGHTS) continue;
    // The quality figure of a weight the kit gave: above 0 (0.07 at least),
    // in its columns when every value of the line fits its field.
    if (written.size() != 75) continue;
    const std::string quality = written.substr(39, 6);
    fuzz::check(quality != "  0.00" && quality.find('-') == std::string::npos,
                "a weight the kit gives is positive", written);
  }
  return 0;
}
