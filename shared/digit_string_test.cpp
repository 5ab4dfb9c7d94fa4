// Tests of the digit text of numbers: the fast and the full path to a
// double's digits, and rounding.
#include "digit_string.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "random_for_tests.h"
#include "run_error.h"
#include "sixteen_digits_full.h"

namespace {

// A DigitString written as "digits e=exponent", with "-" in front when
// negative, so that a failure shows all three parts at once.
std::string describe(const DigitString& number) {
  std::string text = number.negative ? "-" : "";
  text += number.text();
  text += " e=" + std::to_string(number.exponent);
  return text;
}

// The same, with trailing zeros moved into the exponent: integers may keep
// them or not, the value is the same.
std::string describe_value(DigitString number) {
  while (number.count > 1 && number.digits[number.count - 1] == '0') {
    --number.count;
    ++number.exponent;
  }
  if (number.is_zero()) number.exponent = 0;
  return describe(number);
}

// to_digits by the full path alone (the whole expansion), for a finite value.
DigitString to_digits_by_full_path(double value) {
  if (value == 0) return DigitString();
  std::uint64_t digits = 0;
  int exponent = 0;
  sixteen_digits_full(std::fabs(value), digits, exponent);
  DigitString number = digits_of(digits, exponent);
  number.negative = value < 0;
  return number;
}

DigitString make_digits(std::string_view digits, int exponent, bool negative = false) {
  DigitString number;
  number.negative = negative;
  number.count = static_cast<int>(digits.size());
  for (std::size_t i = 0; i < digits.size(); ++i) number.digits[i] = digits[i];
  number.exponent = exponent;
  return number;
}

TEST(ToDigits, DoublesGiveSixteenDigitsRoundedHalfUp) {
  struct Row {
    double value;
    const char* expected;
  };
  const Row rows[] = {
      {0.0, "0 e=0"},
      {-0.0, "0 e=0"},  // negative zero has the plus sign
      {1.0, "1 e=0"},
      {100.0, "1 e=2"},
      {2451545.0, "2451545 e=0"},
      {-1.5, "-15 e=-1"},
      // 0.1000000000000000055...: the binary tail lies past the 16th digit.
      {0.1, "1 e=-1"},
      {0.1 + 0.2, "3 e=-1"},  // 0.3000000000000000444...
      {1.0 / 3.0, "3333333333333333 e=-16"},
      {2.0 / 3.0, "6666666666666666 e=-16"},  // 0.66666666666666662966...
      // 0.99999999999999988898 rounds up at the 16th digit.
      {0.9999999999999999, "9999999999999999 e=-16"},
      // 1E23 is stored as 99999999999999991611392: exact digits, not the shortest.
      {1e23, "9999999999999999 e=7"},
      {2.675, "2675 e=-3"},                          // 2.67499999999999982236...
      {2451234.123456789, "2451234123456789 e=-9"},  // 2451234.12345678918...
      {DBL_MAX, "1797693134862316 e=293"},
      {-5e-324, "-4940656458412465 e=-339"},  // 4.9406564584124654e-324
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.value);
    const DigitString number = to_digits(row.value);
    EXPECT_EQ(row.expected, describe(number));
    EXPECT_EQ(number.exponent + number.count, number.integer_digits());
  }
}

TEST(ToDigits, ExactHalvesRoundUp) {
  struct Row {
    double value;
    const char* expected;
  };
  const Row rows[] = {
      // 1234567890123456.5 and 0.5 + 2^-53 ... are exact in a double; the
      // first lies exactly halfway at the 17th digit.
      {1234567890123456.5, "1234567890123457 e=0"},
      {-1234567890123456.5, "-1234567890123457 e=0"},
      // 2^60 = 1152921504606846976: the dropped "976" rounds up.
      {1152921504606846976.0, "1152921504606847 e=3"},
      // 2^63 = 9223372036854775808: "808" rounds up.
      {9223372036854775808.0, "9223372036854776 e=3"},
      // 10^16 - 2 = 9999999999999998, exact: 16 digits kept.
      {9999999999999998.0, "9999999999999998 e=0"},
      // 2^-20 = 9.5367431640625E-7 has only 14 significant digits.
      {0.00000095367431640625, "95367431640625 e=-20"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.value);
    EXPECT_EQ(row.expected, describe(to_digits(row.value)));
    EXPECT_EQ(row.expected, describe(to_digits_by_full_path(row.value)));
  }
}

