// Reading the answers of JPL's small-body radar astrometry service (JSON).
#include "jpl_radar_json.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "export_layout.h"
#include "export_texts.h"
#include "run_error.h"
#include "text.h"

namespace {

// A value of a row as its text: a string as it stands, a number as JSON
// writes it, nothing for null and anything else.
std::string text_of(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number()) return value.dump();
  return {};
}

// The row's value under each name of "fields".
class Row {
 public:
  Row(const std::vector<std::string>& names, const nlohmann::json& values)
      : names_(names), values_(values) {}
  std::string operator[](std::string_view name) const {
    for (std::size_t i = 0; i < names_.size() && i < values_.size(); ++i) {
      if (names_[i] == name) return text_of(values_[i]);
    }
    return {};
  }

 private:
  const std::vector<std::string>& names_;
  const nlohmann::json& values_;
};

void add_row(const Row& row, ForeignFile& file) {
  const std::string units = row["units"];
  const bool delay = units == "us";
  if (!delay && units != "Hz") {
    ++file.troubles.unreadRecords;
    return;
  }
  ForeignRadar common;
  const TimeParts time = iso_time(row["epoch"]);
  common.set_time(time.year, time.month, day_texts(time.day, time.secondsOfDay));
  common.transmitter = station_code(row["xmit"]);
  common.receiver = station_code(row["rcvr"]);
  const std::string value = row["value"];
  const std::string sigma = row["sigma"];
  if (delay) {
    file.observations.emplace_back(radar_range(common, value, MICROSECONDS_TO_SECONDS, sigma));
  } else {
    const double frequencyHz = frequency_hz(row["freq"]);
    file.observations.emplace_back(radar_range_rate(common, value, frequencyHz, sigma));
  }
}

}  // namespace

void read_jpl_radar_json(std::string_view text, std::string_view inputName, ForeignFile& file) {
  nlohmann::json answer;
  try {
    answer = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& error) {
    if (error.byte >= text.size()) {
      throw RunError(INPUT_PAST_END,
                     quoted(inputName) + " is cut short: its JSON ends before it is complete");
    }
    throw RunError(BAD_FILE_MODE, quoted(inputName) + " is not well-formed JSON (byte " +
                                      std::to_string(error.byte) + ")");
  } catch (const nlohmann::json::out_of_range&) {
    // A number beyond the range of a double, such as 1E400: the parser's
    // only other failure.
    throw RunError(OVERFLOW_ERROR, quoted(inputName) + " holds a number too large to read");
  }
  if (!answer.is_object()) {
    throw RunError(BAD_FILE_MODE,
                   quoted(inputName) + " is no answer of the JPL radar astrometry service");
  }
  std::vector<std::string> names;
  if (const auto fields = answer.find("fields"); fields != answer.end() && fields->is_array()) {
    for (const nlohmann::json& name : *fields) names.push_back(text_of(name));
  }
  const auto data = answer.find("data");
  if (data == answer.end() || !data->is_array()) return;
  for (const nlohmann::json& values : *data) {
    if (!values.is_array()) {
      ++file.troubles.unreadRecords;
      continue;
    }
    add_row(Row(names, values), file);
  }
}
