// Tests of the date sort.
#include "date_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "random_for_tests.h"
#include "string_sink.h"

namespace {

constexpr std::string_view FILE_LINE_END = "\r\n";

std::string sorted(const std::string& content) {
  InputFile from(content);
  StringSink sink;
  OutputChannel to = OutputChannel::for_file(sink, FILE_LINE_END);
  sort_by_date(from, to);
  return sink.text;
}

TEST(SortByDate, OrdersFromTheSecondCharacterAndKeepsTies) {
  EXPECT_EQ(
      " 2453019.750000 1\r\n"
      "-2453019.750000 1\r\n"
      "-2453019.750000 2\r\n"
      " 2453019.750000 2\r\n"
      " 2453020.500000 1\r\n",
      sorted(" 2453020.500000 1\r\n"
             "-2453019.750000 2\r\n"
             " 2453019.750000 1\r\n"
             " 2453019.750000 2\r\n"
             "-2453019.750000 1\r\n"));
}

TEST(SortByDate, ComparesPlainBytes) {
  // Bytes above 0x7F sort after ASCII, and capitals before small letters.
  EXPECT_EQ("xB\r\nxa\r\nx\xE9\r\n", sorted("x\xE9\r\nxa\r\nxB\r\n"));
  EXPECT_EQ("", sorted(""));
}

TEST(SortByDate, KeysAlikeInTheirFirstBytesAndUncommonBytes) {
  struct Row {
    const char* content;
    const char* expected;
  };
  const Row rows[] = {
      // Alike in the first 16 bytes of the key, apart further on.
      {" 2453019.750000  12.3456789\r\n"
       " 2453019.750000  12.3456788\r\n",
       " 2453019.750000  12.3456788\r\n"
       " 2453019.750000  12.3456789\r\n"},
      // A key that is the start of another sorts first.
      {" 24530\r\n 2453\r\n 2453019.750000 1\r\n 2453019.750000\r\n",
       " 2453\r\n 24530\r\n 2453019.750000\r\n 2453019.750000 1\r\n"},
      // Letters and other bytes among the first 16, against digits.
      {" 2453019.75000x\r\n 2453019.750000\r\n 2453019.8\r\n 2453019.75000D\r\n",
       " 2453019.750000\r\n 2453019.75000D\r\n 2453019.75000x\r\n 2453019.8\r\n"},
      {" 9\r\n \x7F\r\n \x01\r\n \r\n", " \r\n \x01\r\n 9\r\n \x7F\r\n"},
      // Every character of a date or an overflow form, last first, comes out
      // in byte order: space, %, +, -, ., then the digits.
      {" 9\r\n 8\r\n 7\r\n 6\r\n 5\r\n 4\r\n 3\r\n 2\r\n 1\r\n 0\r\n"
       " .\r\n -\r\n +\r\n %\r\n  \r\n",
       "  \r\n %\r\n +\r\n -\r\n .\r\n"
       " 0\r\n 1\r\n 2\r\n 3\r\n 4\r\n 5\r\n 6\r\n 7\r\n 8\r\n 9\r\n"},
      // Empty keys (an empty line, a line of one character) keep their order.
      {"-\r\n 1\r\n\r\n+\r\n", "-\r\n\r\n+\r\n 1\r\n"},
      // Equal keys, packed or not, keep their order too.
      {"a 9x\r\nb 1\r\nc 9x\r\nd 1\r\n", "b 1\r\nd 1\r\na 9x\r\nc 9x\r\n"},
      // A last line without its line end gets one.
      {" 2\r\n 1", " 1\r\n 2\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.content);
    EXPECT_EQ(row.expected, sorted(row.content));
  }
}

TEST(SortByDate, AgreesWithAStableSortOfTheKeys) {
  // Many short lines of few characters, so that keys are often equal or the
  // start of one another; some have bytes outside the date characters.
  const std::string alphabet = " +-.09D%";
  TestRandom next(0x2545F4914F6CDD1DULL);
  std::vector<std::string> lines;
  std::string content;
  for (int i = 0; i < 20000; ++i) {
    std::string line;
    const int length = static_cast<int>(next() % 20);
    for (int j = 0; j < length; ++j) line += alphabet[next() % alphabet.size()];
    if (next() % 4 == 0) line = " 2453019.750000 " + line;
    lines.push_back(line);
    content += line + "\r\n";
  }
  std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
    return a.substr(a.empty() ? 0 : 1) < b.substr(b.empty() ? 0 : 1);
  });
  std::string expected;
  for (const std::string& line : lines) expected += line + "\r\n";
  EXPECT_EQ(expected, sorted(content));
}

}  // namespace
