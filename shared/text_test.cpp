// Tests of the text operations.
#include "text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "numeric_value.h"
#include "run_error.h"

namespace {

// Checks the text operations on literal inputs, with weight on the edges: empty texts, cuts at and
// past the end, bad arguments, and bytes that are not letters. Tables of rows run in loops under
// SCOPED_TRACE, so a failure names its row. Expected throws become plain numbers through
// thrown_error_number. The tests share no state and can run in any order.
TEST(Trimmed, DropsOnlyTheGivenBytesAtBothEnds) {
  struct Row {
    std::string_view text, blanks, expected;
  };
  const Row rows[] = {
      {"  a b  ", " ", "a b"}, {"\t a\t", " ", "\t a\t"},  // a tab is no blank here
      {"\t a\t", " \t", "a"},  {" \r\n", " \t\r\n", ""},  {"", " ", ""}, {"ab", " ", "ab"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << '"' << row.text << '"');
    EXPECT_EQ(row.expected, trimmed(row.text, row.blanks));
  }
}

TEST(Substring, CountsFromOneAndStopsAtTheEnd) {
  struct Row {
    const char* text;
    int start, length;
    const char* expected;
  };
  // Starts 10 and 11 pin the boundary: the last character of the text, then the first position
  // past it.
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
  // The text has 10 characters, so start 18 yields an empty text, which must read as zero rather
  // than fail.
  EXPECT_EQ(0.0, numeric_value(substring("2451179.5 ", 18, 5)));
}

TEST(Substring, BadArgumentsAreIllegalFunctionCalls) {
  struct Row {
    int start, length;
  };
  // The row 20, -1 shows that a negative length throws even when the start lies past the end; 0, 0
  // shows that a zero length does not excuse a bad start.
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
  // The first four bytes are the direct neighbours of A, Z, a and z. The explicit length 9 keeps
  // the final zero byte in the string.
  EXPECT_EQ(others, upper(others));
  EXPECT_EQ("", upper(""));
}

TEST(Equal, ComparesLengthAndBytes) {
  EXPECT_TRUE(equal("RFO", "RFO"));
  EXPECT_FALSE(equal("RFO", "rfo"));
  EXPECT_FALSE(equal("RFO", "RFO "));
  EXPECT_FALSE(equal("RF", "RFO"));
  EXPECT_TRUE(equal("", ""));
  // Without the explicit length 3, both literals would end at the zero byte and the differing pair
  // below would compare equal.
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
  // The shorter text must overwrite the Y and Z left by the previous assignment.
  reused.assign("Q");
  EXPECT_EQ("Q  ", reused.view());
}

TEST(FixedText, ComparesWithItsTrailingBlanks) {
  const FixedText<3> code("AB");
  // The conversion to a view covers all three characters, so padding takes part in the comparison;
  // trim first to compare the bare text.
  EXPECT_TRUE(equal(code, "AB "));
  EXPECT_FALSE(equal(code, "AB"));
}
}  // namespace
