// Tests of picture masks: parsing, the fields, the overflow forms and the
// exact integer path.
#include "picture_mask.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output.h"
#include "random_for_tests.h"
#include "run_error.h"
#include "string_sink.h"

namespace {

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
  return thrown_error_number([&] { PictureMask parsed(mask); });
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
    EXPECT_EQ(5, thrown_error_number([&] { file.set_mask(mask); }));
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
// format_fixed's text, or "undecided" when it leaves the value to format_field.
template <typename Number>
std::string fixed_text(Number value, const MaskField& field) {
  char text[MAX_FIXED_TEXT];
  const char* end = format_fixed(value, field, text);
  return end ? std::string(text, static_cast<std::size_t>(end - text)) : "undecided";
}

std::string general_text(double value, const MaskField& field) {
  std::string text;
  format_field(to_digits(value), field, text);
  return text;
}

TEST(FormatFixed, RoundsTheSixteenDigitsNotTheBinaryValue) {
  struct Row {
    const char* mask;
    double value;
    const char* expected;
  };
  const Row rows[] = {
      // 1.23456749999999959577... has the 16 digits 1.234567500000000, which
      // round half up to 1.234568; the binary value itself would give 1.234567.
      {"#.######", 1.2345674999999996, "1.234568"},
      {"########.######", 2453019.7500004997, " 2453019.750001"},  // ...7500004996545
      {"###.#######", 12.345678949999996, " 12.3456790"},          // ...678949999996377
      {"+##.######", -45.123456499999996, "-45.123457"},
      {"##.######", 0.12345649999999996, " 0.123457"},  // 0.12345649999999995516
      {"#.##", 2.675, "2.68"},                           // 2.67499999999999982236
      {"#.#", 0.15, "0.2"},                              // 0.14999999999999999445
      {"##.##", 9.996, "10.00"},                         // the carry makes a new digit
      {"#.##", -0.001, "-.00"},                          // "-" kept, no spare for the "0"
      {"##.##", -0.001, "-0.00"},
      {"#.##", 0.0049, "0.00"},
      {".##", 0.5, ".50"},
      {"+##", 0.0, " +0"},
      {"######", 3.0, "     3"},
      {"##.", 5.5, " 6."},
      {"#.##", -0.0, "0.00"},
      {"#.##########", 0.0421, "0.0421000000"},
      {"#.##########", -0.0421, "-.0421000000"},
      {"####.#########", -0.001234567, "  -0.001234567"},
      {"##.#####", 1e-9, " 0.00000"},  // below the exact range, far below half a decimal

      {"#.##################", 0.1, "0.100000000000000000"},  // 18 decimals
      // Up to four positions short: "%" and the whole number.
      {"#.##", -1.5, "%-1.50"},
      {"###.##", 1234.5, "%1234.50"},
      {"+#.#", 99999.94, "%+99999.9"},  // four short
      {"###.##", 1234567.5, "%1234567.50"},
      {"#.##########", -1.0365794, "%-1.0365794000"},
      // Left to format_field: exponent forms, values past the exact range,
      // fields with more decimals than 64 bits hold.
      {"+#.#", 99999.96, "undecided"},  // five short after the carry to 100000.0
      {"###.##", 12345678.5, "undecided"},
      {"##", 1e19, "undecided"},
      {"#.#########", 1e-8, "undecided"},
      {"##.#######", 5e-8, "undecided"},  // near half the last decimal
      {"#.###################", 0.1, "undecided"},  // 19 decimals
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << '"' << row.mask << "\" " << row.value);
    const PictureMask mask(row.mask);
    EXPECT_EQ(row.expected, fixed_text(row.value, mask.field(0)));
    if (std::string_view(row.expected) != "undecided") {
      EXPECT_EQ(row.expected, general_text(row.value, mask.field(0)));
    }
  }
}

TEST(FormatFixed, IntegersAndUndefinedValues) {
  const PictureMask number("######");
  const PictureMask decimals("###.##");
  EXPECT_EQ("     4", fixed_text(std::int32_t{4}, number.field(0)));
  EXPECT_EQ("   -45", fixed_text(std::int32_t{-45}, number.field(0)));
  EXPECT_EQ("  3.00", fixed_text(std::int32_t{3}, decimals.field(0)));
  EXPECT_EQ("undecided", fixed_text(std::int32_t{-2147483647 - 1}, number.field(0)));
  char text[MAX_FIXED_TEXT];
  for (const double value : {HUGE_VAL, -HUGE_VAL, std::nan("")}) {
    EXPECT_EQ(6, thrown_error_number([&] { format_fixed(value, number.field(0), text); }))
        << value;
  }
}

