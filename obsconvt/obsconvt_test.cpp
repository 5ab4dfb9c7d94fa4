// Tests of the pass over an observation file: the header, the switch to the
// radar section and the lines written for each section.
#include "obsconvt.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "fake_file_system.h"
#include "platform.h"
#include "program.h"
#include "run_error.h"
#include "scripted_console_for_tests.h"

namespace {

constexpr std::string_view FILE_LINE_END = "\r\n";
const std::string HEADER = "h1\r\nh2\r\nh3\r\nh4\r\nh5\r\n! titles\r\n! more titles\r\n";

// What an empty line gives in each section with an all-zero default station,
// no time-scale rows (UT) and no discarding: year 0 January 1, all else 0.
const std::string EMPTY_OPTICAL_TMP = std::string(" 1721057.500000 ") + "  0.0000000 " +
                                      " +0.000000 " + "  0.00 " +
                                      " 0.000000  0.000000   0.00000\r\n";
const std::string EMPTY_RADAR_TMP = std::string(" 1721057.500000 ") + "   0.000000000 " + " 0 " +
                                    "     " + "  0.0000 " + " 0.000000  0.000000   0.00000" +
                                    "  0.00000  0.00000   0.0000\r\n";

std::string empty_residual_line(int number) {
  std::string text = "     " + std::to_string(number);
  return text.substr(text.size() - 6) + "  1721057.500000    0.000   0.000\r\n";
}

struct Pass {
  StringSink tmp, residuals;
  ResidualSums sums;
};

Pass convert(const std::string& content, bool discardPoor) {
  InputFile observatoriesFile("500, 0, 0, 0\r\n");
  ObservatoryTable observatories;
  observatories.load(observatoriesFile);
  TimeScaleTable offsets;
  ConversionSettings settings;
  settings.discardPoor = discardPoor;
  settings.scale = TimeScale::UT;
  settings.observatories = &observatories;
  settings.offsets = &offsets;

  Pass pass;
  InputFile input(content);
  OutputChannel tmp(pass.tmp, false, FILE_LINE_END);
  OutputChannel residuals(pass.residuals, false, FILE_LINE_END);
  pass.sums = convert_observations(input, tmp, residuals, settings);
  return pass;
}

TEST(ConvertObservations, SectionsOfTheFile) {
  const std::string O = EMPTY_OPTICAL_TMP;
  const std::string R = EMPTY_RADAR_TMP;
  struct Row {
    const char* what;
    std::string body;  // after the 7 header lines
    std::string tmp;
    std::string residuals;
  };
  const Row rows[] = {
      {"header only", "", "", ""},
      {"optical lines numbered from 4", "\r\n\r\n", O + O,
       empty_residual_line(4) + empty_residual_line(5)},
      {"radar after the ! line and one more", "\r\n! radar\r\ntitles\r\n\r\n\r\n", O + R + R,
       empty_residual_line(4)},
      {"! as the third line from the end", "\r\n\r\n!\r\nx\r\n\r\n", O + O + R,
       empty_residual_line(4) + empty_residual_line(5)},
      {"radar section only", "!\r\nx\r\n\r\n", R, ""},
      {"a second ! line skips two more lines", "!\r\nx\r\n\r\n!\r\nx\r\n\r\n", R + R, ""},
      {"the line after the pair is a record even with !", "!\r\nx\r\n! odd\r\n", R, ""},
      {"last line without a line end", "\r\n!\r\nx\r\nlast", O + R, empty_residual_line(4)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const Pass pass = convert(HEADER + row.body, false);
    EXPECT_EQ(row.tmp, pass.tmp.text);
    EXPECT_EQ(row.residuals, pass.residuals.text);
  }
}

TEST(ConvertObservations, MissingLinesAreInputPastEnd) {
  struct Row {
    const char* what;
    std::string content;
    std::string tmpBefore;  // what was written before the failure
  };
  const Row rows[] = {
      {"6 header lines", "h1\r\nh2\r\nh3\r\nh4\r\nh5\r\nh6\r\n", ""},
      {"empty file", "", ""},
      {"! as the last line", HEADER + "\r\n!\r\n", EMPTY_OPTICAL_TMP},
      {"! as the second line from the end", HEADER + "\r\n!\r\ntitles\r\n", EMPTY_OPTICAL_TMP},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    InputFile observatoriesFile("500, 0, 0, 0\r\n");
    ObservatoryTable observatories;
    observatories.load(observatoriesFile);
    TimeScaleTable offsets;
    ConversionSettings settings;
    settings.scale = TimeScale::UT;
    settings.observatories = &observatories;
    settings.offsets = &offsets;
    StringSink tmpSink, residualSink;
    OutputChannel tmp(tmpSink, false, FILE_LINE_END);
    OutputChannel residuals(residualSink, false, FILE_LINE_END);
    InputFile input(row.content);
    try {
      convert_observations(input, tmp, residuals, settings);
      ADD_FAILURE() << "no error";
    } catch (const RunError& error) {
      EXPECT_EQ(INPUT_PAST_END, error.number());
    }
    EXPECT_EQ(row.tmpBefore, tmpSink.text);
  }
}

TEST(ConvertObservations, RejectedLinesAreWrittenButNotCounted) {
  // Two real lines of the 433 Eros file: the first used by the fit, the
  // second with selection digit 0, which is rejected when discarding.
  const std::string used =
      " 433       O A   1893 10 29.4132        1.000E-04 06 08 59.320  8.890E-02    5.000 F    "
      "0.000   -0.346 +53 39 04.20  1.000E-01    5.000 F    0.000    1.002                     "
      "802      0.21 1 0";
  const std::string unused =
      " 433       O A   1894 04 17.0924        1.000E-04 09 22 58.340  1.455E-01    5.000 F    "
      "0.000    8.788 -14 05 52.90  1.000E-01    5.000 F    0.000   17.583                     "
      "802      3.93 0 0";
  const Pass pass = convert(HEADER + used + "\r\n" + unused + "\r\n", true);
  EXPECT_EQ(
      "     4  2412765.913200   -0.346   1.002\r\n"
      "     5 -2412935.592400    8.788  17.583\r\n",
      pass.residuals.text);
  EXPECT_EQ(1, pass.sums.count);
  EXPECT_EQ(-0.346 * -0.346, pass.sums.sumRa);
  EXPECT_EQ(1.002 * 1.002, pass.sums.sumDec);
}

// ---- Whole runs and the table search over a file system in memory ----

// `path` with "/" turned into the separator the converters put in paths.
std::string native(std::string path) {
  for (char& c : path) {
    if (c == '/') c = platform::PATH_SEPARATOR;
  }
  return path;
}

std::string error_line(const std::string& text) { return text + "\n"; }

// A sample installation: the tables in ../CFG/ seen from USERDATA, and an
// observation file of 7 header lines and no observations.
FakeFileSystem installation() {
  FakeFileSystem system;
  system.currentDir = native("/suite/USERDATA");
  system.files[native("../CFG/OBSCODES.DIS")] = "500, 0, 0, 0\r\n";
  system.files[native("../CFG/LEAPSECS.DAT")] = "2453736.5 33\r\n";
  system.files[native("../CFG/DUT1.DAT")] = "2453736.5 0.5\r\n";
  system.files["obs.neo"] = HEADER;
  return system;
}

ConsoleTranscript run_obsconvt_over(FakeFileSystem& system, std::string_view answers) {
  return run_with_answers(answers, [&] { return run_program("OBSCONVT", run_obsconvt, system); });
}

// The address in the transcript's run-time error report.
std::string report_address(const std::string& transcript) {
  const std::size_t at = transcript.find(" at address ");
  return at == std::string::npos ? std::string() : transcript.substr(at + 12, 9);
}

TEST(Run, CompleteRunOverTheInstallation) {
  FakeFileSystem system = installation();
  const ConsoleTranscript result = run_obsconvt_over(system, "obs.neo\nrun\nyt");
  EXPECT_EQ(0, result.status);
  EXPECT_EQ("", result.err);
  EXPECT_EQ(
      "Topocentric Observations of run\r\n-1 from NeoDys Database (Time is TT)\r\n"
      "2 in the format hh.mmsssss dd.mmssss\r\n0\r\n",
      system.files["run.POS"]);
  EXPECT_EQ("", system.files["MILRESID.DAT"]);
  EXPECT_FALSE(system.files.count("run.TMP"));
  EXPECT_FALSE(system.files.count("run.TP2"));
}

TEST(Run, EachMissingFileFailsWithItsOwnAddressAndSaysWhy) {
  struct Row {
    const char* missing;
    const char* answers;
    std::string detail;
  };
  const Row rows[] = {
      {"../CFG/OBSCODES.DIS", "",
       native("CFG/OBSCODES.DIS not found; looked in ../CFG/") +
           " because the current directory is USERDATA"},
      {"../CFG/LEAPSECS.DAT", "obs.neo\nrun\nyt",
       native("CFG/LEAPSECS.DAT not found; looked in ../CFG/") +
           " because the current directory is USERDATA"},
      {"../CFG/DUT1.DAT", "obs.neo\nrun\nyu",
       native("CFG/DUT1.DAT not found; looked in ../CFG/") +
           " because the current directory is USERDATA"},
      {"obs.neo", "obs.neo\nrun\nyt", "cannot open 'obs.neo': no such file"},
  };
  std::set<std::string> addresses;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.missing);
    FakeFileSystem system = installation();
    system.files.erase(native(row.missing));
    const ConsoleTranscript result = run_obsconvt_over(system, row.answers);
    EXPECT_EQ(255, result.status);
    EXPECT_NE(std::string::npos, result.out.find("File not found in module OBSCONVT at address "));
    EXPECT_EQ(error_line("obsconvt: " + row.detail), result.err);
    addresses.insert(report_address(result.out));
    EXPECT_FALSE(system.files.count("MILRESID.DAT"));
  }
  EXPECT_EQ(4u, addresses.size());
}

