// Tests of the decoding of optical and radar lines.
#include "observation_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "record_checks_for_tests.h"
#include "run_error.h"

namespace {

// Loads a small table whose row order fixes the indices expected below: 802 is 0, 251 is 1, 253 is
// 2 and 500 is 3. Index 3 is also the default entry that unknown codes fall back to.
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

// Builds a table from rows of a Julian Date and its seconds, latest date first. `addedSeconds` is
// added to the seconds of the rows: 32.184 turns rows of TAI - UTC into offsets to TT. Empty
// content gives a table without rows, so the decoders use their fallback.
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
  // The counter is incremented before use, so 3 makes this the fourth observation, the number a
  // first line gets.
  std::int32_t number = 3;
  const OpticalRecord record = decode_optical(FIRST_EROS_LINE, number, TimeScale::UT, none, table);
  EXPECT_EQ(4, number);
  EXPECT_EQ(4, record.number);
  // 2412736.5 is day 0 of October 1893, so adding the day of the month gives the date. The
  // comparison is exact: the decoder must arrive at the same double.
  EXPECT_EQ(2412736.5 + 29.4132, record.jd);  // no offset in UT
  // The packed angles are sums of rounded quotients, so they get a small tolerance, while fields
  // read straight from their text are compared exactly.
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
  // The same counter goes on from 4, so decoding the line again gives a new number.
  EXPECT_EQ(5, tt.number);
  // The brackets keep the order of the additions: the date is rounded to a double first and the
  // offset is added to it. Doubles of this size lie about 4.7e-10 days apart, so another order
  // could miss an exact match.
  EXPECT_EQ((2412736.5 + 29.4132) + 32.184 / 86400, tt.jd);
}

TEST(OpticalRecord, DateIsMovedByTheFirstEarlierRow) {
  const ObservatoryTable table = observatories();
  // The dates fall from row to row. 2004 January 15.25 is 2453019.75: the first row, 2453100.5, is
  // later and is passed over, the second, 2453005.5, applies with -0.4 s, and the third is not
  // reached.
  const TimeScaleTable dut1 = offsets("2453100.5 -0.6\r\n2453005.5 -0.4\r\n2452914.5 -0.3\r\n", 0);
  // line_with takes the line length and pairs of a column, counted from 1, and the text that
  // starts there. In the classic layout the year starts at 18, the month at 23 and the day at 26.
  const std::string line = line_with(193, {{18, "2004"}, {23, "01"}, {26, "15.25"}});
  std::int32_t number = 3;
  const OpticalRecord record = decode_optical(line, number, TimeScale::UT, dut1, table);
  EXPECT_EQ(2453019.75 + (-0.4 / 86400), record.jd);
}

