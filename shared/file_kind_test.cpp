// Tests of telling the kinds of observation and ephemeris file apart.
#include "file_kind.h"

#include <gtest/gtest.h>

#include <string>

#include "thrown_error_for_tests.h"

namespace {

// 80 characters: an MPC optical observation of (433) Eros.
const std::string MPC_LINE =
    "00433         A1893 10 29.4132  06 08 59.32 +53 39 04.2                 HA053802";
// The head of an export as the servers deliver it.
const std::string EXPORT_HEAD =
    "version =   3\nerrmod  = 'vfcc17'\nRMSast  =   3.36956E-01\nRMSmag  =   3.82547E-01\n"
    "END_OF_HEADER\n! Object   Obser\n! Design   K T N\n";

FileKind kind_of(const std::string& content) {
  InputFile file(content);
  return file_kind(file);
}

TEST(FileKind, FromTheFirstLines) {
  struct Row {
    const char* what;
    std::string content;
    FileKind expected;
  };
  const Row rows[] = {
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
      {"no $$SOE looked for after data lines", "h\nh\nh\nh\nh\nh\n2013 Feb 14\n$$SOE\n",
       FileKind::OTHER},
      {"data lines among the first 6 do not end the search",
       "2013 Feb 14\n2013 Feb 15\nh\nh\nh\nh\n$$SOE\n", FileKind::HORIZONS_TABLE},
      {"MPC 80-column lines", MPC_LINE + "\n" + MPC_LINE + "\n", FileKind::MPC_80_COLUMN},
      {"MPC line after a header line", "COD 802\r\n" + MPC_LINE + "\r\n", FileKind::MPC_80_COLUMN},
      {"81 characters are not an MPC line", MPC_LINE + " \n", FileKind::OTHER},
      {"MPC line without its date", std::string(80, 'x') + "\n", FileKind::OTHER},
      {"TrackStar lines",
       "2013 Feb 14  19:30:00  174273.14 -124416.39 -656492.57  -2.346415   1.465729   7.371598\n",
       FileKind::OTHER},
      {"7 header lines without END_OF_HEADER", "h1\r\nh2\r\nh3\r\nh4\r\nh5\r\n!\r\n!\r\n",
       FileKind::OTHER},
      {"empty file", "", FileKind::OTHER},
      {"version line of an export is not ADES", "version = 2\n", FileKind::OTHER},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(row.expected, kind_of(row.content));
  }
}

TEST(FileKind, StopsReadingOnceTheKindIsKnown) {
  InputFile file(EXPORT_HEAD + " 433       O A   1893 10 29.4132\n");
  EXPECT_EQ(FileKind::OBSERVATION_EXPORT, file_kind(file));
  std::string line;
  file.read_line(line);
  EXPECT_EQ("! Object   Obser", line);
}

TEST(FileKind, RefusalIsBadFileMode) {
  EXPECT_EQ(54, thrown_error_number([] {
              refuse_file("obsconvt", "x.psv", FileKind::ADES, "an observation export");
            }));
  EXPECT_EQ("an MPC 80-column file", kind_description(FileKind::MPC_80_COLUMN));
  EXPECT_EQ("a JPL Horizons table", kind_description(FileKind::HORIZONS_TABLE));
}

}  // namespace
