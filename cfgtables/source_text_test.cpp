// Tests of source files read into lines and of the strict number rules.
#include "source_text.h"

#include <gtest/gtest.h>

#include "tool_error_for_tests.h"

namespace {

// Checks the splitting into lines, the refusal of empty and binary input, and the helpers for
// numbers, words and quoting. Everything runs on strings in memory, so read_source and
// refuse_cut_last_row are not exercised here. error_of gives the message of a refused source,
// whose "f.dat:" prefix carries the line number that the tests compare.
std::string error_of(const std::string& bytes) {
  return tool_error_message([&] { source_from_bytes("f.dat", bytes); });
}

TEST(SourceText, EveryLineEndEndsALine) {
  struct Row {
    const char* bytes;
    std::vector<std::string> lines;
  };
  const Row rows[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\n\r\nb\n", {"a", "", "b"}},  // an empty line stays
      {"a\n\rb", {"a", "", "b"}},        // LF then CR: two line ends
      {"last line without its end", {"last line without its end"}},
      {"\n", {""}},
      {"tab\tand form feed\f", {"tab\tand form feed\f"}},
  };
  for (const Row& row : rows) {
    // PrintToString shows the line ends as escapes, so the trace tells the rows apart.
    SCOPED_TRACE(testing::Message() << testing::PrintToString(std::string(row.bytes)));
    const SourceText source = source_from_bytes("f.dat", row.bytes);
    ASSERT_EQ(row.lines.size(), source.lines.size());
    for (std::size_t i = 0; i < row.lines.size(); ++i) {
      EXPECT_EQ(row.lines[i], source.lines[i].text);
      EXPECT_EQ(static_cast<int>(i) + 1, source.lines[i].number);
    }
    EXPECT_EQ(row.bytes, source.bytes);
    const std::string bytes = row.bytes;
    // Works out the expected flag from the last byte; back() needs a text that is not empty, so
    // the table holds no empty row.
    EXPECT_EQ(bytes.back() != '\n' && bytes.back() != '\r', source.lastLineUnended);
  }
}

TEST(SourceText, RefusesEmptyAndBinaryFiles) {
  struct Row {
    std::string bytes;
    const char* message;
  };
  // The length 7 keeps the zero byte and the "y" after it; without it the string would end at "x".
  const Row rows[] = {
      {"", "f.dat:1: the file is empty"},
      {std::string("ok\r\nx\0y", 7), "f.dat:2: binary data (byte 0x00), not a text file"},
      {"\x1f\x8b\x08", "f.dat:1: binary data (byte 0x1F), not a text file"},
      {"one\ntwo\nthree \x1a", "f.dat:3: binary data (byte 0x1A), not a text file"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.message, error_of(row.bytes));
  }
}

TEST(SourceText, Decimals) {
  struct Row {
    const char* text;
    bool decimal;
  };
  // Exponents, blanks at either end and a second sign or point are refused, even where a C library
  // would read a number.
  const Row rows[] = {
      {"37", true},      {"-0.0049041", true}, {"+0.77873", true}, {".5", true},  {"5.", true},
      {"41317.0", true}, {"", false},          {"-", false},       {".", false},  {"1.2.3", false},
      {"1e3", false},    {"1D3", false},       {" 1", false},      {"1 ", false}, {"0x1", false},
      {"--1", false},    {"37S", false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.decimal, is_decimal(row.text)) << row.text;
  }
  // Exact comparison is meant: the text must give the same double as the literal.
  EXPECT_EQ(-0.0049041, decimal_value("-0.0049041"));
  EXPECT_EQ(0.77873, decimal_value("+0.77873"));
  EXPECT_TRUE(is_digits("1972"));
  EXPECT_FALSE(is_digits("19.72"));
  EXPECT_FALSE(is_digits(""));
}

TEST(SourceText, Words) {
  // Runs of blanks, a tab and blanks at both ends must not produce empty words.
  const std::vector<std::string_view> words = split_words("    41317.0    1  1 1972\t10 ");
  const std::vector<std::string_view> expected = {"41317.0", "1", "1", "1972", "10"};
  EXPECT_EQ(expected, words);
  EXPECT_TRUE(split_words("   ").empty());
  EXPECT_EQ("a b", trim(" \t a b \r\n"));
}

TEST(SourceText, QuotedLineIsCutAt60Characters) {
  EXPECT_EQ("\"<pre>\"", quoted_line("<pre>"));
  // Ten characters over the limit, so 60 remain and the dots come inside the quotes.
  const std::string longLine(70, 'x');
  EXPECT_EQ("\"" + std::string(60, 'x') + "...\"", quoted_line(longLine));
}

}  // namespace
