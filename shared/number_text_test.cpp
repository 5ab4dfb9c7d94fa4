// Tests of the decimal digits, free-form numbers and picture masks.
#include "number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output.h"
#include "run_error.h"
#include "string_sink.h"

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

DigitString make_digits(std::string_view digits, int exponent, bool negative = false) {
  DigitString number;
  number.negative = negative;
  number.count = static_cast<int>(digits.size());
  for (std::size_t i = 0; i < digits.size(); ++i) number.digits[i] = digits[i];
  number.exponent = exponent;
  return number;
}

// What a file statement writes for one number under `mask`.
std::string masked(std::string_view mask, double value) {
  StringSink sink;
  OutputChannel file = OutputChannel::for_file(sink, "\r\n");
  file.set_mask(mask);
  file.write_double(value, Ending::CONTINUE);
  file.end_statement();
  return sink.text;
}

std::string masked_int32(std::string_view mask, std::int32_t value) {
  StringSink sink;
  OutputChannel file = OutputChannel::for_file(sink, "\r\n");
  file.set_mask(mask);
  file.write_int32(value, Ending::CONTINUE);
  file.end_statement();
  return sink.text;
}

int error_number_of_mask(std::string_view mask) {
  try {
    PictureMask parsed(mask);
  } catch (const RunError& error) {
    return error.number();
  }
  return 0;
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
    EXPECT_EQ(row.expected, describe(to_digits_by_expansion(row.value)));
  }
}

