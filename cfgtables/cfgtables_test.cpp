// Tests of whole runs: the notes on stale sources, which depend on today's
// date, and update over files served from memory.
#include "cfgtables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "arguments.h"
#include "fake_http_client_for_tests.h"
#include "platform.h"
#include "table_files.h"
#include "test_folder_for_tests.h"
#include "tool_error_for_tests.h"

namespace {

namespace fs = std::filesystem;

// Runs cfgtables on a source written into a fresh folder; returns what went
// to standard error.
std::string notes_of(const std::string& command, const std::string& source,
                     const CalendarDate& today) {
  const fs::path dir = fs::temp_directory_path() / ("cfgtables-notes-" + command);
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string sourceName = (dir / "source").string();
  std::ofstream(sourceName, std::ios::binary) << source;
  std::ostringstream out, err;
  FakeHttpClient http;
  const int status =
      run_cfgtables({command, sourceName, "-o", (dir / "TABLE").string()}, out, err, today, http);
  fs::remove_all(dir);
  EXPECT_EQ(0, status);
  EXPECT_TRUE(http.fetched.empty());
  std::string text = err.str();
  const std::size_t at = text.find(sourceName);
  if (at != std::string::npos) text.replace(at, sourceName.size(), "SOURCE");
  return text;
}

// A source's warning is quiet up to its limit day and speaks the day after.
TEST(Cfgtables, StaleSourceWarningsStartTheDayAfterTheLimit) {
  struct Row {
    const char* what;
    const char* command;
    const char* source;
    CalendarDate lastQuietDay, firstWarnedDay;
    const char* warning;
  };
  const Row rows[] = {
      {"a leap-second file expires after its date",
       "leapsecs",
       "#  File expires on 28 June 2017\n"
       "    57754.0    1  1 2017       37\n",
       {2017, 6, 28},
       {2017, 6, 29},
       "cfgtables: warning: SOURCE:1: the file expired on 2017-06-28: a newer one may list a "
       "later leap second\n"},
      {"UT1 rows ending six months ago are stale",
       "dut1",
       "2022  10   1  59853   0.281388   0.259744  -0.0049041  -0.0004002   0.000233  -0.000162   "
       "0.000059   0.000045  0.0000116  0.0000140    0.000045    0.000041\n",
       {2023, 4, 1},
       {2023, 4, 2},
       "cfgtables: warning: SOURCE:1: the rows end 2022-10-01, more than 6 months before today "
       "(finals2000A.all runs a year ahead)\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ("", notes_of(row.command, row.source, row.lastQuietDay));
    EXPECT_EQ(row.warning, notes_of(row.command, row.source, row.firstWarnedDay));
  }
}

// A leap-second file dated years after its last row may be cut short.
TEST(Cfgtables, ALeapSecondFileDatedYearsAfterItsLastRowIsWarnedOf) {
  const std::string rows = "    57754.0    1  1 2017       37\n";
  const CalendarDate today{2018, 1, 1};
  // Two years after the last row are not yet "years".
  EXPECT_EQ("", notes_of("leapsecs", "#  File expires on 1 January 2019\n" + rows, today));
  EXPECT_EQ(
      "cfgtables: warning: SOURCE:1: the file expires on 2019-01-02, years after its last leap "
      "second (2017-01-01): right if none came since, else the file is cut short\n",
      notes_of("leapsecs", "#  File expires on 2 January 2019\n" + rows, today));
  // The file's update wins over its expiry.
  EXPECT_EQ("", notes_of("leapsecs",
                         "#  Updated through IERS Bulletin 54 issued in July 2017\n"
                         "#  File expires on 28 June 2019\n" +
                             rows,
                         today));
  EXPECT_EQ(
      "cfgtables: warning: SOURCE:1: the file is updated through 2019-02, years after its last "
      "leap second (2017-01-01): right if none came since, else the file is cut short\n",
      notes_of("leapsecs", "#  Updated through IERS Bulletin 57 issued in February 2019\n" + rows,
               today));
}

// ---- update ----

const CalendarDate TODAY{2017, 3, 1};

// The three files as the services publish them, cut down to two rows or codes.
const std::string LEAP_SECOND_DAT =
    "#  File expires on 28 June 2017\n"
    "    57204.0    1  7 2015       36\n"
    "    57754.0    1  1 2017       37\n";
const std::string FINALS =  // C04 rows serve as well
    "2016  12  31  57753   0.081284   0.263013  -0.4077492   0.0009173  -0.000032  -0.000127   "
    "0.000059   0.000045  0.0000088  0.0000139    0.000045    0.000041\n"
    "2017   1   1  57754   0.080406   0.263110   0.5912977   0.0010160  -0.000041  -0.000127   "
    "0.000060   0.000045  0.0000116  0.0000140    0.000046    0.000042\n";
const std::string OBSCODES_HTML =
    "<pre>\n"
    "Code  Long.   cos      sin    Name\n"
    "000   0.0000 0.62411 +0.77873 Greenwich\n"
    "001   0.1542 0.62992 +0.77411 Crowborough\n"
    "</pre>\n";
// The tables made from them.
const std::string LEAPSECS = "2457754.5  37\r\n2457204.5  36\r\n";
const std::string DUT1 = "2457754.5   0.5912977\r\n2457753.5  -0.4077492\r\n";
const std::string OBSCODES =
    "000,   0.62411,    0.77873,     0.0000\r\n001,   0.62992,    0.77411,     0.1542\r\n";

using Files = std::map<std::string, std::string>;

// A folder of tables, and the three files served at their default URLs.
class Update : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fresh_test_folder("cfgtables-update-");
    prefix_ = dir_.string() + platform::PATH_SEPARATOR;
    http_.files = {{std::string(LEAPSECS_URL), LEAP_SECOND_DAT},
                   {std::string(EOP_URL), FINALS},
                   {std::string(OBSCODES_URL), OBSCODES_HTML}};
  }
  void TearDown() override { fs::remove_all(dir_); }

