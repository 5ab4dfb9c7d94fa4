// Tests of the default accuracies of observations whose file gives none.
#include "default_weights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

WeightKey key(const char* code, char technique, char catalogue, char program, int date) {
  WeightKey found;
  found.code = code;
  found.technique = technique;
  found.catalogue = catalogue;
  found.program = program;
  found.date = date;
  return found;
}

TEST(DefaultWeights, FirstFittingRowOfTheStationThenOfAll) {
  struct Row {
    const char* what;
    WeightKey key;
    std::optional<Accuracies> expected;
  };
  const Row rows[] = {
      {"photographic before 1890", key("802", 'P', ' ', ' ', 18891231), Accuracies{10, 10}},
      {"photographic from 1890", key("802", 'A', ' ', ' ', 18900101), Accuracies{5, 5}},
      {"photographic from 1950", key("802", 'N', ' ', ' ', 19500101), Accuracies{2.5, 2.5}},
      {"CCD of a station with no row", key("J95", 'C', 'V', ' ', 20230706), Accuracies{1, 1}},
      {"CCD of a station with its own row", key("G96", 'C', 'V', ' ', 20230706),
       Accuracies{0.5, 0.5}},
      {"its own row before a date", key("703", 'C', 'o', ' ', 20131231), Accuracies{1, 1}},
      {"its own row from a date", key("703", 'C', 'o', ' ', 20140101), Accuracies{0.8, 0.8}},
      // The station's first row fits before its later, narrower ones.
      {"the first of the station's rows", key("568", 'C', 'V', '2', 20200101),
       Accuracies{0.5, 0.5}},
      {"a catalogue and program the row names", key("309", 'C', 'U', '&', 20200101),
       Accuracies{0.2, 0.2}},
      {"a catalogue the next row names", key("309", 'C', 't', '%', 20200101), Accuracies{0.3, 0.3}},
      {"a program no row names", key("309", 'C', 'U', '1', 20200101), Accuracies{1, 1}},
      {"micrometer", key("786", 'M', ' ', ' ', 18980912), Accuracies{3, 3}},
      {"any technique of a station", key("250", 'X', ' ', ' ', 20000101), Accuracies{1.3, 1.3}},
      {"WISE", key("C51", 'S', ' ', ' ', 20140403), Accuracies{1, 1}},
      {"another spacecraft", key("C57", 'S', ' ', ' ', 20210618), Accuracies{1.5, 1.5}},
      {"roving", key("270", 'V', ' ', ' ', 20230826), Accuracies{1, 1}},
      {"CMOS fits no row", key("B72", 'B', 'X', ' ', 20230718), std::nullopt},
      {"a replaced observation fits no row", key("548", 'X', ' ', ' ', 18980814), std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::optional<Accuracies> found = table_accuracies(row.key);
    ASSERT_EQ(row.expected.has_value(), found.has_value());
    if (!found) continue;
    EXPECT_EQ(row.expected->ra, found->ra);
    EXPECT_EQ(row.expected->dec, found->dec);
  }
}

TEST(DefaultWeights, TableHoldsTheRowsOfItsSource) {
  const std::span<const WeightRow> rows = default_weight_rows();
  ASSERT_EQ(65u, rows.size());
  EXPECT_EQ("ALL", rows.front().station);
  EXPECT_EQ("1890-01-01", rows.front().before);
  EXPECT_EQ(10.0, rows.front().sigmaRa);
  EXPECT_EQ("C51", rows.back().station);
  EXPECT_EQ("WISE", rows.back().note);
  EXPECT_EQ("&%", rows[54].programs);  // 309, the first row with two programs
}

TEST(DefaultWeights, NeverBetterThanTheWrittenDigits) {
  WeightKey found = key("J95", 'C', 'V', ' ', 20230706);
  // RA to 0.1 s of time at the equator: 1.5 arcsec; the declination to 1".
  found.raPrecisionArcsec = 1.5;
  found.decPrecisionArcsec = 1;
  found.decDegrees = 0;
  Accuracies floored = floored_accuracies(Accuracies{1, 1}, found);
  EXPECT_EQ(1.5, floored.ra);
  EXPECT_EQ(1.0, floored.dec);
  // 6 s of time at 60 degrees: 90 x cos 60 = 45 arcsec, less than 0.5 ulp off.
  found.raPrecisionArcsec = 90;
  found.decDegrees = -60;
  floored = floored_accuracies(Accuracies{1, 0.25}, found);
  EXPECT_EQ(90 * std::cos(-60 * std::numbers::pi / 180), floored.ra);
  EXPECT_NEAR(45, floored.ra, 1e-13);
  EXPECT_EQ(1.0, floored.dec);
  // Finer digits leave the row's figures.
  found.raPrecisionArcsec = 0.015;
  found.decPrecisionArcsec = 0.01;
  floored = floored_accuracies(Accuracies{0.5, 0.5}, found);
  EXPECT_EQ(0.5, floored.ra);
  EXPECT_EQ(0.5, floored.dec);
}

TEST(DefaultWeights, NightsOfOneStationAndTheirRelaxation) {
  const double hour = 1.0 / 24;
  // Nine of one station within a night, each less than 8 h after the one
  // before; another station's five meanwhile; two more of the first
  // station, the first of them 8 h after the ninth, which starts a night.
  std::vector<std::string_view> codes;
  std::vector<double> dates;
  for (int i = 0; i < 9; ++i) {
    codes.push_back("J95");
    dates.push_back(2460000.5 + i * 0.5 * hour);
  }
  for (int i = 0; i < 5; ++i) {
    codes.push_back("G96");
    dates.push_back(2460000.5 + i * 7.9 * hour);
  }
  codes.push_back("J95");
  dates.push_back(2460000.5 + 4 * hour + 8 * hour);
  codes.push_back("J95");
  dates.push_back(2460000.5 + 12 * hour + 7 * hour);
  const std::vector<int> sizes = night_sizes(codes, dates);
  const std::vector<int> expected = {9, 9, 9, 9, 9, 9, 9, 9, 9, 5, 5, 5, 5, 5, 2, 2};
  EXPECT_EQ(expected, sizes);

  // sqrt(9 / 4) = 1.5; sqrt(5 / 4) for five; four or fewer as they are.
  Accuracies relaxed = relaxed_accuracies(Accuracies{1, 0.4}, 9);
  EXPECT_EQ(1.5, relaxed.ra);
  EXPECT_EQ(0.4 * 1.5, relaxed.dec);
  relaxed = relaxed_accuracies(Accuracies{1, 1}, 5);
  EXPECT_EQ(std::sqrt(1.25), relaxed.ra);
  relaxed = relaxed_accuracies(Accuracies{1, 1}, 4);
  EXPECT_EQ(1.0, relaxed.ra);
}

TEST(DefaultWeights, NightsInAnyOrderOfTheFile) {
  const std::vector<std::string_view> codes = {"A", "B", "A", "A", "A", "A"};
  const std::vector<double> dates = {5.0, 1.0, 1.0, 5.2, 1.1, 5.1};
  EXPECT_EQ((std::vector<int>{3, 1, 2, 3, 2, 3}), night_sizes(codes, dates));
}

}  // namespace