TEST(ToDigits, FastPathAgreesWithTheFullPath) {
  // Doubles spread over every binary exponent, and many ordinary values.
  TestRandom next(88172645463325252ULL);
  std::vector<double> values;
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t bits = next() & ~(std::uint64_t{0x7FF} << 52);
    const std::uint64_t exponent = 1023 - 40 + next() % 110;  // about 1E-12 to 1E21
    values.push_back(std::bit_cast<double>(bits | (exponent << 52)));
  }
  for (int i = 0; i < 100000; ++i) {
    values.push_back(static_cast<double>(next() % 100000000000ULL) / 1000000.0);
    values.push_back(static_cast<double>(next() % 10000000000ULL) / 1e10);
  }
  for (const double value : values) {
    const std::string fast = describe(to_digits(value));
    const std::string slow = describe(to_digits_by_full_path(value));
    if (fast != slow) {
      ADD_FAILURE() << value << ": " << fast << " against " << slow;
      break;
    }
  }
}

TEST(ToDigits, IntegersGiveTheirExactDigits) {
  struct Row {
    std::int32_t value;
    const char* expected;
  };
  const Row rows[] = {
      {0, "0 e=0"},
      {3, "3 e=0"},
      {-45, "-45 e=0"},
      {1000, "1 e=3"},
      {2147483647, "2147483647 e=0"},
      {-2147483647 - 1, "-2147483648 e=0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.value);
    EXPECT_EQ(row.expected, describe_value(to_digits(row.value)));
  }
}

TEST(RoundDigits, RoundsHalfUpOnTheDigitText) {
  struct Row {
    const char* digits;
    int exponent;
    int count;
    const char* expected;
  };
  // clang-format off
  const Row rows[] = {
      {"123456", 0, 3, "123 e=3"},
      {"125", 0, 2, "13 e=1"},
      {"25", 0, 1, "3 e=1"},         // half up, not to even
      {"2449", 0, 2, "24 e=2"},      // only the first dropped digit counts
      {"1204", 0, 3, "12 e=2"},      // trailing zero of the result moves into e
      {"1995", 0, 3, "2 e=3"},       // carry through two nines
      {"12995", -4, 4, "13 e=-1"},
      {"9999", 0, 2, "1 e=4"},       // all nines: a new leading digit
      {"9996", -3, 3, "1 e=1"},      // 9.996 to three digits is 10.0
      {"125", 0, 3, "125 e=0"},      // as many digits as asked: unchanged
      {"125", -7, 5, "125 e=-7"},    // fewer digits than asked: unchanged
      {"5", -1, 0, "1 e=0"},         // k = 0: 0.5 rounds up to 1
      {"6", -3, 0, "1 e=-2"},        // k = 0: 0.006 rounds up to 0.01
      {"99", -3, 0, "1 e=-1"},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.digits << " e=" << row.exponent << " to " << row.count);
    DigitString number = make_digits(row.digits, row.exponent);
    round_digits(number, row.count);
    EXPECT_EQ(row.expected, describe(number));
  }
}

TEST(RoundDigits, ZeroDigitsRoundDownToZero) {
  struct Row {
    const char* digits;
    int exponent;
  };
  const Row rows[] = {{"49", -4}, {"4", 0}, {"1", -3}, {"4999", 2}};
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.digits << " e=" << row.exponent);
    DigitString number = make_digits(row.digits, row.exponent);
    round_digits(number, 0);
    EXPECT_TRUE(number.is_zero()) << describe(number);
  }
}

TEST(RoundDigits, KeepsTheSign) {
  DigitString number = make_digits("15", -1, true);
  round_digits(number, 1);
  EXPECT_EQ("-2 e=0", describe(number));
}

}  // namespace
