// Tests of the export field texts worked out from other files' numbers.
#include "export_texts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "numeric_value.h"
#include "run_error.h"

namespace {

constexpr std::uint64_t MAX_UNITS = std::numeric_limits<std::uint64_t>::max();

TEST(ExportTexts, DecimalValuesAreTheTextsOwnDigits) {
  struct Row {
    const char* text;
    int decimals;           // asked of rounded_units
    std::uint64_t divisor;  // asked of rounded_units
    std::uint64_t units;    // the magnitude over the divisor, rounded half up
    bool negative;
  };
  const Row rows[] = {
      {"273.13141", 5, 1, 27313141, false},
      {"+40.61177", 2, 1, 4061, false},
      {"  -0.000277777  ", 9, 1, 277777, true},
      {"2.5", 0, 1, 3, false},          // an exact half rounds up
      {"-2.5", 0, 1, 3, true},          // the magnitude rounds up too
      {"59.9995", 3, 1, 60000, false},  // up into the next whole
      {"59.99949999", 3, 1, 59999, false},
      {"1.7935685089e8", 0, 1, 179356851, false},  // an exponent moves the point
      {"1.5E-3", 4, 1, 15, false},
      {"5.", 1, 1, 50, false},
      {".5", 1, 1, 5, false},
      {"0.000100", 6, 1, 100, false},         // trailing zeros count for nothing
      {"86400.5", 6, 86400, 1000006, false},  // 1.0000058 days
      {"1063.77", 6, 86400, 12312, false},    // 0.0123121527 days
      {"", 3, 1, 0, false},                   // no digits: 0
      {"12abc", 0, 1, 12, false},             // not plain: as numeric_value reads it
      {" 1 2 ", 0, 1, 12, false},             // blanks inside: as numeric_value reads it
      {"1E400", 0, 1, MAX_UNITS, false},      // beyond 2^64 - 1 units
      {"1.000000000000000000000000000000000009", 3, 1, 1000, false},  // 30 digits count
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const ExactDecimal value = decimal_value(row.text);
    EXPECT_EQ(row.units, rounded_units(value, row.decimals, row.divisor));
    EXPECT_EQ(row.negative, value.negative);
  }
}

TEST(ExportTexts, SumsAndProductsStayExact) {
  // 6 h 8 m 59.32 s: 22139.32 s, to the millisecond.
  const ExactDecimal seconds =
      sum(sum(times(decimal_value("06"), 3600), times(decimal_value("08"), 60)),
          decimal_value("59.32"));
  EXPECT_EQ(22139320u, rounded_units(seconds, 3));
  // 12.1 minutes are 726 s; 0.1 of 60 is no binary fraction, but exact here.
  EXPECT_EQ(726000u, rounded_units(times(decimal_value("12.1"), 60), 3));
  // Signs meet: 1.25 - 3.5 is -2.25.
  const ExactDecimal difference = sum(decimal_value("1.25"), decimal_value("-3.5"));
  EXPECT_TRUE(difference.negative);
  EXPECT_EQ(225u, rounded_units(difference, 2));
  // Different scales: 1E20 + 1E-20 keeps the large part.
  EXPECT_EQ(MAX_UNITS, rounded_units(sum(decimal_value("1E20"), decimal_value("1E-20")), 0));
  EXPECT_EQ(100000000000000000u,
            rounded_units(sum(decimal_value("1E17"), decimal_value("1E-20")), 0));
}

TEST(ExportTexts, DecimalsAndShiftedNumbers) {
  EXPECT_EQ(3, decimals_of("59.320"));
  EXPECT_EQ(0, decimals_of("12"));
  EXPECT_EQ(0, decimals_of("abc"));
  EXPECT_EQ(2, decimals_of(" -0.25 "));

  struct Row {
    const char* text;
    int places;
    const char* shifted;
  };
  const Row rows[] = {
      {"1.7935685089e8", -6, "1.7935685089E2"},
      {"29027804.00", -6, "29027804.00E-6"},
      {"8510.", 6, "8510E6"},
      {" -1.3 ", 6, "-1.3E6"},
      {"25.0", -6, "25.0E-6"},
      {"junk", 6, "junk"},
      {"", 6, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(row.shifted, shifted_text(row.text, row.places));
  }
  // The shifted text reads as the nearest double of the shifted value.
  EXPECT_EQ(179.35685089, numeric_value(shifted_text("1.7935685089e8", -6)));
  EXPECT_EQ(29.027804, numeric_value(shifted_text("29027804.00", -6)));
  EXPECT_EQ(8.51e9, numeric_value(shifted_text("8510.", 6)));
}

TEST(ExportTexts, DayAndClockFields) {
  struct Row {
    std::uint64_t day;
    const char* seconds;
    const char* dayText;
    const char* clock;  // day, hh, mm, ss
  };
  const Row rows[] = {
      {29, "35700.48", "29.413200", "29 09 55 00"},
      {3, "33606.403", "03.388963", "03 09 20 06"},  // 0.38896299768 rounds up
      {6, "1063.77", "06.012312", "06 00 17 44"},    // 0.0123121527 rounds down
      {5, "63000.0288", "05.729167", "05 17 30 00"},
      {6, "59999.96", "06.694444", "06 16 40 00"},  // 16:39:59.96 to the second
      {31, "86400.5", "32.000006", "32 00 00 01"},  // a leap second counts past the day
      {31, "86399.5", "31.999994", "32 00 00 00"},
      {1, "0", "01.000000", "01 00 00 00"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.seconds);
    const DayTexts texts = day_texts(row.day, decimal_value(row.seconds));
    EXPECT_EQ(row.dayText, texts.day);
    EXPECT_EQ(row.clock,
              texts.wholeDay + " " + texts.hour + " " + texts.minute + " " + texts.second);
  }
}

TEST(ExportTexts, AnglesCarryIntoTheNextMinuteHourAndDay) {
  struct Row {
    std::uint64_t units;
    const char* text;
  };
  const Row hours[] = {
      {22139320, "06 08 59.320"}, {86399999, "23 59 59.999"},
      {86400000, "00 00 00.000"},  // 24 h is 0 h
      {3599999, "00 59 59.999"},  {3600000, "01 00 00.000"},
  };
  for (const Row& row : hours) {
    const AngleTexts texts = hours_texts(row.units);
    EXPECT_EQ(row.text, texts.whole + " " + texts.minutes + " " + texts.seconds);
    EXPECT_EQ("", texts.sign);
  }
  const AngleTexts small = degrees_texts(true, 100);  // -1 arcsecond
  EXPECT_EQ("- 00 00 01.00",
            small.sign + " " + small.whole + " " + small.minutes + " " + small.seconds);
  const AngleTexts zero = degrees_texts(true, 0);  // the sign stays
  EXPECT_EQ("-00", zero.sign + zero.whole);
  const AngleTexts full = degrees_texts(false, 32400000);
  EXPECT_EQ("+ 90 00 00.00",
            full.sign + " " + full.whole + " " + full.minutes + " " + full.seconds);
}

TEST(ExportTexts, IsoTimesTakenApart) {
  struct Row {
    const char* text;
    const char* year;
    const char* month;
    std::uint64_t day;
    std::uint64_t milliseconds;
  };
  const Row rows[] = {
      {"2023-07-06T00:17:43.77Z", "2023", "07", 6, 1063770},
      {"1975-01-23 04:25:00", "1975", "01", 23, 15900000},
      {"2016-12-31T23:59:60.5Z", "2016", "12", 31, 86400500},
      {"2016-12-31", "2016", "12", 31, 0},
      {"", "", "", 0, 0},
      {"2016-xx-31T25", "2016", "xx", 31, 90000000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const TimeParts parts = iso_time(row.text);
    EXPECT_EQ(row.year, parts.year);
    EXPECT_EQ(row.month, parts.month);
    EXPECT_EQ(row.day, parts.day);
    EXPECT_EQ(row.milliseconds, rounded_units(parts.secondsOfDay, 3));
  }
}

TEST(ExportTexts, RadarValuesAsTheExportWritesThem) {
  // The JPL radar rows of (433) Eros and the export's figures for them.
  EXPECT_EQ("26884915.59373", radar_text(range_km(179.35685089)));
  EXPECT_EQ("3.74741", radar_text(range_km(25e-6)));
  EXPECT_EQ("39.15429", radar_text(range_rate_km_per_day(-1.3, 430e6)));
  EXPECT_EQ("-90.35605", radar_text(range_rate_km_per_day(3, 430e6)));
  EXPECT_EQ("217060.42127", radar_text(range_rate_km_per_day(-39889, 2380e6)));
  // Half up on the decimal digits: 0.000005 is 0.00001.
  EXPECT_EQ("0.00001", radar_text(0.000005));
  EXPECT_EQ("-0.00001", radar_text(-0.000005));
  EXPECT_EQ("0.00000", radar_text(0));
  // No frequency gives an infinite rate, which no text can hold.
  EXPECT_EQ(OVERFLOW_ERROR, thrown_error_number([] { radar_text(range_rate_km_per_day(1, 0)); }));
}

}  // namespace
