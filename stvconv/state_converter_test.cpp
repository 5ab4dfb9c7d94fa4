// Tests of the converter of TrackStar lines: in blocks, on threads of their
// own or not, the files get what converting the lines one by one gives,
// whatever fails where.
#include "state_converter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "run_error.h"
#include "write_outcome_for_tests.h"

namespace {

// Lines enough for the .POS file to pass several blocks of the file writer:
// some too wide for their fields, some short, some naming no month (which
// carries over from the line before), the line `badLine` with a number
// beyond the double range.
std::vector<std::string> lines(int badLine = NO_FAILURE) {
  const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::vector<std::string> list;
  for (int i = 0; i < 4000; ++i) {
    char text[160];
    const double x = (i % 17) * 12300.0 - 100000;
    const double y = i % 101 == 0 ? 12.5e6 : 42100.0;  // 12.5 million km: too wide
    std::snprintf(text, sizeof text,
                  "%04d %s %02d  %02d:%02d:%02d %10.2f %10.2f %10.2f %10.6f %10.6f %10.6f",
                  1990 + i % 40, i % 7 == 3 ? "xyz" : months[i % 12], 1 + i % 28, i % 24, i % 60,
                  (7 * i) % 60, x, y, -500000.0 + i * 100, -7.1234567, 1.5, i * 0.001);
    std::string line = text;
    // Some end before vz: a few just where the CR of the next one stands
    // as many columns after its start as a whole line has.
    if (i % 333 == 5) line.resize(60);
    if (i % 250 == 7) line.resize(26);
    if (i % 250 == 8) line.resize(trackstar::LINE_COLUMNS - 26 - 2);
    // And a line up to the blanks after the day with the rest of a whole
    // line after it: together, with their CR LF for those blanks, the
    // columns of a whole line, which they are not.
    if (i % 250 == 9) line.resize(last_column(trackstar::DAY));
    if (i % 250 == 10) line.erase(0, last_column(trackstar::DAY) + 2);
    if (i == badLine) line.replace(trackstar::POSITION_X.start - 1, 10, "     1E999");
    list.push_back(line);
  }
  return list;
}

// What a run over a file system that stores `spaceLeft` bytes more leaves,
// the .POS header written first.
template <typename Write>
WriteOutcome run(long long spaceLeft, Write write) {
  return run_writes(spaceLeft, "out.POS", "out.ST", [&](OutputChannel& pos, OutputChannel& st) {
    pos.write_text("Geoc. Equat. Orthog. Coord. ", Ending::END_LINE);
    write(pos, st);
  });
}

// One line after another straight into the files, the caller failing
// before the line `callerFailsAt` (NO_FAILURE: never).
void convert_one_by_one(OutputChannel& pos, OutputChannel& st, int callerFailsAt, int badLine) {
  const std::vector<std::string> list = lines(badLine);
  StateRecord record;
  for (int i = 0; i < static_cast<int>(list.size()); ++i) {
    if (i == callerFailsAt) throw RunError(INPUT_PAST_END, CALLER_FAILS);
    decode_line(list[i], record);
    write_pos_line(pos, record);
    if (i == 0) write_start_state(st, record, "out");
  }
}

// The same through the converter, used as the run uses it: the lines given
// one by one and, every third time, with the next ones as they stand.
void convert_in_blocks(OutputChannel& pos, OutputChannel& st, int callerFailsAt, int badLine,
                       unsigned threads, std::size_t blockBytes) {
  StateConverter converter(pos, st, "out", threads, blockBytes);
  const std::vector<std::string> list = lines(badLine);
  try {
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
      if (i == callerFailsAt) throw RunError(INPUT_PAST_END, CALLER_FAILS);
      if (i % 3 != 0) {
        converter.add_line(list[i]);
        continue;
      }
      std::string some;
      for (; i < static_cast<int>(list.size()) && i % 3 != 2 && i != callerFailsAt; ++i) {
        some += list[i] + "\r\n";
      }
      converter.add_lines(some);
      --i;
    }
  } catch (...) {
    converter.finish();
    throw;
  }
  converter.finish();
}