// Checks that minutes and seconds are set behind the point as decimal digits and not converted
// into fractions of an hour or degree.
TEST(OpticalRecord, PackedAnglesAndSigns) {
  const ObservatoryTable table = observatories();
  const TimeScaleTable none = offsets("", 0);
  struct Row {
    const char* what;
    std::string ra[3];   // hours, minutes, seconds
    std::string dec[4];  // sign, degrees, minutes, seconds
    double expectedRa, expectedDec;
  };
  // Thirty minutes of declination are therefore 0.30 and not 0.5. In the last row 01 02 60.00 is 1
  // + 0.02 + 0.006 = 1.026; a carry into the minutes would have given 1.03.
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
    // The right ascension starts at columns 51, 54 and 57. The declination sign has column 104 to
    // itself, directly before the degrees at 105.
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

// Accuracies lose their sign and residuals keep it. The residuals here fill their fields,
// "-686.556" and "3700.000" being eight characters each, so a column read too few would change the
// number.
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

// Missing text counts as 0 and raises no error. Only the station differs between the rows, since
// it depends on whether the whole code is on the line.
TEST(OpticalRecord, EmptyOrShortLineGivesZerosAndTheDefaultEntry) {
  const ObservatoryTable table = observatories();
  const TimeScaleTable none = offsets("", 0);
  struct Row {
    const char* what;
    std::string line;
    int expectedStation;
  };
  // The code takes columns 177 to 179. A line of 178 columns leaves "80", which matches no entry
  // and gives the default, index 3; one of 179 columns holds "802" whole and gives index 0.
  const Row rows[] = {
      {"empty line", "", 3},
      {"code cut short", line_with(178, {{177, "80"}}), 3},  // "80" never equals "802"
      {"line ending in the code", line_with(179, {{177, "802"}}), 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::int32_t number = 3;
    const OpticalRecord record = decode_optical(row.line, number, TimeScale::UT, none, table);
    // An empty date still gives a Julian Date, so a blank line is not told apart by an error.
    EXPECT_EQ(1721057.5, record.jd);  // year 0 January 1
    EXPECT_EQ(0.0, record.ra);
    EXPECT_EQ(0.0, record.dec);
    EXPECT_EQ(0.0, record.raAccuracy);
    EXPECT_EQ(0.0, record.decResidual);
    EXPECT_EQ(0, record.selected);
    EXPECT_EQ(row.expectedStation, record.station);
  }
}

// Empty text is accepted as 0, but text with a stray character is not: "15.25%" is refused as a
// whole, not read up to the percent sign.
TEST(OpticalRecord, FieldThatIsNoNumberEndsTheRun) {
  const ObservatoryTable table = observatories();
  const TimeScaleTable none = offsets("", 0);
  const std::string line = line_with(193, {{26, "15.25%"}});
  std::int32_t number = 3;
  // The record is thrown away; what counts is the number of the RunError that leaves the call.
  EXPECT_EQ(TYPE_MISMATCH,
            thrown_error_number([&] { decode_optical(line, number, TimeScale::UT, none, table); }));
}

// The radar lines of the 433 Eros file.
const std::string EROS_RATE_LINE =
    " 433       V s   1975 01 23 04:25:00        39.15429  90.35605  90.35605 F     0.00000   "
    "-83.13604 251 251            0.92  1";
// A range in km, 26884915.59373, which the decoder divides by 10^6, with codes 253 at both
// stations.
const std::string EROS_RANGE_LINE =
    " 433       R c   2012 01 27 06:30:00  26884915.59373   3.74741   3.74741 F     0.00000    "
    "-0.66196 253 253            0.19  1";

// The expected values are decimal figures, and each tolerance is half a unit of their last place:
// 5e-7 for six decimals, 5e-10 for nine.
TEST(RadarRecord, ErosLinesMatchTheirKnownValues) {
  const ObservatoryTable table = observatories();
  const TimeScaleTable none = offsets("", 0);
  const RadarRecord rate = decode_radar(EROS_RATE_LINE, none, table);
  EXPECT_EQ(RadarKind::RATE, rate.kind);
  EXPECT_NEAR(2442435.684028, rate.jd, 5e-7);
  // 39.15429 km a day divided by 86400 is 0.000453175 km a second.
  EXPECT_NEAR(0.000453175, rate.value, 5e-10);
  EXPECT_EQ(1, rate.sign);
  EXPECT_NEAR(3.534041, rate.scaledAccuracy, 5e-7);
  EXPECT_EQ(1, rate.station1);
  EXPECT_EQ(1, rate.station2);

  const RadarRecord range = decode_radar(EROS_RANGE_LINE, none, table);
  EXPECT_EQ(RadarKind::RANGE, range.kind);
  // 06:30 is 0.270833 of a day; added to the .5 on which a civil day begins, it gives .770833.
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
  // The rate rows show the magnitude and sign going into separate fields, while a negative range
  // keeps its minus in the value. "r" and a missing kind both give a rate. 86400 km a day was
  // chosen to come out as exactly 1.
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
    // The tolerance grows with the value: 1e-12 when 0 is expected, about 1e-10 for 98.77.
    EXPECT_NEAR(row.value, record.value, 1e-12 * (1 + std::abs(row.value)));
    // Only the rate branch of decode_radar sets the sign, so it is compared for rates alone.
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
  // 62.64 / 62640000 is 10^-6, which cancels the 10^6 in the rate factor and leaves the 2.45
  // itself.
  EXPECT_NEAR(2.4500000476837158, rate.scaledAccuracy, 2e-15);
}

TEST(RadarRecord, DateFromWholeSecondsAndBothStations) {
  const ObservatoryTable table = observatories();
  // 14 + 32.184 s from 1974-07-01 on, in TT.
  const TimeScaleTable leaps = offsets("2442229.5 14\r\n2441317.5 10\r\n", TT_MINUS_TAI_SECONDS);
  // The one text from column 18 fills the date and time fields together. The stations differ on
  // purpose, so that mixing up receiver and transmitter would show.
  const std::string line =
      line_with(125, {{12, "R"}, {18, "2000 01 01 12:00:30.75"}, {100, "251"}, {104, "802"}});
  const RadarRecord record = decode_radar(line, leaps, table);
  // 30.75 s is read as 30: columns 35-36 only.
  const double utc = 2451545.0 + 30.0 / 86400;
  // The offset is the row's 14 s plus the 32.184 s added at loading. The tolerance of 1e-9 days
  // allows for about two rounding steps of a double this large.
  EXPECT_NEAR(utc + 46.184 / 86400, record.jd, 1e-9);
  EXPECT_EQ(0, record.station1);  // columns 104-106
  EXPECT_EQ(1, record.station2);  // columns 100-102

  // Before every row: no correction, in TT as well.
  const std::string early = line_with(125, {{12, "R"}, {18, "1970 01 01 00:00:00"}});
  // An optical date in TT would get 32.184 s here. Radar passes a fallback of 0 instead, so the
  // date comes out exactly as read.
  EXPECT_EQ(2440587.5, decode_radar(early, leaps, table).jd);
  // No codes: both stations take the default entry.
  EXPECT_EQ(3, decode_radar(early, leaps, table).station1);
  EXPECT_EQ(3, decode_radar(early, leaps, table).station2);
}

// ---- Today's layouts ----

// The observatories of the real lines below, each with its own constants.
ObservatoryTable layout_observatories() {
  // The index of a row is its place in this list, from 024 at 0 to 500 at 7; the AT_ constants
  // below and the bare 0, 3 and 4 in the tests depend on that order. Adding a row in the middle
  // shifts them.
  InputFile file(
      "024, 0.1, 0.1, 1\r\n802, 0.2, 0.2, 2\r\nH45, 0.3, 0.3, 3\r\nC51, 0, 0, 4\r\n"
      "160, 0.5, 0.5, 5\r\n251, 0.6, 0.6, 6\r\n253, 0.7, 0.7, 7\r\n500, 0, 0, 0\r\n");
  ObservatoryTable table;
  table.load(file);
  return table;
}
// Index 7 is both the entry of code 500 and the default entry, so a station of AT_DEFAULT alone
// does not prove that a code was unknown.
constexpr int AT_802 = 1, AT_H45 = 2, AT_251 = 5, AT_253 = 6, AT_DEFAULT = 7;

// A real line in a newer layout, the same observation as its file's classic
// form (.as-v1.rwo) writes it, and the station both name.
struct LayoutPair {
  const char* what;
  std::string line;
  // A reference to one of the layout constants, which have to outlive the table of pairs.
  const OpticalLayout& layout;
  std::string classic;
  // Index in layout_observatories(), stated on its own so that the pair is also checked against
  // something other than itself.
  int station;
};
// The two texts of a pair differ in where fields stand. The code, for instance, begins at column
// 177 in the classic form, at 181 in the 197-column one and at 184 with the wide designation; a
// catalogue letter before it must not be read as part of it.
const LayoutPair LAYOUT_PAIRS[] = {
    {"version 2, selection digit 0",
     " 1862      O X   1932 04 24.94319       1.000E-05 14 00 24.000  9.000E+01   10.000 T    "
     "0.000  138.221 -10 51 00.00  6.000E+01   10.000 T    0.000   92.883 12.5    0.70  -1.58  "
     "   024     16.62 0 1",
     OPTICAL_197_COLUMNS,
     " 1862      O X   1932 04 24.94319       1.000E-05 14 00 24.000  9.000E+01   10.000 T    "
     "0.000  138.221 -10 51 00.00  6.000E+01   10.000 T    0.000   92.883 12.5    0.70  -1.58 "
     "024     16.62 0 1",
     0},
    {"version 3, catalogue letter before the code",
     " 433       O C   2009 12 01.04534       1.000E-05 22 17 29.920  1.495E-01    1.118 F   "
     "-0.105   -0.010 +04 46 14.80  1.000E-01    1.118 F    0.003   -0.242 13.0 R  0.70   0.06 "
     "  u H45      0.22 1 1",
     OPTICAL_197_COLUMNS,
     " 433       O C   2009 12 01.04534       1.000E-05 22 17 29.920  1.495E-01    1.118 F   "
     "-0.105   -0.010 +04 46 14.80  1.000E-01    1.118 F    0.003   -0.242 13.0 R  0.70   0.06 "
     "H45      0.22 1 1",
     AT_H45},
    {"version 3, satellite observation",
     " 433       S S   2014 04 03.388963      1.000E-06 18 53 14.393  1.208E-02    1.000 F    "
     "0.013    0.212 -36 21 14.40  1.000E-02    1.000 F    0.063    0.122                       "
     "L C51      0.24 1 1",
     OPTICAL_197_COLUMNS,
     " 433       S S   2014 04 03.388963      1.000E-06 18 53 14.393  1.208E-02    1.000 F    "
     "0.013    0.212 -36 21 14.40  1.000E-02    1.000 F    0.063    0.122                     "
     "C51      0.24 1 1",
     3},
    {"wide designation, declination -00",
     " 433          O A   1894 02 17.1243        1.000E-04 07 36 21.680  1.500E-01    5.000 F    "
     "0.000    1.066 -00 38 27.10  1.000E-01    5.000 F    0.000    3.574                       "
     "  802      0.74 1 0",
     OPTICAL_WIDE_DESIGNATION,
     " 433       O A   1894 02 17.1243        1.000E-04 07 36 21.680  1.500E-01    5.000 F    "
     "0.000    1.066 -00 38 27.10  1.000E-01    5.000 F    0.000    3.574                     "
     "802      0.74 1 0",
     AT_802},
    {"wide designation, catalogue letter",
     " 433          O C K 2016 08 12.040564      1.000E-06 22 07 42.920  1.499E-01    0.600 F "
     "   0.000   -0.032 -01 44 14.10  1.000E-01    0.600 F    0.000   -0.037 11.5 R  0.70   0.35"
     "   V 160      0.08 1 1",
     OPTICAL_WIDE_DESIGNATION,
     " 433       O C K 2016 08 12.040564      1.000E-06 22 07 42.920  1.499E-01    0.600 F    "
     "0.000   -0.032 -01 44 14.10  1.000E-01    0.600 F    0.000   -0.037 11.5 R  0.70   0.35 "
     "160      0.08 1 1",
     4},
};

// Real lines in each layout decode to the record of their classic form.
TEST(ExportLayouts, RealLinesDecodeAsTheirClassicForm) {
  const ObservatoryTable table = layout_observatories();
  // The lines of 1894 and 1932 lie before both rows and take the TT fallback. The later ones, up
  // to 2016, take the row with 10, because the row with 37 starts in 2017. The table need not be
  // complete, as both forms of a line get the same offset.
  const TimeScaleTable leaps = offsets("2457754.5 37\r\n2441317.5 10\r\n", TT_MINUS_TAI_SECONDS);
  for (const LayoutPair& row : LAYOUT_PAIRS) {
    SCOPED_TRACE(row.what);
    // Each form has its own counter starting at 3, so both records get number 4. A shared counter
    // would give the two forms different numbers.
    std::int32_t number = 3, classicNumber = 3;
    const OpticalRecord record =
        decode_optical(row.line, number, TimeScale::TT, leaps, table, row.layout);
    const OpticalRecord classic =
        decode_optical(row.classic, classicNumber, TimeScale::TT, leaps, table);
    expect_same(classic, record);
    // Two records that both fell back to the default entry would still be the same, so the station
    // is checked by itself.
    EXPECT_EQ(row.station, record.station);
  }
}

TEST(ExportLayouts, RealRadarLinesDecodeAsTheirClassicForm) {
  const ObservatoryTable table = layout_observatories();
  // The lines of 1975 and 2012 both take the row with 10, so the date correction is exercised and
  // is equal for the two forms.
  const TimeScaleTable leaps = offsets("2457754.5 37\r\n2441317.5 10\r\n", TT_MINUS_TAI_SECONDS);
  struct Row {
    const char* what;
    std::string line;
    const RadarLayout& layout;
    std::string classic;
    int station;
  };
  // The newer lines name stations by JPL number and the classic ones by code: -1 must lead to the
  // entry of 251, and -14 to that of 253.
  const Row rows[] = {
      {"version 3 rate at Arecibo",
       " 433       V s   1975 01 23 04:25:00        39.15429  90.35605  90.35605 F     0.00000   "
       "-83.13604    -1   -1         0.92  1",
       RADAR_VERSION_3,
       " 433       V s   1975 01 23 04:25:00        39.15429  90.35605  90.35605 F     0.00000   "
       "-83.13604 251 251      0.92 1",
       AT_251},
      {"version 3 range at Goldstone",
       " 433       R c   2012 01 27 06:30:00  26884915.59373   3.74741   3.74741 F     0.00000    "
       "-0.66196    -14  -14        0.19  1",
       RADAR_VERSION_3,
       " 433       R c   2012 01 27 06:30:00  26884915.59373   3.74741   3.74741 F     0.00000    "
       "-0.66196 253 253      0.19 1",
       AT_253},
      {"wide designation rate",
       " 433          V s   1975 01 23 04:25:00        39.15429  90.35605  90.35605 F     0.00000"
       "   -83.01455    -1   -1         0.92  1",
       RADAR_WIDE_DESIGNATION,
       " 433       V s   1975 01 23 04:25:00        39.15429  90.35605  90.35605 F     0.00000   "
       "-83.01455 251 251      0.92 1",
       AT_251},
      {"wide designation range",
       " 433          R c   2012 01 27 06:30:00  26884915.59373   3.74741   3.74741 F     0.00000"
       "    -0.59238    -14  -14        0.18  1",
       RADAR_WIDE_DESIGNATION,
       " 433       R c   2012 01 27 06:30:00  26884915.59373   3.74741   3.74741 F     0.00000    "
       "-0.59238 253 253      0.18 1",
       AT_253},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const RadarRecord record = decode_radar(row.line, leaps, table, row.layout);
    const RadarRecord classic = decode_radar(row.classic, leaps, table);
    expect_same(classic, record);
    // Sender and receiver are the same in each of these lines, so a swap would pass unnoticed
    // here; JplStationsOfVersion3Radar uses different ones.
    EXPECT_EQ(row.station, record.station1);
    EXPECT_EQ(row.station, record.station2);
  }
}

// Fields that fill their whole width in today's files: the newer layouts read
// them whole, the classic columns keep what they always read.
TEST(ExportLayouts, WholeFieldsInTheNewerLayouts) {
  const ObservatoryTable table = layout_observatories();
  const TimeScaleTable none = offsets("", 0);
  struct Row {
    const char* what;
    const OpticalLayout& layout;
    int shift;  // columns after the designation are this much further right
    double jd, raAccuracy, raResidual, decAccuracy, decResidual;
    int station, selected;
  };
  // 2025 December 13.7733400099: day 0 of the month is JD 2461009.5.
  const Row rows[] = {
      {"197 columns", OPTICAL_197_COLUMNS, 0, 2461023.2733400099, 1234.5, -1234.567, 1000, -2000,
       AT_802, 1},
      {"wide designation", OPTICAL_WIDE_DESIGNATION, 3, 2461023.2733400099, 1234.5, -1234.567, 1000,
       -2000, AT_802, 1},
      // Eight decimals of the day, the leading digit and sign lost, no code
      // (blanks there) and no selection digit.
      {"classic columns", CLASSIC_OPTICAL, 0, 2461023.27334, 234.5, 1234.567, 0, 2000, AT_DEFAULT,
       0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const int shift = row.shift;
    // 200 columns serve all three rows: with a shift of 3 the selection digit stands at 198, and
    // the layouts without a shift find blanks after their last field.
    const std::string line = line_with(200, {{18 + shift, "2025 12 13.7733400099"},
                                             {75 + shift, "1234.500"},
                                             {94 + shift, "-1234.567"},
                                             {128 + shift, "1000.000"},
                                             {147 + shift, "-2000.000"},
                                             {181 + shift, "802"},
                                             {195 + shift, "1"}});
    std::int32_t number = 3;
    const OpticalRecord record =
        decode_optical(line, number, TimeScale::UT, none, table, row.layout);
    // The tolerance has to stay below 9.9e-9 days, the difference between the day read whole and
    // the day cut to eight decimals. At 2e-9 it still tells the two apart and allows for rounding.
    EXPECT_NEAR(row.jd, record.jd, 2e-9);
    EXPECT_EQ(row.raAccuracy, record.raAccuracy);
    EXPECT_EQ(row.raResidual, record.raResidual);
    EXPECT_EQ(row.decAccuracy, record.decAccuracy);
    EXPECT_EQ(row.decResidual, record.decResidual);
    EXPECT_EQ(row.station, record.station);
    EXPECT_EQ(row.selected, record.selected);
  }

  // A 16-character radar value and a 10-character rms, read whole in version 3
  // and with the wide designation, cut by a column in the classic layout.
  struct RadarRow {
    const char* what;
    const RadarLayout& layout;
    int columns, shift;
    double value, rms;
  };
  // The classic value starts at column 38, not 37, and its rms at 64, not 63. The leading 1 is
  // lost from both: 1234567890.12345 is read as 234567890.12345, or 234.56789012345 after the
  // division by 10^6.
  const RadarRow radarRows[] = {
      {"version 3", RADAR_VERSION_3, 125, 0, 1234.56789012345, 1234.56789},
      {"wide designation", RADAR_WIDE_DESIGNATION, 128, 3, 1234.56789012345, 1234.56789},
      {"classic columns", CLASSIC_RADAR, 125, 0, 234.56789012345, 234.56789},
  };
  for (const RadarRow& row : radarRows) {
    SCOPED_TRACE(row.what);
    const int shift = row.shift;
    const std::string radar = line_with(
        row.columns,
        {{12 + shift, "R"}, {37 + shift, "1234567890.12345"}, {63 + shift, "1234.56789"}});
    const RadarRecord record = decode_radar(radar, none, table, row.layout);
    EXPECT_NEAR(row.value, record.value, 1e-11);
    // The range scale is written out again with its own numbers, so a changed constant in the
    // decoder would make this fail.
    EXPECT_NEAR(row.rms * 2.4500000476837158203125 / 725, record.scaledAccuracy, 1e-12);
  }
}

TEST(ExportLayouts, ShortLinesGiveEmptyFieldsInEveryLayout) {
  const ObservatoryTable table = layout_observatories();
  const TimeScaleTable none = offsets("", 0);
  struct Row {
    const char* what;
    const OpticalLayout& layout;
    std::string line;
    int station, selected;
  };
  // The code fills columns 181 to 183 and the selection digit is at 195; the wide designation
  // moves them to 184 to 186 and 198. The cuts below are counted from these places.
  const std::string full197 = line_with(197, {{181, "802"}, {195, "1"}});
  const std::string fullWide = line_with(200, {{184, "802"}, {198, "1"}});
  // Cutting at 194 or 183 costs only the selection digit, which becomes 0. Cutting at 182, or at
  // 185 in the wide form, leaves "80", which must not pass for 802.
  const Row rows[] = {
      {"197: whole line", OPTICAL_197_COLUMNS, full197, AT_802, 1},
      {"197: ends before the selection digit", OPTICAL_197_COLUMNS, full197.substr(0, 194), AT_802,
       0},
      {"197: ends with the code", OPTICAL_197_COLUMNS, full197.substr(0, 183), AT_802, 0},
      {"197: ends inside the code", OPTICAL_197_COLUMNS, full197.substr(0, 182), AT_DEFAULT, 0},
      {"wide: whole line", OPTICAL_WIDE_DESIGNATION, fullWide, AT_802, 1},
      {"wide: ends inside the code", OPTICAL_WIDE_DESIGNATION, fullWide.substr(0, 185), AT_DEFAULT,
       0},
      {"wide: empty line", OPTICAL_WIDE_DESIGNATION, "", AT_DEFAULT, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::int32_t number = 3;
    const OpticalRecord record =
        decode_optical(row.line, number, TimeScale::UT, none, table, row.layout);
    // The date columns are blank in every row, so the date stays the same wherever the line is
    // cut.
    EXPECT_EQ(1721057.5, record.jd);  // year 0 January 1
    EXPECT_EQ(row.station, record.station);
    EXPECT_EQ(row.selected, record.selected);
  }
}

TEST(ExportLayouts, JplStationsOfVersion3Radar) {
  const ObservatoryTable table = layout_observatories();
  const TimeScaleTable none = offsets("", 0);
  struct Row {
    const char* what;
    std::string line;
    int receiver, transmitter;
  };
  // The transmitter starts at column 103 and the receiver at 108, while each row lists the
  // receiver first. -99 and -5 are no known station numbers and no codes either, so they end at
  // the default entry. In the cut line the receiver is a bare "-", which is unknown as well, yet
  // the transmitter before it is still read.
  const Row rows[] = {
      {"Arecibo sends, Goldstone receives", line_with(125, {{103, "-1"}, {108, "-14"}}), AT_253,
       AT_251},
      {"unknown numbers take the default entry", line_with(125, {{103, "-99"}, {108, "-5"}}),
       AT_DEFAULT, AT_DEFAULT},
      {"MPC codes are looked up as codes", line_with(125, {{103, "251"}, {108, "253"}}), AT_253,
       AT_251},
      {"line ends inside the receiver", line_with(108, {{103, "-14"}, {108, "-"}}), AT_DEFAULT,
       AT_253},
      {"line ends before the stations", line_with(100, {}), AT_DEFAULT, AT_DEFAULT},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const RadarRecord record = decode_radar(row.line, none, table, RADAR_VERSION_3);
    EXPECT_EQ(row.receiver, record.station1);
    EXPECT_EQ(row.transmitter, record.station2);
  }
  // The wide designation moves them 3 columns right.
  const RadarRecord wide = decode_radar(line_with(128, {{106, "-14"}, {111, "-1"}}), none, table,
                                        RADAR_WIDE_DESIGNATION);
  // The receiver at 111 holds -1 and the transmitter at 106 holds -14, so the two indices differ
  // and a swap would show.
  EXPECT_EQ(AT_251, wide.station1);
  EXPECT_EQ(AT_253, wide.station2);
}

// ---- Observers: fixed, roving and on spacecraft ----

TEST(OpticalRecord, TechniqueNamesTheObserverAndTheCodeItsEntry) {
  const ObservatoryTable table = layout_observatories();
  const TimeScaleTable none = offsets("", 0);
  struct Row {
    const char* what;
    std::string line;
    Observer observer;
    bool codeInTable;
    int station;
  };
  // The observer comes from the technique alone and the entry from the code alone. Code 270 is not
  // in the table, which leaves the roving row with the default entry and codeInTable false. Code
  // 500 gives the same index by a real match, and only codeInTable tells the two cases apart.
  const Row rows[] = {
      {"CCD", line_with(197, {{14, "C"}, {181, "802"}}), Observer::FIXED, true, AT_802},
      {"spacecraft", line_with(197, {{14, "S"}, {181, "C51"}}), Observer::SPACECRAFT, true, 3},
      {"roving", line_with(197, {{14, "V"}, {181, "270"}}), Observer::ROVING, false, AT_DEFAULT},
      {"lower-case s is no observer", line_with(197, {{14, "s"}, {181, "500"}}), Observer::FIXED,
       true, AT_DEFAULT},
      {"unknown code", line_with(197, {{14, "A"}, {181, "X05"}}), Observer::FIXED, false,
       AT_DEFAULT},
      {"code cut short", line_with(182, {{14, "A"}, {181, "80"}}), Observer::FIXED, false,
       AT_DEFAULT},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::int32_t number = 3;
    const OpticalRecord record =
        decode_optical(row.line, number, TimeScale::UT, none, table, OPTICAL_197_COLUMNS);
    EXPECT_EQ(row.observer, record.observer);
    EXPECT_EQ(row.codeInTable, record.codeInTable);
    EXPECT_EQ(row.station, record.station);
    // Decoding an observation line does not set a site of its own, not even for a roving observer;
    // the position comes from another line, through roving_site.
    EXPECT_FALSE(record.ownSite);
  }
  // The wide designation has its technique 3 columns further right.
  std::int32_t number = 3;
  // Apart from the technique the line is blank, and the other fields count as 0 without an error.
  EXPECT_EQ(Observer::ROVING, decode_optical(line_with(200, {{17, "V"}}), number, TimeScale::UT,
                                             none, table, OPTICAL_WIDE_DESIGNATION)
                                  .observer);
}

// Stations whose geodetic place is known give the constants of the
// observatory table, to the 5 decimals it holds: Greenwich (000) 0.62411
// 0.77873, Mauna Kea (568) 0.94171 0.33725. Greenwich's second constant,
// 0.7787224, rounds to 0.77872: the table's 0.77873 comes from another
// place of the transit circle.
TEST(GeodeticSite, StationsOfKnownPlaceGiveTheirTableConstants) {
  struct Row {
    const char* what;
    double longitude, latitude, height;
    double site1, site2, site3;
  };
  // The equator and the poles test one term each: at latitude 0 the sine removes site2 and site1
  // is 1, while at a pole the cosine removes site1 but for rounding. The south pole shows that
  // site2 carries the sign of the latitude.
  const Row rows[] = {
      {"Greenwich", 0, 51.4769, 46, 0.62411, 0.77872, 0},
      {"Mauna Kea", 204.5278, 19.8261, 4215, 0.94171, 0.33725, 204.5278},
      {"the equator at sea level", 10, 0, 0, 1, 0, 10},
      // At the pole rho sin phi' is b / a = 1 - f.
      {"the north pole", 0, 90, 0, 0, 1 - 1 / 298.257223563, 0},
      {"the south pole", 0, -90, 0, 0, -(1 - 1 / 298.257223563), 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const SiteConstants site = geodetic_site(row.longitude, row.latitude, row.height);
    // Half a unit of the fifth decimal, the precision of the expected constants.
    EXPECT_NEAR(row.site1, site.site1, 0.000005);
    EXPECT_NEAR(row.site2, site.site2, 0.000005);
    // A longitude already in [0, 360) passes through fmod unchanged, so an exact comparison holds.
    EXPECT_EQ(row.site3, site.site3);
  }
  // 6378.137 m above the equator is one more Earth radius.
  EXPECT_NEAR(2.0, geodetic_site(0, 0, 6378137).site1, 1e-15);
}

TEST(GeodeticSite, LongitudeIsTakenIntoZeroTo360) {
  struct Row {
    double longitude, site3;
  };
  // 360 and -360 both end at 0, the open end of the interval. 725 is two circles and 5 degrees,
  // and -5 is moved up by one circle.
  const Row rows[] = {{0, 0}, {359.5, 359.5}, {360, 0}, {-5, 355}, {725, 5}, {-360, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.longitude);
    EXPECT_EQ(row.site3, geodetic_site(row.longitude, 45, 0).site3);
  }
  // Adding 360 to -1e-20 rounds to exactly 360, which lies outside the interval. This input
  // reaches the last step of geodetic_site, which turns that 360 into 0.
  const double site3 = geodetic_site(-1e-20, 45, 0).site3;
  EXPECT_TRUE(site3 >= 0 && site3 < 360) << site3;
}

// Position lines of roving observers in the (433) Eros file of December
// 2025. The constants were worked out from the formula on their own, apart
// from this code: (C + h/a) cos phi, (S + h/a) sin phi in double precision.
TEST(RovingSite, RealPositionLinesGiveTheirConstants) {
  struct Row {
    const char* what;
    std::string line;
    const OpticalLayout& layout;
    double site1, site2, site3;
  };
  // Each line carries longitude, latitude and height where an observation line has its angles. The
  // classic and 197-column layouts read the same text to the same constants; the wide designation
  // moves the fields 3 columns right.
  const Row rows[] = {
      {"237.76 E, 38.11 N", " 433       O v   2023 08 26.19193 237.760960  38.113850      0.0 270",
       OPTICAL_197_COLUMNS, 0.7877910547863445, 0.6138774347910958, 237.76096},
      {"2 m above the ellipsoid",
       " 433       O v   2023 08 28.17755 253.185740  40.482120      2.0 270", OPTICAL_197_COLUMNS,
       0.7616841457394937, 0.6457765370367804, 253.18574},
      {"southern latitude", " 433       O v   2025 11 26.44017 151.660130 -32.968480      0.0 270",
       OPTICAL_197_COLUMNS, 0.8398028883447659, -0.5410712214589214, 151.66013},
      {"classic layout, the same columns",
       " 433       O v   2023 08 26.19193 237.760960  38.113850      0.0 270", CLASSIC_OPTICAL,
       0.7877910547863445, 0.6138774347910958, 237.76096},
      {"wide designation",
       " 433          O v   2025 12 13.77334   6.632030  47.082730      0.0 270",
       OPTICAL_WIDE_DESIGNATION, 0.6821673404946702, 0.7287445262688534, 6.63203},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::optional<SiteConstants> site = roving_site(row.line, row.layout);
    // An ASSERT leaves the test at once, so the lines below never read an empty optional; the
    // remaining rows are then not run.
    ASSERT_TRUE(site.has_value());
    // For values below 1 this allows only a few rounding steps of a double, so a slightly
    // different radius or flattening would fail.
    EXPECT_NEAR(row.site1, site->site1, 1e-15);
    EXPECT_NEAR(row.site2, site->site2, 1e-15);
    EXPECT_NEAR(row.site3, site->site3, 1e-12);
  }
}

TEST(RovingSite, LinesWithoutAReadablePlaceGiveNone) {
  const std::string good = " 433       O v   2023 08 26.19193 237.760960  38.113850      0.0 270";
  // Overwrites a copy of the good line from a column counted from 1. As many characters are
  // replaced as are put in, so the fields behind stay in their columns and each row below breaks
  // just one thing.
  auto with = [&](int column, const std::string& text) {
    std::string line = good;
    line.replace(column - 1, text.size(), text);
    return line;
  };
  struct Row {
    const char* what;
    std::string line;
  };
  // The cut at 63 takes one character off the height, which would still read as a number, so the
  // length test has to catch it. The blank latitude, the inner blank, the exponent and the second
  // point are each refused by is_plain_number.
  const Row rows[] = {
      {"an observation line", with(14, "V")},
      {"a spacecraft position", with(14, "s")},
      {"ends inside the height", good.substr(0, 63)},
      {"ends before the position", good.substr(0, 30)},
      {"longitude not a number", with(35, "237.76x960")},
      {"latitude blank", with(46, "          ")},
      {"a blank inside the height", with(56, "    1 0.0")},
      {"an exponent", with(56, "   1.0E+3")},
      {"two points", with(46, " 38.11.850")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_FALSE(roving_site(row.line, OPTICAL_197_COLUMNS).has_value());
  }
  // A line that ends with the height, before the code, is read; so are
  // signs on every field.
  EXPECT_TRUE(roving_site(good.substr(0, 64), OPTICAL_197_COLUMNS).has_value());
  // "+237.76096" has the ten characters of the text it replaces, so the line still ends with the
  // height at column 64.
  EXPECT_TRUE(roving_site(with(35, "+237.76096").substr(0, 64), OPTICAL_197_COLUMNS).has_value());
  // Blanks before the sign are accepted, and the negative longitude comes back as -5 + 360 = 355.
  EXPECT_NEAR(355, roving_site(with(35, "  -5.00000"), OPTICAL_197_COLUMNS)->site3, 1e-12);
}

}  // namespace