  void write(const Files& files) const {
    for (const auto& [name, bytes] : files) std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  Files files() const {
    Files found;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
      std::ifstream in(entry.path(), std::ios::binary);
      found[entry.path().filename().string()] =
          std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return found;
  }
  // Runs update of the folder with `options`; the error it ends with, or "".
  std::string update(std::vector<std::string> options = {}) {
    options.insert(options.begin(), {"update", dir_.string()});
    out_.str("");
    err_.str("");
    return tool_error_message([&] { run_cfgtables(options, out_, err_, TODAY, http_); });
  }

  fs::path dir_;
  std::string prefix_;
  FakeHttpClient http_;
  std::ostringstream out_, err_;
};

TEST_F(Update, MakesTheThreeTablesFromTheThreeFiles) {
  EXPECT_EQ("", update());
  EXPECT_EQ(Files({{"LEAPSECS.DAT", LEAPSECS}, {"DUT1.DAT", DUT1}, {"OBSCODES.DIS", OBSCODES}}),
            files());
  EXPECT_EQ("wrote " + prefix_ +
                "LEAPSECS.DAT: 2 rows, 2015-07-01 to 2017-01-01, last leap second 2017-01-01 "
                "(TAI-UTC 37 s)\n"
                "wrote " +
                prefix_ + "DUT1.DAT: 2 rows, 2016-12-31 to 2017-01-01\nwrote " + prefix_ +
                "OBSCODES.DIS: 2 codes\n",
            out_.str());
  EXPECT_EQ("", err_.str());
  EXPECT_EQ(std::vector<std::string>(
                {std::string(LEAPSECS_URL), std::string(EOP_URL), std::string(OBSCODES_URL)}),
            http_.fetched);
  EXPECT_EQ(SOURCE_LIMIT_BYTES, http_.settings.limitBytes);
  EXPECT_EQ(30, http_.settings.timeoutSeconds);
  EXPECT_EQ("", http_.settings.caFile);
}

TEST_F(Update, FetchesFromTheMirrorAndTheUrlsGiven) {
  http_.files = {{"http://mirror.example/iers/Leap_Second.dat", LEAP_SECOND_DAT},
                 {"https://other.example/eop", FINALS},
                 {"http://mirror.example/iers/ObsCodes.html", OBSCODES_HTML}};
  EXPECT_EQ("", update({"--mirror", "http://mirror.example/iers", "--eop-url",
                        "https://other.example/eop", "--timeout", "5"}));
  EXPECT_EQ(std::vector<std::string>({"http://mirror.example/iers/Leap_Second.dat",
                                      "https://other.example/eop",
                                      "http://mirror.example/iers/ObsCodes.html"}),
            http_.fetched);
  EXPECT_EQ(5, http_.settings.timeoutSeconds);
  EXPECT_EQ(DUT1, files()["DUT1.DAT"]);
}

TEST_F(Update, ReplacesNoTableWhenAnyFileFailsOrATableIsRefused) {
  const Files old = {{"LEAPSECS.DAT", "2457204.5  36\r\n"},
                     {"DUT1.DAT", "2457753.5  -0.4077492\r\n"},
                     {"OBSCODES.DIS", OBSCODES + "500,  0.000000,   0.000000,    0.00000\r\n"}};
  const std::string leapsecsUrl(LEAPSECS_URL), eopUrl(EOP_URL), obscodesUrl(OBSCODES_URL);
  struct Row {
    const char* what;
    std::string url;      // the URL that fails
    std::string failure;  // its reason; none for a file served
    std::string served;   // what is served there otherwise
    std::string stderrEnd;
  };
  const Row rows[] = {
      {"no connection", leapsecsUrl, no_connection_reason(), "",
       "cfgtables: " + leapsecsUrl +
           ": cannot connect to the server (no network, or the server is down?)\n"},
      {"the last file missing", obscodesUrl, "", "",
       "cfgtables: " + obscodesUrl + ": the server answered with status 404 instead of the file\n"},
      {"a cut body", eopUrl, cut_short_reason(100, 3000000), "",
       "cfgtables: " + eopUrl + ": the file came cut short: 100 of 3000000 bytes\n"},
      {"a wrong kind of file", eopUrl, "", OBSCODES_HTML,
       "cfgtables: " + eopUrl +
           ":1: not an IERS EOP 14 C04 or finals2000A.all file: no row of either\n"},
      {"a table that loses a code", "", "", "",
       "cfgtables: " + prefix_ + "OBSCODES.DIS before: 3 codes, 000 to 500\n" + "cfgtables: " +
           prefix_ + "OBSCODES.DIS after:  2 codes, 000 to 001\n" + "cfgtables: " + prefix_ +
           "OBSCODES.DIS: 1 code removed: 500\n" + "cfgtables: " + prefix_ +
           "OBSCODES.DIS: not replaced: the new table lacks 1 code of the table in place: 500; "
           "--force replaces it all the same\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    write(old);
    http_.failures.clear();
    http_.files = {{leapsecsUrl, LEAP_SECOND_DAT}, {eopUrl, FINALS}, {obscodesUrl, OBSCODES_HTML}};
    if (!row.failure.empty()) http_.failures[row.url] = row.failure;
    if (!row.url.empty() && row.failure.empty()) {
      if (row.served.empty()) {
        http_.files.erase(row.url);
      } else {
        http_.files[row.url] = row.served;
      }
    }
    EXPECT_EQ("no table was replaced", update());
    EXPECT_EQ(old, files());
    EXPECT_EQ("", out_.str());
    const std::string err = err_.str();
    ASSERT_GE(err.size(), row.stderrEnd.size()) << err;
    EXPECT_EQ(row.stderrEnd, err.substr(err.size() - row.stderrEnd.size())) << err;
  }
}

TEST_F(Update, DryRunComparesAndWritesNothing) {
  const Files old = {{"LEAPSECS.DAT", "2457204.5  36\r\n"}, {"DUT1.DAT", DUT1}};
  write(old);
  EXPECT_EQ("", update({"--dry-run"}));
  EXPECT_EQ(old, files());
  EXPECT_EQ("would write " + prefix_ +
                "LEAPSECS.DAT: 2 rows, 2015-07-01 to 2017-01-01, last leap second 2017-01-01 "
                "(TAI-UTC 37 s)\nunchanged " +
                prefix_ + "DUT1.DAT: 2 rows, 2016-12-31 to 2017-01-01\nwould write " + prefix_ +
                "OBSCODES.DIS: 2 codes\n",
            out_.str());
  EXPECT_EQ("cfgtables: " + prefix_ +
                "LEAPSECS.DAT before: 1 row, 2015-07-01 to 2015-07-01, last leap second "
                "2015-07-01 (TAI-UTC 36 s)\n"
                "cfgtables: " +
                prefix_ +
                "LEAPSECS.DAT after:  2 rows, 2015-07-01 to 2017-01-01, last leap second "
                "2017-01-01 (TAI-UTC 37 s)\n"
                "cfgtables: " +
                prefix_ + "DUT1.DAT before: 2 rows, 2016-12-31 to 2017-01-01, up to 1 day apart\n" +
                "cfgtables: " + prefix_ +
                "DUT1.DAT after:  2 rows, 2016-12-31 to 2017-01-01, up to 1 day apart\n",
            err_.str());
  // The real run leaves the unchanged table and its .previous alone.
  EXPECT_EQ("", update());
  EXPECT_EQ(Files({{"LEAPSECS.DAT", LEAPSECS},
                   {"LEAPSECS.DAT.previous", "2457204.5  36\r\n"},
                   {"DUT1.DAT", DUT1},
                   {"OBSCODES.DIS", OBSCODES}}),
            files());
}

TEST_F(Update, RefusesTargetsThatAreNoFilesBeforeItFetches) {
  fs::create_directory(dir_ / "DUT1.DAT");
  EXPECT_EQ(prefix_ + "DUT1.DAT: is a directory, not a file", update());
  EXPECT_TRUE(http_.fetched.empty());
  EXPECT_EQ("nowhere: no such directory", tool_error_message([&] {
              run_cfgtables({"update", "nowhere"}, out_, err_, TODAY, http_);
            }));
}

}  // namespace
