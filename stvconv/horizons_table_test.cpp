// Tests of the Horizons table reader: what the header decides and refuses,
// the epochs of CSV and text tables, the conversion of one epoch worked by
// hand, and whole runs over a file system in memory.
#include "horizons_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "command_line.h"
#include "fake_file_system.h"
#include "platform.h"
#include "program.h"
#include "scripted_console_for_tests.h"
#include "warnings.h"

namespace {

// The reader takes a line whose first character after blanks is an asterisk as the end of a block
// of lines, so the length of 79 does not matter to it. One test also compares this row with the
// line left unread after $$EOE.
const std::string STARS(79, '*');
// The reader finds columns by these names, not by fixed positions: split at the commas and
// trimmed, JDTDB is field 0, X field 2 and VZ field 7. The comma at the end leaves an empty ninth
// name, which matches nothing.
const std::string CSV_NAMES =
    "            JDTDB,            Calendar Date (TDB),                      X,"
    "                      Y,                      Z,                     VX,"
    "                     VY,                     VZ,";
const std::vector<std::string> TEXT_NAMES = {"JDTDB", "   X     Y     Z", "   VX    VY    VZ"};
// A line that decides nothing, in place of a line a table lacks, so that the
// other lines keep their numbers.
const std::string NEUTRAL = "Step-size       : 10 minutes";

// The third state of the synthetic flyby table (2013-Feb-14 19:50 TDB): the
// epoch worked by hand below, as a CSV row and as the lines of a text table.
const std::string WORKED_ROW =
    "2456338.326388889, A.D. 2013-Feb-14 19:50:00.0000,  1.714572900000000E+05, "
    "-1.226574100000000E+05, -6.476460699999999E+05, -2.346671000000000E+00,  "
    "1.465912000000000E+00,  7.372565000000000E+00,";
const std::vector<std::string> WORKED_TEXT = {
    "2456338.326388889 = A.D. 2013-Feb-14 19:50:00.0000 TDB ",
    " X = 1.714572900000000E+05 Y =-1.226574100000000E+05 Z =-6.476460699999999E+05",
    " VX=-2.346671000000000E+00 VY= 1.465912000000000E+00 VZ= 7.372565000000000E+00"};

// A table in the layout Horizons writes: the lines that decide stand at
// lines 5 (centre), 6 (site), 8 (units), 10 (frame) and 11 (coordinate
// system); the names of the columns or the lines of an epoch from line 13.
struct Table {
  // The blanks and the source note after "Earth (399)" are there on purpose: the centre is checked
  // by how its value begins, while the site must match as a whole.
  std::string centre = "Center body name: Earth (399)                     {source: DE441}";
  std::string site = "Center-site name: GEOCENTRIC";
  std::string units = "Output units    : KM-S";
  std::string frame = "Reference frame : ICRF";
  std::string coordinates = NEUTRAL;
  std::vector<std::string> names = {CSV_NAMES};
  std::vector<std::string> epochs = {WORKED_ROW};
  bool ended = true;  // with its $$EOE line
  std::string lineEnd = "\n";

