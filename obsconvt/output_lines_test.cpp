// Tests of the .TMP and MILRESID.DAT lines.
#include "output_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "string_sink.h"
#include "thrown_error_for_tests.h"

namespace {

constexpr std::string_view FILE_LINE_END = "\r\n";

// Two file channels collecting their bytes.
struct Files {
  StringSink tmpSink, residualSink;
  OutputChannel tmp = OutputChannel::for_file(tmpSink, FILE_LINE_END);
  OutputChannel residuals = OutputChannel::for_file(residualSink, FILE_LINE_END);
};

Observatory site(double site1, double site2, double site3) {
  Observatory observatory;
  observatory.site1 = site1;
  observatory.site2 = site2;
  observatory.site3 = site3;
  return observatory;
}

OpticalRecord optical(double jd) {
  OpticalRecord record;
  record.number = 4;
  record.jd = jd;
  record.ra = 12.3456789;
  record.dec = -5.5;
  record.raResidual = -0.25;
  record.decResidual = 1.5;
  return record;
}

TEST(OpticalLines, TmpAndResidualLines) {
  struct Row {
    const char* what;
    double jd, quality;
    const char* tmp;
    const char* residuals;
  };
  const Row rows[] = {
      {"accepted", 2453019.75, 0.5,
       " 2453019.750000  12.3456789  -5.500000   0.50  0.100000 -0.200000 300.50000\r\n",
       "     4  2453019.750000   -0.250   1.500\r\n"},
      {"rejected", -2453019.75, 0.5,
       "-2453019.750000  12.3456789  -5.500000   0.50  0.100000 -0.200000 300.50000\r\n",
       "     4 -2453019.750000   -0.250   1.500\r\n"},
      {"quality too wide for its field", 2453019.75, 1234.5,
       " 2453019.750000  12.3456789  -5.500000 %1234.50  0.100000 -0.200000 300.50000\r\n",
       "     4  2453019.750000   -0.250   1.500\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Files files;
    ObservationLines().write_optical(optical(row.jd), row.quality, site(0.1, -0.2, 300.5),
                                     files.tmp, files.residuals);
    EXPECT_EQ(row.tmp, files.tmpSink.text);
    EXPECT_EQ(row.residuals, files.residualSink.text);
  }
}

TEST(OpticalLines, FirstErosObservation) {
  // 1893 10 29.4132 at Harvard (802), in UT.
  OpticalRecord record;
  record.number = 4;
  record.jd = 2412736.5 + 29.4132;
  record.ra = (8.0 / 100 + 6) + 59.32 / 10000;
  record.dec = (39.0 / 100 + 53) + 4.2 / 10000;
  record.raResidual = -0.346;
  record.decResidual = 1.002;
  Files files;
  ObservationLines().write_optical(record, 5.0, site(0.739802, 0.670574, 288.87164), files.tmp,
                                   files.residuals);
  EXPECT_EQ(" 2412765.913200   6.0859320 +53.390420   5.00  0.739802  0.670574 288.87164\r\n",
            files.tmpSink.text);
  EXPECT_EQ("     4  2412765.913200   -0.346   1.002\r\n", files.residualSink.text);
}

TEST(OpticalLines, EachSiteKeepsItsOwnTextAcrossLines) {
  // Lines of two stations in turn through one writer, which formats each
  // station's constants once; a station index that comes with other
  // constants (another table) gets its own text.
  const Observatory harvard = site(0.739802, 0.670574, 288.87164);
  const Observatory other = site(0.1, -0.2, 300.5);
  const std::string harvardTail = "  0.739802  0.670574 288.87164\r\n";
  const std::string otherTail = "  0.100000 -0.200000 300.50000\r\n";
  const std::string head = " 2453019.750000  12.3456789  -5.500000   0.50";
  ObservationLines lines;
  Files files;
  const struct {
    int station;
    const Observatory& site;
  } lineSites[] = {{1, harvard}, {2, other}, {1, harvard}, {1, other}};
  for (const auto& lineSite : lineSites) {
    OpticalRecord record = optical(2453019.75);
    record.station = lineSite.station;
    lines.write_optical(record, 0.5, lineSite.site, files.tmp, files.residuals);
  }
  EXPECT_EQ(head + harvardTail + head + otherTail + head + harvardTail + head + otherTail,
            files.tmpSink.text);
}

TEST(OpticalLines, SiteConstantThatIsNotFiniteFailsAfterTheOnesBeforeIt) {
  Files files;
  EXPECT_EQ(OVERFLOW_ERROR, thrown_error_number([&] {
              ObservationLines().write_optical(optical(2453019.75), 0.5, site(0.1, HUGE_VAL, 300.5),
                                               files.tmp, files.residuals);
            }));
  EXPECT_EQ(" 2453019.750000  12.3456789  -5.500000   0.50  0.100000 ", files.tmpSink.text);
}

RadarRecord radar(RadarKind kind, double value, int sign) {
  RadarRecord record;
  record.kind = kind;
  record.jd = 2451545.0;
  record.value = value;
  record.sign = static_cast<std::int16_t>(sign);
  record.scaledAccuracy = 0.5;
  return record;
}

TEST(RadarLine, RangeAndRateLayouts) {
  // Columns 1-31 date and negated value, 32-39 the kind, 40-48 the accuracy,
  // then both stations' site constants.
  const std::string tail = "  0.5000  0.949577  0.312734 293.24692  0.10000 -0.20000 300.5000\r\n";
  struct Row {
    const char* what;
    RadarRecord record;
    std::string expected;
  };
  const Row rows[] = {
      {"range", radar(RadarKind::RANGE, 12.3456789, 0),
       " 2451545.000000  -12.345678900  0      " + tail},
      {"rate towards us", radar(RadarKind::RATE, 2.512273394, -1),
       " 2451545.000000   -2.512273394 -1      " + tail},
      {"rate away", radar(RadarKind::RATE, 0.000453175, 1),
       " 2451545.000000   -0.000453175  1      " + tail},
      {"rate of zero is written without a minus", radar(RadarKind::RATE, 0, 0),
       " 2451545.000000    0.000000000  0      " + tail},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Files files;
    ObservationLines().write_radar(row.record, site(0.949577, 0.312734, 293.24692),
                                   site(0.1, -0.2, 300.5), files.tmp);
    EXPECT_EQ(row.expected, files.tmpSink.text);
    EXPECT_EQ(106u, files.tmpSink.text.size());
  }
}

TEST(RadarLine, WideValueShiftsTheKindButNotTheAccuracy) {
  // A negated value that needs 6 positions where the field has 4 overflows
  // and pushes the kind to columns 35-36; the tab still reaches column 40.
  Files files;
  ObservationLines().write_radar(radar(RadarKind::RANGE, 12345.5, 0), site(0, 0, 0), site(0, 0, 0),
                                 files.tmp);
  EXPECT_EQ(
      " 2451545.000000 %-12345.500000000  0   "
      "  0.5000  0.000000  0.000000   0.00000  0.00000  0.00000   0.0000\r\n",
      files.tmpSink.text);
}

}  // namespace
