// Tests of the pass over an observation file: the header, the switch to the
// radar section and the lines written for each section.
#include "obsconvt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "command_line.h"
#include "fake_file_system.h"
#include "platform.h"
#include "program.h"
#include "run_error.h"
#include "scripted_console_for_tests.h"
#include "string_sink.h"

namespace {

// Both channels in the pass tests are given this ending, so the expected texts below hold on a
// platform whose own line end is different.
constexpr std::string_view FILE_LINE_END = "\r\n";
const std::string HEADER = "h1\r\nh2\r\nh3\r\nh4\r\nh5\r\n! titles\r\n! more titles\r\n";

// What an empty line gives in each section with an all-zero default station,
// no time-scale rows (UT) and no discarding: year 0 January 1, all else 0.
const std::string EMPTY_OPTICAL_TMP = std::string(" 1721057.500000 ") + "  0.0000000 " +
                                      " +0.000000 " + "  0.00 " +
                                      " 0.000000  0.000000   0.00000\r\n";
// A radar line carries two sites where an optical line carries one, the second with one decimal
// fewer in each field. Both are zero here because blank station codes take the default entry,
// which is 500 with zeros.
const std::string EMPTY_RADAR_TMP = std::string(" 1721057.500000 ") + "   0.000000000 " + " 0 " +
                                    "     " + "  0.0000 " + " 0.000000  0.000000   0.00000" +
                                    "  0.00000  0.00000   0.0000\r\n";

// The number is right-aligned in six columns by keeping the last six characters: 4 gives "     4"
// unchanged, while 12 gives seven characters and loses one leading blank. A number of more than
// six digits would lose its first digits.
std::string empty_residual_line(int number) {
  std::string text = "     " + std::to_string(number);
  return text.substr(text.size() - 6) + "  1721057.500000    0.000   0.000\r\n";
}

// What a pass over an export wrote, and the number and detail of the
// RunError that ended it (0 and empty when it went to the end).
struct Pass {
  // The sinks belong to the result and not to the channels that fill them, so the text written
  // before a failure can still be compared after convert_until_failure has returned.
  StringSink tmp, residuals;
  ResidualSums sums;
  ObservationTroubles troubles;
  int error = 0;
  std::string detail;
};

// The pass over `content` in UT, with the observatories of `observatoryLines`
// and no time-scale rows; a failure ends it with what was written before.
Pass convert_until_failure(const std::string& content, bool discardPoor,
                           const std::string& observatoryLines) {
  // The table is parsed from text in the form of OBSCODES.DIS, so a test chooses which codes are
  // known and which entry is the default. A code left out of `observatoryLines` takes the default
  // entry's site.
  InputFile observatoriesFile(observatoryLines);
  ObservatoryTable observatories;
  observatories.load(observatoriesFile);
  TimeScaleTable offsets;
  ConversionSettings settings;
  settings.discardPoor = discardPoor;
  settings.scale = TimeScale::UT;
  // The settings hold plain pointers to the two local tables. That is enough because
  // convert_observations finishes its writer before it returns or throws, and nothing in Pass
  // refers to the tables afterwards.
  settings.observatories = &observatories;
  settings.offsets = &offsets;
  // This name appears in the message for a file cut short, so the details expected in
  // LastLineCutShortEndsTheRunThere begin with 'obs.neo'.
  settings.inputName = "obs.neo";

  Pass pass;
  InputFile input(content);
  // The channels are declared after `pass`, whose sinks they write to, so the sinks exist before
  // the channels do.
  OutputChannel tmp = OutputChannel::for_file(pass.tmp, FILE_LINE_END);
  OutputChannel residuals = OutputChannel::for_file(pass.residuals, FILE_LINE_END);
  try {
    // On a failure this call throws after it has finished the writer, so `tmp` and `residuals`
    // hold the observations before the failing line. The sums and troubles are lost with the
    // exception and stay at their initial values in `pass`.
    Conversion conversion = convert_observations(input, tmp, residuals, settings);
    pass.sums = conversion.sums;
    pass.troubles = std::move(conversion.troubles);
  } catch (const RunError& error) {
    pass.error = error.number();
    pass.detail = error.detail();
  }
  return pass;
}

// The same pass, which must go to the end.
Pass convert(const std::string& content, bool discardPoor,
             const std::string& observatoryLines = "500, 0, 0, 0\r\n") {
  Pass pass = convert_until_failure(content, discardPoor, observatoryLines);
  // EXPECT is used because Google Test's ASSERT macros need a function that returns void. A failed
  // pass is reported with its detail, and the caller's comparisons still run on what was written.
  EXPECT_EQ(0, pass.error) << pass.detail;
  return pass;
}

// Each row is a body placed after HEADER, with the expected .TMP and residual texts. Empty lines
// serve as records: they are short lines with a line end, so they are counted as trouble but still
// decoded and written, which keeps the expected text constant. Radar records write no residual
// line and do not use up an observation number.
TEST(ConvertObservations, SectionsOfTheFile) {
  const std::string O = EMPTY_OPTICAL_TMP;
  const std::string R = EMPTY_RADAR_TMP;
  struct Row {
    const char* what;
    std::string body;  // after the 7 header lines
    std::string tmp;
    std::string residuals;
  };
  // A "!" line makes the pass read two more lines in the same turn of its loop: the second title
  // and the line after it. That last line is not tested for "!" again, so "! odd" is decoded as a
  // record. A later "!" line starts the same three-line step, also inside the radar section. The
  // 118 blanks without a line end reach past the receiver in columns 104-106, so they are no cut
  // line.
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
      {"last line without a line end", "\r\n!\r\nx\r\n" + std::string(118, ' '), O + R,
       empty_residual_line(4)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const Pass pass = convert(HEADER + row.body, false);
    EXPECT_EQ(row.tmp, pass.tmp.text);
    EXPECT_EQ(row.residuals, pass.residuals.text);
  }
}

// The header lines and the lines after a "!" line are read without asking for the end of the file
// first, so a missing one raises the error from the read itself. The first two rows fail in the
// header, the third on the second title, and the fourth on the record that must follow the titles.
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
    const Pass pass = convert_until_failure(row.content, false, "500, 0, 0, 0\r\n");
    EXPECT_EQ(INPUT_PAST_END, pass.error);
    EXPECT_EQ(row.tmpBefore, pass.tmp.text);
  }
}