TEST(StateConverter, FilesAreWhatConvertingOneByOneGivesWhateverFailsWhere) {
  const WriteOutcome whole = run(-1, [](OutputChannel& pos, OutputChannel& st) {
    convert_one_by_one(pos, st, NO_FAILURE, NO_FAILURE);
  });
  const auto total =
      static_cast<long long>(whole.files.at("out.POS").size() + whole.files.at("out.ST").size());
  ASSERT_GT(total, 3 * 65536);
  // The disk full at the start, in the .ST file, around each block and in
  // between; the caller failing, or a line failing, at the first line, in a
  // block, at a block's end and never.
  std::vector<long long> spaces = {-1, 0, 1, 40, 80, 120, total - 1, total};
  for (long long block = 65536; block < total; block += 65536) {
    for (long long d = -2; d <= 2; ++d) spaces.push_back(block + d);
  }
  for (long long space = 1000; space < total; space += 30011) spaces.push_back(space);
  struct Failure {
    int caller;
    int badLine;
  };
  const std::vector<Failure> failures = {
      {NO_FAILURE, NO_FAILURE}, {0, NO_FAILURE},    {1, NO_FAILURE}, {5, NO_FAILURE},
      {21, NO_FAILURE},         {1234, NO_FAILURE}, {NO_FAILURE, 0}, {NO_FAILURE, 2},
      {NO_FAILURE, 1500},       {1700, 1500},       {1500, 1700}};
  auto check = [](long long space, Failure failure) {
    const WriteOutcome expected = run(space, [&](OutputChannel& pos, OutputChannel& st) {
      convert_one_by_one(pos, st, failure.caller, failure.badLine);
    });
    for (const unsigned threads : {0u, 3u}) {
      SCOPED_TRACE("space " + std::to_string(space) + ", caller fails at " +
                   std::to_string(failure.caller) + ", bad line " +
                   std::to_string(failure.badLine) + ", threads " + std::to_string(threads));
      EXPECT_EQ(expected, run(space, [&](OutputChannel& pos, OutputChannel& st) {
                  convert_in_blocks(pos, st, failure.caller, failure.badLine, threads, 700);
                }));
    }
  };
  for (const long long space : spaces) {
    for (const Failure failure : failures) check(space, failure);
  }
  // A failure just after the line whose bytes reach a block's end, with the
  // disk full just after that end: the block is written before the failure,
  // the lines after it are not, and the failure is the one reported.
  const std::string& pos = whole.files.at("out.POS");
  for (std::size_t block = 65536; block < pos.size(); block += 65536) {
    const auto crossing = static_cast<int>(std::count(pos.begin(), pos.begin() + block, '\n')) - 1;
    for (const int after : {1, 2}) {
      for (long long d = 3; d <= 150; d += 13) {
        const long long space = static_cast<long long>(block) + d;
        check(space, {NO_FAILURE, crossing + after});
        check(space, {crossing + after, NO_FAILURE});
      }
    }
  }
}

TEST(StateConverter, AnyBlockSizeAndThreadsGiveTheSameFilesAndShortLines) {
  const WriteOutcome expected = run(-1, [](OutputChannel& pos, OutputChannel& st) {
    convert_one_by_one(pos, st, NO_FAILURE, NO_FAILURE);
  });
  // Lines 6, 339, 672, ... end before vz, and 8 to 11, 258 to 261, ...
  for (const std::size_t blockBytes : {std::size_t{1}, std::size_t{333}, std::size_t{65536}}) {
    for (const unsigned threads : {0u, 1u, 4u}) {
      SCOPED_TRACE(std::to_string(blockBytes) + " bytes, threads " + std::to_string(threads));
      LineNumbers shortLines;
      EXPECT_EQ(expected, run(-1, [&](OutputChannel& pos, OutputChannel& st) {
                  StateConverter converter(pos, st, "out", threads, blockBytes);
                  for (const std::string& line : lines()) converter.add_line(line);
                  converter.finish();
                  EXPECT_EQ(4000, converter.lines_done());
                  shortLines = converter.short_lines();
                }));
      EXPECT_EQ(12 + 4 * 16, shortLines.count());
      EXPECT_EQ("lines 6, 8, 9, 10, 11, ...", shortLines.listing());
    }
  }
}

}  // namespace
