// Tests of the TrackStar line decoding and the .POS and .ST lines.
#include "stvconv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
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

// 2004 March 15.25 is Julian Date 2453079.75: 2004 January 1.0 is 2453005.5,
// and March 15 is 74 days later in a leap year.
const std::string WORKED_LINE =
    "2004 Mar 15  06:00:00  -6778.137   42100.00  500000.00  -7.123457   1.000000   2.500000";

// The date and position of WORKED_LINE, in millions of km.
StateRecord worked_position() {
  StateRecord record;
  record.julianDate = 2453079.75;
  record.x = -0.006778137;
  record.y = 0.0421;
  record.z = 0.5;
  return record;
}

std::string file_text(void (*write)(OutputChannel&, const StateRecord&), const StateRecord& r) {
  StringSink sink;
  OutputChannel file = OutputChannel::for_file(sink, "\r\n");
  write(file, r);
  return sink.text;
}

TEST(DecodeLine, WorkedExample) {
  StateRecord record;
  decode_line(WORKED_LINE, record);
  EXPECT_EQ(2004, record.year);
  EXPECT_EQ(3, record.month);
  EXPECT_EQ(15.25, record.day);
  EXPECT_EQ(2453079.75, record.julianDate);
  EXPECT_EQ(-6778.137 / 1000000, record.x);
  EXPECT_EQ(0.0421, record.y);
  EXPECT_EQ(0.5, record.z);
  EXPECT_EQ(-7.123457, record.vx);
  EXPECT_EQ(1.0, record.vy);
  EXPECT_EQ(2.5, record.vz);
}

TEST(DecodeLine, MonthCarriesOverAndDayRule) {
  struct Row {
    const char* line;
    double monthBefore, month, year, day, julianDate;
  };
  const Row rows[] = {
      // No name has matched yet: month 0 is taken as 1 and stays 1.
      {"2013 FEB 15  19:30:00", 0, 1, 2013, 15 + 19.5 / 24, 2456308.3125},
      // Capitals and lower case match nothing: the month before is kept.
      {"2013 feb 15  18:00:00", 2, 2, 2013, 15.75, 2456339.25},
      // An empty line: year 0, day 0 taken as 1 (0 h), the month kept.
      {"", 2, 2, 0, 1, 1721088.5},
      // Hour 24 on the 31st is day 32: April 1 at 0 h.
      {"2013 Mar 31  24:00:00", 2, 3, 2013, 32, 2456383.5},
      // Day 00 is taken as day 1.
      {"2013 Mar 00  00:00:00", 2, 3, 2013, 1, 2456352.5},
      // Only whole seconds: ".75" in columns 22-24 is not read.
      {"2013 Feb 15  00:00:59.75", 1, 2, 2013, 15 + 59.0 / 86400, 2456338.5 + 59.0 / 86400},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    StateRecord record;
    record.month = row.monthBefore;
    decode_line(row.line, record);
    EXPECT_EQ(row.month, record.month);
    EXPECT_EQ(row.year, record.year);
    EXPECT_NEAR(row.day, record.day, 1e-12);
    EXPECT_NEAR(row.julianDate, record.julianDate, 1e-8);  // days
  }
}

TEST(DecodeLine, ShortLineGivesZeroVelocity) {
  StateRecord record;
  decode_line("2013 Feb 15  19:30:00  -27359.63    4612.23   -1485.65", record);
  EXPECT_EQ(-27359.63 / 1000000, record.x);
  EXPECT_EQ(4612.23 / 1000000, record.y);
  EXPECT_EQ(-1485.65 / 1000000, record.z);
  EXPECT_EQ(0, record.vx);
  EXPECT_EQ(0, record.vy);
  EXPECT_EQ(0, record.vz);
}

