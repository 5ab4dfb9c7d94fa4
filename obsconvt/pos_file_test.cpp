// Tests of the .POS file.
#include "pos_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>
#include "string_sink.h"


namespace {

// Runs write_pos_file on an in-memory input and compares the whole text it writes, byte for byte,
// for each of the two time scales.
constexpr std::string_view FILE_LINE_END = "\r\n";

std::string pos_file(const std::string& sortedContent, TimeScale scale) {
  InputFile from(sortedContent);
  StringSink sink;
  OutputChannel pos = OutputChannel::for_file(sink, FILE_LINE_END);
  write_pos_file(from, pos, "433", scale);
  return sink.text;
}

TEST(PosFile, HeaderBodyAndEndLine) {
  // The body lines come through unchanged, including the minus sign that stands in the leading
  // blank's column.
  EXPECT_EQ(
      "Topocentric Observations of 433\r\n"
      "-1 from NeoDys Database (Time is TT)\r\n"
      "2 in the format hh.mmsssss dd.mmssss\r\n"
      " 2453019.750000 a\r\n"
      "-2453020.750000 b\r\n"
      "0\r\n",
      pos_file(" 2453019.750000 a\r\n-2453020.750000 b\r\n", TimeScale::TT));
  // An empty input still gets the header and the closing 0.
  EXPECT_EQ(
      "Topocentric Observations of 433\r\n"
      "-1 from NeoDys Database (Time is UT)\r\n"
      "2 in the format hh.mmsssss dd.mmssss\r\n"
      "0\r\n",
      pos_file("", TimeScale::UT));
}

}  // namespace
