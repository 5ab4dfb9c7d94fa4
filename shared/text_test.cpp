// Tests of the text operations and of numeric_value.
#include "text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <string_view>

#include "run_error.h"
#include "thrown_error_for_tests.h"

namespace {

TEST(Substring, CountsFromOneAndStopsAtTheEnd) {
  struct Row {
    const char* text;
    int start, length;
    const char* expected;
  };
  const Row rows[] = {
      {"ABCDEFGHIJ", 1, 3, "ABC"},
      {"ABCDEFGHIJ", 8, 4, "HIJ"},  // runs past the end: the rest
      {"ABCDEFGHIJ", 10, 1, "J"},
      {"ABCDEFGHIJ", 11, 1, ""},
      {"ABCDEFGHIJ", 18, 5, ""},  // start past the end
      {"ABCDEFGHIJ", 3, 0, ""},
      {"ABCDEFGHIJ", 1, 32767, "ABCDEFGHIJ"},
      {"", 1, 1, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.text << " " << row.start << " " << row.length);
    EXPECT_EQ(row.expected, substring(row.text, row.start, row.length));
  }
  EXPECT_EQ(0.0, numeric_value(substring("2451179.5 ", 18, 5)));
}

TEST(Substring, BadArgumentsAreIllegalFunctionCalls) {
  struct Row {
    int start, length;
  };
  const Row rows[] = {{0, 1}, {-1, 1}, {1, -1}, {5, -1}, {20, -1}, {0, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.start << " " << row.length);
    EXPECT_EQ(5, thrown_error_number([&] { substring("ABC", row.start, row.length); }));
  }
}

TEST(LeftAndRight, TakeAtMostTheWholeText) {
  EXPECT_EQ("AB", left("ABC", 2));
  EXPECT_EQ("ABC", left("ABC", 3));
  EXPECT_EQ("ABC", left("ABC", 10));
  EXPECT_EQ("", left("ABC", 0));
  EXPECT_EQ("", left("", 2));
  EXPECT_EQ("BC", right("ABC", 2));
  EXPECT_EQ("ABC", right("ABC", 10));
  EXPECT_EQ("", right("ABC", 0));
  EXPECT_EQ("", right("", 2));
  EXPECT_EQ(5, thrown_error_number([] { left("ABC", -1); }));
  EXPECT_EQ(5, thrown_error_number([] { right("ABC", -1); }));
}

TEST(Upper, ChangesOnlyTheLettersAToZ) {
  EXPECT_EQ("ABCXYZ", upper("abcxyz"));
  EXPECT_EQ("MIXED CASE 123", upper("MiXeD case 123"));
  // The neighbours of the letters and bytes above 0x7F stay as they are.
  const std::string others("@[`{\x84\x81\xE9\xFF\x00", 9);
  EXPECT_EQ(others, upper(others));
  EXPECT_EQ("", upper(""));
}

TEST(Equal, ComparesLengthAndBytes) {
  EXPECT_TRUE(equal("RFO", "RFO"));
  EXPECT_FALSE(equal("RFO", "rfo"));
  EXPECT_FALSE(equal("RFO", "RFO "));
  EXPECT_FALSE(equal("RF", "RFO"));
  EXPECT_TRUE(equal("", ""));
  EXPECT_TRUE(equal(std::string_view("A\0B", 3), std::string_view("A\0B", 3)));
  EXPECT_FALSE(equal(std::string_view("A\0B", 3), std::string_view("A\0C", 3)));
}

TEST(FixedText, CutsOrPadsOnAssignment) {
  struct Row {
    const char* assigned;
    const char* expected;
  };
  // clang-format off
  const Row rows[] = {
      {"RFO", "RFO"},
      {"AB", "AB "},
      {"ABCD", "ABC"},
      {"", "   "},
      {" X", " X "},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(row.assigned);
    const FixedText<3> code(row.assigned);
    EXPECT_EQ(row.expected, code.view());
  }

  FixedText<3> reused;
  EXPECT_EQ("   ", reused.view());
  reused.assign("XYZ");
  reused.assign("Q");
  EXPECT_EQ("Q  ", reused.view());
}

TEST(FixedText, ComparesWithItsTrailingBlanks) {
  const FixedText<3> code("AB");
  EXPECT_TRUE(equal(code, "AB "));
  EXPECT_FALSE(equal(code, "AB"));
}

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