  std::string text() const {
    std::vector<std::string> lines = {
        STARS,
        "Ephemeris / API_USER Mon Jan 05 10:00:00 2026 Pasadena, USA      / Horizons",
        STARS,
        "Target body name: 99942 Apophis (2004 MN4)        {source: JPL#220}",
        centre,
        site,
        STARS,
        units,
        "Output type     : GEOMETRIC cartesian states",
        frame,
        coordinates,
        STARS};
    lines.insert(lines.end(), names.begin(), names.end());
    // With this row right before $$SOE no labels follow the last asterisks, and the reader has to
    // fall back on the block before that row. Text tables lack the row and so take the other way
    // through read_header.
    if (names.size() == 1) lines.push_back(STARS);  // CSV tables have one more row of asterisks
    lines.push_back("$$SOE");
    lines.insert(lines.end(), epochs.begin(), epochs.end());
    if (ended) {
      lines.push_back("$$EOE");
      lines.push_back(STARS);
    }
    std::string text;
    // The last line gets its line end too. This matters for short lines: the reader counts a short
    // last line as a warning when it has its line end, and treats the file as cut short when it
    // has none.
    for (const std::string& line : lines) text += line + lineEnd;
    return text;
  }
};

Table text_table() {
  Table table;
  table.names = TEXT_NAMES;
  table.epochs = WORKED_TEXT;
  return table;
}

// The RunError that reading the header of `table` throws, or none.
std::optional<RunError> header_failure(const Table& table) {
  InputFile file(table.text());
  try {
    // The constructor reads and checks the whole header, so making the object is enough to get a
    // refusal; no epoch is read.
    HorizonsTable horizons(file, "t.csv");
  } catch (const RunError& error) {
    return error;
  }
  // Reached when the header was accepted. Errors of other types are not caught and fail the test
  // that called.
  return std::nullopt;
}

// Returns by value because layout() refers to a member of the temporary table, which is gone once
// the return statement ends; a returned reference would dangle.
HorizonsLayout layout_of(const Table& table) {
  InputFile file(table.text());
  return HorizonsTable(file, "t.csv").layout();
}

// Expects a table that is read to its $$EOE line. When it is cut short, next_epoch throws and the
// RunError passes through to the test, so the epochs collected until then are lost.
std::vector<HorizonsEpoch> epochs_of(const Table& table) {
  InputFile file(table.text());
  HorizonsTable horizons(file, "t.csv");
  std::vector<HorizonsEpoch> epochs;
  // One object is filled again for each epoch, and push_back stores a copy. That works because
  // next_epoch sets the date and all six components whenever it returns true.
  HorizonsEpoch epoch;
  while (horizons.next_epoch(epoch)) epochs.push_back(epoch);
  return epochs;
}

// Each row starts from a table that is accepted and spoils it in one place, or in two for FK4. The
// checks run in the order centre, site, frame, units, labels and stop at the first refusal, so a
// row that broke an earlier check as well would show the wrong message.
TEST(HorizonsHeader, RefusedByTheLineThatDecides) {
  struct Row {
    const char* what;
    Table table;
    std::string detail;
  };
  // Takes any callable, so that each row can pass its own lambda, and returns the changed copy;
  // the rows share no table.
  auto with = [](auto change) {
    Table table;
    change(table);
    return table;
  };
  const std::string isTable = "'t.csv' is a JPL Horizons table ";
  // The details are compared as a whole, with the line number and the quoted text. The quotation
  // drops blanks and tabs at the end but keeps those inside, and shows control characters as
  // question marks, as the Mauna Kea and Mars rows expect.
  const Row rows[] = {
      {"centred on the barycentre", with([](Table& t) {
         t.centre = "Center body name: Solar System Barycenter (0)     {source: DE441}";
       }),
       isTable + "not centred on the Earth: line 5 reads \"Center body name: Solar System "
                 "Barycenter (0)     {source: DE441}\"; ask for CENTER 500@399"},
      {"centred on the Moon", with([](Table& t) { t.centre = "Center body name: Moon (301)"; }),
       isTable + "not centred on the Earth: line 5 reads \"Center body name: Moon (301)\"; "
                 "ask for CENTER 500@399"},
      {"seen from an observatory", with([](Table& t) { t.site = "Center-site name: Mauna Kea  "; }),
       isTable + "centred on a site, not on the Earth's centre: line 6 reads \"Center-site "
                 "name: Mauna Kea\"; ask for CENTER 500@399"},
      {"no centre line", with([](Table& t) { t.centre = NEUTRAL; }),
       isTable + "without a \"Center body name\" line; ask for CENTER 500@399"},
      {"no site line", with([](Table& t) { t.site = NEUTRAL; }),
       isTable + "without a \"Center-site name\" line; ask for CENTER 500@399"},
      {"control characters in the quoted line",
       with([](Table& t) { t.centre = "Center body name: Mars\x1b[2J (499)\t"; }),
       isTable + "not centred on the Earth: line 5 reads \"Center body name: Mars?[2J "
                 "(499)\"; ask for CENTER 500@399"},
      {"FK4 on the equator", with([](Table& t) {
         // The old-frame marks are looked for before the frame is matched, in the frame line first
         // and then in the coordinate line. The coordinate line set below would be accepted with
         // an ICRF frame, so this row shows that it cannot rescue an FK4 one.
         t.frame = "Reference frame : FK4/B1950.0";
         t.coordinates = "Coordinate systm: Earth Mean Equator and Equinox of Reference Epoch";
       }),
       isTable + "in FK4/B1950 coordinates: line 10 reads \"Reference frame : FK4/B1950.0\"; "
                 "ask for REF_SYSTEM ICRF"},
      {"the B1950 ecliptic",
       with([](Table& t) { t.frame = "Reference frame : Ecliptic of B1950.0"; }),
       isTable + "in FK4/B1950 coordinates: line 10 reads \"Reference frame : Ecliptic of "
                 "B1950.0\"; ask for REF_SYSTEM ICRF"},
      {"the body's equator", with([](Table& t) {
         t.coordinates = "Coordinate systm: Body Mean Equator and Node of Date";
       }),
       isTable + "in a frame other than the ICRF equator or the J2000 ecliptic: line 11 reads "
                 "\"Coordinate systm: Body Mean Equator and Node of Date\"; ask for REF_PLANE "
                 "FRAME"},
      {"a frame of its own", with([](Table& t) { t.frame = "Reference frame : Ecliptic of date"; }),
       isTable + "in a frame other than the ICRF equator or the J2000 ecliptic: line 10 reads "
                 "\"Reference frame : Ecliptic of date\"; ask for REF_PLANE FRAME"},
      {"no frame line", with([](Table& t) { t.frame = NEUTRAL; }),
       isTable + "without a \"Reference frame\" line; ask for REF_SYSTEM ICRF"},
      {"other units", with([](Table& t) { t.units = "Output units    : AU-S"; }),
       isTable + "in units other than KM-S, KM-D and AU-D: line 8 reads \"Output units    : "
                 "AU-S\"; ask for OUT_UNITS KM-S"},
      {"no units line", with([](Table& t) { t.units = NEUTRAL; }),
       isTable + "without a \"Output units\" line; ask for OUT_UNITS KM-S"},
      {"positions alone, CSV", with([](Table& t) {
         t.names = {"            JDTDB,            Calendar Date (TDB),      X,      Y,      Z,"};
       }),
       isTable + "without position and velocity: line 13 reads \"            JDTDB,            "
                 "Calendar Date (TDB),      X,      Y,      Z,\"; ask for VEC_TABLE 2"},
      {"positions alone, text", with([](Table& t) {
         t.names = {"JDTDB", "   X     Y     Z"};
       }),
       isTable + "without position and velocity: line 14 reads \"   X     Y     Z\"; ask for "
                 "VEC_TABLE 2"},
      {"calendar dates alone",
       with([](Table& t) { t.names = {"Calendar Date (TDB), X, Y, Z, VX, VY, VZ,"}; }),
       isTable + "without Julian Dates in TDB or UT: line 13 reads \"Calendar Date (TDB), X, Y, "
                 "Z, VX, VY, VZ,\"; ask for CAL_FORMAT JD"},
      {"no column names", with([](Table& t) { t.names = {STARS}; }),
       isTable + "without column names before its $$SOE line; ask for VEC_TABLE 2"},
      {"the header's own lines before $$SOE",
       with([](Table& t) { t.names = {"Output format   : 2 (position and velocity)"}; }),
       isTable + "without column names before its $$SOE line; ask for VEC_TABLE 2"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::optional<RunError> failure = header_failure(row.table);
    // ASSERT rather than EXPECT, because the next lines read through the optional, which is empty
    // when the table was accepted.
    ASSERT_TRUE(failure);
    EXPECT_EQ(BAD_FILE_MODE, failure->number());
    EXPECT_EQ(row.detail, failure->detail());
  }
}

// Covers the accepted header forms. X and VZ stand for the six places: they are the first and the
// last of them, so a shift caused by an extra column or line shows in at least one.
TEST(HorizonsHeader, WhatTheLinesThatDecideSay) {
  // What a table gives: its kind, lines an epoch, units, frame and time
  // scale, and where X and VZ stand.
  struct Layout {
    bool csv;
    int linesPerEpoch;
    VectorUnits units;
    VectorFrame frame;
    EpochScale scale;
    HorizonsLayout::Place x, vz;
  };
  struct Row {
    const char* what;
    Table table;
    Layout expected;
  };
  // Works on a copy of whatever it is given, so the same helper makes changed tables and changed
  // expected layouts.
  auto with = [](auto value, auto change) {
    change(value);
    return value;
  };
  // Today's tables in the ICRF, in km and s, epochs in TDB.
  using VU = VectorUnits;
  using VF = VectorFrame;
  using ES = EpochScale;
  const Layout csv = {true, 1, VU::KM_S, VF::ICRF_EQUATOR, ES::TDB, {0, 2}, {0, 7}};
  // Here the labels stand on three lines: X is the first word of the second line, {1, 0}, and VZ
  // the third word of the third line, {2, 2}.
  const Layout text = {false, 3, VU::KM_S, VF::ICRF_EQUATOR, ES::TDB, {1, 0}, {2, 2}};
  const Row rows[] = {
      {"today's ICRF, CSV", Table(), csv},
      {"today's ICRF, text", text_table(), text},
      {"the older equator",
       with(Table(),
            [](Table& t) {
              // The long run of blanks must not matter: values are trimmed after the colon before
              // they are compared.
              t.frame =
                  "Reference frame : ICRF/J2000.0                                                 ";
              t.coordinates =
                  "Coordinate systm: Earth Mean Equator and Equinox of Reference Epoch    ";
            }),
       csv},
      {"the older ecliptic, AU-D with blanks after",
       with(Table(),
            [](Table& t) {
              t.units =
                  "Output units    : AU-D                                                         ";
              t.frame = "Reference frame : ICRF/J2000.0";
              // The frame line alone would mean the equator. With "ICRF/J2000.0" the coordinate
              // line chooses the plane, so this table is read as ecliptic.
              t.coordinates = "Coordinate systm: Ecliptic and Mean Equinox of Reference Epoch";
            }),
       with(csv,
            [](Layout& l) {
              l.units = VU::AU_D;
              l.frame = VF::J2000_ECLIPTIC;
            })},
      {"today's ecliptic, KM-D",
       with(text_table(),
            [](Table& t) {
              t.units = "Output units    : KM-D";
              t.frame = "Reference frame : Ecliptic of J2000.0";
            }),
       with(text,
            [](Layout& l) {
              l.units = VU::KM_D;
              l.frame = VF::J2000_ECLIPTIC;
            })},
      {"light time, range and range rate: four lines an epoch",
       with(text_table(), [](Table& t) { t.names.push_back("   LT    RG    RR"); }),
       with(text, [](Layout& l) { l.linesPerEpoch = 4; })},
      {"JDCT, the older name of TDB", with(text_table(), [](Table& t) { t.names[0] = "JDCT"; }),
       text},
      {"JDTT", with(text_table(), [](Table& t) { t.names[0] = "JDTT"; }), text},
      {"UT, and a column of delta-T",
       with(Table(),
            [](Table& t) {
              // The delta-T column moves X from index 2 to 3 and VZ from 7 to 8, and the columns
              // after VZ are ignored. JDUT in field 0 switches the scale to UT.
              t.names = {"JDUT, Calendar Date (UT), delta-T, X, Y, Z, VX, VY, VZ, LT, RG, RR,"};
            }),
       with(csv,
            [](Layout& l) {
              l.scale = ES::UT;
              l.x = {0, 3};
              l.vz = {0, 8};
            })},
      {"a site named BODY CENTER",
       with(Table(), [](Table& t) { t.site = "Center-site name: BODY CENTER"; }), csv},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const HorizonsLayout layout = layout_of(row.table);
    EXPECT_EQ(row.expected.csv, layout.csv);
    EXPECT_EQ(row.expected.linesPerEpoch, layout.linesPerEpoch);
    EXPECT_EQ(row.expected.units, layout.units);
    EXPECT_EQ(row.expected.frame, layout.frame);
    EXPECT_EQ(row.expected.scale, layout.scale);
    EXPECT_EQ(row.expected.x.line, layout.position[0].line);
    EXPECT_EQ(row.expected.x.index, layout.position[0].index);
    EXPECT_EQ(row.expected.vz.line, layout.velocity[2].line);
    EXPECT_EQ(row.expected.vz.index, layout.velocity[2].index);
  }
}

TEST(HorizonsHeader, TheLastLinesOfTheHeaderDecide) {
  // A table with an object's data block before the ephemeris header: the
  // lines nearest $$SOE count.
  Table table;
  table.centre = "Center body name: Sun (10)";
  table.coordinates = "Center body name: Earth (399)";
  // The real check is that no RunError is thrown, which would happen if the Sun decided. The frame
  // is the ICRF equator because the table has no coordinate line.
  EXPECT_EQ(VectorFrame::ICRF_EQUATOR, layout_of(table).frame);
}

TEST(HorizonsHeader, AFileWithoutItsStartOfEpochsIsCutShort) {
  InputFile file(STARS + "\nCenter body name: Earth (399)\n");
  try {
    HorizonsTable horizons(file, "t.csv");
    // FAIL records the failure and returns from the test; without it a header accepted by mistake
    // would pass unnoticed.
    FAIL() << "no failure";
  } catch (const RunError& error) {
    EXPECT_EQ(INPUT_PAST_END, error.number());
    EXPECT_EQ("'t.csv' is cut short: it ends at line 2, before its $$SOE line", error.detail());
  }
}

// The worked state as the table gives it.
void expect_worked_state(const HorizonsEpoch& epoch) {
  // Exact equality is meant here: the literals have the same decimal values as the table's
  // numbers, so reading must give the very same doubles. No conversion has touched them yet.
  EXPECT_EQ(2456338.326388889, epoch.julianDate);
  EXPECT_EQ((Vector3{171457.29, -122657.41, -647646.0699999999}), epoch.position);
  EXPECT_EQ((Vector3{-2.346671, 1.465912, 7.372565}), epoch.velocity);
}

TEST(HorizonsEpochs, CsvAndTextGiveTheSameNumbers) {
  Table csv;
  Table text = text_table();
  Table unlabelled = text_table();
  // Numbers without "X =" labels: the reader goes by the order of the numbers on a line, so the
  // labels in an epoch's lines are not needed.
  unlabelled.epochs = {"2456338.326388889",
                       "  1.714572900000000E+05 -1.226574100000000E+05 -6.476460699999999E+05",
                       " -2.346671000000000E+00  1.465912000000000E+00  7.372565000000000E+00"};
  Table crlf = text_table();
  crlf.lineEnd = "\r\n";
  // Besides the blank lines, the velocity line tries a D exponent with and without a sign, a plus
  // sign before the number, and a number without an exponent.
  Table gaps = text_table();  // blank lines, and a D exponent
  gaps.epochs = {"",   WORKED_TEXT[0],
                 "  ", WORKED_TEXT[1],
                 "",   " VX=-2.346671000000000D+00 VY= 1.465912D0 VZ=+7.372565"};
  Table lightTime = text_table();
  // A fourth label line makes the reader take four lines an epoch. Were it missing while the epoch
  // has four lines, the LT line would be read as the start of a second epoch.
  lightTime.names.push_back("   LT    RG    RR");
  lightTime.epochs.push_back(" LT= 2.27E+00 RG= 6.79E+05 RR=-6.79E+00");
  for (const Table* table : {&csv, &text, &unlabelled, &crlf, &gaps, &lightTime}) {
    // Prints the whole table when a check fails, since the tables in this loop have no names.
    SCOPED_TRACE(table->text());
    const std::vector<HorizonsEpoch> epochs = epochs_of(*table);
    ASSERT_EQ(1u, epochs.size());
    expect_worked_state(epochs[0]);
  }
}

TEST(HorizonsEpochs, NothingAfterTheEndOfEpochsIsRead) {
  Table table;
  table.epochs = {WORKED_ROW, WORKED_ROW};
  // The extra text stands after the closing row of asterisks. As it has commas and numbers, it
  // could pass for a short CSV row if the reader went on.
  InputFile file(table.text() + "not a table line, 1, 2, 3\n");
  HorizonsTable horizons(file, "t.csv");
  HorizonsEpoch epoch;
  EXPECT_TRUE(horizons.next_epoch(epoch));
  EXPECT_TRUE(horizons.next_epoch(epoch));
  // False comes from the $$EOE line itself, which has been read by then. Callers stop at the first
  // false, because the reader keeps no mark of the end and a further call would go on with the
  // next line.
  EXPECT_FALSE(horizons.next_epoch(epoch));
  std::string line;
  file.read_line(line);
  EXPECT_EQ(STARS, line);  // the row after $$EOE, still unread
}

TEST(HorizonsEpochs, ATableThatEndsEarlyIsCutShort) {
  struct Row {
    const char* what;
    Table table;
    std::string detail;
  };
  Table noEnd;  // the CSV table's $$SOE stands at line 15
  noEnd.ended = false;
  noEnd.epochs = {WORKED_ROW, WORKED_ROW};
  Table textNoEnd = text_table();  // $$SOE at line 16
  textNoEnd.ended = false;
  textNoEnd.epochs = {WORKED_TEXT[0], WORKED_TEXT[1]};
  Table textShortEpoch = text_table();
  textShortEpoch.epochs = {WORKED_TEXT[0], WORKED_TEXT[1], WORKED_TEXT[2], WORKED_TEXT[0],
                           WORKED_TEXT[1]};
  const Row rows[] = {
      {"no $$EOE line", noEnd, "'t.csv' is cut short: it ends at line 17, before its $$EOE line"},
      {"a text epoch cut at the end of the file", textNoEnd,
       "'t.csv' is cut short: it ends at line 18, before its $$EOE line"},
      {"a text epoch cut by $$EOE", textShortEpoch,
       "'t.csv' is cut short: the epoch of line 20 has 2 of its 3 lines"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    InputFile file(row.table.text());
    HorizonsTable horizons(file, "t.csv");
    HorizonsEpoch epoch;
    try {
      // The body is empty because the loop only has to reach the error; epochs before it are read
      // normally. Leaving the loop without one leads to FAIL.
      while (horizons.next_epoch(epoch)) {
      }
      FAIL() << "no failure";
    } catch (const RunError& error) {
      EXPECT_EQ(INPUT_PAST_END, error.number());
      EXPECT_EQ(row.detail, error.detail());
    }
  }
}

// The leap-second rows of 2009 to 2017 with TT - TAI added, as they are
// loaded from LEAPSECS.DAT: TT - UTC is 66.184 s from 2009 Jan 1 and 67.184 s
// from 2012 Jul 1.
TimeScaleTable leap_seconds() {
  // With 32.184 s added, the two upper rows give TT - UTC of 68.184 s from 2457204.5 and 69.184 s
  // from 2457754.5; the 2020 case below relies on the latter. The whole runs use the same four
  // rows.
  InputFile rows(
      std::string("2457754.5  37\r\n2457204.5  36\r\n2456109.5  35\r\n2454832.5  34\r\n"));
  TimeScaleTable table;
  table.load(rows, TT_MINUS_TAI_SECONDS);
  return table;
}

// The row 10 s before the leap second shows why two lookups are needed. Its TT lies 56.184 s after
// the table's date, so the first lookup gives 67.184 s and a trial UTC 11 s before it. The second
// lookup, at that trial UTC, gives 66.184 s and the right answer, 10 s before.
TEST(UtcFromTt, BothSidesOfALeapSecond) {
  struct Row {
    const char* what;
    double tt, utc;
  };
  const double second = 1 / 86400.0;
  // The inside row traces as 66.684 - 67.184 = -0.5 s for the trial UTC, which falls before the
  // step, so 66.184 s is taken off and the result is 0.5 s after it.
  const double july2012 = 2456109.5;  // 2012 Jul 1 0 h UTC, after the leap second
  const Row rows[] = {
      {"10 s after the leap second", july2012 + 77.184 * second, july2012 + 10 * second},
      {"10 s before it", july2012 + 56.184 * second, july2012 - 10 * second},
      {"inside it (23:59:60.5): after it", july2012 + 66.684 * second, july2012 + 0.5 * second},
      {"the worked epoch", 2456338.326388889, 2456338.326388889 - 67.184 * second},
      {"2020: 37 s", 2458849.5, 2458849.5 - 69.184 * second},
      {"1990, before the table: TT - TAI alone", 2447892.5, 2447892.5 - 32.184 * second},
  };
  const TimeScaleTable table = leap_seconds();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Neighbouring doubles near 2.4 million lie about 4.7e-10 apart, so this tolerance allows
    // roughly two steps of a Julian Date and could not usefully be much smaller.
    EXPECT_NEAR(row.utc, utc_from_tt(row.tt, table), 1e-9);  // days: 0.1 ms
  }
  // Away from the inserted second, OBSCONVT's TT of the UTC is the TT again.
  for (const double tt : {july2012 + 77.184 * second, july2012 + 56.184 * second, 2458849.5}) {
    // A TT inside the inserted second is left out because it does not return: 66.684 s becomes UTC
    // 0.5 s, and 67.184 s added to that gives 67.684 s, one second later.
    EXPECT_NEAR(tt, table.corrected_date(utc_from_tt(tt, table), TT_MINUS_TAI_SECONDS), 1e-9);
  }
}

// Sets just the three members that state_record reads. The places of the numbers keep their
// defaults, since these tests fill the epoch directly.
HorizonsLayout layout(VectorUnits units, VectorFrame frame, EpochScale scale) {
  HorizonsLayout layout;
  layout.units = units;
  layout.frame = frame;
  layout.scale = scale;
  return layout;
}

// The worked epoch, converted by hand (frame_rotation_test.cpp has the
// matrices): UTC = 2456338.326388889 - 67.184 s = 2456338.3256112964074;
// P B r = (172642.2053003041191, -122152.4980216508178, -647426.6836365452182)
// km and P B v = (-2.3603619550421692082, 1.4590051189104413174,
// 7.3695639597870807663) km/s, bc -l at 40 digits.
void expect_worked_record(const StateRecord& record, double tolerance) {
  // The date has a tolerance of its own, because a double of this size cannot hold the 1e-15 that
  // the callers pass for the coordinates.
  EXPECT_NEAR(2456338.3256112964074, record.julianDate, 1e-9);
  EXPECT_NEAR(0.1726422053003041191, record.x, tolerance);
  EXPECT_NEAR(-0.1221524980216508178, record.y, tolerance);
  EXPECT_NEAR(-0.6474266836365452182, record.z, tolerance);
  // The velocities get ten times the tolerance because they are about ten times as large as the
  // positions in millions of km, and the spacing of doubles grows with the value.
  EXPECT_NEAR(-2.3603619550421692082, record.vx, 10 * tolerance);
  EXPECT_NEAR(1.4590051189104413174, record.vy, 10 * tolerance);
  EXPECT_NEAR(7.3695639597870807663, record.vz, 10 * tolerance);
}

// With KM_S and the ICRF equator no unit or ecliptic step applies, so this checks the rotation to
// the axes of date, the division by a million km and the change from TDB to UTC on their own.
TEST(StateRecord, WorkedEpochThroughEveryStep) {
  HorizonsEpoch epoch;
  epoch.julianDate = 2456338.326388889;
  epoch.position = {171457.29, -122657.41, -647646.0699999999};
  epoch.velocity = {-2.346671, 1.465912, 7.372565};
  const TimeScaleTable leaps = leap_seconds();
  const StateRecord record = state_record(
      epoch, layout(VectorUnits::KM_S, VectorFrame::ICRF_EQUATOR, EpochScale::TDB), leaps);
  expect_worked_record(record, 1e-15);
  EXPECT_EQ(0, record.year);  // the writers go by the Julian Date alone
}

// The inputs are the worked state converted the opposite way, so state_record has to undo each
// change and reach the same record. The ecliptic rows also fix the order of the rotations: from
// the ecliptic to the ICRF first, then to the axes of date.
TEST(StateRecord, UnitsAndEclipticGiveTheSameState) {
  // The worked state in km/day, in au and au/day, and turned onto the J2000
  // ecliptic (y' = y cos e + z sin e, z' = -y sin e + z cos e, e =
  // 84381.448"; cos e = 0.91748206206918181, sin e = 0.39777715593191371).
  const double cosE = 0.91748206206918181, sinE = 0.39777715593191371;
  const Vector3 r = {171457.29, -122657.41, -647646.0699999999};
  const Vector3 v = {-2.346671, 1.465912, 7.372565};
  auto ecliptic = [&](const Vector3& a) {
    // A turn about the x axis, which both planes share, so x is unchanged. This is the inverse of
    // the turn that state_record applies.
    return Vector3{a[0], a[1] * cosE + a[2] * sinE, -a[1] * sinE + a[2] * cosE};
  };
  auto scaled = [](const Vector3& a, double factor) {
    return Vector3{a[0] * factor, a[1] * factor, a[2] * factor};
  };
  struct Row {
    const char* what;
    VectorUnits units;
    VectorFrame frame;
    Vector3 position, velocity;
  };
  // Turns km/s into au/day. For vz, 7.372565 km/s is 636989.616 km/day, or about 0.004258 au/day.
  const double auPerDay = 86400 / KM_PER_AU;
  const Row rows[] = {
      {"KM-D", VectorUnits::KM_D, VectorFrame::ICRF_EQUATOR, r, scaled(v, 86400)},
      {"AU-D", VectorUnits::AU_D, VectorFrame::ICRF_EQUATOR, scaled(r, 1 / KM_PER_AU),
       scaled(v, auPerDay)},
      {"ecliptic KM-S", VectorUnits::KM_S, VectorFrame::J2000_ECLIPTIC, ecliptic(r), ecliptic(v)},
      {"ecliptic AU-D", VectorUnits::AU_D, VectorFrame::J2000_ECLIPTIC,
       scaled(ecliptic(r), 1 / KM_PER_AU), scaled(ecliptic(v), auPerDay)},
  };
  const TimeScaleTable leaps = leap_seconds();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    HorizonsEpoch epoch;
    epoch.julianDate = 2456338.326388889;
    epoch.position = row.position;
    epoch.velocity = row.velocity;
    expect_worked_record(state_record(epoch, layout(row.units, row.frame, EpochScale::TDB), leaps),
                         1e-15);
  }
}

TEST(StateRecord, UtEpochsStandAsTheyAreAndPrecessAtTheirTt) {
  // The worked instant in UTC: the same state, the Julian Date as it stands.
  HorizonsEpoch epoch;
  // The worked TT less 67.184 s. Adding the offset back must give the same axes: precession of
  // some 50 arcseconds a year turns them by about 5e-10 radians in that time, far more than the
  // tolerance of 1e-15, so precessing at UTC would fail.
  epoch.julianDate = 2456338.3256112964074;
  epoch.position = {171457.29, -122657.41, -647646.0699999999};
  epoch.velocity = {-2.346671, 1.465912, 7.372565};
  const TimeScaleTable leaps = leap_seconds();
  const StateRecord record = state_record(
      epoch, layout(VectorUnits::KM_S, VectorFrame::ICRF_EQUATOR, EpochScale::UT), leaps);
  // Exact, since a UT date is passed through with no arithmetic.
  EXPECT_EQ(epoch.julianDate, record.julianDate);
  expect_worked_record(record, 1e-15);
}

// ---- Whole runs over a file system in memory ----

std::string native(std::string path) {
  // The fake file system finds files by the text of their paths, so the keys must use the
  // platform's separator just as the program does.
  for (char& c : path) {
    if (c == '/') c = platform::PATH_SEPARATOR;
  }
  return path;
}

// An installation's USERDATA directory with its tables in ../CFG/ (of
// LEAPSECS.DAT the sample installation's rows from 2009 on) and the table
// `name`.
FakeFileSystem installation(const std::string& name, const std::string& table) {
  FakeFileSystem system;
  // The name of the current directory decides where the tables are looked for: from USERDATA it is
  // ../CFG/. The table to convert and the outputs have bare names.
  system.currentDir = native("/suite/USERDATA");
  system.files[native("../CFG/OBSCODES.DIS")] = "500, 0, 0, 0\r\n";
  system.files[native("../CFG/LEAPSECS.DAT")] =
      "2457754.5  37\r\n2457204.5  36\r\n2456109.5  35\r\n2454832.5  34\r\n";
  system.files[name] = table;
  return system;
}

ConsoleTranscript run_over(FakeFileSystem& system, const std::string& answers) {
  // The answers are one line for the input file and one for the output name without its extension,
  // in the order in which the program asks.
  return run_with_answers(answers, [&](Console& console) {
    return run_program("STVCONV", dialogue(run_stvconv), system, console);
  });
}

std::string without_address(std::string text) {
  // " at address " is 12 characters long, and the address after it is taken to be 9, four on each
  // side of a colon. Masking it keeps the expected text free of a value that these tests do not
  // check.
  const std::size_t at = text.find(" at address ");
  if (at != std::string::npos) text.replace(at + 12, 9, "????:????");
  return text;
}

// The worked epoch's .POS and .ST, by hand: the values above rounded half up
// to the 8 and 10 decimals of the body mask and to the 15 significant digits
// of the free form.
const std::string WORKED_POS =
    "Geoc. Equat. Orthog. Coord. \r\nMean Equinox of Date \r\n"
    "Converted from TrackStar's Data\r\n"
    "2456338.32561130 0.1726422053 -.1221524980 -.6474266836\r\n0\r\n";
// The free form drops the zero before the point and keeps 15 significant digits:
// 0.1726422053003041191 becomes .172642205300304. The second line holds the output name, so it
// matches only runs whose base name is "out".
const std::string WORKED_ST =
    " 92456338.3256113 \r\n0 0 20 0 out\r\n"
    " .172642205300304  -.122152498021651  -.647426683636545 \r\n"
    "-2.36036195504217   1.45900511891044   7.36956395978708 \r\n0 0 0 0.111\r\n";

TEST(HorizonsRun, WorkedEpochInBothLayouts) {
  for (const Table& table : {Table(), text_table()}) {
    SCOPED_TRACE(table.names[0]);
    FakeFileSystem system = installation("t.csv", table.text());
    const ConsoleTranscript result = run_over(system, "t.csv\nout\n");
    EXPECT_EQ(0, result.status);
    EXPECT_EQ("", result.err);
    EXPECT_EQ(console_lines({"Input FileName  ? t.csv", "Output FileName, without ext ? out"}),
              result.out);
    EXPECT_EQ(WORKED_POS, system.files["out.POS"]);
    EXPECT_EQ(WORKED_ST, system.files["out.ST"]);
  }
}

TEST(HorizonsRun, UtTableOfTheSameInstantGivesTheSameFiles) {
  Table table;
  // These names have other blanks than CSV_NAMES but the same order, so only the JDUT label
  // changes how the row is read.
  table.names = {"JDUT, Calendar Date (UT), X, Y, Z, VX, VY, VZ,"};
  // 19:48:52.816 is 19:50:00 less 67.184 s. The date has nine decimals and differs from the worked
  // UTC by about 4e-10 days, which is lost when the files round it to eight or fewer decimals.
  table.epochs = {
      "2456338.325611296, A.D. 2013-Feb-14 19:48:52.8160, 1.714572900000000E+05, "
      "-1.226574100000000E+05, -6.476460699999999E+05, -2.346671000000000E+00, "
      "1.465912000000000E+00, 7.372565000000000E+00,"};
  FakeFileSystem system = installation("t.csv", table.text());
  const ConsoleTranscript result = run_over(system, "t.csv\nout\n");
  EXPECT_EQ(0, result.status);
  EXPECT_EQ(WORKED_POS, system.files["out.POS"]);
  EXPECT_EQ(WORKED_ST, system.files["out.ST"]);
}

TEST(HorizonsRun, RefusedAndMissingTablesWriteNothing) {
  struct Row {
    const char* what;
    std::string table;
    bool leapSeconds;
    std::string report, detail;
  };
  Table barycentric;
  barycentric.centre = "Center body name: Solar System Barycenter (0)     {source: DE441}";
  const Row rows[] = {
      {"centred on the barycentre", barycentric.text(), true,
       "Bad file mode in module STVCONV  at address ????:????",
       "stvconv: 't.csv' is a JPL Horizons table not centred on the Earth: line 5 reads "
       "\"Center body name: Solar System Barycenter (0)     {source: DE441}\"; ask for "
       "CENTER 500@399\n"},
      {"no LEAPSECS.DAT", Table().text(), false,
       "File not found in module STVCONV  at address ????:????",
       "stvconv: " + native("../CFG/LEAPSECS.DAT") +
           " not found; looked there because the current directory is USERDATA\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FakeFileSystem system = installation("t.csv", row.table);
    if (!row.leapSeconds) system.files.erase(native("../CFG/LEAPSECS.DAT"));
    // An output left by an earlier run must survive a failed one, so this also shows that the
    // outputs are not opened and emptied before the table and LEAPSECS.DAT have been accepted.
    system.files["out.ST"] = "left from before\r\n";
    const std::map<std::string, std::string> before = system.files;
    const ConsoleTranscript result = run_over(system, "t.csv\nout\n");
    EXPECT_EQ(255, result.status);
    EXPECT_EQ(console_lines({"Input FileName  ? t.csv", "Output FileName, without ext ? out", "",
                             row.report}),
              without_address(result.out));
    EXPECT_EQ(row.detail, result.err);
    // Compares all names and contents at once, so a newly created out.POS would show as well as a
    // changed out.ST.
    EXPECT_EQ(before, system.files);
  }
}

// The worked row without its VZ field, and the worked text epoch without Z.
const std::string ROW_WITHOUT_VZ = WORKED_ROW.substr(0, WORKED_ROW.rfind(",  7.372565"));
// Leaves X and Y, so that Z, number 2 of the line, is not there. Like the row above, it is built
// from an earlier constant and must stay below it, because constants in one file are initialised
// in the order they are written.
const std::string TEXT_WITHOUT_Z = WORKED_TEXT[1].substr(0, WORKED_TEXT[1].rfind(" Z ="));

ConsoleTranscript run_in_batch(FakeFileSystem& system, const std::vector<std::string>& arguments) {
  return run_with_answers("", [&](Console& console) {
    // parse_command_line returns a variant; std::get throws when it holds something other than a
    // command, so arguments that are not accepted fail the test instead of running something else.
    const CommandLine command =
        std::get<CommandLine>(parse_command_line(STVCONV_COMMAND_LINE, arguments, console));
    return run_program(
        "STVCONV",
        [&](Channels& files, Console& runConsole) {
          return run_stvconv(files, runConsole, command);
        },
        system, console, RunMode::BATCH);
  });
}

TEST(HorizonsRun, ShortEpochLinesAreCountedInAWarning) {
  // A line with its line end that lacks a number the epoch needs: read with
  // that number 0, as a short TrackStar line is, and counted. The CSV row
  // stands at line 16; the text epoch's X Y Z line at 18.
  Table csv;
  // The comma before VZ was cut off too, leaving seven fields, 0 to 6. With that comma kept there
  // would be an empty eighth field, which counts as present, and no warning would be given.
  csv.epochs = {ROW_WITHOUT_VZ};
  Table text = text_table();
  text.epochs = {WORKED_TEXT[0], TEXT_WITHOUT_Z, WORKED_TEXT[2]};
  struct Row {
    const char* what;
    Table table;
    std::string warning;
  };
  const Row rows[] = {
      {"a CSV row without VZ", csv, "stvconv: 1 line too short for a state vector (line 16)\n"},
      {"a text line without Z", text, "stvconv: 1 line too short for a state vector (line 18)\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FakeFileSystem system = installation("t.csv", row.table.text());
    const ConsoleTranscript result = run_over(system, "t.csv\nout\n");
    EXPECT_EQ(0, result.status);
    EXPECT_EQ(row.warning, result.err);
    // Five line ends are a whole .ST file: the missing number became 0 and did not stop the
    // writing.
    EXPECT_EQ(5, std::count(system.files["out.ST"].begin(), system.files["out.ST"].end(), '\n'));
    // A fresh file system, so that the strict run cannot profit from outputs of the first. Strict
    // mode must change the exit status and nothing else: the warning and the files are the same.
    FakeFileSystem strict = installation("t.csv", row.table.text());
    const ConsoleTranscript strictRun = run_in_batch(strict, {"--strict", "t.csv", "out"});
    EXPECT_EQ(WARNING_STATUS, strictRun.status);
    EXPECT_EQ(row.warning, strictRun.err);
    EXPECT_EQ(system.files, strict.files);
  }
  // Only VZ is missing: the .POS line, which holds the position, is the
  // worked epoch's.
  FakeFileSystem system = installation("t.csv", csv.text());
  run_over(system, "t.csv\nout\n");
  EXPECT_EQ(WORKED_POS, system.files["out.POS"]);
}

TEST(HorizonsRun, CutShortTableEndsWithInputPastEnd) {
  // A table without its $$EOE line; one that stops inside its second row,
  // without a line end: the first epoch is converted, the cut one is not.
  Table whole;
  whole.ended = false;
  Table cut;
  cut.ended = false;
  cut.epochs = {WORKED_ROW, ROW_WITHOUT_VZ};
  std::string cutText = cut.text();
  cutText.pop_back();  // the last line end
  struct Row {
    const char* what;
    std::string content;
    std::string detail;
  };
  const Row rows[] = {
      {"no $$EOE line", whole.text(),
       "stvconv: 't.csv' is cut short: it ends at line 16, before its $$EOE line\n"},
      {"the last line cut before its numbers", cutText,
       "stvconv: 't.csv' is cut short: it ends at line 17, before its $$EOE line\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FakeFileSystem system = installation("t.csv", row.content);
    const ConsoleTranscript result = run_over(system, "t.csv\nout\n");
    EXPECT_EQ(255, result.status);
    // Only the start of the report is looked for, which leaves out the address that follows it.
    EXPECT_NE(std::string::npos, result.out.find("Input past end of file in module STVCONV  at"));
    EXPECT_EQ(row.detail, result.err);
    // What was converted stays; the .POS file has no end line.
    EXPECT_EQ(WORKED_POS.substr(0, WORKED_POS.size() - 3), system.files["out.POS"]);
    // The start state is written with the first epoch, before the second is read, so it is
    // complete even though the run fails later.
    EXPECT_EQ(WORKED_ST, system.files["out.ST"]);
  }
}

TEST(HorizonsRun, OutputThatIsAFileOfTheRunIsRefusedBeforeAnyIsMade) {
  // The table itself, and LEAPSECS.DAT, which is a file of the run too: the
  // .ST name that reaches it is refused before the .POS file is created.
  FakeFileSystem table = installation("x.POS", Table().text());
  FakeFileSystem leapSeconds = installation("t.csv", Table().text());
  // The link makes a harmless name lead to LEAPSECS.DAT, so comparing names would not find the
  // clash. The file is already closed again when the outputs are checked and still counts as one
  // of the run's.
  leapSeconds.links["out.ST"] = native("../CFG/LEAPSECS.DAT");
  struct Row {
    const char* what;
    // A reference, so that the run works on the systems set up above and the comparison afterwards
    // sees its changes. The rows are const, but that does not reach through a reference member.
    FakeFileSystem& system;
    const char* answers;
    std::string detail;
  };
  const Row rows[] = {
      {"the table", table, "x.POS\nx\n",
       "stvconv: cannot create 'x.POS': it is the same file as the input 'x.POS'\n"},
      {"LEAPSECS.DAT", leapSeconds, "t.csv\nout\n",
       "stvconv: cannot create 'out.ST': it is the same file as the input '" +
           native("../CFG/LEAPSECS.DAT") + "'\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::map<std::string, std::string> before = row.system.files;
    const ConsoleTranscript result = run_over(row.system, row.answers);
    EXPECT_EQ(255, result.status);
    EXPECT_NE(std::string::npos, result.out.find("Path/File access error in module STVCONV  at"));
    EXPECT_EQ(row.detail, result.err);
    // In the second case out.POS would itself be allowed. That it does not appear shows that both
    // names are checked before either file is created.
    EXPECT_EQ(before, row.system.files);
  }
}

}  // namespace