TEST(ToDigits, IntegerArithmeticAgreesWithTheWholeExpansion) {
  // Doubles spread over every binary exponent, and many ordinary values.
  std::uint64_t state = 88172645463325252ULL;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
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
    const std::string slow = describe(to_digits_by_expansion(value));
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

TEST(FreeFormText, Doubles) {
  struct Row {
    double value;
    const char* expected;
  };
  const Row rows[] = {
      {92451234.5, " 92451234.5 "},
      {-1.5, "-1.5 "},
      {0.006778, " .006778 "},
      {0.0, " 0 "},
      {-0.0, " 0 "},
      {123456789012345.0, " 123456789012345 "},
      {1234567890123456.0, " 1.23456789012346D+15 "},
      {1e15, " 1D+15 "},
      {1.5e-16, " 1.5D-16 "},
      {1e-15, " .000000000000001 "},
      {1e-16, " 1D-16 "},
      {0.1 + 0.2, " .3 "},
      {0.9999999999999999, " 1 "},
      {2451234.123456789, " 2451234.12345679 "},
      // Own cases.
      {1.0, " 1 "},
      {100.0, " 100 "},
      {-0.5, "-.5 "},
      {0.000001, " .000001 "},
      {999999999999999.0, " 999999999999999 "},
      {12345678901234.5, " 12345678901234.5 "},
      // 123456789012345.59375: sixteen digits round up to ...456, fifteen to ...46.
      {123456789012345.6, " 123456789012346 "},
      // 999999999999999.875: the rounding carries into a sixteenth digit.
      {999999999999999.9, " 1D+15 "},
      // Rounded twice on the decimal digits, to 16 and then to 15: the exact
      // values 0.1234567890123454831 and 1.2345678901234549141 would round down.
      {0.12345678901234548, " .123456789012346 "},
      {1.2345678901234549, " 1.23456789012346 "},
      {123456789012344.5, " 123456789012345 "},  // an exact half rounds up
      {1.0000000000000002, " 1 "},
      {1.23e-14, " 1.23D-14 "},         // e = -16: exponent form
      {1.2e-14, " .000000000000012 "},  // e = -15: still fixed form
      {-1.5e20, "-1.5D+20 "},
      {1e100, " 1D+100 "},
      {1e-100, " 1D-100 "},
      {-DBL_MAX, "-1.79769313486232D+308 "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.value);
    EXPECT_EQ(row.expected, free_form_text(row.value));
  }
}

TEST(FreeFormText, Integers) {
  struct Row {
    std::int32_t value;
    const char* expected;
  };
  const Row rows[] = {
      {1, " 1 "},
      {-1, "-1 "},
      {0, " 0 "},
      {1000, " 1000 "},
      {2147483647, " 2147483647 "},
      {-2147483647 - 1, "-2147483648 "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.value);
    EXPECT_EQ(row.expected, free_form_text(row.value));
  }
}

struct MaskRow {
  const char* mask;
  double value;
  const char* expected;
};

TEST(PictureMask, WorkedCases) {
  const MaskRow rows[] = {
      {"########.###### ", 2451234.5, " 2451234.500000 "},
      {"########.###### ", -2451234.5, "-2451234.500000 "},
      {"+##.###### ", 5.5, " +5.500000 "},
      {"+##.###### ", -45.25, "-45.250000 "},
      {"+##.###### ", -0.5, " -0.500000 "},
      {"###.## ", 1234.5, "%1234.50 "},
      {"####.######### ", -0.001234567, "  -0.001234567 "},
      {"##.###", 0.123, " 0.123"},
      {"#.##########", 0.0421, "0.0421000000"},
      {"#.##########", -0.0421, "-.0421000000"},
      {"#.##########", -1.5, "%-1.5000000000"},
      {"#.##########", 0.0, "0.0000000000"},
      {"#######.########", 2453069.25, "2453069.25000000"},
  };
  for (const MaskRow& row : rows) {
    SCOPED_TRACE(testing::Message() << '"' << row.mask << "\" " << row.value);
    EXPECT_EQ(row.expected, masked(row.mask, row.value));
  }
}

TEST(PictureMask, TwoItemsInOneStatement) {
  StringSink sink;
  OutputChannel file = OutputChannel::for_file(sink, "\r\n");
  file.set_mask(" ###.###");
  file.write_double(-12.345, Ending::CONTINUE);
  file.write_double(4.5, Ending::CONTINUE);
  file.end_statement();
  EXPECT_EQ(" -12.345   4.500", sink.text);
}

TEST(PictureMask, IntegerItems) {
  EXPECT_EQ("     3", masked_int32("######", 3));
  EXPECT_EQ("   -45", masked_int32("######", -45));
  EXPECT_EQ("  3.00", masked_int32("###.##", 3));

  StringSink sink;
  OutputChannel file = OutputChannel::for_file(sink, "\r\n");
  file.set_mask("######");
  file.write_int16(-32768, Ending::CONTINUE);
  file.end_statement();
  EXPECT_EQ("-32768", sink.text);
}

TEST(PictureMask, EdgeCases) {
  const MaskRow rows[] = {
      // The "-" needs a position of its own.
      {"#.##", -1.5, "%-1.50"},
      {"#.##", 1.5, "1.50"},
      // A "0" before the point only when a position is spare.
      {"##.###", 0.5, " 0.500"},
      {"#.###", -0.5, "-.500"},
      {"##.###", 0.0, " 0.000"},
      {"#.##", -0.0, "0.00"},  // negative zero is not below zero
      // Rounding into the field carries into a new digit.
      {"##.##", 9.996, "10.00"},
      {"#.##", 9.996, "%10.00"},
      {"####.##", 99999.996, "%100000.00"},
      // Rounding is done on the sixteen decimal digits, half up: 2.675 is
      // stored as 2.67499999999999982 and still gives 2.68.
      {"#.##", 2.675, "2.68"},
      {"##.##", -2.675, "-2.68"},
      {"#.#", 0.25, "0.3"},
      {"#.#", 0.15, "0.2"},  // 0.1499999999999999944
      {"##.", 5.5, " 6."},
      {"#.##############", 1.2345678901234549, "1.23456789012346"},  // ...45491
      // Digits past the sixteenth are zeros, not the binary expansion.
      {"#.####################", 0.1, "0.10000000000000000000"},
      // A small negative number that rounds to zero keeps its "-".
      {"#.##", -0.001, "-.00"},
      {"##.##", -0.001, "-0.00"},
      {"#.##", 0.0049, "0.00"},
      {"#.##", 0.005, "0.01"},
      {"#.##", 0.0004, "0.00"},  // first digit right of the last decimal
      // Fields without integer positions, and "+" as a field start or literal.
      {".##", 0.5, ".50"},
      {".##", 1.5, "%1.50"},
      {"+.#", 0.5, "+.5"},
      {"+ ##", 5.0, "+  5"},
      {"+##", 0.0, " +0"},
      {"a#b", 7.0, "a7b"},
  };
  for (const MaskRow& row : rows) {
    SCOPED_TRACE(testing::Message() << '"' << row.mask << "\" " << row.value);
    EXPECT_EQ(row.expected, masked(row.mask, row.value));
  }
}

TEST(PictureMask, OverflowForms) {
  const MaskRow rows[] = {
      // One to four positions short: "%" and the whole number.
      {"###.## ", -1234.5, "%-1234.50 "},
      {"###.## ", 1234567.0, "%1234567.00 "},
      // Five or more short: "%" and an exponent form inside the field.
      {"###.## ", 12345678.0, "% 12.35D+06 "},
      {"###.## ", -12345678.0, "%-12.35D+06 "},
      {"+##.##", 12345678.0, "%+12.35D+06"},
      {"###.## ", 99999999.0, "% 10.00D+07 "},  // the rounding carries
      {"#.##", 123456.0, "%0.12D+06"},
      {"#.##", -123456.0, "%-.12D+06"},
      {"##", 1234567.0, "% 1D+06"},
      {"#", 1234567.0, "%1D+06"},  // at least one digit is shown
      {"####.######### ", 1e20, "% 100.000000000D+18 "},
  };
  for (const MaskRow& row : rows) {
    SCOPED_TRACE(testing::Message() << '"' << row.mask << "\" " << row.value);
    EXPECT_EQ(row.expected, masked(row.mask, row.value));
  }
  EXPECT_EQ("%-21D+08", masked_int32("###", -2147483647 - 1));
}

TEST(PictureMask, ParsesFieldsAndLiterals) {
  struct FieldRow {
    int intPositions;
    bool hasPoint;
    int decimals;
    bool plusSign;
  };
  struct Row {
    const char* mask;
    std::vector<FieldRow> fields;
    std::vector<std::string> literals;  // one more than fields
  };
  const Row rows[] = {
      {"########.###### ", {{8, true, 6, false}}, {"", " "}},
      {"+##.###### ", {{3, true, 6, true}}, {"", " "}},
      {" ###.###", {{3, true, 3, false}}, {" ", ""}},
      {"A#B##C", {{1, false, 0, false}, {2, false, 0, false}}, {"A", "B", "C"}},
      {"+ ##", {{2, false, 0, false}}, {"+ ", ""}},
      {"x.y#", {{1, false, 0, false}}, {"x.y", ""}},
      {"#.", {{1, true, 0, false}}, {"", ""}},
      {".#", {{0, true, 1, false}}, {"", ""}},
      // A second point followed by "#" begins the next field.
      {"##.#.#", {{2, true, 1, false}, {0, true, 1, false}}, {"", "", ""}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << '"' << row.mask << '"');
    const PictureMask mask(row.mask);
    ASSERT_EQ(static_cast<int>(row.fields.size()), mask.field_count());
    for (int i = 0; i < mask.field_count(); ++i) {
      SCOPED_TRACE(testing::Message() << "field " << i);
      EXPECT_EQ(row.fields[i].intPositions, mask.field(i).intPositions);
      EXPECT_EQ(row.fields[i].hasPoint, mask.field(i).hasPoint);
      EXPECT_EQ(row.fields[i].decimals, mask.field(i).decimals);
      EXPECT_EQ(row.fields[i].plusSign, mask.field(i).plusSign);
    }
    for (int i = 0; i <= mask.field_count(); ++i) {
      SCOPED_TRACE(testing::Message() << "literal " << i);
      EXPECT_EQ(row.literals[i], mask.literal(i));
    }
  }
}

TEST(PictureMask, BadMasksAreIllegalFunctionCalls) {
  const char* const badMasks[] = {
      "",
      "abc",
      "+",
      ".",
      "+.",
      "x.y",
      "#########################",  // 25 positions
      "############.############",  // 12 + point + 12
      "+########################",  // sign and 24 positions
  };
  for (const char* mask : badMasks) {
    SCOPED_TRACE(testing::Message() << '"' << mask << '"');
    EXPECT_EQ(5, error_number_of_mask(mask));

    StringSink sink;
    OutputChannel file = OutputChannel::for_file(sink, "\r\n");
    try {
      file.set_mask(mask);
      ADD_FAILURE() << "set_mask accepted the mask";
    } catch (const RunError& error) {
      EXPECT_EQ(5, error.number());
    }
  }
}

TEST(PictureMask, TwentyFourPositionsAreAllowed) {
  const char* const masks[] = {
      "########################",
      "############.###########",
      "+#######################",
  };
  for (const char* mask : masks) {
    SCOPED_TRACE(testing::Message() << '"' << mask << '"');
    EXPECT_EQ(0, error_number_of_mask(mask));
  }
  EXPECT_EQ("  1234567890123.5000000000", masked("  #############.##########", 1234567890123.5));
}

TEST(FormatField, AppendsOnlyTheField) {
  const PictureMask mask("<#.##>");
  std::string out = "x";
  format_field(to_digits(-1.5), mask.field(0), out);
  EXPECT_EQ("x%-1.50", out);
  out.clear();
  format_field(to_digits(0.5), mask.field(0), out);
  EXPECT_EQ("0.50", out);
  out.clear();
  format_field(to_digits(std::int32_t{7}), mask.field(0), out);
  EXPECT_EQ("7.00", out);
}

}  // namespace
