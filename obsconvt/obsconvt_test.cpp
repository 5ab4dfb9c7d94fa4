// Tests of the pass over an observation file: the header, the switch to the
// radar section and the lines written for each section.
#include "obsconvt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "fake_file_system.h"
#include "platform.h"
#include "program.h"
#include "run_error.h"
#include "scripted_console_for_tests.h"
#include "string_sink.h"
#include "thrown_error_for_tests.h"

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

Pass convert(const std::string& content, bool discardPoor,
             const std::string& observatoryLines = "500, 0, 0, 0\r\n") {
  InputFile observatoriesFile(observatoryLines);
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
  OutputChannel tmp = OutputChannel::for_file(pass.tmp, FILE_LINE_END);
  OutputChannel residuals = OutputChannel::for_file(pass.residuals, FILE_LINE_END);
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
    OutputChannel tmp = OutputChannel::for_file(tmpSink, FILE_LINE_END);
    OutputChannel residuals = OutputChannel::for_file(residualSink, FILE_LINE_END);
    InputFile input(row.content);
    EXPECT_EQ(INPUT_PAST_END,
              thrown_error_number([&] { convert_observations(input, tmp, residuals, settings); }));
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

TEST(ConvertObservations, HeaderEndsAtEndOfHeaderAmongTheFirstSevenLines) {
  const std::string O = EMPTY_OPTICAL_TMP;
  const std::string R = EMPTY_RADAR_TMP;
  const std::string titles = "! Object\r\n! Design\r\n";
  struct Row {
    const char* what;
    std::string content;
    std::string tmp;
    int observations;
  };
  const Row rows[] = {
      {"END_OF_HEADER first", "END_OF_HEADER\r\n" + titles + "\r\n", O, 1},
      {"4 header lines", "v\r\ne\r\nr\r\nEND_OF_HEADER\r\n" + titles + "\r\n\r\n", O + O, 2},
      {"5 header lines, as before", "a\r\nb\r\nc\r\nd\r\nEND_OF_HEADER\r\n" + titles + "\r\n", O,
       1},
      {"END_OF_HEADER as the 7th line",
       "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\nEND_OF_HEADER\r\n" + titles + "\r\n", O, 1},
      {"END_OF_HEADER as the 8th line is an observation",
       "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\nEND_OF_HEADER\r\n\r\n", O + O, 2},
      {"header and titles only", "END_OF_HEADER\r\n" + titles, "", 0},
      {"one title line", "END_OF_HEADER\r\n! Object\r\n\r\n\r\n", O + O, 2},
      {"no title line", "END_OF_HEADER\r\n\r\n", O, 1},
      {"a third ! line opens the radar section",
       "END_OF_HEADER\r\n" + titles + "! radar\r\ntitles\r\n\r\n", R, 0},
      {"LF line ends", "version =   3\nEND_OF_HEADER\n! Object\n! Design\n\n\n", O + O, 2},
      {"trailing text after END_OF_HEADER", "END_OF_HEADER   \r\n" + titles + "\r\n", O, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const Pass pass = convert(row.content, false);
    EXPECT_EQ(row.tmp, pass.tmp.text);
    std::string residuals;
    for (int i = 0; i < row.observations; ++i) residuals += empty_residual_line(4 + i);
    EXPECT_EQ(residuals, pass.residuals.text);
  }
}

TEST(ConvertObservations, HeaderCutShortIsInputPastEnd) {
  const std::string contents[] = {
      "a\r\nb\r\nc\r\nd\r\nEND_OF_HEADER\r\n",         // no line after END_OF_HEADER
      "a\r\nb\r\nc\r\nd\r\nEND_OF_HEADER\r\n! t\r\n",  // one title, then the end
      "END_OF_HEADER",
  };
  for (const std::string& content : contents) {
    SCOPED_TRACE(content);
    EXPECT_EQ(INPUT_PAST_END, thrown_error_number([&] { convert(content, false); }));
  }
}

TEST(ConvertObservations, ObserverPositionLinesAreSkippedAndNotNumbered) {
  const std::string O = EMPTY_OPTICAL_TMP;
  const std::string R = EMPTY_RADAR_TMP;
  auto technique = [](const char* letter) { return std::string(13, ' ') + letter + "\r\n"; };
  struct Row {
    const char* what;
    std::string body;  // after the 7 header lines
    std::string tmp;
    int observations;
  };
  const Row rows[] = {
      {"satellite position", technique("S") + technique("s") + "\r\n", O + O, 2},
      {"roving position", technique("V") + technique("v") + technique("C"), O + O, 2},
      {"position lines only", technique("s") + technique("v"), "", 0},
      {"capitals are observations", technique("S") + technique("V"), O + O, 2},
      {"s in the radar section is a radar technique", "!\r\nx\r\n" + technique("s"), R, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const Pass pass = convert(HEADER + row.body, false);
    EXPECT_EQ(row.tmp, pass.tmp.text);
    std::string residuals;
    for (int i = 0; i < row.observations; ++i) residuals += empty_residual_line(4 + i);
    EXPECT_EQ(residuals, pass.residuals.text);
  }
}

// Lines of the (433) Eros file as served in December 2025 (version 3, LF line
// ends): a satellite and a roving observation, each with its position line,
// and a range from Goldstone; then the same observations in the classic layout.
const std::string V3_EXTRACT =
    "version =   3\nerrmod  = 'vfcc17'\nRMSast  =   3.36956E-01\nRMSmag  =   3.82547E-01\nEND"
    "_OF_HEADER\n! Object   Obser ============= Date ============= ================== Righ"
    "t Ascension =================  ================= Declination ===================== ="
    "=== Magnitude ==== Ast Obs  Residual SEL\n! Design   K T N YYYY MM DD.dddddddddd   Ac"
    "curacy HH MM SS.sss  Accuracy      RMS  F     Bias    Resid sDD MM SS.ss  Accuracy  "
    "    RMS  F     Bias    Resid Val  B   RMS  Resid Cat Cod       Chi A M\n 433       S "
    "S   2014 04 03.388963      1.000E-06 18 53 14.393  1.208E-02    1.000 F    0.013    "
    "0.212 -36 21 14.40  1.000E-02    1.000 F    0.063    0.122                       L C"
    "51      0.24 1 1\n 433       S s   2014 04 03.38896 1        806.863600000000      -5"
    "521.598700000000      -4044.488000000000 C51\n 433       O V   2023 08 26.191932     "
    " 1.000E-06 20 55 41.100  1.484E-01    1.000 F    0.000    0.904 -08 18 29.60  1.000E"
    "-01    1.000 F    0.000   -0.402 15.1 V  0.70   3.02   V 270      0.99 1 0\n 433     "
    "  O v   2023 08 26.19193 237.760960  38.113850      0.0 270\n! Object   Obser ====== "
    "Date =======  ============ Radar range/range rate (km or km/d) =============  Statio"
    "n  ====  Residual\n! Design   K T N YYYY MM DD hh:mm:ss         Measure  Accuracy    "
    "   rms F        Bias       Resid    TRX  RCX        Chi   S\n 433       R c   2019 01"
    " 08 10:50:00  31524992.30696   2.99792   2.99792 F     0.00000    -4.70369    -14  -"
    "14        2.88  1\n";

const std::string CLASSIC_EXTRACT =
    "version =   1\r\nerrmod  = 'vfcc17'\r\nRMSast  = 3.36956E-01\r\nRMSmag  = 3.82547E-01\r\nEND"
    "_OF_HEADER\r\n! Object   Obser ============= Date ============= ================== Rig"
    "ht Ascension =================  ================= Declination ===================== "
    "==== Magnitude ==== Obs  Residual SEL\r\n! Design   K T N YYYY MM DD.dddddddddd   Accu"
    "racy HH MM SS.sss  Accuracy      RMS  F     Bias    Resid sDD MM SS.ss  Accuracy    "
    "  RMS  F     Bias    Resid Val  B   RMS  Resid Cod       Chi A M\r\n 433       S S   2"
    "014 04 03.388963      1.000E-06 18 53 14.393  1.208E-02    1.000 F    0.013    0.212"
    " -36 21 14.40  1.000E-02    1.000 F    0.063    0.122                     C51      0"
    ".24 1 1\r\n 433       O V   2023 08 26.191932      1.000E-06 20 55 41.100  1.484E-01  "
    "  1.000 F    0.000    0.904 -08 18 29.60  1.000E-01    1.000 F    0.000   -0.402 15."
    "1 V  0.70   3.02 270      0.99 1 0\r\n! Object   Obser ====== Date =======  =========="
    "== Radar range/range rate (km or km/d) ============= Station    Residual\r\n! Design  "
    " K T N YYYY MM DD hh:mm:ss        Measure     Accuracy    rms    F      Bias       R"
    "esid   TRX RCX     Chi   S\r\n 433       R c   2019 01 08 10:50:00  31524992.30696   2"
    ".99792   2.99792 F     0.00000    -4.70369 253 253      2.88 1\r\n";

TEST(ConvertObservations, Version3GivesWhatItsClassicFormGives) {
  const std::string observatories =
      "C51, 0, 0, 0\r\n270, 0.1, 0.2, 3\r\n253, 0.836240, 0.546900, 243.11047\r\n"
      "500, 0, 0, 0\r\n";
  for (const bool discardPoor : {false, true}) {
    SCOPED_TRACE(discardPoor);
    const Pass v3 = convert(V3_EXTRACT, discardPoor, observatories);
    const Pass classic = convert(CLASSIC_EXTRACT, discardPoor, observatories);
    EXPECT_EQ(classic.tmp.text, v3.tmp.text);
    EXPECT_EQ(classic.residuals.text, v3.residuals.text);
    EXPECT_EQ(classic.sums.count, v3.sums.count);
    // Three lines, the radar one with Goldstone's constants twice.
    EXPECT_EQ(3, std::count(v3.tmp.text.begin(), v3.tmp.text.end(), '\n'));
    EXPECT_NE(std::string::npos, v3.tmp.text.find("0.836240  0.546900 243.11047  0.83624"));
    EXPECT_EQ(0u, v3.residuals.text.find("     4 "));
    EXPECT_NE(std::string::npos, v3.residuals.text.find("\r\n     5 "));
  }
}

// ---- Whole runs over a file system in memory ----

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
  return run_with_answers(answers,
                          [&] { return run_program("OBSCONVT", dialogue(run_obsconvt), system); });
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

// How often the run opened `name` for reading.
long opens_of(const FakeFileSystem& system, const std::string& name) {
  return std::count(system.calls.begin(), system.calls.end(), "open_input " + name);
}

TEST(Run, FilesOfAnotherKindAreRefusedBeforeAnythingIsWritten) {
  const std::string mpcLine =
      "00433         A1893 10 29.4132  06 08 59.32 +53 39 04.2                 HA053802\r\n";
  struct Row {
    std::string content;
    const char* kind;
  };
  const Row rows[] = {
      {"permID |mode|stn |obsTime\r\n  433|CCD|J95 |2023-07-06T00:17:43.77Z\r\n", "an ADES file"},
      {"#version=2017\r\n", "an ADES file"},
      {"\r\n {\"count\":\"6\"}", "a JSON file"},
      {"COD 802\r\nOBS A. Observer\r\nMEA B. Measurer\r\nACK batch 1\r\n" + mpcLine,
       "an MPC 80-column file"},
      {"****\r\nh\r\nh\r\nh\r\nh\r\nh\r\n2018 Oct 15\r\n$$SOE\r\n", "a JPL Horizons table"},
      {std::string(300, '\0'), "a binary file"},
      {"2013 Feb 14  19:30:00  174273.14 -124416.39 -656492.57  -2.346415   1.465729   "
       "7.371598\r\n",
       "a TrackStar file"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    FakeFileSystem system = installation();
    system.files["obs.neo"] = row.content;
    system.files["MILRESID.DAT"] = "left from before\r\n";
    const std::map<std::string, std::string> before = system.files;
    const ConsoleTranscript result = run_obsconvt_over(system, "obs.neo\nrun\nyt");
    EXPECT_EQ(255, result.status);
    EXPECT_NE(std::string::npos, result.out.find("Bad file mode in module OBSCONVT at address "));
    EXPECT_EQ(error_line(std::string("obsconvt: 'obs.neo' is ") + row.kind +
                         ", not an observation export"),
              result.err);
    EXPECT_TRUE(before == system.files);
    EXPECT_EQ(1, opens_of(system, "obs.neo"));
  }
}

// The kind is told from the bytes the conversion reads: the input is opened
// once.
TEST(Run, TheInputIsOpenedOnce) {
  FakeFileSystem system = installation();
  const ConsoleTranscript result = run_obsconvt_over(system, "obs.neo\nrun\nyt");
  EXPECT_EQ(0, result.status);
  EXPECT_EQ(1, opens_of(system, "obs.neo"));
}

// Every output that is the input, a table or another output of the run,
// under any name, is refused before any output is created or emptied.
TEST(Run, OutputThatIsAnotherFileOfTheRunIsRefusedBeforeAnythingIsWritten) {
  struct Row {
    const char* what;
    const char* input;
    const char* base;
    std::map<std::string, std::string> links;
    std::string detail;
  };
  const Row rows[] = {
      {"the input as the .TP2 file",
       "x.TP2",
       "x",
       {},
       "cannot create 'x.TP2': it is the same file as the input 'x.TP2'"},
      {"the input as the .POS file",
       "y.POS",
       "y",
       {},
       "cannot create 'y.POS': it is the same file as the input 'y.POS'"},
      {"the .POS file a link to the input",
       "in.neo",
       "out",
       {{"out.POS", "in.neo"}},
       "cannot create 'out.POS': it is the same file as the input 'in.neo'"},
      {"the .TP2 file a link to the input",
       "in2.neo",
       "h",
       {{"h.TP2", "in2.neo"}},
       "cannot create 'h.TP2': it is the same file as the input 'in2.neo'"},
      {"the .TMP file a link to the residual listing",
       "obs.neo",
       "t",
       {{"t.TMP", "MILRESID.DAT"}},
       "cannot create 'MILRESID.DAT': it is the same file as the output 't.TMP'"},
      {"the .TMP file a link to a table",
       "in.neo",
       "q",
       {{"q.TMP", native("../CFG/LEAPSECS.DAT")}},
       "cannot create 'q.TMP': it is the same file as the input '" + native("../CFG/LEAPSECS.DAT") +
           "'"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FakeFileSystem system = installation();
    system.files[row.input] = HEADER;
    system.files["MILRESID.DAT"] = "left from before\r\n";
    system.links = row.links;
    const std::map<std::string, std::string> before = system.files;
    const ConsoleTranscript result =
        run_obsconvt_over(system, std::string(row.input) + "\n" + row.base + "\nyt");
    EXPECT_EQ(255, result.status);
    EXPECT_NE(std::string::npos,
              result.out.find("Path/File access error in module OBSCONVT at address "));
    EXPECT_EQ(error_line("obsconvt: " + row.detail), result.err);
    EXPECT_TRUE(before == system.files);
  }
}

// Small batches, halves and blocks hand short files to the second thread:
// the files are those of the program's own sizes, line for line.
TEST(Run, SmallParallelSizesGiveTheSameFiles) {
  std::string observations = HEADER;
  for (int day = 28; day >= 1; --day) {
    const std::string date = (day < 10 ? "0" : "") + std::to_string(day);
    observations += " 433       O A   1893 10 " + date +
                    ".4132        1.000E-04 06 08 59.320  8.890E-02    5.000 F    0.000   -0.346 "
                    "+53 39 04.20  1.000E-01    5.000 F    0.000    1.002                     "
                    "802      0.21 " +
                    (day % 3 ? "1" : "0") + " 0\r\n";
  }
  const auto run = [&](const ParallelSizes& sizes) {
    FakeFileSystem system = installation();
    system.files["obs.neo"] = observations;
    const ConsoleTranscript result = run_with_answers("obs.neo\nrun\nyt", [&] {
      return run_program(
          "OBSCONVT", [&](Channels& files) { run_obsconvt(files, CommandLine{}, sizes); }, system);
    });
    EXPECT_EQ(0, result.status);
    return system.files;
  };
  const std::map<std::string, std::string> want = run(ParallelSizes{});
  EXPECT_EQ(28 + 4, std::count(want.at("run.POS").begin(), want.at("run.POS").end(), '\n'));
  for (const ParallelSizes& sizes :
       {ParallelSizes{1, 1, 1}, ParallelSizes{3, 2, 100}, ParallelSizes{7, 5, 64}}) {
    SCOPED_TRACE(testing::Message()
                 << sizes.writerBatch << " " << sizes.sortHalf << " " << sizes.sortBlock);
    EXPECT_TRUE(want == run(sizes));
  }
}

}  // namespace
