// Tests of the observatory table: loading and the first-match lookup.
#include "observatory_table.h"

#include <gtest/gtest.h>

#include <string>

#include "run_error.h"

namespace {

ObservatoryTable table_of(const std::string& content) {
  InputFile file(content);
  ObservatoryTable table;
  table.load(file);
  return table;
}

TEST(ObservatoryTable, FindsFirstEqualCodeElseTheLastDefault) {
  const ObservatoryTable table = table_of(
      "000,   0.62411,    0.77873,     0.0000\r\n"
      "500,  0.000000,   0.000000,    0.00000\r\n"
      "C51,  1, 2, 3\r\n"
      "A1,4,5,6\r\n"
      "ABCD,7,8,9\r\n"
      "500,  0.5,  0.5,  5\r\n");
  ASSERT_EQ(6, table.size());
  EXPECT_EQ(5, table.default_entry());  // the later "500"
  struct Row {
    const char* code;
    int expected;
    bool inTable;  // find_code gives the entry, not -1
  };
  // clang-format off
  const Row rows[] = {
      {"000", 0, true},
      {"500", 1, true},   // the scan stops at the first "500"
      {"C51", 2, true},
      {"c51", 5, false},  // case counts
      {"A1 ", 3, true},   // A1 is stored blank-padded
      {"A1", 5, false},   // shorter than 3 characters: never equal
      {"ABC", 4, true},   // ABCD is cut to 3 characters
      {"ABCD", 5, false},
      {"", 5, false},
      {"802", 5, false},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "code \"" << row.code << "\"");
    EXPECT_EQ(row.expected, table.find_entry(row.code));
    EXPECT_EQ(row.inTable ? row.expected : -1, table.find_code(row.code));
  }
  EXPECT_EQ("A1 ", table.entry(3).code.view());
  EXPECT_EQ(0.62411, table.entry(0).site1);
  EXPECT_EQ(0.77873, table.entry(0).site2);
  EXPECT_EQ(0.0, table.entry(0).site3);
}

TEST(ObservatoryTable, WithoutDefaultCodeUnknownCodesTakeTheFirstRecord) {
  const ObservatoryTable table = table_of("802,0.739802,0.670574,288.87164\r\n251 ,1,2,3\r\n");
  EXPECT_EQ(0, table.default_entry());
  EXPECT_EQ(0, table.find_entry("C57"));
  EXPECT_EQ(1, table.find_entry("251"));  // the field's trailing blank is dropped
  EXPECT_EQ(288.87164, table.entry(table.find_entry("C57")).site3);
}

TEST(ObservatoryTable, RecordsFlowAcrossLinesAndBlanks) {
  // Fields are read as a stream: a record may span lines, numbers may be
  // separated by blanks.
  const ObservatoryTable table = table_of("251,  0.949577 0.312734\r\n293.24692\r\n253,1,2,3");
  ASSERT_EQ(2, table.size());
  EXPECT_EQ(293.24692, table.entry(0).site3);
  EXPECT_EQ(1, table.find_entry("253"));
}

TEST(ObservatoryTable, HoldsMoreThanTwoThousandRecords) {
  std::string content;
  for (int i = 0; i < 2700; ++i) {
    // Codes X00 to X99, 27 times over; the first site constant numbers the record.
    const std::string number = std::to_string(100 + i % 100);
    content.append("X").append(number, 1, 2).append(",");
    content.append(std::to_string(i)).append(",0,0\r\n");
  }
  content += "Z99,1,2,3\r\n";
  const ObservatoryTable table = table_of(content);
  EXPECT_EQ(2701, table.size());
  EXPECT_EQ(2700, table.find_entry("Z99"));
  EXPECT_EQ(42, table.find_entry("X42"));  // first of the 27 records with X42
}

TEST(ObservatoryTable, EmptyTableAnswersWithZeros) {
  const ObservatoryTable table = table_of("");
  EXPECT_EQ(0, table.size());
  const Observatory& site = table.entry(table.find_entry("500"));
  EXPECT_EQ("   ", site.code.view());
  EXPECT_EQ(0.0, site.site1);
  EXPECT_EQ(0.0, site.site2);
  EXPECT_EQ(0.0, site.site3);
}

TEST(ObservatoryTable, FileEndingInsideARecordIsInputPastEnd) {
  const char* contents[] = {
      "500,0,0,0\r\n\r\n",  // an empty last line begins a record
      "500,0,0\r\n",
      "500",
  };
  for (const char* content : contents) {
    SCOPED_TRACE(content);
    EXPECT_EQ(INPUT_PAST_END, thrown_error_number([&] { table_of(content); }));
  }
}

}  // namespace