// A sink that cannot say that it keeps its bytes, so that every .POS line
// is written by its statement.
class PlainSink : public ByteSink {
 public:
  void put(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

std::uint64_t next_random(std::uint64_t& state) {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return state;
}

bool same_bits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The .POS body line of `record` as the statement writes it, without its end.
std::string statement_pos_line(const StateRecord& record) {
  PlainSink sink;
  OutputChannel file = OutputChannel::for_file(sink, "\n");
  write_pos_statement(file, record);
  return sink.text.substr(0, sink.text.size() - 1);
}

TEST(DecodeLine, WholeLinesAgreeWithTheGeneralWay) {
  // Whole lines in the layout, most fields plain, some with exponents,
  // letters, commas, tabs, blanks inside or nothing at all, month names in
  // every case, and lines longer than the layout: every field of the record
  // is the general way's, bit for bit, the month carried over included.
  // Where a line is converted at once, its record is the general way's too
  // (its velocities kept as they were when not asked for) and its .POS line
  // the statement's.
  std::uint64_t state = 0x3C6EF372FE94F82BULL;
  auto next = [&state] { return next_random(state); };
  const std::string_view odd = " -+.eEdD,\tx0123456789";
  const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul",
                                "Aug", "Sep", "Oct", "Nov", "Dec", "MAR", "jun", "Xyz"};
  auto field = [&](int width, int decimals) {
    std::string text;
    if (next() % 8 == 0) {
      for (int i = 0; i < width; ++i) text += odd[next() % odd.size()];
      return text;
    }
    const double magnitude = std::pow(10.0, static_cast<double>(next() % 6000) / 1000.0 - 1);
    char number[64];
    std::snprintf(number, sizeof number, "%*.*f", width, decimals,
                  next() % 2 ? -magnitude : magnitude);
    text = number;
    if (static_cast<int>(text.size()) > width) text = text.substr(text.size() - width);
    return text;
  };
  StateRecord fast, general;
  const std::string edges[] = {
      "1583 Jan 01  00:00:00       0.00      -0.00 -999999.99   0.000000  -0.000000  -9.999999",
      "6699 Dec 31  23:59:59 9999999.99 -123456.78       0.01 999.999999 -99.999999   1.000000",
      "6772 Jan 01  00:00:00       1.00       2.00       3.00   1.000000   2.000000   3.000000",
      "1582 Dec 31  99:99:99       1.00       2.00       3.00   1.000000   2.000000   3.000000",
      "2000 Feb 00   1: 2: 3       1.00       2.00       3.00   1.000000   2.000000   3.000000",
  };
  auto random_line = [&] {
    char date[32];
    // Date fields with leading zeros or with blanks.
    std::snprintf(date, sizeof date,
                  next() % 4 == 0 ? "%4d %s %2d  %2d:%2d:%2d" : "%04d %s %02d  %02d:%02d:%02d",
                  static_cast<int>(next() % 3000), months[next() % 15],
                  static_cast<int>(next() % 32), static_cast<int>(next() % 25),
                  static_cast<int>(next() % 60), static_cast<int>(next() % 60));
    std::string line = date;
    if (next() % 16 == 0) line[next() % line.size()] = odd[next() % odd.size()];
    for (int f = 0; f < 6; ++f) {
      line += ' ';
      line += field(10, f < 3 ? 2 : 6);
    }
    if (next() % 8 == 0) line += ".75 and more";
    return line;
  };
  int converted = 0;
  for (int i = 0; i < 100000 + static_cast<int>(std::size(edges)); ++i) {
    const std::string line = i < 100000 ? random_line() : edges[i - 100000];
    // A field beyond the double range fails, the same way on both.
    const int fastError = thrown_error_number([&] { decode_line(line, fast); });
    const int generalError = thrown_error_number([&] { decode_line_by_columns(line, general); });
    if (fastError != generalError) {
      ADD_FAILURE() << '"' << line << "\": error " << fastError << " against " << generalError;
      return;
    }
    const double fastFields[] = {fast.year, fast.month, fast.day, fast.x, fast.y,
                                 fast.z,    fast.vx,    fast.vy,  fast.vz, fast.julianDate};
    const double generalFields[] = {general.year, general.month, general.day, general.x,
                                    general.y,    general.z,     general.vx,  general.vy,
                                    general.vz,   general.julianDate};
    for (int f = 0; f < 10; ++f) {
      if (!same_bits(fastFields[f], generalFields[f])) {
        ADD_FAILURE() << '"' << line << "\": field " << f << ": " << fastFields[f]
                      << " against " << generalFields[f];
        return;
      }
    }
    // Every field as an earlier line may have left it.
    StateRecord atOnce{0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5};
    const bool velocities = next() % 2 == 0;
    char pos[USUAL_POS_LINE];
    if (generalError == 0 && convert_usual_line(line, atOnce, velocities, pos)) {
      ++converted;
      const double made[] = {atOnce.year, atOnce.month, atOnce.day, atOnce.x,
                             atOnce.y,    atOnce.z,     atOnce.vx,  atOnce.vy,
                             atOnce.vz,   atOnce.julianDate};
      for (int f = 0; f < 10; ++f) {
        const bool velocity = f >= 6 && f <= 8;
        if (!same_bits(made[f], velocity && !velocities ? 0.5 : generalFields[f])) {
          ADD_FAILURE() << '"' << line << "\" converted at once: field " << f << ": " << made[f];
          return;
        }
      }
      if (std::string_view(pos, sizeof pos) != statement_pos_line(general)) {
        ADD_FAILURE() << '"' << line << "\" converted at once: "
                      << std::string_view(pos, sizeof pos) << " against "
                      << statement_pos_line(general);
        return;
      }
    }
  }
  EXPECT_GT(converted, 10000);
}

TEST(PosFile, LinesMadeWholeAreTheStatementsLines) {
  // Records with positions in and beyond their fields and dates beyond
  // theirs, some below the exact range; half of them as decoded lines give
  // them (positions of two decimals in km, some a few units of the last bit
  // or 10^-14 off, dates around 2^21 and 2^22 days): each .POS line as the
  // statement writes it.
  std::uint64_t state = 0x510E527FADE682D1ULL;
  auto next = [&state] { return next_random(state); };
  auto position = [&] {
    const double magnitude = std::pow(10.0, static_cast<double>(next() % 14000) / 1000.0 - 12);
    return next() % 2 ? -magnitude : magnitude;
  };
  auto nudged = [&](double value) {
    switch (next() % 8) {
      case 0:
        return value + static_cast<double>(next() % 5) * 5e-15 - 1e-14;
      case 1:
        for (int step = static_cast<int>(next() % 5); step > 0; --step) {
          value = std::nextafter(value, next() % 2 ? 1e300 : -1e300);
        }
        return value;
      default:
        return value;
    }
  };
  auto usual_position = [&] {
    // As a field of "%10.2f" in km gives it, from 0.01 km to beyond the field.
    const auto hundredths =
        static_cast<double>(next() % 8 == 0 ? 0 : next() % (next() % 4 == 0 ? 2000000000 : 100000));
    return nudged((next() % 2 ? -hundredths : hundredths) / 100 / 1000000);
  };
  auto usual_date = [&] {
    constexpr double START = 2097152, END = 4194304;  // 2^21 and 2^22 days
    switch (next() % 4) {
      case 0:
        return nudged(next() % 2 ? START : END);
      case 1:
        return nudged(START + static_cast<double>(next() % 100000) / 1e8);
      default:
        return START + static_cast<double>(next() % (1ULL << 53)) / (1ULL << 53) * START;
    }
  };
  StringSink quiet;
  PlainSink plain;
  OutputChannel atOnce = OutputChannel::for_file(quiet, "\r\n");
  OutputChannel byStatement = OutputChannel::for_file(plain, "\r\n");
  for (int i = 0; i < 100000; ++i) {
    StateRecord record;
    if (i % 2 == 0) {
      record.julianDate = next() % 64 == 0 ? 1e8 + position() : 2400000.0 + position() * 1e5;
      record.x = position();
      record.y = position();
      record.z = position();
    } else {
      record.julianDate = usual_date();
      record.x = usual_position();
      record.y = usual_position();
      record.z = usual_position();
    }
    const std::size_t start = quiet.text.size();
    write_pos_line(atOnce, record);
    write_pos_statement(byStatement, record);
    if (quiet.text.compare(start, std::string::npos, plain.text, start) != 0) {
      ADD_FAILURE() << quiet.text.substr(start) << " against " << plain.text.substr(start);
      return;
    }
  }
}

TEST(PosFile, HeaderBodyAndEnd) {
  StateRecord record = worked_position();
  EXPECT_EQ("2453079.75000000 -.0067781370 0.0421000000 0.5000000000\r\n",
            file_text(write_pos_line, record));

  record.x = -1.5;
  record.y = 12.5;
  record.z = 123450;  // needs 5 more positions than the field has: exponent form
  EXPECT_EQ("2453079.75000000 %-1.5000000000 %12.5000000000 %0.1234500000D+06\r\n",
            file_text(write_pos_line, record));

  StringSink sink;
  OutputChannel file = OutputChannel::for_file(sink, "\r\n");
  write_pos_header(file);
  write_pos_end(file);
  EXPECT_EQ(
      "Geoc. Equat. Orthog. Coord. \r\nMean Equinox of Date \r\n"
      "Converted from TrackStar's Data\r\n0\r\n",
      sink.text);
}

TEST(StartStateFile, FiveLines) {
  StateRecord record = worked_position();
  record.vx = -7.1234567;
  record.vy = 0.00677813712345678;  // 15 significant digits below 0.1: exponent form
  record.vz = 2;
  StringSink sink;
  OutputChannel file = OutputChannel::for_file(sink, "\r\n");
  write_start_state(file, record, "flyby");
  EXPECT_EQ(
      " 92453079.75 \r\n"
      "0 0 20 0 flyby\r\n"
      "-.006778137   .0421   .5 \r\n"
      "-7.1234567   6.77813712345678D-03   2 \r\n"
      "0 0 0 0.111\r\n",
      sink.text);
}

// ---- Whole runs over a file system in memory ----

// The worked example: 2004 March 15 at 6 h, -6778.137, 42100 and 500000 km,
// -7.1234567, 1.5 and 0.000125 km/s.
const std::string WORKED_INPUT =
    "2004 Mar 15  06:00:00 -6778.1370   42100.00  500000.00 -7.1234567   1.500000   0.000125\r\n";
const std::string WORKED_POS =
    "Geoc. Equat. Orthog. Coord. \r\nMean Equinox of Date \r\n"
    "Converted from TrackStar's Data\r\n"
    "2453079.75000000 -.0067781370 0.0421000000 0.5000000000\r\n0\r\n";
const std::string WORKED_ST =
    " 92453079.75 \r\n0 0 20 0 out\r\n-.006778137   .0421   .5 \r\n"
    "-7.1234567   1.5   .000125 \r\n0 0 0 0.111\r\n";

const std::string DIALOGUE =
    console_lines({"Input FileName  ? in.txt", "Output FileName, without ext ? out"});

// The transcript with the address of a run-time error report left out.
std::string without_address(std::string text) {
  const std::size_t at = text.find(" at address ");
  if (at != std::string::npos) text.replace(at + 12, 9, "????:????");
  return text;
}

ConsoleTranscript run_stvconv_over(FakeFileSystem& system, std::string_view answers) {
  return run_with_answers(answers, [&](Console& console) {
    return run_program("STVCONV", dialogue(run_stvconv), system, console);
  });
}

TEST(Run, WorkedExample) {
  FakeFileSystem system;
  system.files["in.txt"] = WORKED_INPUT;
  const ConsoleTranscript result = run_stvconv_over(system, "in.txt\nout\n");
  EXPECT_EQ(0, result.status);
  EXPECT_EQ(DIALOGUE, result.out);
  EXPECT_EQ(WORKED_POS, system.files["out.POS"]);
  EXPECT_EQ(WORKED_ST, system.files["out.ST"]);
}

TEST(Run, WriteFailureAtEveryByteIsDiskFull) {
  const std::size_t total = WORKED_POS.size() + WORKED_ST.size();
  for (std::size_t space = 0; space < total; ++space) {
    SCOPED_TRACE(testing::Message() << space << " bytes of space");
    FakeFileSystem system;
    system.files["in.txt"] = WORKED_INPUT;
    system.spaceLeft = static_cast<long long>(space);
    const ConsoleTranscript result = run_stvconv_over(system, "in.txt\nout\n");
    EXPECT_EQ(255, result.status);
    EXPECT_EQ(DIALOGUE + console_lines({"", "Disk full in module STVCONV  at address ????:????"}),
              without_address(result.out));
    const std::string& pos = system.files["out.POS"];
    const std::string& st = system.files["out.ST"];
    EXPECT_EQ(space, pos.size() + st.size());
    EXPECT_EQ(WORKED_POS.substr(0, pos.size()), pos);
    EXPECT_EQ(WORKED_ST.substr(0, st.size()), st);
    // The file whose write failed first is named. Each file's first
    // statement goes out at once (28 bytes of .POS, then 13 of .ST), the
    // rest of each at the close, .POS before .ST.
    const std::size_t posFirst = 28, stFirst = 13;
    const char* full = space < posFirst                      ? "out.POS"
                       : space < posFirst + stFirst          ? "out.ST"
                       : space < WORKED_POS.size() + stFirst ? "out.POS"
                                                             : "out.ST";
    EXPECT_EQ(std::string("stvconv: cannot write '") + full + "': disk full\n", result.err);
    EXPECT_EQ(0, system.openOutputs);
  }
}

TEST(Run, WriteFailureInALongFileKeepsWhatFits) {
  // A .POS file of several blocks, its lines made whole between the blocks'
  // writes: the disk full at and around each block leaves the first bytes of
  // both files, as many as there was space for.
  std::string input;
  for (int i = 0; i < 3000; ++i) input += WORKED_INPUT;
  FakeFileSystem whole;
  whole.files["in.txt"] = input;
  ASSERT_EQ(0, run_stvconv_over(whole, "in.txt\nout\n").status);
  const std::string pos = whole.files["out.POS"];
  const std::string st = whole.files["out.ST"];
  ASSERT_GT(pos.size(), 2u * 65536);
  for (long long block = 65536; block < static_cast<long long>(pos.size()); block += 65536) {
    for (long long space = block - 3; space <= block + 3 + 41; space += 1) {
      SCOPED_TRACE(testing::Message() << space << " bytes of space");
      FakeFileSystem system;
      system.files["in.txt"] = input;
      system.spaceLeft = space;
      EXPECT_EQ(255, run_stvconv_over(system, "in.txt\nout\n").status);
      const std::string& posPart = system.files["out.POS"];
      const std::string& stPart = system.files["out.ST"];
      EXPECT_EQ(static_cast<std::size_t>(space), posPart.size() + stPart.size());
      EXPECT_EQ(pos.substr(0, posPart.size()), posPart);
      EXPECT_EQ(st.substr(0, stPart.size()), stPart);
    }
  }
}

TEST(Run, FailureAtCloseIsDiskFull) {
  for (const char* name : {"out.POS", "out.ST"}) {
    SCOPED_TRACE(name);
    FakeFileSystem system;
    system.files["in.txt"] = WORKED_INPUT;
    system.failingCloses = {name};
    const ConsoleTranscript result = run_stvconv_over(system, "in.txt\nout\n");
    EXPECT_EQ(255, result.status);
    EXPECT_EQ(DIALOGUE + console_lines({"", "Disk full in module STVCONV  at address ????:????"}),
              without_address(result.out));
    EXPECT_EQ(std::string("stvconv: cannot close '") + name + "': disk full\n", result.err);
    EXPECT_EQ(WORKED_POS, system.files["out.POS"]);
    EXPECT_EQ(WORKED_ST, system.files["out.ST"]);
  }
}

// Before either output is created or emptied, whatever name reaches the
// input or the other output.
TEST(Run, OutputThatIsTheInputOrTheOtherOutputIsRefused) {
  struct Row {
    const char* what;
    const char* answers;
    const char* input;  // the input file's name in the file system
    const char* link;   // another name of a file, or none
    const char* linked;
    const char* refused;
    std::string detail;
  };
  const Row rows[] = {
      {"input named like the .POS file", "x.POS\nx\n", "x.POS", nullptr, nullptr, "x.POS",
       "it is the same file as the input 'x.POS'"},
      {"input named like the .ST file", "x.ST\nx\n", "x.ST", nullptr, nullptr, "x.ST",
       "it is the same file as the input 'x.ST'"},
      {"the .ST name is a link to the input", "in.txt\ny\n", "in.txt", "y.ST", "in.txt", "y.ST",
       "it is the same file as the input 'in.txt'"},
      {"the .ST name is a link to the .POS file", "in.txt\ny\n", "in.txt", "y.ST", "y.POS", "y.ST",
       "it is the same file as the output 'y.POS'"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FakeFileSystem system;
    system.files[row.input] = WORKED_INPUT;
    if (row.link) system.links[row.link] = row.linked;
    const ConsoleTranscript result = run_stvconv_over(system, row.answers);
    EXPECT_EQ(255, result.status);
    EXPECT_NE(std::string::npos, result.out.find("Path/File access error in module STVCONV  at"));
    EXPECT_EQ(std::string("stvconv: cannot create '") + row.refused + "': " + row.detail + "\n",
              result.err);
    EXPECT_EQ(WORKED_INPUT, system.files[row.input]);
    EXPECT_EQ(1u, system.files.size());  // nothing created
  }
}

TEST(Run, MissingInputNamesTheFile) {
  FakeFileSystem system;
  const ConsoleTranscript result = run_stvconv_over(system, "nosuch.txt\nout\n");
  EXPECT_EQ(255, result.status);
  EXPECT_EQ(console_lines({"Input FileName  ? nosuch.txt", "Output FileName, without ext ? out", "",
                           "File not found in module STVCONV  at address ????:????"}),
            without_address(result.out));
  EXPECT_EQ("stvconv: cannot open 'nosuch.txt': no such file\n", result.err);
  EXPECT_TRUE(system.files.empty());
}

TEST(Run, FilesOfAnotherKindAreRefusedBeforeAnythingIsWritten) {
  const std::string mpcLine =
      "00433         A1893 10 29.4132  06 08 59.32 +53 39 04.2                 HA053802\r\n";
  struct Row {
    std::string content;
    const char* kind;
    // What standard error says instead of "is KIND, not a TrackStar file":
    // a Horizons table is read, and refused by its own header.
    const char* refusal = nullptr;
  };
  const Row rows[] = {
      {"version =   3\r\nEND_OF_HEADER\r\n! Object\r\n", "an observation export"},
      {"****\r\nh\r\nh\r\nh\r\nh\r\nh\r\n2018 Oct 15\r\n$$SOE\r\n", "a JPL Horizons table",
       "is a JPL Horizons table without a \"Center body name\" line; ask for CENTER 500@399"},
      {"# version=2017\r\n# observatory\r\n", "an ADES file"},
      {"permID |mode|stn |obsTime\r\n", "an ADES file"},
      {"\r\n[[\"433\"]]", "a JSON file"},
      {mpcLine + mpcLine, "an MPC 80-column file"},
      {"COD 802\r\nNET Gaia-DR2\r\n" + mpcLine, "an MPC 80-column file"},
      {std::string("\x7F\x45\x4C\x46\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0", 20), "a binary file"},
      {"Some notes on the flyby\r\n" + WORKED_INPUT, "a file of another kind"},
      {"\r\n\r\n", "a file of another kind"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    FakeFileSystem system;
    system.files["in.txt"] = row.content;
    system.files["out.ST"] = "left from before\r\n";
    const std::map<std::string, std::string> before = system.files;
    const ConsoleTranscript result = run_stvconv_over(system, "in.txt\nout\n");
    EXPECT_EQ(255, result.status);
    EXPECT_EQ(
        DIALOGUE + console_lines({"", "Bad file mode in module STVCONV  at address ????:????"}),
        without_address(result.out));
    EXPECT_EQ(std::string("stvconv: 'in.txt' ") +
                  (row.refusal ? std::string(row.refusal)
                               : std::string("is ") + row.kind + ", not a TrackStar file") +
                  "\n",
              result.err);
    EXPECT_TRUE(before == system.files);
  }
}

// The empty file is the empty conversion; blank lines before the first
// record do not hide it. The input is opened once.
TEST(Run, EmptyFileAndBlankLinesBeforeTheFirstRecordConvert) {
  struct Row {
    const char* what;
    std::string content;
    std::string pos;
  };
  const std::string header =
      "Geoc. Equat. Orthog. Coord. \r\nMean Equinox of Date \r\nConverted from TrackStar's "
      "Data\r\n";
  const Row rows[] = {
      {"empty file", "", header + "0\r\n"},
      {"a 0x1A first",
       "\x1A"
       "2004",
       header + "0\r\n"},
      // An empty line is a record: year 0 January 1 of the Julian calendar.
      {"a blank line first", "\r\n" + WORKED_INPUT,
       header + "1721057.50000000 0.0000000000 0.0000000000 0.0000000000\r\n" +
           WORKED_POS.substr(header.size())},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FakeFileSystem system;
    system.files["in.txt"] = row.content;
    const ConsoleTranscript result = run_stvconv_over(system, "in.txt\nout\n");
    EXPECT_EQ(0, result.status);
    EXPECT_EQ(row.pos, system.files["out.POS"]);
    EXPECT_EQ(1, std::count(system.calls.begin(), system.calls.end(), "open_input in.txt"));
  }
}

// Lines that end before vz are read as they stand and counted in a warning;
// a last line without its line end that ends before vz means the file was
// cut short, and ends the run there.
TEST(Run, ShortLinesAreCountedAndACutLastLineEndsTheRun) {
  const std::string whole = WORKED_INPUT.substr(0, 87);
  struct Row {
    const char* what;
    std::string input;
    int status;
    std::string err;
    int posLines;  // body lines of the .POS file
  };
  const Row rows[] = {
      {"whole lines", whole + "\r\n" + whole, 0, "", 2},
      {"short lines with line ends",
       whole + "\r\n\r\n" + whole.substr(0, 54) + "\r\n" + whole + "\n" + whole.substr(0, 86) +
           "\n",
       0, "stvconv: 3 lines too short for a state vector (lines 2, 3, 5)\n", 5},
      {"cut short", whole + "\r\n" + whole.substr(0, 21), 255,
       "stvconv: 'in.txt' is cut short: line 2 ends at column 21 of 87\n", 1},
      {"cut inside vz", whole.substr(0, 86), 255,
       "stvconv: 'in.txt' is cut short: line 1 ends at column 86 of 87\n", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FakeFileSystem system;
    system.files["in.txt"] = row.input;
    const ConsoleTranscript result = run_stvconv_over(system, "in.txt\nout\n");
    EXPECT_EQ(row.status, result.status);
    EXPECT_EQ(row.err, result.err);
    const std::string& pos = system.files["out.POS"];
    EXPECT_EQ(3 + row.posLines + (row.status == 0 ? 1 : 0),
              std::count(pos.begin(), pos.end(), '\n'));
    if (row.status == 0) {
      EXPECT_EQ(DIALOGUE, result.out);  // the warnings are on standard error only
    } else {
      EXPECT_EQ(DIALOGUE + console_lines({"",
                                          "Input past end of file in module STVCONV  at "
                                          "address ????:????"}),
                without_address(result.out));
    }
  }
}

TEST(Run, StrictEndsARunWithWarningsWithStatusOne) {
  struct Row {
    std::vector<std::string> arguments;
    std::string input;
    int status;
  };
  const Row rows[] = {
      {{"--strict", "in.txt", "out"}, WORKED_INPUT + "\r\n", 1},
      {{"in.txt", "out"}, WORKED_INPUT + "\r\n", 0},
      {{"--strict", "in.txt", "out"}, WORKED_INPUT, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.status);
    FakeFileSystem system;
    system.files["in.txt"] = row.input;
    const ConsoleTranscript result = run_with_answers("", [&](Console& console) {
      const CommandLine command =
          std::get<CommandLine>(parse_command_line(STVCONV_COMMAND_LINE, row.arguments, console));
      return run_program(
          "STVCONV",
          [&](Channels& files, Console& runConsole) {
            return run_stvconv(files, runConsole, command);
          },
          system, console);
    });
    EXPECT_EQ(row.status, result.status);
    EXPECT_EQ("", result.out);
    // Every file is written, warning or not.
    EXPECT_EQ(0u, system.files["out.POS"].find(WORKED_POS.substr(0, WORKED_POS.size() - 3)));
    EXPECT_EQ(WORKED_ST, system.files["out.ST"]);
    EXPECT_EQ(0, system.openOutputs);
  }
}

}  // namespace
