// The column layouts of observation exports and how the titles name them.
#include "export_layout.h"

#include <utility>

#include "text.h"

namespace {

// The first title line of a file with the wide designation has its "Obser"
// heading here, 3 columns to the right of the usual 12.
constexpr int WIDE_TITLE_COLUMN = 15;
constexpr std::string_view WIDE_TITLE = "Obser";
// Version 3 radar titles: the station headings of 125-column lines.
constexpr std::string_view VERSION_3_STATION_TITLES = "TRX  RCX";

// JPL station numbers and the MPC codes of the same stations.
constexpr std::pair<std::string_view, std::string_view> JPL_STATIONS[] = {
    {"-1", "251"},  {"-2", "254"},  {"-9", "256"},  {"-13", "252"}, {"-14", "253"}, {"-34", "272"},
    {"-35", "263"}, {"-36", "264"}, {"-43", "265"}, {"-38", "255"}, {"-47", "271"}, {"-63", "R47"},
    {"-70", "R46"}, {"-73", "259"}, {"-74", "287"}, {"-86", "308"},
};

bool has_wide_designation(std::string_view firstTitle) {
  return equal(substring(firstTitle, WIDE_TITLE_COLUMN, static_cast<int>(WIDE_TITLE.size())),
               WIDE_TITLE);
}

// Place of the blank-separated word `word` in `text`, or npos.
std::size_t word_place(std::string_view text, std::string_view word) {
  for (std::size_t at = text.find(word); at != std::string_view::npos;
       at = text.find(word, at + 1)) {
    const bool startsWord = at == 0 || text[at - 1] == ' ';
    const std::size_t after = at + word.size();
    const bool endsWord = after == text.size() || text[after] == ' ';
    if (startsWord && endsWord) return at;
  }
  return std::string_view::npos;
}

}  // namespace

const OpticalLayout& optical_layout(std::string_view firstTitle, std::string_view secondTitle) {
  if (has_wide_designation(firstTitle)) return OPTICAL_WIDE_DESIGNATION;
  const std::size_t catalogue = word_place(secondTitle, "Cat");
  const std::size_t code = word_place(secondTitle, "Cod");
  if (catalogue != std::string_view::npos && code != std::string_view::npos && catalogue < code) {
    return OPTICAL_197_COLUMNS;
  }
  return CLASSIC_OPTICAL;
}

const RadarLayout& radar_layout(std::string_view firstTitle, std::string_view secondTitle) {
  if (has_wide_designation(firstTitle)) return RADAR_WIDE_DESIGNATION;
  if (secondTitle.find(VERSION_3_STATION_TITLES) != std::string_view::npos) return RADAR_VERSION_3;
  return CLASSIC_RADAR;
}

bool is_observer_position(std::string_view line, const OpticalLayout& layout) {
  const std::string_view technique = text_at(line, layout.technique);
  return equal(technique, "s") || equal(technique, "v");
}

std::string_view station_code(std::string_view jplNumber) {
  const std::string_view number = trimmed(jplNumber, " ");
  for (const auto& [jpl, mpc] : JPL_STATIONS) {
    if (equal(number, jpl)) return mpc;
  }
  return number;
}
