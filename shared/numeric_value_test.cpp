// Tests of the numeric value of a text.
#include "numeric_value.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "random_for_tests.h"
#include "run_error.h"

namespace {

TEST(NumericValue, Table) {
  struct Row {
    const char* text;
    double expected;
  };
  const Row rows[] = {
      // No digits before the stop.
      {"", 0},
      {"   ", 0},
      {"-", 0},
      {"+", 0},
      {"abc", 0},
      {".", 0},
      {"E5", 0},
      {"-.E5", 0},
      // Blanks anywhere.
      {" 7", 7},
      {"1 2", 12},
      {"- 5", -5},
      {"  -0.5", -0.5},
      {"\t1\n2\r3 ", 123},
      {"1.5 E 3", 1500},
      // Signs and points.
      {"+5", 5},
      {"-12", -12},
      {".5", 0.5},
      {"-.5", -0.5},
      {"5.", 5},
      {"0007", 7},
      // Exponents.
      {"1.5D+03", 1500},
      {"1.5e3", 1500},
      {"1.5E3", 1500},
      {"1.5d3", 1500},
      {"1.5E-3", 0.0015},
      {"2E-2", 0.02},
      {"2d+2", 200},
      {"1.5E", 1.5},
      {"1.5E+", 1.5},
      {"1.5D-", 1.5},
      {"1E0000000000000000005", 100000},
      // Reading stops at the first character that does not fit.
      {"12.5.3", 12.5},
      {"12,5", 12},
      {"12/5", 12},
      {"12A", 12},
      {"1.5F3", 1.5},
      {"3-4", 3},
      {"1E5X", 100000},
      {"1.5E3.5", 1500},
      {"1E+-3", 1},
      // "#" and "!" after the number are skipped.
      {"12#", 12},
      {"1.5!", 1.5},
      {"1E3!", 1000},
      {"12#3", 12},
      // Type characters that the number can carry.
      {"12%", 12},
      {"32767%", 32767},
      {"-32768%", -32768},
      {"1E2%", 100},
      {"12&", 12},
      {"100000&", 100000},
      {"1E3@", 1000},
      {"1.5E3@", 1500},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << '"' << row.text << '"');
    EXPECT_EQ(row.expected, numeric_value(row.text));
  }
}

TEST(NumericValue, ResultIsTheNearestDouble) {
  struct Row {
    const char* text;
    double expected;
  };
  const Row rows[] = {
      {"0.1", 0.1},
      {"0.3", 0.3},
      {"2451179.5", 2451179.5},
      {"2451179.123456789", 2451179.123456789},
      {"0.000123456789", 0.000123456789},
      {"123456789012345678", 123456789012345678.0},
      {"1.7976931348623157E308", DBL_MAX},
      {"2.2250738585072014E-308", DBL_MIN},
      {"4.9406564584124654E-324", 4.9406564584124654e-324},
      {"1E-400", 0},  // nearer to 0 than to the smallest double
      {"0E400", 0},
      {".000001E310", 1e304},                     // the exponent alone is beyond the range
      {"0.000000000000000000001234", 1.234e-21},  // leading zeros do not count
      {"100000000000000000000000", 1e23},
      // 2^53 + 1 lies halfway between two doubles: the even one is taken.
      {"9007199254740993", 9007199254740992.0},
      {"9007199254740995", 9007199254740996.0},
      {"9007199254740993.001", 9007199254740994.0},  // 19 digits: above half
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(row.expected, numeric_value(row.text));
  }
}

TEST(NumericValue, AtMostNineteenSignificantDigitsCount) {
  // The 20th digit would lift the value above the halfway point between
  // 2^53 and 2^53 + 2; without it the value is exactly halfway.
  EXPECT_EQ(9007199254740992.0, numeric_value("9007199254740993.0001"));
  EXPECT_EQ(9007199254740992.0, numeric_value("9007199254740993000000001E-9"));
  // Digits past the 19th still count for the magnitude.
  EXPECT_EQ(1.234567890123456789e23, numeric_value("123456789012345678901234"));
  EXPECT_EQ(0.1, numeric_value("0.1000000000000000000000000001"));
}

