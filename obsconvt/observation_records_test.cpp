// Tests of the decoding of optical and radar lines.
#include "observation_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

#include "run_error.h"

namespace {

// A line of `length` blanks with each text placed from its 1-based column.
std::string line_with(int length, std::initializer_list<std::pair<int, std::string>> fields) {
  std::string line(length, ' ');
  for (const auto& [column, text] : fields) line.replace(column - 1, text.size(), text);
  return line;
}

ObservatoryTable observatories() {
  InputFile file(
      "802,  0.739802,   0.670574,  288.87164\r\n"
      "251,  0.949577,   0.312734,  293.24692\r\n"
      "253,  0.836240,   0.546900,  243.11047\r\n"
      "500,  0.000000,   0.000000,    0.00000\r\n");
  ObservatoryTable table;
  table.load(file);
  return table;
}

TimeScaleTable offsets(const std::string& content, double addedSeconds) {
  InputFile file(content);
  TimeScaleTable table;
  table.load(file, addedSeconds);
  return table;
}

// The first optical line of the 433 Eros file.
const std::string FIRST_EROS_LINE =
    " 433       O A   1893 10 29.4132        1.000E-04 06 08 59.320  8.890E-02    5.000 F    "
    "0.000   -0.346 +53 39 04.20  1.000E-01    5.000 F    0.000    1.002                     802 "
    "     0.21 1 0";

TEST(OpticalRecord, FirstErosLineDecodesEveryField) {
  const ObservatoryTable table = observatories();
  const TimeScaleTable none = offsets("", 0);
  std::int32_t number = 3;
  const OpticalRecord record = decode_optical(FIRST_EROS_LINE, number, TimeScale::UT, none, table);
  EXPECT_EQ(4, number);
  EXPECT_EQ(4, record.number);
  EXPECT_EQ(2412736.5 + 29.4132, record.jd);  // no offset in UT
  EXPECT_NEAR(6.0859320, record.ra, 1e-13);
  EXPECT_NEAR(53.3904200, record.dec, 1e-13);
  EXPECT_EQ(5.0, record.raAccuracy);
  EXPECT_EQ(5.0, record.decAccuracy);
  EXPECT_EQ(-0.346, record.raResidual);
  EXPECT_EQ(1.002, record.decResidual);
  EXPECT_EQ(0, record.station);
  EXPECT_EQ(1, record.selected);

  // In TT a date before every table row still gets TT - TAI.
  const OpticalRecord tt = decode_optical(FIRST_EROS_LINE, number, TimeScale::TT, none, table);
  EXPECT_EQ(5, tt.number);
  EXPECT_EQ((2412736.5 + 29.4132) + 32.184 / 86400, tt.jd);
}

TEST(OpticalRecord, DateIsMovedByTheFirstEarlierRow) {
  const ObservatoryTable table = observatories();
  const TimeScaleTable dut1 = offsets("2453100.5 -0.6\r\n2453005.5 -0.4\r\n2452914.5 -0.3\r\n", 0);
  const std::string line = line_with(193, {{18, "2004"}, {23, "01"}, {26, "15.25"}});
  std::int32_t number = 3;
  const OpticalRecord record = decode_optical(line, number, TimeScale::UT, dut1, table);
  EXPECT_EQ(2453019.75 + (-0.4 / 86400), record.jd);
}

TEST(OpticalRecord, PackedAnglesAndSigns) {
  const ObservatoryTable table = observatories();
  const TimeScaleTable none = offsets("", 0);
  struct Row {
    const char* what;
    std::string ra[3];   // hours, minutes, seconds
    std::string dec[4];  // sign, degrees, minutes, seconds
    double expectedRa, expectedDec;
  };
  const Row rows[] = {
      {"end of the day", {"23", "59", "59.999"}, {"+", "89", "59", "59.99"}, 23.5959999, 89.595999},
      {"-00 keeps its sign",
       {"07", "36", "21.350"},
       {"-", "00", "38", "13.20"},
       7.3621350,
       -0.381320},
      {"half a degree south", {"00", "00", "00.000"}, {"-", "00", "30", "00.00"}, 0, -0.3},
      {"blank sign is north", {"12", "00", "00.000"}, {" ", "05", "30", "00.00"}, 12, 5.3},
      {"60 seconds packed as they stand",
       {"01", "02", "60.00"},
       {"+", "19", "53", "60.00"},
       1.026,
       19.536},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string line = line_with(193, {{51, row.ra[0]},
                                             {54, row.ra[1]},
                                             {57, row.ra[2]},
                                             {104, row.dec[0]},
                                             {105, row.dec[1]},
                                             {108, row.dec[2]},
                                             {111, row.dec[3]}});
    std::int32_t number = 3;
    const OpticalRecord record = decode_optical(line, number, TimeScale::UT, none, table);
    EXPECT_NEAR(row.expectedRa, record.ra, 1e-12);
    EXPECT_NEAR(row.expectedDec, record.dec, 1e-12);
  }
}

TEST(OpticalRecord, AccuraciesResidualsSelectionAndCode) {
  const ObservatoryTable table = observatories();
  const TimeScaleTable none = offsets("", 0);
  const std::string line = line_with(193, {{76, " -2.500"},
                                           {95, "-686.556"},
                                           {129, "999.000"},
                                           {148, "3700.000"},
                                           {177, "251"},
                                           {191, "0"}});
  std::int32_t number = 3;
  const OpticalRecord record = decode_optical(line, number, TimeScale::UT, none, table);
  EXPECT_EQ(2.5, record.raAccuracy);  // absolute value
  EXPECT_EQ(999.0, record.decAccuracy);
  EXPECT_EQ(-686.556, record.raResidual);
  EXPECT_EQ(3700.0, record.decResidual);
  EXPECT_EQ(1, record.station);
  EXPECT_EQ(0, record.selected);
}

TEST(OpticalRecord, EmptyOrShortLineGivesZerosAndTheDefaultEntry) {
  const ObservatoryTable table = observatories();
  const TimeScaleTable none = offsets("", 0);
  struct Row {
    const char* what;
    std::string line;
    int expectedStation;
  };
  const Row rows[] = {
      {"empty line", "", 3},
      {"code cut short", line_with(178, {{177, "80"}}), 3},  // "80" never equals "802"
      {"line ending in the code", line_with(179, {{177, "802"}}), 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::int32_t number = 3;
    const OpticalRecord record = decode_optical(row.line, number, TimeScale::UT, none, table);
    EXPECT_EQ(1721057.5, record.jd);  // year 0 January 1
    EXPECT_EQ(0.0, record.ra);
    EXPECT_EQ(0.0, record.dec);
    EXPECT_EQ(0.0, record.raAccuracy);
    EXPECT_EQ(0.0, record.decResidual);
    EXPECT_EQ(0, record.selected);
    EXPECT_EQ(row.expectedStation, record.station);
  }
}

TEST(OpticalRecord, FieldThatIsNoNumberEndsTheRun) {
  const ObservatoryTable table = observatories();
  const TimeScaleTable none = offsets("", 0);
  const std::string line = line_with(193, {{26, "15.25%"}});
  std::int32_t number = 3;
  try {
    decode_optical(line, number, TimeScale::UT, none, table);
    ADD_FAILURE() << "no error";
  } catch (const RunError& error) {
    EXPECT_EQ(TYPE_MISMATCH, error.number());
  }
}

// The radar lines of the 433 Eros file.
const std::string EROS_RATE_LINE =
    " 433       V s   1975 01 23 04:25:00        39.15429  90.35605  90.35605 F     0.00000   "
    "-83.13604 251 251            0.92  1";
const std::string EROS_RANGE_LINE =
    " 433       R c   2012 01 27 06:30:00  26884915.59373   3.74741   3.74741 F     0.00000    "
    "-0.66196 253 253            0.19  1";

TEST(RadarRecord, ErosLinesMatchTheirKnownValues) {
  const ObservatoryTable table = observatories();
  const TimeScaleTable none = offsets("", 0);
  const RadarRecord rate = decode_radar(EROS_RATE_LINE, none, table);
  EXPECT_EQ(RadarKind::RATE, rate.kind);
  EXPECT_NEAR(2442435.684028, rate.jd, 5e-7);
  EXPECT_NEAR(0.000453175, rate.value, 5e-10);
  EXPECT_EQ(1, rate.sign);
  EXPECT_NEAR(3.534041, rate.scaledAccuracy, 5e-7);
  EXPECT_EQ(1, rate.station1);
  EXPECT_EQ(1, rate.station2);

  const RadarRecord range = decode_radar(EROS_RANGE_LINE, none, table);
  EXPECT_EQ(RadarKind::RANGE, range.kind);
  EXPECT_NEAR(2455953.770833, range.jd, 5e-7);
  EXPECT_NEAR(26.884915594, range.value, 5e-10);
  EXPECT_NEAR(0.012664, range.scaledAccuracy, 5e-7);
  EXPECT_EQ(2, range.station1);
}

TEST(RadarRecord, KindValueAndSign) {
  const ObservatoryTable table = observatories();
  const TimeScaleTable none = offsets("", 0);
  struct Row {
    const char* what;
    std::string line;
    RadarKind kind;
    double value;
    int sign;  // for range rates only
  };
  const Row rows[] = {
      {"negative rate", line_with(125, {{12, "V"}, {38, "  -1234567.8"}}), RadarKind::RATE,
       1234567.8 / 86400, -1},
      {"positive rate", line_with(125, {{12, "V"}, {38, "39.15429"}}), RadarKind::RATE,
       39.15429 / 86400, 1},
      {"still", line_with(125, {{12, "V"}, {38, "0"}}), RadarKind::RATE, 0, 0},
      {"lower-case r is a rate", line_with(125, {{12, "r"}, {38, "86400"}}), RadarKind::RATE, 1, 1},
      {"range", line_with(125, {{12, "R"}, {38, "98765432.1"}}), RadarKind::RANGE, 98.7654321, 0},
      {"negative range", line_with(125, {{12, "R"}, {38, "-1000000"}}), RadarKind::RANGE, -1, 0},
      {"line shorter than 12", "  433", RadarKind::RATE, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const RadarRecord record = decode_radar(row.line, none, table);
    EXPECT_EQ(row.kind, record.kind);
    EXPECT_NEAR(row.value, record.value, 1e-12 * (1 + std::abs(row.value)));
    if (row.kind == RadarKind::RATE) {
      EXPECT_EQ(row.sign, record.sign);
    }
  }
}

TEST(RadarRecord, AccuracyScaleByKind) {
  const ObservatoryTable table = observatories();
  const TimeScaleTable none = offsets("", 0);
  const RadarRecord range =
      decode_radar(line_with(125, {{12, "R"}, {64, "   0.0725"}}), none, table);
  // 0.0725 / 725 is 10^-4: the single-precision 2.45 shifted by four places.
  EXPECT_NEAR(2.4500000476837158203125e-4, range.scaledAccuracy, 1e-19);
  const RadarRecord rate = decode_radar(line_with(125, {{12, "V"}, {64, "   62.64"}}), none, table);
  EXPECT_NEAR(2.4500000476837158, rate.scaledAccuracy, 2e-15);
}

TEST(RadarRecord, DateFromWholeSecondsAndBothStations) {
  const ObservatoryTable table = observatories();
  // 14 + 32.184 s from 1974-07-01 on, in TT.
  const TimeScaleTable leaps = offsets("2442229.5 14\r\n2441317.5 10\r\n", TT_MINUS_TAI_SECONDS);
  const std::string line =
      line_with(125, {{12, "R"}, {18, "2000 01 01 12:00:30.75"}, {100, "251"}, {104, "802"}});
  const RadarRecord record = decode_radar(line, leaps, table);
  // 30.75 s is read as 30: columns 35-36 only.
  const double utc = 2451545.0 + 30.0 / 86400;
  EXPECT_NEAR(utc + 46.184 / 86400, record.jd, 1e-9);
  EXPECT_EQ(0, record.station1);  // columns 104-106
  EXPECT_EQ(1, record.station2);  // columns 100-102

  // Before every row: no correction, in TT as well.
  const std::string early = line_with(125, {{12, "R"}, {18, "1970 01 01 00:00:00"}});
  EXPECT_EQ(2440587.5, decode_radar(early, leaps, table).jd);
  // No codes: both stations take the default entry.
  EXPECT_EQ(3, decode_radar(early, leaps, table).station1);
  EXPECT_EQ(3, decode_radar(early, leaps, table).station2);
}

}  // namespace
