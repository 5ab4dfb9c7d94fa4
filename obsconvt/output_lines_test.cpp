// Tests of the .TMP and MILRESID.DAT lines.
#include "output_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "random_for_tests.h"
#include "run_error.h"
#include "string_sink.h"

namespace {

constexpr std::string_view FILE_LINE_END = "\r\n";

// Two file channels collecting their bytes.
struct Files {
  StringSink tmpSink, residualSink;
  OutputChannel tmp = OutputChannel::for_file(tmpSink, FILE_LINE_END);
  OutputChannel residuals = OutputChannel::for_file(residualSink, FILE_LINE_END);
};

// The stations of the tests, by index: 0 the default, 1 Harvard (802),
// 2 Goldstone (253), 3 one of round numbers and 4 one too far out for its
// fields.
constexpr int HARVARD = 1, GOLDSTONE = 2, ROUND = 3, FAR_OUT = 4;

const ObservatoryTable& stations() {
  static const ObservatoryTable TABLE = [] {
    InputFile text(
        "500, 0, 0, 0\r\n"
        "802, 0.739802, 0.670574, 288.87164\r\n"
        "253, 0.949577, 0.312734, 293.24692\r\n"
        "XYZ, 0.1, -0.2, 300.5\r\n"
        "FAR, 123456789, -123456789, 123456789\r\n");
    ObservatoryTable table;
    table.load(text);
    return table;
  }();
  return TABLE;
}

OpticalRecord optical(double jd) {
  OpticalRecord record;
  record.number = 4;
  record.jd = jd;
  record.ra = 12.3456789;
  record.dec = -5.5;
  record.raResidual = -0.25;
  record.decResidual = 1.5;
  record.station = ROUND;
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
    ObservationLines(stations())
        .write_optical(optical(row.jd), row.quality, files.tmp, files.residuals);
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
  record.station = HARVARD;
  Files files;
  ObservationLines(stations()).write_optical(record, 5.0, files.tmp, files.residuals);
  EXPECT_EQ(" 2412765.913200   6.0859320 +53.390420   5.00  0.739802  0.670574 288.87164\r\n",
            files.tmpSink.text);
  EXPECT_EQ("     4  2412765.913200   -0.346   1.002\r\n", files.residualSink.text);
}

TEST(OpticalLines, EachStationKeepsItsOwnTextAcrossLines) {
  // Lines of stations in turn through one writer, which formats each
  // station's constants once; constants too wide for their fields overflow
  // in every line alike.
  const std::string head = " 2453019.750000  12.3456789  -5.500000   0.50";
  const std::string tails[] = {
      "  0.000000  0.000000   0.00000\r\n",  // default, and every index outside the table
      "  0.739802  0.670574 288.87164\r\n", "  0.949577  0.312734 293.24692\r\n",
      "  0.100000 -0.200000 300.50000\r\n", " % 1.234568D+08 %-1.234568D+08 % 12.34568D+07\r\n",
  };
  const int order[] = {HARVARD, ROUND, HARVARD, FAR_OUT, GOLDSTONE, FAR_OUT, 0, 99, -1, ROUND};
  ObservationLines lines(stations());
  Files files;
  std::string expected;
  for (const int station : order) {
    OpticalRecord record = optical(2453019.75);
    record.station = station;
    lines.write_optical(record, 0.5, files.tmp, files.residuals);
    expected += head + tails[station >= 0 && station <= FAR_OUT ? station : 0];
  }
  EXPECT_EQ(expected, files.tmpSink.text);
}

TEST(OpticalLines, OwnSiteTakesThePlaceOfTheStationsInItsLineOnly) {
  // A roving observer's line holds its own constants through the same mask;
  // the lines of its station before and after keep the station's.
  const std::string head = " 2453019.750000  12.3456789  -5.500000   0.50";
  struct Row {
    bool ownSite;
    SiteConstants site;
    const char* tail;
  };
  const Row rows[] = {
      {false, {}, "  0.100000 -0.200000 300.50000\r\n"},
      {true,
       {0.7877910547863445, 0.6138774347910958, 237.76096},
       "  0.787791  0.613877 237.76096\r\n"},
      {true, {0.5, -0.25, 0}, "  0.500000 -0.250000   0.00000\r\n"},
      {true, {123456789, 0, 0}, " % 1.234568D+08  0.000000   0.00000\r\n"},
      {false, {}, "  0.100000 -0.200000 300.50000\r\n"},
  };
  ObservationLines lines(stations());
  Files files;
  std::string expected;
  for (const Row& row : rows) {
    OpticalRecord record = optical(2453019.75);
    record.ownSite = row.ownSite;
    record.site = row.site;
    lines.write_optical(record, 0.5, files.tmp, files.residuals);
    expected += head + row.tail;
  }
  EXPECT_EQ(expected, files.tmpSink.text);
}

RadarRecord radar(RadarKind kind, double value, int sign) {
  RadarRecord record;
  record.kind = kind;
  record.jd = 2451545.0;
  record.value = value;
  record.sign = static_cast<std::int16_t>(sign);
  record.scaledAccuracy = 0.5;
  record.station1 = GOLDSTONE;
  record.station2 = ROUND;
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
    ObservationLines(stations()).write_radar(row.record, files.tmp);
    EXPECT_EQ(row.expected, files.tmpSink.text);
    EXPECT_EQ(106u, files.tmpSink.text.size());
  }
}