TEST(NumericValue, PlainTextsAgreeWithTheGeneralScan) {
  // Plain decimal texts take a shortcut; the general scan is the reference,
  // bit for bit, the sign of a zero included.
  std::vector<std::string> texts = {
      "-0.000", "-0", "+0.", "-", "+.", " . ", "  -0.346", "29.4132   ", "06",
      "123456789012345",         // 15 significant digits
      "1234567890123456",        // 16: the general scan
      "0.0000000000000000000001",   // 22 decimals
      "0.00000000000000000000001",  // 23: the general scan
      "000000000000000000000000000001.5", "-9.99999999999999", "1 2", "5%", "1E3",
      "07", " 7", "7 ", "-5", "+5", "  ", ".5", "5.", "1893", " 893", "18.3", "-893", "18 3",
      "1.493E-01", "1.000E-06", " 1.5d+3 ", "1E", "1E+", "-0E5", "E5", ".E5", "1.5E 3", "1E22",
      "1E23", "1.5e-22", "9E-23", "1E00005", "1E0000",
      // Fixed-point numbers in ten columns, as state vectors have them.
      "-240719.76", "      0.50", "     -0.00", "-0.0000000", "1234567.89", "  -.50    ",
      "-1234567.8", " -2.704311", "12345678.9", "    - 1.25", "    --1.25", "   +12.25 ", "  12.25 E1",
  };
  TestRandom next(0x853C49E6748FEA9BULL);
  const std::string_view odd = " -+.eE\t0123456789";
  for (int i = 0; i < 100000; ++i) {
    if (next() % 3 == 0) {
      // Fixed-point numbers in ten columns, one column sometimes changed.
      char field[32];
      const double magnitude = std::pow(10.0, static_cast<double>(next() % 9000) / 1000.0 - 2);
      std::snprintf(field, sizeof field, "%10.*f", static_cast<int>(next() % 9),
                    next() % 2 ? -magnitude : magnitude);
      std::string text = field;
      if (next() % 4 == 0) text[next() % text.size()] = odd[next() % odd.size()];
      texts.push_back(text);
      continue;
    }
    std::string text(next() % 3, ' ');
    if (next() % 3 == 0) text += next() % 2 ? '-' : '+';
    const int digits = static_cast<int>(next() % 18);
    const int point = static_cast<int>(next() % (digits + 2)) - 1;  // -1: no point
    for (int j = 0; j < digits; ++j) {
      if (j == point) text += '.';
      text += static_cast<char>('0' + (j == 0 && next() % 4 == 0 ? 0 : next() % 10));
    }
    if (next() % 4 == 0) {
      // An exponent, of any case and either letter, perhaps without digits.
      text += "EeDd"[next() % 4];
      if (next() % 2) text += next() % 2 ? '-' : '+';
      text += std::to_string(next() % (next() % 2 ? 30 : 100000));
      if (next() % 16 == 0) text.pop_back();
    }
    text.append(next() % 3, ' ');
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    // A value beyond the range fails on both ways alike.
    double fast = 0, general = 0;
    const int fastError = thrown_error_number([&] { fast = numeric_value(text); });
    const int generalError = thrown_error_number([&] { general = numeric_value_by_scan(text); });
    if (fastError != generalError) {
      ADD_FAILURE() << '"' << text << "\": error " << fastError << " against " << generalError;
      break;
    }
    if (std::bit_cast<std::uint64_t>(fast) != std::bit_cast<std::uint64_t>(general)) {
      ADD_FAILURE() << '"' << text << "\": " << fast << " against " << general;
      break;
    }
  }
}

TEST(NumericValue, Failures) {
  struct Row {
    const char* text;
    int error;
  };
  // clang-format off
  const Row rows[] = {
      {"1E309", 6},
      {"-1E309", 6},
      {"1.8E308", 6},
      {"1D400", 6},
      {"99999999999999999999E300", 6},
      {"1.5%", 13},     // a fraction
      {"32768%", 13},   // beyond the 16-bit range
      {"-32769%", 13},
      {"1.5&", 13},
      {"1E3&", 13},     // an exponent
      {"12@", 13},      // no exponent digits
      {"1.5@", 13},
      {"1.5E@", 13},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(row.error, thrown_error_number([&] { numeric_value(row.text); }));
  }
}

}  // namespace