TEST(ConvertObservations, RejectedLinesAreWrittenButNotCounted) {
  // Two real lines of the 433 Eros file: the first used by the fit, the
  // second with selection digit 0, which is rejected when discarding.
  const std::string used =
      " 433       O A   1893 10 29.4132        1.000E-04 06 08 59.320  8.890E-02    5.000 F    "
      "0.000   -0.346 +53 39 04.20  1.000E-01    5.000 F    0.000    1.002                     "
      "802      0.21 1 0";
  // The three digits after the residual figure differ in one place from the line above: "3.93 0 0"
  // against "0.21 1 0". The first digit is the selection that decides the rejection.
  const std::string unused =
      " 433       O A   1894 04 17.0924        1.000E-04 09 22 58.340  1.455E-01    5.000 F    "
      "0.000    8.788 -14 05 52.90  1.000E-01    5.000 F    0.000   17.583                     "
      "802      3.93 0 0";
  // Rejection shows as a minus sign in front of the Julian date: 1894 April 17.0924 is
  // 2412935.592400 and is written as -2412935.592400. Its residuals are still listed and it still
  // takes number 5.
  const Pass pass = convert(HEADER + used + "\r\n" + unused + "\r\n", true);
  EXPECT_EQ(
      "     4  2412765.913200   -0.346   1.002\r\n"
      "     5 -2412935.592400    8.788  17.583\r\n",
      pass.residuals.text);
  EXPECT_EQ(1, pass.sums.count);
  // Exact comparison of doubles works here because a single accepted observation leaves just one
  // square in each sum. Had the second line been counted, 8.788 squared would have been added as
  // well.
  EXPECT_EQ(-0.346 * -0.346, pass.sums.sumRa);
  EXPECT_EQ(1.002 * 1.002, pass.sums.sumDec);
}