TEST(Run, TemporaryFileThatIsTheInputIsRefused) {
  FakeFileSystem system = installation();
  system.files["x.TMP"] = HEADER;
  const ConsoleTranscript result = run_obsconvt_over(system, "x.TMP\nx\nyt");
  EXPECT_EQ(255, result.status);
  EXPECT_NE(std::string::npos,
            result.out.find("Path/File access error in module OBSCONVT at address "));
  EXPECT_EQ(error_line("obsconvt: cannot create 'x.TMP': it is the same file as the input 'x.TMP'"),
            result.err);
  EXPECT_EQ(HEADER, system.files["x.TMP"]);
  EXPECT_FALSE(system.files.count("MILRESID.DAT"));
}

TEST(FindTableDir, EachPlaceAndWhyItWasChosen) {
  struct Row {
    const char* currentDir;
    const char* file;        // a file in the current directory, or none
    const char* installDir;  // VERAN100DIR, or none
    std::string prefix;
    std::string notFound;  // the detail for a missing LEAPSECS.DAT
  };
  const std::string inCfg = native("CFG/LEAPSECS.DAT not found; looked in ");
  const Row rows[] = {
      {"/suite/userdata", nullptr, nullptr, native("../CFG/"),
       inCfg + native("../CFG/") + " because the current directory is USERDATA"},
      {"/suite", "OBSCONVT.EXE", nullptr, native("CFG/"),
       inCfg + native("CFG/") + " because OBSCONVT.EXE is in the current directory"},
      {"/work", nullptr, "/opt/suite", native("/opt/suite/CFG/"),
       inCfg + native("/opt/suite/CFG/") + " because VERAN100DIR is " + native("/opt/suite")},
      {"/work", nullptr, nullptr, native("/CFG/"),
       inCfg + native("/CFG/") + " because VERAN100DIR is not set"},
      {"/suite/USERDATA", "obscodes.dis", nullptr, "",
       "LEAPSECS.DAT not found; looked in the current directory because OBSCODES.DIS is there"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.currentDir);
    FakeFileSystem system;
    system.currentDir = native(row.currentDir);
    if (row.file) system.files[row.file] = "";
    if (row.installDir) system.environment["VERAN100DIR"] = native(row.installDir);
    const TableDir tableDir = find_table_dir(system);
    EXPECT_EQ(row.prefix, tableDir.prefix);
    EXPECT_EQ(row.notFound, table_not_found(tableDir, "LEAPSECS.DAT"));
  }
}

}  // namespace