TEST(RadarLine, WideValueShiftsTheKindButNotTheAccuracy) {
  // A negated value that needs 6 positions where the field has 4 overflows
  // and pushes the kind to columns 35-36; the tab still reaches column 40.
  Files files;
  RadarRecord record = radar(RadarKind::RANGE, 12345.5, 0);
  record.station1 = 0;
  record.station2 = 0;
  ObservationLines(stations()).write_radar(record, files.tmp);
  EXPECT_EQ(
      " 2451545.000000 %-12345.500000000  0   "
      "  0.5000  0.000000  0.000000   0.00000  0.00000  0.00000   0.0000\r\n",
      files.tmpSink.text);
}

// A sink that keeps what it is given and counts the pieces it is given it in.
class CountingSink : public StringSink {
 public:
  void put(std::string_view bytes) override {
    ++puts;
    StringSink::put(bytes);
  }
  int puts = 0;
};

// A sink that cannot say that it keeps its bytes, so that every line is
// written statement by statement.
class PlainSink : public ByteSink {
 public:
  void put(std::string_view bytes) override {
    ++puts;
    text.append(bytes);
  }
  std::string text;
  int puts = 0;
};

TEST(ObservationLines, LinesWrittenAtOnceAreTheStatementsLines) {
  // Random observations of every kind, with values that fit their fields,
  // that overflow them, that lie outside the exact range of the fast path,
  // and a few infinite ones, which fail at their statement; stations in the
  // table, one too far out for its fields and indices outside it; own sites.
  TestRandom next(0x2545F4914F6CDD1DULL);
  auto uniform = [&next](double low, double high) {
    return low + (high - low) * static_cast<double>(next() >> 11) / 9007199254740992.0;
  };
  auto value = [&](double low, double high) {
    switch (next() % 64) {
      case 0: return uniform(low, high) * 1e6;   // overflows its field
      case 1: return uniform(low, high) * 1e-9;  // below the exact range, or zero in the field
      case 2: return next() % 2 ? HUGE_VAL : -HUGE_VAL;
      default: return uniform(low, high);
    }
  };
  const int stationCount = stations().size();
  CountingSink tmpAtOnce, residualsAtOnce;
  PlainSink tmpByStatement, residualsByStatement;
  OutputChannel tmp = OutputChannel::for_file(tmpAtOnce, FILE_LINE_END);
  OutputChannel residuals = OutputChannel::for_file(residualsAtOnce, FILE_LINE_END);
  OutputChannel tmpGeneral = OutputChannel::for_file(tmpByStatement, FILE_LINE_END);
  OutputChannel residualsGeneral = OutputChannel::for_file(residualsByStatement, FILE_LINE_END);
  ObservationLines atOnce(stations());
  ObservationLines byStatement(stations(), ObservationLines::LineForm::BY_STATEMENT);
  const int count = 100000;
  int failures = 0;
  for (int i = 0; i < count; ++i) {
    const int station = static_cast<int>(next() % (stationCount + 2)) - 1;
    // A failing statement leaves its line unfinished; both sides start the
    // next one on a line of their own, so that the files can be compared.
    auto both = [&](auto write) {
      int numbers[2] = {0, 0};
      for (int side = 0; side < 2; ++side) {
        try {
          write(side == 0);
        } catch (const RunError& error) {
          numbers[side] = error.number();
        }
      }
      EXPECT_EQ(numbers[0], numbers[1]) << "observation " << i;
      if (numbers[0] != 0) {
        ++failures;
        for (OutputChannel* channel : {&tmp, &residuals, &tmpGeneral, &residualsGeneral}) {
          channel->end_statement();
          channel->write_text("", Ending::END_LINE);
        }
      }
    };
    if (next() % 8 != 0) {
      OpticalRecord record;
      record.number = static_cast<std::int32_t>(next() % 16 == 0 ? next() : next() % 100000);
      record.jd = value(-2500000, 2500000);
      record.ra = value(0, 24);
      record.dec = value(-90, 90);
      record.raResidual = value(-50, 50);
      record.decResidual = value(-50, 50);
      record.station = station;
      record.ownSite = next() % 16 == 0;
      record.site = {value(-1, 1), value(-1, 1), value(-400, 400)};
      const double quality = value(0, 20);
      both([&](bool fast) {
        if (fast) {
          atOnce.write_optical(record, quality, tmp, residuals);
        } else {
          byStatement.write_optical(record, quality, tmpGeneral, residualsGeneral);
        }
      });
    } else {
      RadarRecord record;
      record.kind = next() % 2 ? RadarKind::RANGE : RadarKind::RATE;
      record.jd = value(2400000, 2500000);
      record.value = value(-10, 10);
      record.sign = static_cast<std::int16_t>(next() % 5 == 0 ? next() : next() % 3) - 1;
      record.scaledAccuracy = value(0, 10);
      record.station1 = station;
      record.station2 = static_cast<int>(next() % (stationCount + 2)) - 1;
      both([&](bool fast) {
        if (fast) {
          atOnce.write_radar(record, tmp);
        } else {
          byStatement.write_radar(record, tmpGeneral);
        }
      });
    }
    if (tmpAtOnce.text != tmpByStatement.text ||
        residualsAtOnce.text != residualsByStatement.text) {
      ADD_FAILURE() << "observation " << i << " differs";
      break;
    }
  }
  EXPECT_EQ(tmpByStatement.text, tmpAtOnce.text);
  EXPECT_EQ(residualsByStatement.text, residualsAtOnce.text);
  // Most lines went at once, in one piece each, and some failed.
  EXPECT_LT(tmpAtOnce.puts, tmpByStatement.puts / 2) << tmpByStatement.puts;
  EXPECT_GT(failures, 0);
}

}  // namespace