// The rows move END_OF_HEADER through the first lines of the file. As the 7th line it still ends
// the header; as the 8th it comes after the seven lines that were skipped, and becomes a short
// optical record, which gives the second record of that row.
TEST(ConvertObservations, HeaderEndsAtEndOfHeaderAmongTheFirstSevenLines) {
  const std::string O = EMPTY_OPTICAL_TMP;
  const std::string R = EMPTY_RADAR_TMP;
  const std::string titles = "! Object\r\n! Design\r\n";
  struct Row {
    const char* what;
    std::string content;
    std::string tmp;
    // The number of optical records, from which the residual listing is built with numbers from 4
    // upward. It is 0 for the row whose record is a radar line, although that row does have .TMP
    // text.
    int observations;
  };
  // After END_OF_HEADER at most two "!" lines are taken as titles. With one or none, the first
  // other line has already been read and must be handed on: the "one title line" row would give
  // one record and not two if it were dropped. A third "!" line is left to the pass, which opens
  // the radar section with it.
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

// In contrast to the seven-line header, read_titles asks for the end of the file before each
// title. A file that stops right after END_OF_HEADER or after one title is therefore a valid file
// without observations, and convert checks that no error was raised.
TEST(ConvertObservations, FileThatEndsInItsTitlesHoldsNoObservations) {
  const std::string contents[] = {
      "a\r\nb\r\nc\r\nd\r\nEND_OF_HEADER\r\n",         // no line after END_OF_HEADER
      "a\r\nb\r\nc\r\nd\r\nEND_OF_HEADER\r\n! t\r\n",  // one title, then the end
      "END_OF_HEADER",                                 // without its line end
      "END_OF_HEADER\n! Object",                       // one title without its line end
  };
  for (const std::string& content : contents) {
    SCOPED_TRACE(content);
    const Pass pass = convert(content, true);
    EXPECT_EQ("", pass.tmp.text);
    EXPECT_EQ("", pass.residuals.text);
    EXPECT_EQ(0, pass.sums.count);
  }
}

TEST(ConvertObservations, ObserverPositionLinesAreSkippedAndNotNumbered) {
  const std::string O = EMPTY_OPTICAL_TMP;
  const std::string R = EMPTY_RADAR_TMP;
  // Thirteen blanks put the letter in column 14, the technique column of the classic layout. The
  // line stops there, so a "v" line made this way holds no readable position and the roving
  // observation keeps the site of its blank code, which gives the same text as an empty line.
  auto technique = [](const char* letter) { return std::string(13, ' ') + letter + "\r\n"; };
  struct Row {
    const char* what;
    std::string body;  // after the 7 header lines
    std::string tmp;
    int observations;
  };
  // A skipped position line must not advance the observation number, so the records after it are
  // still numbered 4, 5 without a gap. In the second row the "v" line is taken by the "V" before
  // it; in the third, both lines have no observation to belong to and nothing is written. The
  // radar section does not test for positions, so an "s" there is a record.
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

// This text leaves out both position lines and names the radar stations 253, where the text above
// has -14. It also has CRLF line ends and lacks the catalogue column, so equal output shows that
// the layouts, the station codes and the line ends are all brought to one form.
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

// 237.76096 E, 38.11385 N, 0 m: rho cos phi' 0.78779105, rho sin phi'
// 0.61387743 (worked out from the ellipsoid's formula on its own).
const std::string ROVING = " 0.787791  0.613877 237.76096";

// The same observations are converted in three forms: version 3, classic with the roving position
// line inserted, and classic without it. The first two must agree in every byte. The third may
// differ in one site field, which is exchanged by hand before the comparison.
TEST(ConvertObservations, Version3GivesWhatItsClassicFormGives) {
  const std::string observatories =
      "C51, 0, 0, 0\r\n270, 0.1, 0.2, 3\r\n253, 0.836240, 0.546900, 243.11047\r\n"
      "500, 0, 0, 0\r\n";
  for (const bool discardPoor : {false, true}) {
    SCOPED_TRACE(discardPoor);
    const Pass v3 = convert(V3_EXTRACT, discardPoor, observatories);
    // The classic form has the roving observer's position line as the
    // export writes it: the same columns.
    std::string classicForm = CLASSIC_EXTRACT;
    // The search text has exactly six "=" before " Date", which matches the radar titles and not
    // the optical ones with thirteen. The line is thus inserted after the "V" observation, the
    // last optical line. It has to follow that observation directly, because take_position looks
    // at the next line and no further.
    classicForm.insert(classicForm.find("! Object   Obser ====== Date"),
                       " 433       O v   2023 08 26.19193 237.760960  38.113850      0.0 270\r\n");
    const Pass classic = convert(classicForm, discardPoor, observatories);
    EXPECT_EQ(classic.tmp.text, v3.tmp.text);
    EXPECT_EQ(classic.residuals.text, v3.residuals.text);
    // Without it the observer keeps the site of its code, 270.
    const Pass withoutPosition = convert(CLASSIC_EXTRACT, discardPoor, observatories);
    std::string tmp = withoutPosition.tmp.text;
    // The replaced text and ROVING are both 29 characters long, so the columns after the site do
    // not move. The text searched for is the site of code 270 from the table above, 0.1, 0.2 and
    // 3.
    tmp.replace(tmp.find(" 0.100000  0.200000   3.00000"), 29, ROVING);
    EXPECT_EQ(tmp, v3.tmp.text);
    // The satellite's missing position line is not counted: this count is for roving observers, of
    // which the extract has one.
    EXPECT_EQ(1, withoutPosition.troubles.rovingWithoutPosition);
    EXPECT_EQ(0, v3.troubles.rovingWithoutPosition);
    EXPECT_EQ(classic.sums.count, v3.sums.count);
    // Three lines, the radar one with Goldstone's constants twice.
    EXPECT_EQ(3, std::count(v3.tmp.text.begin(), v3.tmp.text.end(), '\n'));
    // The second set of constants begins right after the first, with fewer decimals. The range
    // line names its stations as -14, yet it gets the constants of entry 253, the one Goldstone
    // entry in this table.
    EXPECT_NE(std::string::npos, v3.tmp.text.find("0.836240  0.546900 243.11047  0.83624"));
    EXPECT_EQ(0u, v3.residuals.text.find("     4 "));
    EXPECT_NE(std::string::npos, v3.residuals.text.find("\r\n     5 "));
  }
}

// ---- Observers, codes and lines that a .POS line cannot show right ----

// Headers whose titles name the layouts of versions 2 and 3 and of the wide
// designation; the classic one is HEADER.
const std::string V3_HEADER =
    "version =   3\nEND_OF_HEADER\n! Object   Obser\n! Design   Cat Cod\n";
const std::string WIDE_HEADER =
    "version =   3\nEND_OF_HEADER\n! Object      Obser\n! Design      Cat Cod\n";

// A whole optical line of `layout`, blank but for the technique, the code and
// a selection digit 1.
std::string observation(const OpticalLayout& layout, const char* technique, const char* code) {
  // The layout's columns count from 1 and string positions from 0, hence the subtraction of 1
  // below. The technique must be one character and the code three: another length would change the
  // line's width, and the tests for short and cut lines depend on that width.
  std::string line(static_cast<std::size_t>(layout.columns), ' ');
  line.replace(static_cast<std::size_t>(layout.technique.start - 1), 1, technique);
  line.replace(static_cast<std::size_t>(layout.code.start - 1), 3, code);
  // Without this digit the observation would be rejected when poor ones are discarded, as the line
  // with selection 0 is above, and the tests could not tell that from a rejection for another
  // reason.
  line.replace(static_cast<std::size_t>(layout.selection.start - 1), 1, "1");
  return line;
}

// A roving observer's position line of the (433) Eros file, in `layout`.
std::string position_line(const OpticalLayout& layout) {
  const std::string line = " 433       O v   2023 08 26.19193 237.760960  38.113850      0.0 270";
  // The three blanks go in after column 10, so each later field moves by three: the longitude
  // begins in column 38 and no longer in 35. The layout is recognised by its address, so callers
  // must pass the named object itself and not a copy.
  return &layout == &OPTICAL_WIDE_DESIGNATION ? line.substr(0, 10) + "   " + line.substr(10) : line;
}

// A whole classic radar line, a range rate of 0 with the transmitter in
// columns 100-102 and the receiver in 104-106.
std::string classic_radar(const char* transmitter, const char* receiver) {
  // The width of 118 is that of a whole classic radar line. Both codes must have three characters
  // to keep it, and the other fields stay blank.
  std::string line(118, ' ');
  line.replace(99, 3, transmitter);
  line.replace(103, 3, receiver);
  return line;
}

// The .TMP line of an observation with blank fields (year 0 January 1) and
// the site text `site`, which begins with the blank before it.
std::string blank_tmp(const std::string& site, bool rejected = false) {
  // A rejected observation differs in its first character alone: the blank before the Julian date
  // becomes a minus sign. With AT_GEOCENTRE as the site and no rejection the result equals
  // EMPTY_OPTICAL_TMP.
  return std::string(rejected ? "-" : " ") + "1721057.500000   0.0000000  +0.000000   0.00 " +
         site + "\r\n";
}

// Entry 270 has a site that shows in the output, while C51 and the default entry 500 are all
// zeros. A test can thus see whether an observation was placed at its own code or at the default.
// Codes such as 271, X05 and C57 are absent on purpose.
const std::string TABLE_SITES = "270, 0.1, 0.2, 3\r\nC51, 0, 0, 0\r\n500, 0, 0, 0\r\n";
const std::string AT_270 = " 0.100000  0.200000   3.00000";
const std::string AT_GEOCENTRE = " 0.000000  0.000000   0.00000";

TEST(ConvertObservations, RovingObserversTakeTheirPositionLine) {
  const OpticalLayout& v3 = OPTICAL_197_COLUMNS;
  const OpticalLayout& wide = OPTICAL_WIDE_DESIGNATION;
  const OpticalLayout& classic = CLASSIC_OPTICAL;
  const std::string roving = observation(v3, "V", "270") + "\n";
  std::string unreadable = position_line(v3);
  // Index 34 is column 35, where the east longitude begins, so 237.760960 becomes 2x7.760960. The
  // line keeps its length and its technique "v": it is still recognised as a position line and
  // skipped, but yields no site.
  unreadable.replace(34, 3, "2x7");
  struct Row {
    const char* what;
    std::string content;
    std::string tmp;
    // Two independent counts. An observer placed by its position line adds to neither, even when
    // its code is unknown; code 271 without such a line adds to both.
    long long withoutPosition, unknownCodes;
  };
  // The line after a "V" observation has three possible fates. A readable "v" line gives the site.
  // An unreadable or short one is used up, and the observation stays with its code. A line of
  // another kind is handed back and treated as the next line of the file, which is why the radar
  // section can start right after a roving observation without losing its "!" line.
  const Row rows[] = {
      {"197 columns", V3_HEADER + roving + position_line(v3) + "\n", blank_tmp(ROVING), 0, 0},
      {"wide designation",
       WIDE_HEADER + observation(wide, "V", "270") + "\n" + position_line(wide) + "\n",
       blank_tmp(ROVING), 0, 0},
      {"classic layout",
       HEADER + observation(classic, "V", "270") + "\r\n" + position_line(classic) + "\r\n",
       blank_tmp(ROVING), 0, 0},
      {"position as the last line, without its line end", V3_HEADER + roving + position_line(v3),
       blank_tmp(ROVING), 0, 0},
      {"a code not in the table does not matter",
       V3_HEADER + observation(v3, "V", "271") + "\n" + position_line(v3) + "\n", blank_tmp(ROVING),
       0, 0},
      {"no position line: the next line is an observation",
       V3_HEADER + roving + observation(v3, "C", "270") + "\n",
       blank_tmp(AT_270) + blank_tmp(AT_270), 1, 0},
      {"the last line of the file", V3_HEADER + roving, blank_tmp(AT_270), 1, 0},
      {"an unreadable position line", V3_HEADER + roving + unreadable + "\n", blank_tmp(AT_270), 1,
       0},
      {"a short position line", V3_HEADER + roving + position_line(v3).substr(0, 50) + "\n",
       blank_tmp(AT_270), 1, 0},
      {"an unknown code without a position line", V3_HEADER + observation(v3, "V", "271") + "\n",
       blank_tmp(AT_GEOCENTRE), 1, 1},
      {"a position line after a fixed station is skipped",
       V3_HEADER + observation(v3, "C", "270") + "\n" + position_line(v3) + "\n", blank_tmp(AT_270),
       0, 0},
      // The radar line's stations are both 270.
      {"the radar section right after",
       V3_HEADER + roving + "!\n!\n" + classic_radar("270", "270") + "\n",
       blank_tmp(AT_270) + " 1721057.500000    0.000000000  0        0.0000 " + AT_270 +
           "  0.10000  0.20000   3.0000\r\n",
       1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Poor observations are discarded here, so the equal count of accepted observations at the end
    // of the loop also shows that a roving observer is not rejected, with or without a position.
    const Pass pass = convert(row.content, true, TABLE_SITES);
    EXPECT_EQ(row.tmp, pass.tmp.text);
    // One optical observation, or two when the line after it is one.
    const int observations = row.tmp.find(blank_tmp(AT_270) + blank_tmp(AT_270)) == 0 ? 2 : 1;
    std::string residuals;
    for (int i = 0; i < observations; ++i) residuals += empty_residual_line(4 + i);
    EXPECT_EQ(residuals, pass.residuals.text);
    EXPECT_EQ(row.withoutPosition, pass.troubles.rovingWithoutPosition);
    EXPECT_EQ(row.unknownCodes, pass.troubles.unknownCodeObservations);
    EXPECT_EQ(observations, pass.sums.count);
  }
}

TEST(ConvertObservations, SpacecraftAreRejectedWhenDiscardingAndCountedEitherWay) {
  // The position line in the middle must be skipped without a number or a count. C51 is in the
  // table with zeros and C57 is not in it, so both spacecraft lines come out at the geocentre and
  // differ from the line of 270.
  const std::string content =
      V3_HEADER + observation(OPTICAL_197_COLUMNS, "S", "C51") + "\n" +
      " 433       S s   2014 04 03.38896 1        806.863600000000      -5521.598700000000      "
      "-4044.488000000000 C51\n" +
      observation(OPTICAL_197_COLUMNS, "C", "270") + "\n" +
      observation(OPTICAL_197_COLUMNS, "S", "C57") + "\n";
  for (const bool discardPoor : {true, false}) {
    SCOPED_TRACE(discardPoor);
    const Pass pass = convert(content, discardPoor, TABLE_SITES);
    EXPECT_EQ(blank_tmp(AT_GEOCENTRE, discardPoor) + blank_tmp(AT_270) +
                  blank_tmp(AT_GEOCENTRE, discardPoor),
              pass.tmp.text);
    // With discarding, the fixed station 270 is the one observation left in the sums; without it
    // all three are accepted. The troubles are the same in both runs, since they are noted before
    // the rejection is decided.
    EXPECT_EQ(discardPoor ? 1 : 3, pass.sums.count);
    EXPECT_EQ("C51 1, C57 1", pass.troubles.spacecraft.listing());
    // C57 is in no entry, but it has a warning of its own.
    EXPECT_EQ(0, pass.troubles.unknownCodeObservations);
  }
}

TEST(ConvertObservations, CodesNotInTheTableAreCountedByObservation) {
  const std::string body =
      observation(CLASSIC_OPTICAL, "C", "X05") + "\r\n" + observation(CLASSIC_OPTICAL, "C", "W84") +
      "\r\n" + observation(CLASSIC_OPTICAL, "C", "X05") + "\r\n" +
      observation(CLASSIC_OPTICAL, "C", "270") + "\r\n!\r\n!\r\n" + classic_radar("Q99", "270") +
      "\r\n" + classic_radar("Q98", "Q98") + "\r\n" + classic_radar("270", "270") + "\r\n";
  const Pass pass = convert(HEADER + body, true, TABLE_SITES);
  // The count is of observations and not of codes: three optical lines (X05, W84, X05) and two
  // radar lines make 5. The radar line with Q98 as both transmitter and receiver counts once, and
  // its code is listed once, because an equal transmitter is not added again.
  EXPECT_EQ(5, pass.troubles.unknownCodeObservations);
  EXPECT_EQ("X05 2, W84 1, Q99 1, Q98 1", pass.troubles.unknownCodes.listing());
  EXPECT_EQ(0, pass.troubles.shortLines.count());
}

TEST(ConvertObservations, ShortLinesAreReadAsTheyStandAndCounted) {
  const std::string optical = observation(CLASSIC_OPTICAL, "C", "270");
  const std::string radar = classic_radar("270", "270");
  const std::string body = "\r\n" + optical + "\r\n" + optical.substr(0, 178) + "\r\n" +
                           optical.substr(0, 179) + "\r\n!\r\nx\r\n" + radar.substr(0, 105) +
                           "\r\n" + radar + "\r\n";
  const Pass pass = convert(HEADER + body, false, TABLE_SITES);
  // Line 8 is empty, 10 ends inside the code (177-179), 11 with it; line 14
  // ends inside the receiver (104-106).
  EXPECT_EQ("lines 8, 10, 14", pass.troubles.shortLines.listing());
  EXPECT_EQ(3, pass.troubles.shortLines.count());
  EXPECT_EQ(4, std::count(pass.residuals.text.begin(), pass.residuals.text.end(), '\n'));
}

// The cuts repeat the kinds of short line in the test above, but on a last line without a line
// end, which turns a counted short line into an error. The limit is the last column of the needed
// field, while the message gives the width of the whole line: a classic line of 179 columns
// passes, and one of 22 fails with "of 193".
TEST(ConvertObservations, LastLineCutShortEndsTheRunThere) {
  const std::string classic = observation(CLASSIC_OPTICAL, "C", "270");
  const std::string v3 = observation(OPTICAL_197_COLUMNS, "V", "270");
  const std::string wide = observation(OPTICAL_WIDE_DESIGNATION, "C", "270");
  const std::string radar125 = std::string(125, ' ');
  struct Row {
    const char* what;
    std::string content;
    std::string detail;  // empty: the run ends normally
    // Counted in residual lines, so radar records do not add to it. It is 0 in the roving row
    // because the observation waits for its position line: the cut is found while that line is
    // read, before the observation reaches the writer.
    int observationsWritten;
  };
  const Row rows[] = {
      {"classic", HEADER + classic + "\r\n" + classic.substr(0, 22),
       "'obs.neo' is cut short: line 9 ends at column 22 of 193", 1},
      {"197 columns, inside the code", V3_HEADER + v3.substr(0, 182),
       "'obs.neo' is cut short: line 5 ends at column 182 of 197", 0},
      {"wide designation", WIDE_HEADER + wide.substr(0, 100),
       "'obs.neo' is cut short: line 5 ends at column 100 of 200", 0},
      {"classic radar",
       HEADER + classic + "\r\n!\r\nx\r\n" + classic_radar("270", "270").substr(0, 57),
       "'obs.neo' is cut short: line 11 ends at column 57 of 118", 1},
      {"version 3 radar, inside the receiver",
       V3_HEADER + "! radar\n! TRX  RCX\n" + radar125.substr(0, 109),
       "'obs.neo' is cut short: line 7 ends at column 109 of 125", 0},
      {"a roving observer's position, inside the height",
       V3_HEADER + v3 + "\n" + position_line(OPTICAL_197_COLUMNS).substr(0, 60),
       "'obs.neo' is cut short: line 6 ends at column 60 of 68", 0},
      {"a last line that ends with its code", HEADER + classic.substr(0, 179), "", 1},
      {"a cut spacecraft position needs nothing",
       V3_HEADER + observation(OPTICAL_197_COLUMNS, "S", "C51") + "\n 433       S s   2014", "", 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const Pass pass = convert_until_failure(row.content, false, TABLE_SITES);
    EXPECT_EQ(row.detail.empty() ? 0 : INPUT_PAST_END, pass.error);
    EXPECT_EQ(row.detail, pass.detail);
    // The observations before the cut line are written.
    EXPECT_EQ(row.observationsWritten,
              std::count(pass.residuals.text.begin(), pass.residuals.text.end(), '\n'));
  }
}

// ---- Whole runs over a file system in memory ----

// `path` with "/" turned into the separator the converters put in paths.
std::string native(std::string path) {
  // Expected messages and the keys of the file map contain paths as the program builds them, so
  // they must use the platform's separator.
  for (char& c : path) {
    if (c == '/') c = platform::PATH_SEPARATOR;
  }
  return path;
}

// Lines on standard error end with a plain "\n" in these tests, unlike those of the output files,
// which end with "\r\n".
std::string error_line(const std::string& text) { return text + "\n"; }

// A sample installation: the tables in ../CFG/ seen from USERDATA, and an
// observation file of 7 header lines and no observations.
FakeFileSystem installation() {
  FakeFileSystem system;
  // The table search depends on the name of the current directory: from USERDATA it looks in
  // ../CFG/, which is also the reason given in the messages for a missing table.
  system.currentDir = native("/suite/USERDATA");
  system.files[native("../CFG/OBSCODES.DIS")] = "500, 0, 0, 0\r\n";
  // One row from Julian date 2453736.5, the start of 2006. Dates before it, such as the 1893
  // observations below, take no leap seconds from the table.
  system.files[native("../CFG/LEAPSECS.DAT")] = "2453736.5 33\r\n";
  system.files[native("../CFG/DUT1.DAT")] = "2453736.5 0.5\r\n";
  system.files["obs.neo"] = HEADER;
  return system;
}

// In `answers` the input and base names end with a line end because they are read as lines. The
// last two answers are single keys without one, so "obs.neo\nrun\nyt" means discard and TT. Errors
// come back through run_program as status 255 with a report on the console and a detail on
// standard error.
ConsoleTranscript run_obsconvt_over(FakeFileSystem& system, std::string_view answers) {
  return run_with_answers(answers, [&](Console& console) {
    return run_program("OBSCONVT", dialogue(run_obsconvt), system, console);
  });
}

// The address in the transcript's run-time error report.
std::string report_address(const std::string& transcript) {
  // The text searched for is 12 characters long, and the nine after it are the address. Without a
  // report the result is empty, so a run that did not fail would add an empty entry to a set of
  // addresses.
  const std::size_t at = transcript.find(" at address ");
  return at == std::string::npos ? std::string() : transcript.substr(at + 12, 9);
}

TEST(Run, CompleteRunOverTheInstallation) {
  FakeFileSystem system = installation();
  const ConsoleTranscript result = run_obsconvt_over(system, "obs.neo\nrun\nyt");
  EXPECT_EQ(0, result.status);
  EXPECT_EQ("", result.err);
  // A run without observations still gives a whole .POS file: three heading lines and the closing
  // "0". The temporary files are gone because the run deletes them after the report.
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
  // The first row needs no answers, since the observatory table is loaded before the first
  // question. The last key decides which time table is opened: "t" needs LEAPSECS.DAT and "u"
  // needs DUT1.DAT.
  const Row rows[] = {
      {"../CFG/OBSCODES.DIS", "",
       native("../CFG/OBSCODES.DIS") +
           " not found; looked there because the current directory is USERDATA"},
      {"../CFG/LEAPSECS.DAT", "obs.neo\nrun\nyt",
       native("../CFG/LEAPSECS.DAT") +
           " not found; looked there because the current directory is USERDATA"},
      {"../CFG/DUT1.DAT", "obs.neo\nrun\nyu",
       native("../CFG/DUT1.DAT") +
           " not found; looked there because the current directory is USERDATA"},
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
    // All four files are opened before the first output is, so none of these failures leaves a
    // residual listing behind.
    EXPECT_FALSE(system.files.count("MILRESID.DAT"));
  }
  // A set drops duplicates, so four entries mean four different places of failure. Routing two of
  // these opens through one shared place would make their reports alike and fail here.
  EXPECT_EQ(4u, addresses.size());
}

TEST(Run, TemporaryFileThatIsTheInputIsRefused) {
  FakeFileSystem system = installation();
  system.files["x.TMP"] = HEADER;
  // The base name x makes the temporary file x.TMP, which is also the input. Opening it for output
  // would empty it before it had been converted, so the run must be refused first and the contents
  // found unchanged.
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
  // The in-memory file system records each open as the words "open_input" and the name, and the
  // whole entry must match. The name has to be spelt as the program passed it.
  return std::count(system.calls.begin(), system.calls.end(), "open_input " + name);
}

// The MPC's and JPL's observation files are read, each by its own reader,
// from the bytes that told their kind: the input is opened once.
TEST(Run, ObservationFilesOfTheMpcAndJplAreRead) {
  // The same observation as in the two ADES rows, in another form: 09:55:00.480 is 0.4132 of a
  // day, and 92.24716667 degrees of right ascension are 6h 08m 59.32s. One expected .POS line
  // therefore serves all three.
  const std::string mpcLine =
      "00433         A1893 10 29.4132  06 08 59.32 +53 39 04.2                 HA053802\r\n";
  struct Row {
    const char* what;
    std::string content;
    std::string pos;  // the .POS body
    std::string residuals;
  };
  // 1893 October 29.4132 UTC and 32.184 s: the table holds no leap second.
  const std::string eros =
      " 2412765.913573   6.0859320 +53.390420   5.00  0.000000  0.000000   0.00000\r\n";
  // The date is 2412765.913200 plus 32.184 seconds, or 0.000373 of a day, giving 2412765.913573.
  // Code 802 is not in the table of this installation, so the site is that of entry 500, all
  // zeros. These files carry no residuals, hence the zeros in the listing. The JSON row has no
  // data and gives an empty body.
  const Row rows[] = {
      {"ADES PSV",
       "permID |mode|stn |obsTime|ra|dec\r\n  433|PHO|802 "
       "|1893-10-29T09:55:00.480Z|92.24716667|+53.65116667\r\n",
       eros, "     4  2412765.913573    0.000   0.000\r\n"},
      {"ADES XML",
       "<ades version=\"2022\"><optical><mode>PHO</mode><stn>802</stn>"
       "<obsTime>1893-10-29T09:55:00.480Z</obsTime><ra>92.24716667</ra>"
       "<dec>+53.65116667</dec></optical></ades>\r\n",
       eros, "     4  2412765.913573    0.000   0.000\r\n"},
      {"MPC 80-column",
       "COD 802\r\nOBS A. Observer\r\nMEA B. Measurer\r\nACK batch 1\r\n" + mpcLine, eros,
       "     4  2412765.913573    0.000   0.000\r\n"},
      {"JSON", "\r\n {\"count\":\"0\"}", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FakeFileSystem system = installation();
    system.files["obs.neo"] = row.content;
    const ConsoleTranscript result = run_obsconvt_over(system, "obs.neo\nrun\nyt");
    EXPECT_EQ(0, result.status);
    EXPECT_EQ(
        "Topocentric Observations of run\r\n-1 from NeoDys Database (Time is TT)\r\n"
        "2 in the format hh.mmsssss dd.mmssss\r\n" +
            row.pos + "0\r\n",
        system.files["run.POS"]);
    EXPECT_EQ(row.residuals, system.files["MILRESID.DAT"]);
    // A second open would fail on a pipe, whose bytes can be read just once. The count covers the
    // whole run, from telling the kind to the conversion.
    EXPECT_EQ(1, opens_of(system, "obs.neo"));
  }
}

// A file of another kind is refused, and an MPC or JPL file is read whole,
// before any output file is created or emptied: one of another kind, one
// that cannot be read, or one that was cut short, leaves every file as it
// was. The input is opened once.
TEST(Run, FilesOfAnotherKindOrUnreadableWriteNothing) {
  struct Row {
    std::string content;
    const char* error;
    std::string detail;
  };
  const std::string notAnExport = ", not an observation export";
  // The first three rows are refused by kind, before their contents are parsed; the others are of
  // an accepted kind and fail while being read. Malformed contents are a bad file mode, and
  // contents that stop too early are input past the end. The JSON position counts from 1: the
  // second of the two commas is byte 14.
  const Row rows[] = {
      {"****\r\nh\r\nh\r\nh\r\nh\r\nh\r\n2018 Oct 15\r\n$$SOE\r\n", "Bad file mode",
       "obsconvt: 'obs.neo' is a JPL Horizons table" + notAnExport},
      {std::string(300, '\0'), "Bad file mode",
       "obsconvt: 'obs.neo' is a binary file" + notAnExport},
      {"2013 Feb 14  19:30:00  174273.14 -124416.39 -656492.57  -2.346415   1.465729   "
       "7.371598\r\n",
       "Bad file mode", "obsconvt: 'obs.neo' is a TrackStar file" + notAnExport},
      {"<ades>\n<optical>\n<stn>J95</ra>\n</optical>\n</ades>\n", "Bad file mode",
       "obsconvt: 'obs.neo' is not well-formed XML (line 3)"},
      {"<ades>\n<optical>\n<stn>J95</stn>", "Input past end of file",
       "obsconvt: 'obs.neo' is cut short: its XML ends before its root element does"},
      {"{\"data\": [[1,,2]]}", "Bad file mode",
       "obsconvt: 'obs.neo' is not well-formed JSON (byte 14)"},
      {"stn|obsTime|ra|dec\r\nJ95|2020-01-01T00:00:00Z|1", "Input past end of file",
       "obsconvt: 'obs.neo' is cut short: line 2 ends in field 3 of 4"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.detail);
    FakeFileSystem system = installation();
    system.files["obs.neo"] = row.content;
    // An old listing is put in place so that emptying it would be noticed. Comparing the whole map
    // afterwards also catches a new file, such as an empty run.TMP.
    system.files["MILRESID.DAT"] = "left from before\r\n";
    const std::map<std::string, std::string> before = system.files;
    const ConsoleTranscript result = run_obsconvt_over(system, "obs.neo\nrun\nyt");
    EXPECT_EQ(255, result.status);
    EXPECT_NE(std::string::npos,
              result.out.find(std::string(row.error) + " in module OBSCONVT at address "));
    EXPECT_EQ(error_line(row.detail), result.err);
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
  // The outputs are checked in the order .TMP, residual listing, .TP2, .POS, and the later of two
  // equal ones is the one refused. That is why the fifth row names MILRESID.DAT and not t.TMP. The
  // last row shows that a table still counts as an input although it was closed long before the
  // check.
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
    // Each link maps a name to the file behind it, so two different names can mean one file.
    // Comparing names alone would let these rows pass.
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
  // The days run from 28 down to 1, so the input is in reverse order and the date sort has to move
  // the lines.
  for (int day = 28; day >= 1; --day) {
    // Adding 100 and dropping the first digit pads the day: 5 becomes 105 and then "05", which
    // keeps the later columns in place.
    const std::string date = std::to_string(100 + day).substr(1);  // two digits
    observations += " 433       O A   1893 10 " + date +
                    ".4132        1.000E-04 06 08 59.320  8.890E-02    5.000 F    0.000   -0.346 "
                    "+53 39 04.20  1.000E-01    5.000 F    0.000    1.002                     "
                    "802      0.21 " +
                    (day % 3 ? "1" : "0") + " 0\r\n";
  }
  const auto run = [&](const ParallelSizes& sizes) {
    FakeFileSystem system = installation();
    system.files["obs.neo"] = observations;
    const ConsoleTranscript result = run_with_answers("obs.neo\nrun\nyt", [&](Console& console) {
      return run_program(
          "OBSCONVT",
          [&](Channels& files, Console& runConsole) {
            // The names and keys come from the scripted answers here, since this command line
            // holds no operands; just the sizes differ between the runs.
            return run_obsconvt(files, runConsole, CommandLine{}, sizes);
          },
          system, console);
    });
    EXPECT_EQ(0, result.status);
    return system.files;
  };
  const std::map<std::string, std::string> want = run(ParallelSizes{});
  // 28 observations, the three heading lines and the closing "0" make 32 lines. Without this
  // check, runs that all lost the same lines would still agree with each other.
  EXPECT_EQ(28 + 4, std::count(want.at("run.POS").begin(), want.at("run.POS").end(), '\n'));
  for (const ParallelSizes& sizes :
       {ParallelSizes{1, 1, 1}, ParallelSizes{3, 2, 100}, ParallelSizes{7, 5, 64}}) {
    SCOPED_TRACE(testing::Message()
                 << sizes.writerBatch << " " << sizes.sortHalf << " " << sizes.sortBlock);
    // The complete file maps are compared, so the residual listing must match as well as the .POS
    // file, and a temporary file left behind by one run would show.
    EXPECT_TRUE(want == run(sizes));
  }
}

ConsoleTranscript run_obsconvt_with(FakeFileSystem& system,
                                    const std::vector<std::string>& arguments) {
  return run_with_answers("", [&](Console& console) {
    const CommandLine command =
        std::get<CommandLine>(parse_command_line(OBSCONVT_COMMAND_LINE, arguments, console));
    // The arguments must be ones that parse to a run: for another outcome std::get throws. The
    // console has no answers to give, so a run that asked a question would fail and not go on with
    // a default.
    return run_program(
        "OBSCONVT",
        [&](Channels& files, Console& runConsole) {
          return run_obsconvt(files, runConsole, command);
        },
        system, console);
  });
}

// An export with one observation of each kind of trouble: from a spacecraft
// (line 8), from a code not in the table (9), a roving observer without its
// position line (10) and an empty line (11).
const std::string TROUBLED_EXPORT = HEADER + observation(CLASSIC_OPTICAL, "S", "C51") + "\r\n" +
                                    observation(CLASSIC_OPTICAL, "C", "X05") + "\r\n" +
                                    observation(CLASSIC_OPTICAL, "V", "270") + "\r\n\r\n";

TEST(Run, WarningsFollowTheReportOnStandardErrorOnly) {
  FakeFileSystem system = installation();
  system.files["obs.neo"] = TROUBLED_EXPORT;
  const ConsoleTranscript result = run_obsconvt_over(system, "obs.neo\nrun\nyt");
  EXPECT_EQ(0, result.status);
  // The console shows the dialogue and the report, as ever: the roving
  // observer and the unknown code are accepted, the other two rejected.
  EXPECT_EQ(
      console_lines({"Input DataFile ? obs.neo", "Output .POS File ? run",
                     "Discard poor observations ? (Y or N)  Y", "", "Time as TT (T) or UT (U) ?  T",
                     "", "RMS in RA =    0.000", "RMS in DEC =   0.000", "Angular RMS =  0.000"}),
      result.out);
  EXPECT_EQ(
      "obsconvt: 1 observation from spacecraft (C51 1) rejected: a .POS line has no place "
      "for an observer off the Earth\n"
      "obsconvt: 2 observations from 2 codes not in " +
          native("../CFG/OBSCODES.DIS") +
          " (X05 1, 270 1) placed at the geocentre\n"
          "obsconvt: 1 roving observation without a position line keeps its code's site\n"
          "obsconvt: 1 line too short for an observation (line 11)\n",
      result.err);
  EXPECT_EQ(4, std::count(system.files["MILRESID.DAT"].begin(), system.files["MILRESID.DAT"].end(),
                          '\n'));
}

TEST(Run, StrictEndsARunWithWarningsWithStatusOneAfterEveryFile) {
  struct Row {
    const char* what;
    std::vector<std::string> arguments;
    std::string input;
    int status;
    bool warned;
  };
  // The first two rows differ in the option alone, so the changed status comes from --strict. The
  // third shows that --strict by itself does not change the status of a run without warnings.
  const Row rows[] = {
      {"strict with warnings", {"--strict", "obs.neo", "run"}, TROUBLED_EXPORT, 1, true},
      {"warnings alone", {"obs.neo", "run"}, TROUBLED_EXPORT, 0, true},
      {"strict without warnings",
       {"--keep", "--strict", "--ut", "obs.neo", "run"},
       HEADER,
       0,
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FakeFileSystem system = installation();
    system.files["obs.neo"] = row.input;
    const ConsoleTranscript result = run_obsconvt_with(system, row.arguments);
    EXPECT_EQ(row.status, result.status);
    EXPECT_EQ(row.warned, !result.err.empty());
    // Without the dialogue the console shows the report alone.
    EXPECT_EQ(0u, result.out.find(std::string(platform::CONSOLE_LINE_END) + "RMS in RA = "));
    // The status is settled at the very end, so a run that ends with 1 must have made and cleaned
    // up the same files as one that ends with 0.
    EXPECT_TRUE(system.files.count("run.POS"));
    EXPECT_TRUE(system.files.count("MILRESID.DAT"));
    EXPECT_FALSE(system.files.count("run.TMP"));
    EXPECT_FALSE(system.files.count("run.TP2"));
    EXPECT_EQ(0, system.openOutputs);
  }
}

TEST(Run, UnknownCodesTakeADefaultEntryThatIsNotTheGeocentre) {
  // A table without code 500: its first entry is the default.
  FakeFileSystem system = installation();
  // Entry 000 has a site that is not zero, so an observation placed by it can be told from one at
  // the geocentre, and the warning has to name the entry.
  system.files[native("../CFG/OBSCODES.DIS")] =
      "000,   0.62411,    0.77873,     0.0000\r\n802,  0.739802,   0.670574,  288.87164\r\n";
  system.files["obs.neo"] = HEADER + observation(CLASSIC_OPTICAL, "C", "X05") + "\r\n";
  // The keys "nu" keep poor observations and choose UT, which leaves the blank date at
  // 1721057.500000 in the expected .POS line, with no minus sign.
  const ConsoleTranscript result = run_obsconvt_over(system, "obs.neo\nrun\nnu");
  EXPECT_EQ(0, result.status);
  EXPECT_EQ("obsconvt: 1 observation from 1 code not in " + native("../CFG/OBSCODES.DIS") +
                " (X05 1) placed at the site of 000, the table's default entry\n",
            result.err);
  EXPECT_EQ(
      "Topocentric Observations of run\r\n-1 from NeoDys Database (Time is UT)\r\n"
      "2 in the format hh.mmsssss dd.mmssss\r\n"
      " 1721057.500000   0.0000000  +0.000000   0.00  0.624110  0.778730   0.00000\r\n0\r\n",
      system.files["run.POS"]);
}

TEST(Run, FileCutShortEndsWithInputPastEndAndSaysWhere) {
  FakeFileSystem system = installation();
  const std::string whole = observation(CLASSIC_OPTICAL, "C", "500");
  system.files["obs.neo"] = HEADER + whole + "\r\n" + whole.substr(0, 57);
  const ConsoleTranscript result = run_obsconvt_over(system, "obs.neo\nrun\nyu");
  EXPECT_EQ(255, result.status);
  EXPECT_NE(std::string::npos,
            result.out.find("Input past end of file in module OBSCONVT at address "));
  EXPECT_EQ("obsconvt: 'obs.neo' is cut short: line 9 ends at column 57 of 193\n", result.err);
  // What was read before the cut is written; the .POS file is not made.
  EXPECT_EQ("     4  1721057.500000    0.000   0.000\r\n", system.files["MILRESID.DAT"]);
  EXPECT_FALSE(system.files.count("run.POS"));
}

}  // namespace
