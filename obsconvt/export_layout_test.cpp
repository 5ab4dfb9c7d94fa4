// Tests of the export layouts: which titles name which layout, the station
// numbers and the observer-position lines.
#include "export_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Column titles of real files: OrbFit 4.0 (classic), (433) Eros as served in
// December 2025 (version 3) and from the ESA NEO Coordination Centre in March
// 2026 (wide designation); radar titles of OrbFit 5.0.6 (version 2) and of
// the two Eros files.
const std::string V1_OPTICAL_TITLE_1 =
    "! Object   Obser ============= Date ============= ================== Right Ascension ==="
    "==============  ================= Declination ===================== ==== Magnitude ==== "
    "Obs  Residual SEL";

// "Cod" stands here with no "Cat" as a word of its own, so optical_layout finds one of the two
// words it needs and falls back to the classic layout.
const std::string V1_OPTICAL_TITLE_2 =
    "! Design   K T N YYYY MM DD.dddddddddd   Accuracy HH MM SS.sss  Accuracy      RMS  F    "
    " Bias    Resid sDD MM SS.ss  Accuracy      RMS  F     Bias    Resid Val  B   RMS  Resid "
    "Cod       Chi A M";

// "Obser" begins at column 12, as in the classic title. This line alone therefore gives the
// classic layout, and the second title has to tell the two apart.
const std::string V3_OPTICAL_TITLE_1 =
    "! Object   Obser ============= Date ============= ================== Right Ascension ==="
    "==============  ================= Declination ===================== ==== Magnitude ==== "
    "Ast Obs  Residual SEL";

// "Cat" ahead of "Cod", both standing between blanks, is what selects the 197 columns.
const std::string V3_OPTICAL_TITLE_2 =
    "! Design   K T N YYYY MM DD.dddddddddd   Accuracy HH MM SS.sss  Accuracy      RMS  F    "
    " Bias    Resid sDD MM SS.ss  Accuracy      RMS  F     Bias    Resid Val  B   RMS  Resid "
    "Cat Cod       Chi A M";

// The blanks count here: the 8 characters of "! Object" and 6 blanks put "Obser" at column 15,
// counted from 1. One blank more or fewer makes the title classic.
const std::string WIDE_OPTICAL_TITLE_1 =
    "! Object      Obser ============= Date ============= ================== Right Ascension "
    "=================  ================= Declination ===================== ==== Magnitude =="
    "== Ast Obs  Residual SEL";

// This line also has "Cat" before "Cod", so the wide layout is found because optical_layout looks
// at the first title before the second.
const std::string WIDE_OPTICAL_TITLE_2 =
    "! Design      K T N YYYY MM DD.dddddddddd   Accuracy HH MM SS.sss  Accuracy      RMS  F "
    "    Bias    Resid sDD MM SS.ss  Accuracy      RMS  F     Bias    Resid Val  B   RMS  Res"
    "id Cat Cod       Chi A M";

const std::string V2_RADAR_TITLE_1 =
    "! Object   Obser ====== Date =======  ============ Radar range/range rate (km or km/d) ="
    "============ Station    Residual";

// One blank parts "TRX" from "RCX". The version 3 search wants two, so these titles stay classic.
const std::string V2_RADAR_TITLE_2 =
    "! Design   K T N YYYY MM DD hh:mm:ss        Measure     Accuracy    rms    F      Bias  "
    "     Resid   TRX RCX     Chi   S";

const std::string V3_RADAR_TITLE_1 =
    "! Object   Obser ====== Date =======  ============ Radar range/range rate (km or km/d) ="
    "============  Station  ====  Residual";

// The two blanks in "TRX  RCX" are the mark of version 3. Closing them up would turn the expected
// layout into the classic one.
const std::string V3_RADAR_TITLE_2 =
    "! Design   K T N YYYY MM DD hh:mm:ss         Measure  Accuracy       rms F        Bias  "
    "     Resid    TRX  RCX        Chi   S";

const std::string WIDE_RADAR_TITLE_1 =
    "! Object      Obser ====== Date =======  ============ Radar range/range rate (km or km/d"
    ") =============  Station  ====  Residual";

// The version 3 mark stands here too. The row with these titles passes because the place of
// "Obser" in the first title is tested first.
const std::string WIDE_RADAR_TITLE_2 =
    "! Design      K T N YYYY MM DD hh:mm:ss         Measure  Accuracy       rms F        Bia"
    "s       Resid    TRX  RCX        Chi   S";

// The radar titles of the classic cases, with the stations the other way round.
const std::string CASE_RADAR_TITLE_2 =
    "! Design   K T N YYYY MM DD hh:mm:ss         Measure  Accuracy       rms F        Bias   "
    "    Resid RCX TRX            Chi   S";

