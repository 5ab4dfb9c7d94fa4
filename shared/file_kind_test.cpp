// Tests of telling the kinds of observation and ephemeris file apart.
#include "file_kind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_error.h"
#include "scripted_console_for_tests.h"

namespace {

// 80 characters: an MPC optical observation of (433) Eros.
const std::string MPC_LINE =
    "00433         A1893 10 29.4132  06 08 59.32 +53 39 04.2                 HA053802";
// The head of an export as the servers deliver it.
const std::string EXPORT_HEAD =
    "version =   3\nerrmod  = 'vfcc17'\nRMSast  =   3.36956E-01\nRMSmag  =   3.82547E-01\n"
    "END_OF_HEADER\n! Object   Obser\n! Design   K T N\n";

// Goes through the InputFile overload, not the string_view one, so each row also passes through
// look_ahead and its limit of KIND_HEAD_BYTES.
FileKind kind_of(const std::string& content) {
  InputFile file(content);
  return file_kind(file);
}

// 87 characters: a TrackStar record.
const std::string TRACKSTAR_LINE =
    "2013 Feb 14  19:30:00  174273.14 -124416.39 -656492.57  -2.346415   1.465729   7.371598";
// The head of an ADES PSV file.
const std::string PSV_HEAD =
    "# observatory\n! mpcCode J95\n"
    "permID |provID     |trkSub  |mode|stn |obsTime                |ra         |dec\n"
    "       |2023 MQ5   |        | CCD|J95 |2023-07-06T00:17:43.77Z|273.13141  |+40.61177\n";

// One case of the tables below. The content is a std::string, not a C string, because some rows
// hold NUL bytes.
struct KindRow {
  // Shown with a failed row through SCOPED_TRACE, since all rows share one EXPECT_EQ.
  const char* what;
  std::string content;
  FileKind expected;
};

// Compares the descriptions instead of the enum values, so that a failure prints words. This is as
// strict as comparing the kinds, because each kind has a description of its own; a new kind that
// shared one with another would go unnoticed here. A failed row does not stop the rows after it.
void expect_kinds(const std::vector<KindRow>& rows) {
  for (const KindRow& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(kind_description(row.expected), kind_description(kind_of(row.content)));
  }
}

TEST(FileKind, FromTheFirstLines) {
  // Several rows stand in pairs on either side of a limit. END_OF_HEADER as the 7th line has index
  // 6, below HEAD_LINES, and counts; as the 8th it has index 7 and does not. An observation of 80
  // characters counts, while one more blank makes it 81 and OTHER. The $$SOE row has 5000 blank
  // lines before it, because that search covers all lines of the head.
  expect_kinds({
      {"export, LF", EXPORT_HEAD, FileKind::OBSERVATION_EXPORT},
      {"export with a 4-line header",
       "version =   1\r\nerrmod  = ' '\r\nRMSast  =   6.9E-01\r\n"
       "END_OF_HEADER\r\n! titles\r\n",
       FileKind::OBSERVATION_EXPORT},
      {"END_OF_HEADER as the 7th line", "1\n2\n3\n4\n5\n6\nEND_OF_HEADER\n",
       FileKind::OBSERVATION_EXPORT},
      {"END_OF_HEADER as the 8th line", "1\n2\n3\n4\n5\n6\n7\nEND_OF_HEADER\n", FileKind::OTHER},
      {"ADES PSV 2017", "# version=2017\n# observatory\n! mpcCode J95\n", FileKind::ADES},
      {"ADES PSV 2022, CR LF", "# version=2022\r\npermID|mode|stn\r\n", FileKind::ADES},
      {"ADES XML", "<?xml version=\"1.0\"?>\n<ades version=\"2022\">\n", FileKind::ADES},
      {"XML after a byte-order mark", "\xEF\xBB\xBF<ades version=\"2017\">", FileKind::ADES},
      {"JSON object", "{\"fields\":[\"des\",\"epoch\"]}", FileKind::JSON},
      {"JSON array after blanks", "  [1, 2]\n", FileKind::JSON},
      {"Horizons table", "****\nEphemeris / WWW_USER\n****\nJDTDB\n$$SOE\n2456338.3125\n$$EOE\n",
       FileKind::HORIZONS_TABLE},
      {"Horizons data far down", std::string(5000, '\n') + "$$SOE\n", FileKind::HORIZONS_TABLE},
      {"MPC 80-column lines", MPC_LINE + "\n" + MPC_LINE + "\n", FileKind::MPC_80_COLUMN},
      {"MPC line after a header line", "COD 802\r\n" + MPC_LINE + "\r\n", FileKind::MPC_80_COLUMN},
      {"81 characters are not an MPC line", MPC_LINE + " \n", FileKind::OTHER},
      {"MPC line without its date", std::string(80, 'x') + "\n", FileKind::OTHER},
      {"TrackStar lines", TRACKSTAR_LINE + "\n" + TRACKSTAR_LINE + "\n", FileKind::TRACKSTAR},
      {"7 header lines without END_OF_HEADER", "h1\r\nh2\r\nh3\r\nh4\r\nh5\r\n!\r\n!\r\n",
       FileKind::OTHER},
      {"empty file", "", FileKind::EMPTY},
      {"a 0x1A first is an empty file", "\x1A" + TRACKSTAR_LINE, FileKind::EMPTY},
      {"version line of an export is not ADES", "version = 2\n", FileKind::OTHER},
  });
}

// The kinds that a first test of the first line alone let through.
TEST(FileKind, ByWhatTheFileIsWhereverItShowsIt) {
  // Nine header lines, more than the 7 of HEAD_LINES. The observation behind them is the 10th
  // line, so it is found only if the header lines are skipped before the 7 lines are counted.
  std::string mpcHeader =
      "COD 802\nCON A. Observer, Observatory Road\nOBS A. Observer\nMEA B. Measurer\n"
      "TEL 0.41-m f/6.3 Schmidt-Cassegrain + CCD\nNET Gaia-DR2\nACK batch 12\n"
      "AC2 observer@example.org\nCOM long. 6.78 E, lat. 46.9 N\n";
  // The rows with NUL bytes test the share of control bytes. 50 NULs in 56 bytes give 50 * 10 >
  // 56, so BINARY; one NUL in a TrackStar line of 90 bytes gives 10, not above 90, so the line is
  // still read as text, without the NUL. The program file passes its length, 20, because a string
  // made from the literal alone would end at its first NUL.
  expect_kinds({
      {"ADES PSV without its version line", PSV_HEAD, FileKind::ADES},
      {"ADES PSV keyword line first", "permID|mode|stn|obsTime|ra|dec\n433|CCD|J95|x|1|2\n",
       FileKind::ADES},
      {"ADES PSV #version=2017", "#version=2017\n" + PSV_HEAD, FileKind::ADES},
      {"ADES PSV with a leading blank", " # version=2017\n" + PSV_HEAD, FileKind::ADES},
      {"ADES PSV after a blank first line", "\r\n# version=2017\r\n" + PSV_HEAD, FileKind::ADES},
      {"ADES PSV keyword line ending in a bar", "permID |mode |stn |\n", FileKind::ADES},
      {"JSON after a blank line", "\n  \r\n{\"count\":\"6\"}", FileKind::JSON},
      {"MPC lines behind a submission header", mpcHeader + MPC_LINE + "\n",
       FileKind::MPC_80_COLUMN},
      {"MPC lines after blank lines", "\n\n" + MPC_LINE + "\n", FileKind::MPC_80_COLUMN},
      {"Horizons table after a header line that begins with a digit",
       "****\nh\nh\nh\nh\nh\n2018 Oct 15 11:02:09 Pasadena\nJDTDB, X, Y, Z\n$$SOE\n",
       FileKind::HORIZONS_TABLE},
      {"$$SOE after a blank", "h\n $$SOE\n", FileKind::HORIZONS_TABLE},
      {"a file of NUL bytes", std::string(1000, '\0'), FileKind::BINARY},
      {"mostly NUL bytes between lines", std::string(50, '\0') + "\r\nAB\r\n", FileKind::BINARY},
      {"a program file", std::string("\x7F\x45\x4C\x46\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0", 20),
       FileKind::BINARY},
      {"a stray NUL in a TrackStar line",
       "2013 Feb 15" + std::string(1, '\0') + TRACKSTAR_LINE.substr(11) + "\r\n",
       FileKind::TRACKSTAR},
      {"TrackStar after blank lines", "\r\n\r\n" + TRACKSTAR_LINE + "\r\n", FileKind::TRACKSTAR},
      {"TrackStar month in capitals",
       "2013 FEB 15  19:00:00  -24883.45    1816.17  -18018.86  -1.754415   1.594700   9.006790",
       FileKind::TRACKSTAR},
      {"TrackStar numbers with exponents",
       "2013 Feb 15  19:30:00     12.5E6 -123456E05   -0.00001 1.2345E-12       1E16         -0",
       FileKind::TRACKSTAR},
      {"TrackStar with a fraction of the second",
       "2013 Feb 15  19:30:59.75 1.0 2.0 3.0 4.0 5.0 6.0", FileKind::TRACKSTAR},
      {"a TrackStar line short of its last number",
       "2013 Feb 14  19:30:00  174273.14 -124416.39 -656492.57  -2.346415   1.465729",
       FileKind::OTHER},
      {"no month name", "2013 Fev 14  19:30:00  1 2 3 4 5 6", FileKind::OTHER},
      {"no time of day", "2013 Feb 14  19:30  1 2 3 4 5 6", FileKind::OTHER},
      {"a word among the numbers", "2013 Feb 14  19:30:00  1 2 three 4 5 6", FileKind::OTHER},
      {"blank lines only", "\r\n  \r\n\t\r\n", FileKind::OTHER},
      {"a pipe-separated line of capitals is no keyword line", "ID|MODE|STN\n", FileKind::OTHER},
  });
}

TEST(FileKind, ReadsNothingAway) {
  // The kind and the line must be asked of the same InputFile: the test is that looking ahead
  // leaves the reading position at the first byte.
  InputFile file(EXPORT_HEAD + " 433       O A   1893 10 29.4132\n");
  EXPECT_EQ(FileKind::OBSERVATION_EXPORT, file_kind(file));
  std::string line;
  file.read_line(line);
  EXPECT_EQ("version =   3", line);
}

// Only the first 64 KiB count.
TEST(FileKind, LooksAtTheFirst64KiB) {
  // Line ends are not counted as control bytes, so this long filler does not make the head BINARY,
  // and as blank lines it shows no kind of its own.
  const std::string lineEnds(KIND_HEAD_BYTES - 5, '\n');
  // The filler takes 65531 bytes and "$$SOE" the last 5, so the mark just fits into the 65536
  // bytes of the head; its line end lies outside and is not needed.
  EXPECT_EQ(FileKind::HORIZONS_TABLE, kind_of(lineEnds + "$$SOE\n"));
  // One more line end moves the mark by a byte: the head now ends in "$$SO", which matches no
  // kind.
  EXPECT_EQ(FileKind::OTHER, kind_of(lineEnds + "\n$$SOE\n"));
}

TEST(FileKind, RefusalIsBadFileMode) {
  // Only the error number is checked here; the text that refuse_file writes to standard error is
  // checked in the last test.
  EXPECT_EQ(54, thrown_error_number([] {
              refuse_file("obsconvt", "x.psv", FileKind::ADES, "an observation export");
            }));
  // Literal texts are needed here, because expect_kinds compares one description with another and
  // would not notice a changed wording.
  EXPECT_EQ("an MPC 80-column file", kind_description(FileKind::MPC_80_COLUMN));
  EXPECT_EQ("a JPL Horizons table", kind_description(FileKind::HORIZONS_TABLE));
  EXPECT_EQ("a binary file", kind_description(FileKind::BINARY));
  EXPECT_EQ("a TrackStar file", kind_description(FileKind::TRACKSTAR));
}

// A program takes the kinds it reads, from the bytes that then stay to be
// read, and refuses every other kind by what it expected.
TEST(FileKind, AcceptKindTakesOnlyTheKindsRead) {
  // Two kinds are accepted but only one is named as expected, so an empty file must pass although
  // the refusal would speak of a TrackStar file.
  constexpr FileKind READ[] = {FileKind::TRACKSTAR, FileKind::EMPTY};
  // The braces matter: with std::string() this line would declare a function instead of an
  // InputFile.
  InputFile empty(std::string{});
  EXPECT_EQ(FileKind::EMPTY, accept_kind("stvconv", empty, "e.txt", READ, FileKind::TRACKSTAR));
  InputFile json(std::string("{}\n"));
  // The error is caught inside the run and its number returned as the status, so that the number
  // and the captured standard error can both be checked afterwards.
  const ConsoleTranscript refused = run_with_answers("", [&](Console&) {
    return thrown_error_number(
        [&] { accept_kind("stvconv", json, "j.json", READ, FileKind::TRACKSTAR); });
  });
  EXPECT_EQ(54, refused.status);
  // The whole output is compared, so the refusal has to be exactly one line, with the article
  // coming from kind_description.
  EXPECT_EQ("stvconv: 'j.json' is a JSON file, not a TrackStar file\n", refused.err);
}

}  // namespace
