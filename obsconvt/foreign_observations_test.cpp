// Tests of the readers of MPC 80-column, ADES and JPL radar files: each
// observation must give the very record its export line gives, and the whole
// file the export's lines and warnings.
#include "foreign_observations.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "ades_psv.h"
#include "ades_xml.h"
#include "jpl_radar_json.h"
#include "mpc_80_column.h"
#include "record_checks_for_tests.h"
#include "run_error.h"
#include "string_sink.h"
#include "warnings.h"

namespace {

// Builds a small observatory table in memory, through the same load call a real table file would
// take. The codes 270, 548, 568, 075, Z99 and -99 are absent here. The tests of unknown codes
// depend on that for Z99, 270 and -99, so adding one of these three would change the expected
// places and warnings.
ObservatoryTable observatories() {
  InputFile file(
      "802,  0.739802,   0.670574,  288.87164\r\n"
      "J95,  0.624600,   0.778600,  358.56000\r\n"
      "251,  0.949577,   0.312734,  293.24692\r\n"
      "252,  0.836463,   0.546538,  243.20512\r\n"
      "253,  0.836240,   0.546900,  243.11047\r\n"
      "C51,  0.000000,   0.000000,    0.00000\r\n"
      "B72,  0.600000,   0.790000,   10.00000\r\n"
      "500,  0.000000,   0.000000,    0.00000\r\n");
  ObservatoryTable table;
  table.load(file);
  return table;
}

// Loaded on the first call and kept to the end of the program, so the address that convert puts
// into its settings stays valid. The tests share this one table and get it as const.
const ObservatoryTable& table() {
  static const ObservatoryTable loaded = observatories();
  return loaded;
}

// An empty table, so no leap seconds are applied to optical times. What remains between UTC and TT
// is the constant 32.184 s, or 32.184 / 86400 = 0.000373 day, which is why expected Julian dates
// end in digits such as .500373.
const TimeScaleTable& no_offsets() {
  static const TimeScaleTable none;
  return none;
}

// The texts of a classic export line, as one writes them by hand.
struct ExportLine {
  // The defaults describe the plainest observation: selected, with blank accuracies and residuals.
  // A table row in a test therefore names just the texts that matter to it. The parameters have
  // the names of the members, so inside the initialisers std::move takes the parameter.
  ExportLine(std::string technique, std::string date, std::string ra, std::string dec,
             std::string code, std::string selection = "1", std::string raAccuracy = "",
             std::string decAccuracy = "", std::string raResidual = "",
             std::string decResidual = "")
      : technique(std::move(technique)),
        date(std::move(date)),
        ra(std::move(ra)),
        dec(std::move(dec)),
        code(std::move(code)),
        selection(std::move(selection)),
        raAccuracy(std::move(raAccuracy)),
        decAccuracy(std::move(decAccuracy)),
        raResidual(std::move(raResidual)),
        decResidual(std::move(decResidual)) {}
  std::string technique, date;  // "YYYY MM DD.dddddd"
  std::string ra;               // "HH MM SS.sss"
  std::string dec;              // "sDD MM SS.ss"
  std::string code, selection;
  // An empty text leaves its columns of the line blank, which is how an export line says that it
  // has no accuracy or residual.
  std::string raAccuracy, decAccuracy, raResidual, decResidual;
};

// The error a call ends with.
template <typename Call>
RunError thrown_error(Call call) {
  // Catches RunError alone. An exception of another type passes through and fails the running
  // test, instead of being mistaken for the expected error.
  try {
    call();
  } catch (const RunError& error) {
    return error;
  }
  // Reached when the call ends without an error. The number 0 is none of the errors the tests
  // expect, so a call that should have failed but did not is seen in the comparison of the
  // numbers.
  return RunError(0);
}

// Places the texts at the fixed columns of a classic export line of 193 characters, counted from
// 1. A text must be short enough to end before the next one starts: the date at column 18, for
// example, has 17 characters and ends at column 34, well before the RA at 51.
std::string classic_line(const ExportLine& line) {
  return line_with(193, {{14, line.technique},
                         {18, line.date},
                         {51, line.ra},
                         {76, line.raAccuracy},
                         {95, line.raResidual},
                         {104, line.dec},
                         {129, line.decAccuracy},
                         {148, line.decResidual},
                         {177, line.code},
                         {191, line.selection}});
}

// The reference side of the comparisons: a handwritten export line decoded by decode_optical. The
// counter starts at 3 here and in foreign_record, so the observation number cannot make two
// otherwise equal records differ. With 3 before it, the first observation of a file is number 4.
OpticalRecord export_record(const ExportLine& line) {
  std::int32_t number = 3;
  return decode_optical(classic_line(line), number, TimeScale::TT, no_offsets(), table());
}

// The other side: the texts a reader produced go to decode_optical as fields, without first being
// laid out as a line. The fields refer to texts owned by the observation, which the caller keeps
// alive during the call. Scale, offsets and table must stay the same as in export_record, or equal
// inputs would give unequal records.
OpticalRecord foreign_record(const ForeignOptical& observation) {
  std::int32_t number = 3;
  return decode_optical(observation.fields(), number, TimeScale::TT, no_offsets(), table());
}

// A classic radar line from its texts: kind, "YYYY MM DD hh:mm:ss", value,
// accuracy, transmitter, receiver.
std::string classic_radar_line(const std::string& kind, const std::string& time,
                               const std::string& value, const std::string& accuracy,
                               const std::string& transmitter, const std::string& receiver) {
  // Right-aligns the value in columns 38 to 52; "-551284.73942" has 13 characters and gets two
  // blanks in front. The value may have at most 15 characters, because the subtraction is unsigned
  // and would wrap around for a longer one.
  const std::string paddedValue = std::string(15 - value.size(), ' ') + value;
  // The same for the accuracy, which may have at most 9 characters. An empty accuracy becomes nine
  // blanks, the form of a radar line without one.
  const std::string paddedAccuracy = std::string(9 - accuracy.size(), ' ') + accuracy;
  return line_with(118, {{12, kind},
                         {18, time},
                         {38, paddedValue},
                         {64, paddedAccuracy},
                         {100, transmitter},
                         {104, receiver}});
}

// Decodes both sides with decode_radar, once from the line and once from the reader's fields, and
// compares the records. The trace names the export line, so that a failure inside the loop of
// expect_radar_lines shows which observation it belongs to.
void expect_radar(const ForeignRadar& got, const std::string& exportLine) {
  SCOPED_TRACE(exportLine);
  expect_same(decode_radar(exportLine, no_offsets(), table()),
              decode_radar(got.fields(), no_offsets(), table()));
}

// The kinds a test reads, each through its reader.
enum class Kind { MPC, PSV, XML, JSON };

// Calls the reader directly instead of going through read_foreign_file, so these tests do not
// depend on how a file kind is recognised. The readers add to the ForeignFile passed to them, and
// an error they throw leaves this function unchanged. The names given here reappear in the
// expected error details.
ForeignFile read(Kind kind, const std::string& content) {
  ForeignFile file;
  // The MPC and PSV readers take their lines from this input, while the XML and JSON readers get
  // the content as one text.
  InputFile input(content);
  switch (kind) {
    case Kind::MPC:
      read_mpc_80_column(input, "obs.txt", file);
      break;
    case Kind::PSV:
      read_ades_psv(input, "obs.psv", file);
      break;
    case Kind::XML:
      read_ades_xml(content, "obs.xml", file);
      break;
    case Kind::JSON:
      read_jpl_radar_json(content, "obs.json", file);
      break;
  }
  return file;
}

// Two checks are built in: at throws for an index past the end, and std::get throws when the
// observation is a radar one. A wrong result thus fails the test instead of being read as
// something else. The reference points into the file, which the caller must keep in a variable.
const ForeignOptical& optical_at(const ForeignFile& file, std::size_t index) {
  return std::get<ForeignOptical>(file.observations.at(index));
}

const ForeignRadar& radar_at(const ForeignFile& file, std::size_t index) {
  return std::get<ForeignRadar>(file.observations.at(index));
}

// Expects observation `index` of `file` to give the record of the export line
// `line`.
void expect_optical(const ForeignFile& file, std::size_t index, const ExportLine& line) {
  expect_same(export_record(line), foreign_record(optical_at(file, index)));
}

// Expects the observations of `file` to be radar observations that give the
// records of `exportLines`, one for each, in order.
void expect_radar_lines(const ForeignFile& file, const std::vector<std::string>& exportLines) {
  // A failed ASSERT returns from this helper and not from the test that called it. It is needed
  // before the loop, where exportLines is indexed by position and both lists must have the same
  // length.
  ASSERT_EQ(exportLines.size(), file.observations.size());
  for (std::size_t i = 0; i < exportLines.size(); ++i) {
    expect_radar(radar_at(file, i), exportLines[i]);
  }
}

// An 80-column optical line: `notes` are note 1 and note 2 (columns 14 and
// 15), then the date, RA, declination, catalogue (72) and code.
std::string mpc_line(const std::string& notes, const std::string& date, const std::string& ra,
                     const std::string& dec, const std::string& code,
                     const std::string& catalogue = " ") {
  // Gives 80 columns and the line end, 82 characters in all. The three-character code fills
  // columns 78 to 80, so a line cut anywhere before column 78 loses its code but may keep date and
  // position. The tests of short and cut lines use this.
  return line_with(80, {{1, "00433"},
                        {14, notes},
                        {16, date},
                        {33, ra},
                        {45, dec},
                        {72, catalogue},
                        {78, code}}) +
         "\r\n";
}

// A whole file converted: the .TMP and MILRESID.DAT lines and the warnings.
struct Converted {
  // The sinks own the written text. The output channels made in convert write into them, so the
  // sinks have to exist before the channels do.
  StringSink tmp, residuals;
  ResidualSums sums;
  std::vector<std::string> warnings;
};

// Takes a content through the whole chain: read by its kind, converted into two outputs, then the
// troubles turned into warnings. Tests that use it check the finished text, whereas read stops at
// the observations.
Converted convert(FileKind kind, const std::string& content, bool discardPoor = false) {
  ConversionSettings settings;
  settings.discardPoor = discardPoor;
  settings.scale = TimeScale::TT;
  settings.observatories = &table();
  settings.offsets = &no_offsets();
  settings.inputName = "obs";
  Converted converted;
  InputFile input(content);
  // Both channels end their lines with "\r\n", the separator lines_of splits at; the two must be
  // changed together.
  OutputChannel tmp = OutputChannel::for_file(converted.tmp, "\r\n");
  OutputChannel residuals = OutputChannel::for_file(converted.residuals, "\r\n");
  // The ForeignFile is a temporary that ends with this statement. What is used afterwards, the
  // sums and the troubles, comes from the returned Conversion.
  const Conversion conversion =
      convert_foreign_observations(read_foreign_file(input, kind, "obs"), tmp, residuals, settings);
  converted.sums = conversion.sums;
  Warnings warnings("obsconvt");
  // The troubles are those of the Conversion, so what the reader met and what the conversion met
  // come out as one list. The table's file name is passed because the warning about unknown codes
  // mentions it.
  add_warnings(warnings, conversion.troubles, discardPoor, "OBSCODES.DIS",
               table().entry(table().default_entry()));
  converted.warnings = warnings.lines();
  return converted;
}

// Splits written output into lines without their ends. Empty text gives no lines, and a final
// "\r\n" adds no empty one, so the size of the result is the number of lines written. The text
// must be empty or end in "\r\n", since the step to the next line relies on having found a line
// end.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// ---- MPC 80-column lines ----

TEST(Mpc80Column, EachLineGivesTheRecordOfItsExportLine) {
  struct Row {
    const char* what;
    std::string line;
    ExportLine expected;
  };
  // The expected texts show how fractions are resolved. 21 12.1 is 0.1 minute, so 6.000 s. 12
  // 59.999993 has 59.99958 s, which rounds to 60.000 and must carry on into 13 00 00.000. 59.99999
  // arcminutes carry likewise into +90 00 00.00. The minus of -00 00 01 has to survive although
  // the degrees are zero.
  const Row rows[] = {
      {"the first observation of (433) Eros",
       mpc_line(" A", "1893 10 29.4132", "06 08 59.32", "+53 39 04.2", "802"),
       {"A", "1893 10 29.4132", "06 08 59.320", "+53 39 04.20", "802"}},
      {"minutes with a fraction, no seconds",
       mpc_line(" A", "1949 07 18.00", "21 12.1", "-16 17", "802"),
       {"A", "1949 07 18.00", "21 12 06.000", "-16 17 00.00", "802"}},
      {"RA rounding into the next hour, just below 0 degrees",
       mpc_line(" C", "2009 12 01.04534", "12 59.999993", "-00 00 01", "J95"),
       {"C", "2009 12 01.04534", "13 00 00.000", "-00 00 01.00", "J95"}},
      {"RA rounding into the next day",
       mpc_line(" C", "2009 12 01.04534", "23 59.999993", "+89 59.99999", "J95"),
       {"C", "2009 12 01.04534", "00 00 00.000", "+90 00 00.00", "J95"}},
      {"a missing declination",
       mpc_line(" C", "2009 12 01.04534", "22 17 29.92", "", "J95"),
       {"C", "2009 12 01.04534", "22 17 29.920", "+00 00 00.00", "J95"}},
      {"a replaced observation is not selected",
       mpc_line(" X", "1898 08 14.9672", "21 31 50.8", "-05 57 43", "548"),
       {"X", "1898 08 14.9672", "21 31 50.800", "-05 57 43.00", "548", "0"}},
      {"a spacecraft",
       mpc_line(" S", "2011 10 23.341240", "06 53 03.495", "+46 43 06.69", "C51"),
       {"S", "2011 10 23.341240", "06 53 03.495", "+46 43 06.69", "C51"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const ForeignFile file = read(Kind::MPC, row.line);
    // Stops the test before the observation is fetched, since index 0 exists only if the line was
    // read as an observation.
    ASSERT_EQ(1u, file.observations.size());
    const ForeignOptical& observation = optical_at(file, 0);
    expect_same(export_record(row.expected), foreign_record(observation));
    // An 80-column optical line has no columns for residuals or accuracies, so every row must end
    // up with neither and be weighted by the default table.
    EXPECT_FALSE(observation.hasResiduals);
    EXPECT_EQ(AccuracySource::DEFAULT_WEIGHTS, observation.accuracySource);
  }
}

// The default weights depend partly on how finely a position was written. These lines give the
// same kinds of value with different numbers of digits, and the key must hold the size of the last
// digit in arcseconds, not the value itself.
TEST(Mpc80Column, WhatTheDefaultWeightsGoBy) {
  const ForeignFile file =
      read(Kind::MPC, mpc_line("2 ", "2020 01 15.5", "12 00 00.12", "-60 00 00.1", "568", "V") +
                          mpc_line(" C", "1949 07 18.00", "21 12.1", "-16 17", "802") +
                          mpc_line(" B", "2023 07 18.972103", "21 59", "-09", "B72"));
  ASSERT_EQ(3u, file.observations.size());
  const WeightKey& ccd = optical_at(file, 0).weightKey;
  EXPECT_EQ("568", ccd.code);
  EXPECT_EQ('P', ccd.technique);  // a blank note 2
  EXPECT_EQ('V', ccd.catalogue);
  EXPECT_EQ('2', ccd.program);
  // The date is one integer of year, month and day; the fraction of 15.5 is dropped.
  EXPECT_EQ(20200115, ccd.date);
  // Two decimals of a second of time are 0.01 s, and a second of time is 15 arcseconds, so the
  // step is 0.15. The comparison of doubles is exact, so the expected value is written as the same
  // product and not as a rounded literal.
  EXPECT_EQ(0.01 * 15, ccd.raPrecisionArcsec);
  EXPECT_EQ(0.1, ccd.decPrecisionArcsec);
  // The key holds the declination without its sign: the line says -60 00 00.1, the key has about
  // +60.000028.
  EXPECT_EQ(60 + 0.0 / 60 + 0.1 / 3600, ccd.decDegrees);
  const WeightKey& minutes = optical_at(file, 1).weightKey;
  EXPECT_EQ(6.0 * 15, minutes.raPrecisionArcsec);  // 0.1 minute of time
  EXPECT_EQ(60.0, minutes.decPrecisionArcsec);     // whole arcminutes
  EXPECT_EQ('C', minutes.technique);
  const WeightKey& coarse = optical_at(file, 2).weightKey;
  EXPECT_EQ(60.0 * 15, coarse.raPrecisionArcsec);  // whole minutes of time
  EXPECT_EQ(3600.0, coarse.decPrecisionArcsec);    // whole degrees
}

TEST(Mpc80Column, SecondLinesPlaceRovingObserversAndAreNoObservations) {
  const std::string roving =
      "00433         V2023 08 26.19193220 55 41.10 -08 18 29.6          15.1 VV~7811270\r\n"
      "00433         v2023 08 26.1919321 237.76096  +38.11385      0           ~7811270\r\n";
  const std::string spacecraft =
      "00433         S2011 10 23.34124006 53 03.495+46 43 06.69               X~7lwF275\r\n"
      "00433         s2011 10 23.3412401 + 4353.0030 -  481.6100 + 1382.3400   ~7lwF275\r\n";
  const std::string unplaced =
      "00433         V2025 12 13.77334000 44 24.30 +36 24 59.8          10.3 VVEX191270\r\n";
  // Six lines go in: a roving pair, a spacecraft pair, a roving line without a partner, and the
  // first 82 characters of the spacecraft text, which are its first line with the line end. Four
  // observations must come out. The last one also covers a first line whose partner is missing
  // because the file ends.
  const ForeignFile file =
      read(Kind::MPC, roving + spacecraft + unplaced + spacecraft.substr(0, 82));
  ASSERT_EQ(4u, file.observations.size());
  const ForeignOptical& placed = optical_at(file, 0);
  ASSERT_TRUE(placed.site.has_value());
  // The second line gives 237.76096 degrees of longitude, 38.11385 degrees of latitude and height
  // 0, passed here in that order. Both sides come from the same computation on the same numbers,
  // so the constants are compared exactly.
  const SiteConstants site = geodetic_site(237.76096, 38.11385, 0);
  EXPECT_EQ(site.site1, placed.site->site1);
  EXPECT_EQ(site.site2, placed.site->site2);
  EXPECT_EQ(site.site3, placed.site->site3);
  // The second line of a spacecraft changes nothing in the record: the observer's kind comes from
  // the S of the first line.
  EXPECT_EQ(Observer::SPACECRAFT, foreign_record(optical_at(file, 1)).observer);
  EXPECT_FALSE(optical_at(file, 2).site.has_value());  // its next line is another observation
  EXPECT_EQ(Observer::ROVING, foreign_record(optical_at(file, 2)).observer);
  EXPECT_EQ(Observer::SPACECRAFT, foreign_record(optical_at(file, 3)).observer);
}

TEST(Mpc80Column, RadarPairsAgreeWithTheAdesRenderingOfTheirRows) {
  // The last pair of a4179-radar-extract.obs80.txt; its Doppler row is the
  // first row of a4179-radar-extract.psv, whose export line is below.
  const std::string pair =
      "04179         R1992 12 05.729167   2902780400  +    36224390   8510 253 JPLRS253\r\n"
      "04179         r1992 12 05.729167C         1200           0240       253 JPLRS253\r\n";
  // 29027804.00 us: c * 29.027804 s / 2; 1.200 us likewise.
  expect_radar_lines(
      read(Kind::MPC, pair),
      {classic_radar_line("R", "1992 12 05 17:30:00", "4351158.35575", "0.17988", "253", "253"),
       classic_radar_line("V", "1992 12 05 17:30:00", "-551284.73942", "0.36525", "253", "253")});
  // A range alone, without its second line, has no accuracy; a frequency
  // continued on the second line counts all its digits (2380.05 MHz).
  const std::string range = line_with(80, {{1, "04179"},
                                           {15, "R1992 11 27.986111"},
                                           {36, "7124915200"},
                                           {64, "8510"},
                                           {69, "253"},
                                           {72, " JPLRS253"}});
  // The digits from column 53 to 58 and those from 59 on form one number with the point between
  // them, 613910.60 Hz. The frequency starts at column 64 with 23800 and is read as 2380.0 MHz as
  // far as this line goes.
  const std::string rate = line_with(80, {{1, "04179"},
                                          {15, "R1992 11 27.930556"},
                                          {48, "+"},
                                          {53, "613910"},
                                          {59, "60"},
                                          {64, "23800"},
                                          {69, "251"},
                                          {72, " JPLRS251"}});
  // The lower-case r marks the line with the accuracies. Its 1000 from column 58 has the same
  // implied point after column 58 and means 1.000 Hz. The 5 in column 63 is the further digit of
  // the frequency; without it the rate would be computed at 2380.0 MHz and miss the expected
  // value.
  const std::string rateAccuracy = line_with(80, {{1, "04179"},
                                                  {15, "r1992 11 27.930556C"},
                                                  {58, "1000"},
                                                  {63, "5"},
                                                  {69, "251"},
                                                  {72, " JPLRS251"}});
  // 27.986111 days: 23:40:00 to the second; -c * 613910.60 Hz / (2 *
  // 2380.05 MHz) * 86400, and 1.000 Hz likewise.
  expect_radar_lines(
      read(Kind::MPC, range + "\r\n" + rate + "\r\n" + rateAccuracy + "\r\n"),
      {classic_radar_line("R", "1992 11 27 23:40:00", "10679979.20425", "", "253", "253"),
       classic_radar_line("V", "1992 11 27 22:20:00", "-3340592.49491", "5.44150", "251", "251")});
}

TEST(Mpc80Column, HeadersBlankAndShortLines) {
  const std::string observation =
      mpc_line(" C", "2009 12 01.04534", "22 17 29.92", "+04 46 14.8", "J95");
  const ForeignFile file =
      read(Kind::MPC, "COD J95\r\nCON P. Observer\r\n\r\n" + observation +
                          observation.substr(0, 60) + "\r\n" + "ACK batch\r\n");
  // Header lines and the empty line give no observation. The line of 60 characters does, because
  // it has its own line end and so was not cut by the end of the file.
  ASSERT_EQ(2u, file.observations.size());
  EXPECT_EQ("line 5", file.troubles.shortLines.listing());
  EXPECT_EQ(1, file.troubles.shortLines.count());
  EXPECT_TRUE(optical_at(file, 1).shortLine);
  EXPECT_EQ("", optical_at(file, 1).code);
}

TEST(Mpc80Column, LastLineCutShortEndsTheRun) {
  const std::string observation =
      mpc_line(" C", "2009 12 01.04534", "22 17 29.92", "+04 46 14.8", "J95");
  ForeignFile file;
  // The second line stops after 57 characters with no line end behind it. That tells a file cut in
  // transfer from a merely short line, which the test above accepts with a note in the troubles.
  InputFile input(observation + observation.substr(0, 57));
  const RunError error = thrown_error([&] { read_mpc_80_column(input, "obs.txt", file); });
  EXPECT_EQ(INPUT_PAST_END, error.number());
  EXPECT_EQ("'obs.txt' is cut short: line 2 ends at column 57 of 80", error.detail());
}

// ---- ADES PSV ----

const std::string ADES_HEADER =
    "permID|mode|stn|sys|ctr|pos1|pos2|pos3|obsTime|ra|dec|astCat|resRA|resDec|selAst|sigRA|"
    "sigDec\r\n";

TEST(AdesPsv, RowsGiveTheRecordsOfTheirExportLines) {
  struct Row {
    const char* what;
    std::string row;
    ExportLine expected;
  };
  // Times become fractions of a day: 09:55:00.480 is 35700.48 s, or 0.413200. The leap second
  // 23:59:60.5 is 86400.5 s, so the day runs over to 32.000006 instead of moving to the next
  // month. An RA that rounds to 24 hours becomes 00 00 00.000 and leaves the date alone. selAst
  // gives 1 for A or a, and 0 for D. WGS84 and ICRF_KM in sys override the mode, giving V and S.
  const Row rows[] = {
      {"the first row of the 433 extract",
       "433|PHO|802||||||1893-10-29T09:55:00.480Z|92.24716667|+53.65116667|UNK|-0.346|1.002|A|5."
       "000|5.000",
       {"P", "1893 10 29.413200", "06 08 59.320", "+53 39 04.20", "802", "1", "5.000", "5.000",
        "-0.346", "1.002"}},
      {"not selected, a residual in exponent form",
       "433|PHO|075||||||1975-02-08T18:59:30.048Z|114.71970833|+7.09427778|UNK|-68.037|3.7E+03|D|2."
       "500|2.500",
       {"P", "1975 02 08.791320", "07 38 52.730", "+07 05 39.40", "075", "0", "2.500", "2.500",
        "-68.037", "3.7E+03"}},
      {"a leap second counts past the day's 86,400 s",
       "433|CCD|J95||||||2016-12-31T23:59:60.5Z|10.0|+10.0|Gaia2|0.1|0.1|A|0.5|0.5",
       {"C", "2016 12 32.000006", "00 40 00.000", "+10 00 00.00", "J95", "1", "0.5", "0.5", "0.1",
        "0.1"}},
      {"RA 12 59 59.9996 rounds into the next hour",
       "433|CCD|J95||||||2020-01-01T00:00:00Z|194.99999833|-0.00027778|Gaia2|0.1|0.1|a|0.5|0.5",
       {"C", "2020 01 01.000000", "13 00 00.000", "-00 00 01.00", "J95", "1", "0.5", "0.5", "0.1",
        "0.1"}},
      {"RA 23 59 59.9996 rounds into the next day",
       "433|CCD|J95||||||2020-01-01T00:00:00Z|359.99999833|-89.9999999|Gaia2|0.1|0.1|A|0.5|0.5",
       {"C", "2020 01 01.000000", "00 00 00.000", "-90 00 00.00", "J95", "1", "0.5", "0.5", "0.1",
        "0.1"}},
      {"a missing declination and code",
       "433|CCD|||||||2020-01-01T06:00:00Z|10.5||Gaia2|0.1|0.1|A|0.5|0.5",
       {"C", "2020 01 01.250000", "00 42 00.000", "+00 00 00.00", "", "1", "0.5", "0.5", "0.1",
        "0.1"}},
      {"a roving observer",
       "433|CCD|270|WGS84|399|237.760960|38.113850|0.0|2023-08-26T04:36:22.925Z|313.92125000|-8."
       "30822222|UNK|0.904|-0.402|A|1.000|1.000",
       {"V", "2023 08 26.191932", "20 55 41.100", "-08 18 29.60", "270", "1", "1.000", "1.000",
        "0.904", "-0.402"}},
      {"a spacecraft",
       "433|CCD|C51|ICRF_KM|399|806.8636|-5521.5987|-4044.488|2014-04-03T09:20:06.403Z|283."
       "30997083|-36.35400000|UNK|0.212|0.122|A|1.000|1.000",
       {"S", "2014 04 03.388963", "18 53 14.393", "-36 21 14.40", "C51", "1", "1.000", "1.000",
        "0.212", "0.122"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const ForeignFile file = read(Kind::PSV, "# version=2022\r\n" + ADES_HEADER + row.row + "\r\n");
    ASSERT_EQ(1u, file.observations.size());
    const ForeignOptical& observation = optical_at(file, 0);
    expect_same(export_record(row.expected), foreign_record(observation));
    // These rows carry residuals and sigmas, so the flag and the source must hold for the whole
    // table of cases.
    EXPECT_TRUE(observation.hasResiduals);
    EXPECT_EQ(AccuracySource::SIGMA, observation.accuracySource);
  }
}

TEST(AdesPsv, KeywordLinesAnywhereContextSkippedFieldsByName) {
  const std::string content =
      "# version=2017\r\n"
      "# observatory\r\n"
      "! mpcCode J95\r\n"
      "permID |provID     |mode|stn |obsTime                |ra         |dec        "
      "|rmsRA|rmsDec|astCat\r\n"
      "       |2023 MQ5   | CCD|J95 |2023-07-06T00:17:43.77Z|273.13141  |+40.61177  |0.11 |0.12  | "
      "  Gaia2\r\n"
      "\r\n"
      "# comment\r\n"
      "! line another table follows, its fields in another order\r\n"
      "stn|dec|ra|obsTime|mode|prog\r\n"
      "J95|+40.59873|273.15447|2023-07-06T00:39:17.00Z|CMO|01\r\n"
      "J95|+40.59873|273.15447|2023-07-06T00:39:17.00Z|CCD|\r\n";
  // Fields are found by the names in the latest keyword line, so the second table may have another
  // order and fewer columns. Values are taken without the blanks that pad them, as " CCD" and "
  // Gaia2" show. Lines starting with # or ! and the empty line are passed over.
  const ForeignFile file = read(Kind::PSV, content);
  ASSERT_EQ(3u, file.observations.size());
  expect_optical(
      file, 0,
      {"C", "2023 07 06.012312", "18 12 31.538", "+40 36 42.37", "J95", "1", "0.11", "0.12"});
  // There is no sigRA or sigDec column, so the observer's rmsRA and rmsDec step in. The second
  // table has neither pair, and its rows fall back to the default weights.
  EXPECT_EQ(AccuracySource::RMS, optical_at(file, 0).accuracySource);
  EXPECT_FALSE(optical_at(file, 0).hasResiduals);
  EXPECT_EQ('V', optical_at(file, 0).weightKey.catalogue);
  expect_optical(file, 1, {"B", "2023 07 06.027280", "18 12 37.073", "+40 35 55.43", "J95"});
  const WeightKey& key = optical_at(file, 1).weightKey;
  EXPECT_EQ(AccuracySource::DEFAULT_WEIGHTS, optical_at(file, 1).accuracySource);
  EXPECT_EQ('B', key.technique);  // CMO, the MPC's note 2 "B"
  EXPECT_EQ('1', key.program);    // prog 01
  EXPECT_EQ(' ', key.catalogue);
  EXPECT_EQ(20230706, key.date);
  // ADES writes RA in degrees, so five decimals are 0.036 arcseconds directly, without the factor
  // 15 that the RA of an 80-column line needs.
  EXPECT_EQ(3600 / 100000.0, key.raPrecisionArcsec);  // 5 decimals of a degree
  EXPECT_EQ(40.59873, key.decDegrees);
  EXPECT_EQ('C', optical_at(file, 2).weightKey.technique);
}

TEST(AdesPsv, RadarRowsGiveRangesAndRangeRates) {
  // The first four rows of a4179-radar-extract.psv and their export lines.
  const std::string content =
      "# version=2022\r\n"
      "permID |trx |rcv |obsTime                |doppler    |delay       "
      "|rmsDoppler|rmsDelay|com|frq  |ref\r\n"
      "   4179|253 |253 |1992-12-05T17:30:00Z   |+362243.90 |            | 0.240    |        |  "
      "1|8510.|JPLRS\r\n"
      "   4179|253 |252 |1992-12-06T16:40:00Z   |           | 26.05649720|          | 0.920  |  "
      "1|8510.|JPLRS\r\n"
      "   4179|253 |252 |1992-12-06T16:39:59.96Z|+248335.94 | 26.05649720| 0.160    | 0.920  |  "
      "1|8510.|JPLRS\r\n"
      "   4179|253 |252 |1992-12-07T17:20:00Z   |           |            |          |        |  "
      "1|8510.|JPLRS\r\n";
  const ForeignFile file = read(Kind::PSV, content);
  // Four rows give four observations: one Doppler, one delay, one row with both, and one with
  // neither. The delay is in seconds here but its rms in microseconds: 0.920 microseconds is c *
  // 0.920e-6 s / 2 = 0.13790 km.
  expect_radar_lines(
      file,
      {classic_radar_line("V", "1992 12 05 17:30:00", "-551284.73942", "0.36525", "253", "253"),
       classic_radar_line("R", "1992 12 06 16:40:00", "3905770.67123", "0.13790", "253", "252"),
       // A row with both values gives both, the range first; 16:39:59.96 is
       // 16:40:00.
       classic_radar_line("R", "1992 12 06 16:40:00", "3905770.67123", "0.13790", "253", "252"),
       classic_radar_line("V", "1992 12 06 16:40:00", "-377932.69665", "0.24350", "253", "252")});
  // A radar row with neither delay nor doppler is counted, not treated as an error, so the rest of
  // the file is still converted.
  EXPECT_EQ(1, file.troubles.unreadRecords);  // the row without a value
}

TEST(AdesPsv, RowsWithoutAPositionOfTheirOwnAreSkippedAndCounted) {
  const std::string content =
      "# version=2022\r\n"
      "permID|mode|stn|obsTime|obsCenter|deltaRA|deltaDec\r\n"
      "433|CCD|J95|2020-01-01T00:00:00Z|Mars|1.5|2.5\r\n"
      "433|CCD|J95|2020-01-01T00:00:01Z|Mars|1.5|2.5\r\n"
      "permID|mode|stn|obsTime|raStar|decStar|deltaRA|deltaDec|astCat\r\n"
      "433|OCC|J95|2020-01-01T00:00:02Z|10.0|10.0|0.1|0.1|Gaia2\r\n"
      "permID|obsTime|orbProd|orbID|resRA|resDec|selAst|sigRA|sigDec\r\n"
      "433|2020-01-01T00:00:02Z|P|1|0.1|0.1|A|0.5|0.5\r\n";
  // Three tables with one kind of row each. Offsets and occultations measure against another body
  // or a star and are listed by kind. The third table has residuals but no position at all, and
  // its row is counted as unread.
  const ForeignFile file = read(Kind::PSV, content);
  EXPECT_EQ(0u, file.observations.size());
  EXPECT_EQ("offset 2, occultation 1", file.troubles.withoutPosition.listing());
  EXPECT_EQ(1, file.troubles.unreadRecords);
  // A row before any keyword line holds no observation either.
  EXPECT_EQ(1, read(Kind::PSV, "433|CCD|J95\r\n").troubles.unreadRecords);
}

TEST(AdesPsv, LastRowCutShortEndsTheRun) {
  ForeignFile file;
  // The last row ends inside its tenth field, ra, with 92.2 of what would be 92.24716667. Read as
  // a whole value it would put the object at a wrong place, so the missing fields must end the
  // run.
  InputFile input("# version=2022\r\n" + ADES_HEADER +
                  "433|PHO|802||||||1893-10-29T09:55:00.480Z|92.2");
  const RunError error = thrown_error([&] { read_ades_psv(input, "obs.psv", file); });
  EXPECT_EQ(INPUT_PAST_END, error.number());
  EXPECT_EQ("'obs.psv' is cut short: line 3 ends in field 10 of 17", error.detail());
  // A whole last row without a line end is no cut.
  ForeignFile whole;
  // The row lacks a line end, but its last separator opens the fourth and final field, which is
  // empty. The number of fields decides, not the line end.
  InputFile complete("stn|obsTime|ra|dec\r\nJ95|2020-01-01T00:00:00Z|10.0|");
  read_ades_psv(complete, "obs.psv", whole);
  EXPECT_EQ(1u, whole.observations.size());
}

// ---- ADES XML ----

TEST(AdesXml, RecordsWhereverTheyStandGiveTheirExportLines) {
  const std::string document =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!-- (433) Eros -->\n"
      "<ades version=\"2022\">\n"
      "  <obsBlock>\n"
      "    <obsContext><observatory><mpcCode>802</mpcCode></observatory></obsContext>\n"
      "    <obsData>\n"
      "      <optical>\n"
      "        <permID>433</permID><mode>PHO</mode><stn>802</stn>\n"
      "        <obsTime>1893-10-29T09:55:00.480Z</obsTime>\n"
      "        <ra>92.24716667</ra><dec>+53.65116667</dec><astCat>UNK</astCat>\n"
      "        <orbProd>NEODyS</orbProd><orbID>vfcc17</orbID>\n"
      "        <resRA>-0.346</resRA><resDec>1.002</resDec><selAst>A</selAst>\n"
      "        <sigRA>5.000</sigRA><sigDec>5.000</sigDec>\n"
      "      </optical>\n"
      "    </obsData>\n"
      "  </obsBlock>\n"
      "  <optical>\n"
      "    <permID>433</permID><mode>CCD</mode><stn>270</stn>\n"
      "    "
      "<sys>WGS84</sys><ctr>399</ctr><pos1>6.632030</pos1><pos2>47.082730</pos2><pos3>0.0</pos3>\n"
      "    <obsTime>2025-12-13T18:33:36.576Z</obsTime><ra>11.10125000</ra><dec>+36.41661111</dec>\n"
      "    <astCat>UNK</astCat><deprecated>X</deprecated>\n"
      "    <localUse><ra>1</ra></localUse>\n"
      "  </optical>\n"
      "  <radar><permID>4179</permID><trx>253</trx><rcv>253</rcv>\n"
      "    <obsTime>1992-12-05T17:30:00Z</obsTime><doppler>+362243.90</doppler>\n"
      "    <rmsDoppler>0.240</rmsDoppler><frq>8510.</frq></radar>\n"
      "  <offset><permID>433</permID><obsCenter>Mars</obsCenter></offset>\n"
      "  <opticalResidual><permID>433</permID><resRA>1</resRA></opticalResidual>\n"
      "</ades>\n";
  const ForeignFile file = read(Kind::XML, document);
  // One optical record stands inside obsBlock and obsData, the other directly under the root, then
  // comes the radar record. All three count, since records are found at any depth.
  ASSERT_EQ(3u, file.observations.size());
  expect_optical(file, 0,
                 {"P", "1893 10 29.413200", "06 08 59.320", "+53 39 04.20", "802", "1", "5.000",
                  "5.000", "-0.346", "1.002"});
  // The selection is 0 because of the deprecated element. The RA must come from 11.10125 degrees,
  // which is 00 44 24.300; the ra nested in localUse belongs to that element and must not replace
  // it.
  expect_optical(file, 1, {"V", "2025 12 13.773340", "00 44 24.300", "+36 24 59.80", "270", "0"});
  ASSERT_TRUE(optical_at(file, 1).site.has_value());
  EXPECT_EQ(geodetic_site(6.632030, 47.082730, 0).site1, optical_at(file, 1).site->site1);
  expect_radar(radar_at(file, 2), classic_radar_line("V", "1992 12 05 17:30:00", "-551284.73942",
                                                     "0.36525", "253", "253"));
  EXPECT_EQ("offset 1", file.troubles.withoutPosition.listing());
  // This is the opticalResidual record. The offset is listed separately above and is not counted
  // here again.
  EXPECT_EQ(1, file.troubles.unreadRecords);
}

TEST(AdesXml, TextsOfEveryForm) {
  // Entities, a CDATA section, text in pieces around a comment, blanks, an
  // empty element, a namespace prefix and single quotes.
  const std::string document =
      "<a:ades xmlns:a='urn:x' version='2017'><a:optical>"
      "<a:stn> J95 </a:stn><a:mode/><a:obsTime>2023-07-06T<!-- -->00:17:43.77Z</a:obsTime>"
      "<a:ra><![CDATA[273.13141]]></a:ra><a:dec>&#43;40.61177</a:dec>"
      "<a:remarks>a &amp; b &lt; c</a:remarks>"
      "</a:optical></a:ades>";
  // The stn text loses its surrounding blanks, the time is joined across the comment, and &#43; is
  // the plus sign of the declination. The empty mode element counts as a missing mode, for which
  // the record has technique P.
  const ForeignFile file = read(Kind::XML, document);
  ASSERT_EQ(1u, file.observations.size());
  expect_optical(file, 0, {"P", "2023 07 06.012312", "18 12 31.538", "+40 36 42.37", "J95"});
}

TEST(AdesXml, DocumentsThatCannotBeReadEndTheRun) {
  struct Row {
    const char* what;
    std::string document;
    int error;
    const char* detail;
  };
  // Two errors are told apart: INPUT_PAST_END when the text stops too early, BAD_FILE_MODE when it
  // is there but cannot be accepted. The second row holds a complete record before the cut, yet
  // the run still ends, because records after it may be lost.
  const Row rows[] = {
      {"cut short inside a record", "<ades version=\"2022\">\n<optical><stn>J95</stn>\n<ra>1",
       INPUT_PAST_END, "'obs.xml' is cut short: its XML ends before its root element does"},
      {"cut short after a record", "<ades version=\"2022\">\n<optical><stn>J95</stn></optical>\n",
       INPUT_PAST_END, "'obs.xml' is cut short: its XML ends before its root element does"},
      {"an end tag that does not match", "<ades>\n<optical>\n<stn>J95</ra>\n</optical>\n</ades>\n",
       BAD_FILE_MODE, "'obs.xml' is not well-formed XML (line 3)"},
      {"a document type", "<?xml version=\"1.0\"?>\n<!DOCTYPE ades [<!ENTITY x \"y\">]>\n<ades/>",
       BAD_FILE_MODE, "'obs.xml' declares a document type, which ADES files have not"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const RunError error = thrown_error([&] { read(Kind::XML, row.document); });
    EXPECT_EQ(row.error, error.number());
    EXPECT_EQ(row.detail, error.detail());
  }
  // A root that is an empty element, and comments after the root, are whole.
  EXPECT_EQ(0u, read(Kind::XML, "<ades version=\"2022\"/>\n<!-- end -->\n").observations.size());
  // XML allows a blank before the closing bracket of an end tag, and processing instructions after
  // the root element.
  EXPECT_EQ(0u, read(Kind::XML, "<ades></ades >\n<?x y?>\n").observations.size());
}

// ---- JPL radar astrometry ----

const std::string JPL_FIELDS =
    "{\"fields\":[\"des\",\"epoch\",\"value\",\"sigma\",\"units\",\"freq\",\"rcvr\",\"xmit\","
    "\"bp\"],\"signature\":{\"source\":\"NASA/JPL Small-Body Radar Astrometry API\","
    "\"version\":\"1.1\"},\"data\":[";

TEST(JplRadarJson, RowsGiveTheExportsRadarLines) {
  // The six rows of (433) Eros and the radar lines of the December 2025
  // export, stations by MPC code.
  const std::string answer =
      JPL_FIELDS +
      "[\"433\",\"1975-01-23 04:25:00\",\"-1.3\",\"3.0\",\"Hz\",\"430.0\",\"-1\",\"-1\",\"P\"],"
      "[\"433\",\"1988-12-02 "
      "23:30:00\",\"-39889.0\",\"10.0\",\"Hz\",\"2380.0\",\"-1\",\"-1\",\"P\"],"
      "[\"433\",\"2012-01-27 "
      "06:30:00\",\"1.7935685089e8\",\"25.0\",\"us\",\"8560.0\",\"-14\",\"-14\",\"C\"],"
      "[\"433\",\"2012-01-28 "
      "06:10:00\",\"1.7891958251e8\",\"11.0\",\"us\",\"8560.0\",\"-14\",\"-14\",\"C\"],"
      "[\"433\",\"2012-01-30 "
      "08:10:00\",\"1.7836561778e8\",\"11.0\",\"us\",\"8560.0\",\"-14\",\"-14\",\"C\"],"
      "[\"433\",\"2019-01-08 "
      "10:50:00\",\"2.103121107e8\",\"20.0\",\"us\",\"8560.0\",\"-14\",\"-14\",\"C\"]"
      "],\"count\":\"6\"}";
  // Values arrive as texts, some with an exponent, and the units choose the kind: Hz gives V, us
  // gives R. The sign of a Doppler shift turns around, since a positive shift means an approaching
  // object: -1.3 Hz at 430 MHz becomes +39.15429 km/day. Station -1 becomes code 251 and -14
  // becomes 253.
  const ForeignFile file = read(Kind::JSON, answer);
  expect_radar_lines(
      file,
      {classic_radar_line("V", "1975 01 23 04:25:00", "39.15429", "90.35605", "251", "251"),
       classic_radar_line("V", "1988 12 02 23:30:00", "217060.42127", "54.41611", "251", "251"),
       classic_radar_line("R", "2012 01 27 06:30:00", "26884915.59373", "3.74741", "253", "253"),
       classic_radar_line("R", "2012 01 28 06:10:00", "26819370.71250", "1.64886", "253", "253"),
       classic_radar_line("R", "2012 01 30 08:10:00", "26736333.48848", "1.64886", "253", "253"),
       classic_radar_line("R", "2019 01 08 10:50:00", "31524992.30696", "2.99792", "253", "253")});
  EXPECT_EQ("251", radar_at(file, 0).receiver);
}

TEST(JplRadarJson, NumbersLeapSecondsUnknownUnitsAndStations) {
  const std::string answer =
      JPL_FIELDS +
      "[\"433\",\"2016-12-31 23:59:60\",1.7935685089e8,25,\"us\",8560,\"-14\",\"-99\",\"C\"],"
      "[\"433\",\"2016-12-31 12:00:00\",\"1.0\",\"1.0\",\"m\",\"8560.0\",\"-14\",\"-14\",\"C\"],"
      "\"433\"]}";
  // The first row mixes bare numbers with quoted ones, and both forms must be read. The other two
  // entries are skipped without ending the run.
  const ForeignFile file = read(Kind::JSON, answer);
  ASSERT_EQ(1u, file.observations.size());
  // 23:59:60 is the next day's first second; an unknown station number is
  // taken as a code, which no entry has.
  expect_radar(radar_at(file, 0), classic_radar_line("R", "2016 12 32 00:00:00", "26884915.59373",
                                                     "3.74741", "-99", "253"));
  // The receiver is listed before the transmitter in this service's fields, so this also shows
  // that the two are taken by field name and not exchanged.
  EXPECT_EQ("-99", radar_at(file, 0).transmitter);
  EXPECT_EQ(2, file.troubles.unreadRecords);  // units "m", and a row that is no list
}

TEST(JplRadarJson, TextsThatCannotBeReadEndTheRun) {
  struct Row {
    const char* what;
    std::string text;
    int error;
    const char* detail;
  };
  // The byte of a syntax error counts from 1: in the second row the surplus comma is the 17th
  // character. 5E555 is valid JSON but far above the largest double, about 1.8E308, so it gets an
  // error of its own and is not called malformed.
  const Row rows[] = {
      {"cut short", JPL_FIELDS + "[\"433\",\"1975-01-23 04:25:00\",\"-1.3\"", INPUT_PAST_END,
       "'obs.json' is cut short: its JSON ends before it is complete"},
      {"not JSON", "{\"fields\":[1,2],,}", BAD_FILE_MODE,
       "'obs.json' is not well-formed JSON (byte 17)"},
      {"no object", "[1, 2]", BAD_FILE_MODE,
       "'obs.json' is no answer of the JPL radar astrometry service"},
      {"a number beyond a double", JPL_FIELDS + "[\"433\",\"1975-01-23 04:25:00\",5E555]]}",
       OVERFLOW_ERROR, "'obs.json' holds a number too large to read"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const RunError error = thrown_error([&] { read(Kind::JSON, row.text); });
    EXPECT_EQ(row.error, error.number());
    EXPECT_EQ(row.detail, error.detail());
  }
  // An answer without data is a valid answer that found nothing: no observation and no error.
  EXPECT_EQ(0u, read(Kind::JSON, "{\"count\":\"0\"}").observations.size());
}

// ---- Whole files ----

// Nine observations of J95 in one night (a CCD with a catalogue, 1 arcsec by
// the table), RA to 0.01 s and declination to 0.1": sqrt(9 / 4) = 1.5 each.
std::string night_of_nine() {
  std::string lines;
  for (int i = 0; i < 9; ++i) {
    // The times run from day 1.00000 to 1.08000 in steps of 0.01 day, 14.4 minutes, so the nine
    // span under two hours and fall into one night.
    lines += mpc_line(" C", "2009 12 01.0" + std::to_string(i) + "000", "22 17 29.92",
                      "+04 46 14.8", "J95", "V");
  }
  return lines;
}

TEST(ForeignFiles, NightsAreRelaxedAndUnfittedRowsTakeOneArcsecond) {
  const std::string content =
      night_of_nine() +
      mpc_line(" C", "2009 12 03.04534", "22 17 29.92", "+04 46 14.8", "J95", "V") +
      mpc_line(" B", "2023 07 18.972103", "21 59 17.392", "-09 36 24.35", "B72", "X") +
      mpc_line(" C", "2023 07 18.972103", "21 59 17.392", "-09 36 24.35", "Z99", "X");
  // Twelve observations go in: nine in one night, one of the same station two days later, and two
  // of other codes. The relaxation must reach the nine and leave the others untouched.
  const Converted converted = convert(FileKind::MPC_80_COLUMN, content);
  const std::vector<std::string> tmp = lines_of(converted.tmp.text);
  ASSERT_EQ(12u, tmp.size());
  // The quality figure stands in columns 40 to 45.
  for (int i = 0; i < 9; ++i) EXPECT_EQ("  1.50 ", tmp[i].substr(39, 7)) << i;
  EXPECT_EQ("  1.00 ", tmp[9].substr(39, 7));   // alone in its night
  EXPECT_EQ("  1.00 ", tmp[10].substr(39, 7));  // CMOS: no row fits, 1 arcsec
  EXPECT_EQ("  1.00 ", tmp[11].substr(39, 7));
  // No residuals: MILRESID.DAT has zeros, and no RMS can be given.
  // 2009 December 1.0 UTC and 32.184 s, no leap second being known.
  EXPECT_EQ("     4  2455166.500373    0.000   0.000", lines_of(converted.residuals.text)[0]);
  // With no residual in the file the count is 0, which tells the caller that there is nothing to
  // divide by for an RMS.
  EXPECT_EQ(0, converted.sums.count);
  // The whole list is compared, so the order of the warnings is checked too. Z99 is named for its
  // unknown place but not for its weight, while B72 has a place in the table and is named for its
  // weight.
  const std::vector<std::string> expected = {
      "obsconvt: 1 observation from 1 code not in OBSCODES.DIS (Z99 1) placed at the geocentre",
      "obsconvt: 12 observations without residuals in the file: MILRESID.DAT gives them 0, and "
      "the RMS leaves them out",
      "obsconvt: 1 observation that no default weight fits (B72 1) weighted 1 arcsec",
  };
  EXPECT_EQ(expected, converted.warnings);
}

TEST(ForeignFiles, OnlyObservationsWithResidualsCountInTheRms) {
  // Each 9 hours after the one before: every one alone in its night.
  const std::string content =
      "stn|mode|obsTime|ra|dec|resRA|resDec|selAst|sigRA|sigDec\r\n"
      "J95|CCD|2020-01-01T00:00:00Z|10.0|10.0|0.3|-0.4|A|0.5|0.5\r\n"
      "J95|CCD|2020-01-01T09:00:00Z|10.0|10.0|||A|0.5|0.5\r\n"
      "J95|CCD|2020-01-01T18:00:00Z|10.0|10.0|-0.5|1.2|A|0.5|0.5\r\n"
      "J95|CCD|2020-01-02T03:00:00Z|10.0|10.0|9|9|D|0.5|0.5\r\n"
      "J95|CCD|2020-01-02T12:00:00Z|10.00000000|10.00000000|||A||\r\n"
      "J95|CCD|2020-01-02T21:00:00Z|10.0|10.0|||A|0.11|\r\n";
  const Converted converted = convert(FileKind::ADES, content, true);
  // (0.3, -0.4) and (-0.5, 1.2); the rejected one counts no more than the
  // ones without residuals.
  EXPECT_EQ(2, converted.sums.count);
  // The sums are of squares: 0.09 + 0.25 in RA here and 0.16 + 1.44 in declination below. The
  // residuals of 9 in the unselected fourth row would add 81 to each if it were counted.
  EXPECT_EQ(0.3 * 0.3 + (-0.5) * (-0.5), converted.sums.sumRa);
  EXPECT_EQ(-0.4 * -0.4 + 1.2 * 1.2, converted.sums.sumDec);
  const std::vector<std::string> residuals = lines_of(converted.residuals.text);
  // Every observation gets a residual line, including those without residuals and the unselected
  // one, so the lines stay in step with the observation numbers.
  ASSERT_EQ(6u, residuals.size());
  EXPECT_EQ("     5  2458849.875373    0.000   0.000", residuals[1]);
  // The fourth observation has number 7, as numbering starts at 4. The minus before the Julian
  // date marks it as not used, while its residuals are still written as the file gives them.
  EXPECT_EQ("     7 -2458850.625373    9.000   9.000", residuals[3]);
  const std::vector<std::string> expected = {
      "obsconvt: 3 observations without residuals in the file: MILRESID.DAT gives them 0, and "
      "the RMS leaves them out",
  };
  EXPECT_EQ(expected, converted.warnings);
  // The last two: the table's 1 arcsec (a row without any accuracy), and
  // sigRA alone, the declination's 0: sqrt(0.11^2 / 2).
  const std::vector<std::string> tmp = lines_of(converted.tmp.text);
  EXPECT_EQ("  1.00 ", tmp[4].substr(39, 7));
  EXPECT_EQ("  0.08 ", tmp[5].substr(39, 7));
}

TEST(ForeignFiles, ObserversOffTheTableAndRmsWeights) {
  const std::string content =
      "stn|sys|pos1|pos2|pos3|obsTime|ra|dec|rmsRA|rmsDec|mode\r\n"
      "270|WGS84|237.760960|38.113850|0.0|2023-08-26T04:36:22.925Z|313.92125|-8.30822222|1|1|"
      "CCD\r\n"
      "270|ITRF|1|2|3|2023-08-26T04:36:22.925Z|313.92125|-8.30822222|1|1|CCD\r\n"
      "C51|ICRF_KM|806.8636|-5521.5987|-4044.488|2014-04-03T09:20:06.403Z|283.30997083|-36.354|1|1|"
      "CCD\r\n";
  const Converted converted = convert(FileKind::ADES, content, true);
  const std::vector<std::string> tmp = lines_of(converted.tmp.text);
  ASSERT_EQ(3u, tmp.size());
  EXPECT_EQ(" 0.787791  0.613877 237.76096", tmp[0].substr(46));  // its own place
  // The position in ITRF is not taken as the observer's place, so this row falls back on its code.
  // That is why it appears in two warnings below, once for the unknown code and once for the
  // missing position.
  EXPECT_EQ(" 0.000000  0.000000   0.00000", tmp[1].substr(46));  // 270 is in no entry
  // C51 is in the table, but a spacecraft is rejected for being one, whatever its code. It stays
  // in the output with a leading minus and still counts in the warnings on residuals and
  // accuracies.
  EXPECT_EQ('-', tmp[2][0]);                                      // rejected
  const std::vector<std::string> expected = {
      "obsconvt: 1 observation from spacecraft (C51 1) rejected: a .POS line has no place for an "
      "observer off the Earth",
      "obsconvt: 1 observation from 1 code not in OBSCODES.DIS (270 1) placed at the geocentre",
      "obsconvt: 1 roving observation without a position line keeps its code's site",
      "obsconvt: 3 observations without residuals in the file: MILRESID.DAT gives them 0, and "
      "the RMS leaves them out",
      "obsconvt: 3 observations weighted by the observer's rmsRA and rmsDec: the file gives no "
      "sigRA and sigDec",
  };
  EXPECT_EQ(expected, converted.warnings);
}

TEST(ForeignFiles, RadarOfEveryKindIsWrittenAsTheExportsRadarLines) {
  const Converted converted = convert(
      FileKind::JSON,
      JPL_FIELDS +
          "[\"433\",\"2012-01-27 06:30:00\",\"1.7935685089e8\",\"25.0\",\"us\",\"8560.0\",\"-14\","
          "\"-14\",\"C\"],[\"433\",\"1975-01-23 04:25:00\",\"-1.3\",\"3.0\",\"Hz\",\"430.0\","
          "\"-1\",\"-1\",\"P\"]]}");
  // The dates are the plain UTC ones: 06:30 is 0.270833 of a day and gives .770833, without the
  // 32.184 s that optical lines have added.
  const std::vector<std::string> tmp = lines_of(converted.tmp.text);
  ASSERT_EQ(2u, tmp.size());
  // 26884915.59373 km over 10^6; 39.15429 km/day over 86400, and their
  // accuracies times 2.45 (single precision) over 725 and 62640000.
  EXPECT_EQ(std::string(" 2455953.770833 ") + " -26.884915594 " + " 0" + std::string(7, ' '),
            tmp[0].substr(0, 40));
  EXPECT_EQ(std::string(" 2442435.684028 ") + "  -0.000453175 " + " 1 " + std::string(6, ' '),
            tmp[1].substr(0, 40));
  EXPECT_EQ("  0.0127 ", tmp[0].substr(39, 9));
  EXPECT_EQ("  3.5340 ", tmp[1].substr(39, 9));
  // Radar observations write nothing to MILRESID.DAT, and accordingly raise no warning about
  // missing residuals.
  EXPECT_EQ("", converted.residuals.text);
  EXPECT_TRUE(converted.warnings.empty());
}

}  // namespace