TEST(ExportLayout, OpticalTitlesNameTheLayout) {
  struct Row {
    const char* what;
    std::string first, second;
    // A reference is enough, as the layouts are constants of the header that outlive the table.
    const OpticalLayout& expected;
  };
  // Besides the real titles, the rows hold near misses: a missing second title, the two words in
  // the wrong order or inside longer words ("Catalog Code"), and "Obser" at column 16.
  const Row rows[] = {
      {"classic", V1_OPTICAL_TITLE_1, V1_OPTICAL_TITLE_2, CLASSIC_OPTICAL},
      {"version 3 (and 2)", V3_OPTICAL_TITLE_1, V3_OPTICAL_TITLE_2, OPTICAL_197_COLUMNS},
      {"wide designation", WIDE_OPTICAL_TITLE_1, WIDE_OPTICAL_TITLE_2, OPTICAL_WIDE_DESIGNATION},
      {"no titles", "", "", CLASSIC_OPTICAL},
      {"first title only", V3_OPTICAL_TITLE_1, "", CLASSIC_OPTICAL},
      {"wide, first title only", WIDE_OPTICAL_TITLE_1, "", OPTICAL_WIDE_DESIGNATION},
      {"Cod before Cat", "!", "! Resid Cod Cat Chi", CLASSIC_OPTICAL},
      {"Cat and Cod inside words", "!", "! Catalog Code", CLASSIC_OPTICAL},
      {"Cat before Cod, words", "!", "! Cat Cod", OPTICAL_197_COLUMNS},
      {"Obser one column off", "!  Object      Obser", "", CLASSIC_OPTICAL},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The layouts have no comparison of their own, so their names stand for them. This works while
    // the names of the optical layouts differ from one another.
    EXPECT_EQ(row.expected.name, optical_layout(row.first, row.second).name);
  }
}

TEST(ExportLayout, RadarTitlesNameTheLayout) {
  struct Row {
    const char* what;
    std::string first, second;
    const RadarLayout& expected;
  };
  // The row with the stations the other way round has "RCX TRX", which does not hold the searched
  // text and so must stay classic.
  const Row rows[] = {
      {"version 2 is classic", V2_RADAR_TITLE_1, V2_RADAR_TITLE_2, CLASSIC_RADAR},
      {"stations the other way round", V2_RADAR_TITLE_1, CASE_RADAR_TITLE_2, CLASSIC_RADAR},
      {"version 3", V3_RADAR_TITLE_1, V3_RADAR_TITLE_2, RADAR_VERSION_3},
      {"wide designation", WIDE_RADAR_TITLE_1, WIDE_RADAR_TITLE_2, RADAR_WIDE_DESIGNATION},
      {"bare ! lines", "!", "x", CLASSIC_RADAR},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(row.expected.name, radar_layout(row.first, row.second).name);
  }
}

TEST(ExportLayout, JplStationNumbersGiveMpcCodes) {
  struct Row {
    std::string number, code;
  };
  // "-13", "-14" and "-1x" all begin with "-1", so these rows also show that the whole number is
  // compared and not its beginning.
  const Row rows[] = {
      {"-1", "251"},
      {"-14  ", "253"},
      {"-13", "252"},
      {"-63", "R47"},
      {"-70", "R46"},
      {"-86", "308"},
      {" -2 ", "254"},
      {"-9", "256"},
      {"-35", "263"},
      {"-74", "287"},
      // Unknown numbers and MPC codes are looked up as they stand.
      {"-99", "-99"},
      {"253", "253"},
      {"", ""},
      {"-1x", "-1x"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.number);
    // An unknown number comes back as a view into row.number, which lives until the comparison is
    // done.
    EXPECT_EQ(row.code, station_code(row.number));
  }
}

TEST(ExportLayout, ObserverPositionLines) {
  // The position lines of the December 2025 Eros file: satellite (s) and roving (v).
  const std::string satellite =
      " 433       S s   2011 10 23.34124 1       4353.003000000000       -481.610000000000       "
      "1382.340000000000 275";
  const std::string roving = " 433       O v   2023 08 26.19193 237.760960  38.113850      0.0 270";
  // The capital "S" in the technique column marks an observation made from a spacecraft; the small
  // letter marks the line with its position.
  const std::string observation = " 433       S S   2011 10 23.341240      1.000E-06 06 53 03.495";
  EXPECT_TRUE(is_observer_position(satellite, OPTICAL_197_COLUMNS));
  EXPECT_TRUE(is_observer_position(roving, OPTICAL_197_COLUMNS));
  // Both layouts have the technique at column 14, so the same line is recognised under either.
  EXPECT_TRUE(is_observer_position(roving, CLASSIC_OPTICAL));
  EXPECT_FALSE(is_observer_position(observation, OPTICAL_197_COLUMNS));
  // The wide layout looks at column 17, which is blank in this line.
  EXPECT_FALSE(is_observer_position(roving, OPTICAL_WIDE_DESIGNATION));
  EXPECT_TRUE(is_observer_position("    " + roving.substr(1), OPTICAL_WIDE_DESIGNATION));
  // The line ends at column 12, before the technique column. A short line must count as no
  // position line.
  EXPECT_FALSE(is_observer_position(" 433       O", OPTICAL_197_COLUMNS));
  EXPECT_FALSE(is_observer_position("", CLASSIC_OPTICAL));
}

}  // namespace
