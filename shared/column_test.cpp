// Tests of the fields of fixed-column lines.
#include "column.h"

#include <gtest/gtest.h>

#include "run_error.h"

namespace {

// A TrackStar line: year in 1-4, month name in 6-8, x in 23-32.
constexpr std::string_view LINE = "2004 Mar 07  18:00:00 -6778.137";

TEST(Column, FieldsOfALine) {
  struct Row {
    Column column;
    const char* text;
    double number;
  };
  const Row rows[] = {
      {{1, 4}, "2004", 2004},
      {{6, 3}, "Mar", 0},                  // no digits: 0
      {{14, 8}, "18:00:00", 18},           // the number ends at the colon
      {{22, 4}, " -67", -67},              // a blank counts for nothing
      {{23, 10}, "-6778.137", -6778.137},  // the line ends inside the field
      {{40, 5}, "", 0},                    // past the end of the line
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.column.start << "," << row.column.width);
    EXPECT_EQ(row.text, text_at(LINE, row.column));
    EXPECT_EQ(row.number, number_at(LINE, row.column));
  }
}

TEST(Column, FieldThatIsNoNumberFailsAsNumericValue) {
  EXPECT_EQ(TYPE_MISMATCH, thrown_error_number([] { number_at("15.25%", {1, 6}); }));
}

}  // namespace