TEST(FormatFixed, AgreesWithTheGeneralPath) {
  // Every field of the masks in use, and a few more shapes.
  const char* const masks[] = {
      "########.###### ",      "###.####### ",           "+##.###### ",
      "###.## ",               "##.###### ###.#####",    "####.######### ",
      " ##.#### ",             " ##.##### ###.####",     "###### ",
      " ###.###",              "#######.######## #.##########", ".###",
      "+.##",                  "##",                     "#.##################",
  };
  TestRandom next(0x9E3779B97F4A7C15ULL);
  std::vector<double> values = {0.0, -0.0, 0.5, -0.5, 1.0, 9.9999999999999999e-1};
  for (int i = 0; i < 50000; ++i) {
    // Doubles of every binary exponent from about 1E-10 to 1E12, and decimal
    // values that lie at or next to a half of the last decimal of a field.
    const std::uint64_t bits = next() & ~(std::uint64_t{0xFFF} << 52);
    const std::uint64_t exponent = 1023 - 34 + next() % 75;
    const double spread = std::bit_cast<double>(bits | (exponent << 52));
    values.push_back(next() % 2 ? spread : -spread);
    const double half = (static_cast<double>(next() % 2000000000) + 0.5) / 1e6;
    values.push_back(half);
    values.push_back(std::nextafter(half, 0.0));
    values.push_back(-std::nextafter(half, 1e9));
  }
  int decided = 0;
  for (const char* maskText : masks) {
    const PictureMask mask(maskText);
    for (int f = 0; f < mask.field_count(); ++f) {
      for (const double value : values) {
        const std::string fast = fixed_text(value, mask.field(f));
        const std::string general = general_text(value, mask.field(f));
        if (fast == "undecided") {
          // Only an exponent form, a value outside the exact range or one
          // whose count of the last decimal passes 64 bits.
          const double magnitude = std::fabs(value);
          const bool exponentForm = general[0] == '%' && general.find('D') != std::string::npos;
          const double lastDecimals = magnitude * std::pow(10.0, mask.field(f).decimals);
          if (!exponentForm && !(magnitude < 2e-7 || magnitude > 9e18 || lastDecimals > 9e18)) {
            ADD_FAILURE() << '"' << maskText << "\" " << value << ": undecided for " << general;
            return;
          }
        } else if (fast != general) {
          ADD_FAILURE() << '"' << maskText << "\" " << value << ": " << fast << " against "
                        << general;
          return;
        } else {
          ++decided;
        }
      }
    }
  }
  EXPECT_GT(decided, 0);
}

TEST(FixedLine, AgreesWithTheStatementsOfAChannel) {
  // Lines of the masks in use, each a statement of as many numbers as the
  // mask has fields (two for the mask used twice), then a text: where the
  // line is made, it is what the channel writes; it is refused only where a
  // number is refused by format_fixed or is infinite.
  const std::vector<std::string_view> masks = {
      "########.###### ",
      "###.####### ",
      "+##.###### ",
      "###.## ",
      "##.###### ##.###### ###.#####",
      "####.######### ",
      " ##.#### ",
      " ##.##### ##.##### ###.####",
      "###### ########.###### ",
      " ###.###",
      "#######.######## #.########## #.########## #.##########",
  };
  TestRandom next(0x6A09E667F3BCC909ULL);
  int made = 0, refused = 0;
  for (int i = 0; i < 100000; ++i) {
    const PictureMask mask(masks[i % masks.size()]);
    const int items = mask.field_count() == 1 ? 2 : mask.field_count();
    StringSink sink;
    OutputChannel file = OutputChannel::for_file(sink, "\r\n");
    FixedLine line;
    file.set_mask(mask);
    line.mask(mask);
    bool undecidable = false;
    for (int item = 0; item < items; ++item) {
      // Values from 1E-9 to 1E9 of either sign, a few infinite.
      const double power = static_cast<double>(next() % 18000) / 1000 - 9;
      const double value =
          next() % 1000 == 0 ? HUGE_VAL : (next() % 2 ? -1.0 : 1.0) * std::pow(10.0, power);
      char text[MAX_FIXED_TEXT];
      const MaskField& field = mask.field(mask.field_count() == 1 ? 0 : item);
      undecidable = undecidable || !std::isfinite(value) || !format_fixed(value, field, text);
      if (std::isfinite(value)) file.write_double(value, Ending::CONTINUE);
      line.add(value);
    }
    file.end_statement();
    file.write_text("end", Ending::END_LINE);
    line.text("end\r\n");
    if (undecidable) {
      EXPECT_FALSE(line.done()) << i;
      ++refused;
    } else if (!line.done() || line.view() != sink.text) {
      ADD_FAILURE() << '"' << masks[i % masks.size()] << "\" line " << i << ": "
                    << (line.done() ? std::string(line.view()) : "refused") << " against "
                    << sink.text;
      return;
    } else {
      ++made;
    }
  }
  EXPECT_GT(made, 10000);
  EXPECT_GT(refused, 1000);
}

TEST(FixedLine, RefusesALineLongerThanItsBuffer) {
  const PictureMask mask("########.###### ");
  FixedLine line;
  line.mask(mask);
  for (std::size_t i = 0; i < FixedLine::CAPACITY / 16; ++i) line.add(1.5);
  EXPECT_FALSE(line.done());
}
