// Tests of the writer of .POS and .ST lines: in batches, on a second thread or
// not, the files get what writing the records one by one gives, whatever fails
// where.
#include "state_writer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fake_file_system.h"
#include "files.h"
#include "run_error.h"

namespace {

constexpr int NO_FAILURE = -1;

// Records enough for the .POS file to pass several blocks of the file
// writer, some of them too wide for their fields.
std::vector<StateRecord> records() {
  std::vector<StateRecord> list;
  for (int i = 0; i < 4000; ++i) {
    StateRecord record;
    record.julianDate = 2453079.75 + i * 0.01;
    record.x = (i % 17) * 0.0123 - 0.1;
    record.y = i % 101 == 0 ? 12.5 : 0.0421;
    record.z = -0.5 + i * 1e-4;
    record.vx = -7.1234567;
    record.vy = 1.5;
    record.vz = i;
    list.push_back(record);
  }
  return list;
}

// What a run left: the files (closed as the run frame closes them on the way
// out), the file operations it made, and the number and address of the error
// it ended with, 0 and empty for none. The operations and the address tell
// a write after the first failure from none.
struct Outcome {
  std::map<std::string, std::string> files;
  std::vector<std::string> calls;
  int error = 0;
  std::string address;
  bool operator==(const Outcome&) const = default;
};

// Where the caller fails, the same place for both ways of writing.
constexpr CodePlace CALLER_FAILS = CodePlace::here();

// One record after another straight into the files, the caller failing
// before the record `callerFailsAt` (NO_FAILURE: never).
void write_one_by_one(OutputChannel& pos, OutputChannel& st, int callerFailsAt) {
  const std::vector<StateRecord> list = records();
  for (int i = 0; i < static_cast<int>(list.size()); ++i) {
    if (i == callerFailsAt) throw RunError(INPUT_PAST_END, CALLER_FAILS);
    write_pos_line(pos, list[i]);
    if (i == 0) write_start_state(st, list[i], "out");
  }
}

// The same through the writer, used as the run uses it.
void write_in_batches(OutputChannel& pos, OutputChannel& st, int callerFailsAt,
                      std::size_t batchSize, bool secondThread) {
  StateWriter writer(pos, st, "out", batchSize, secondThread);
  const std::vector<StateRecord> list = records();
  try {
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
      if (i == callerFailsAt) throw RunError(INPUT_PAST_END, CALLER_FAILS);
      writer.add(list[i]);
    }
  } catch (...) {
    writer.finish();
    throw;
  }
  writer.finish();
}

template <typename Write>
Outcome run(long long spaceLeft, Write write) {
  FakeFileSystem system;
  system.spaceLeft = spaceLeft;
  Outcome outcome;
  {
    Channels files(system);
    try {
      OutputChannel& pos = files.open_output(2, "out.POS");
      OutputChannel& st = files.open_output(3, "out.ST");
      pos.write_text("Geoc. Equat. Orthog. Coord. ", Ending::END_LINE);
      write(pos, st);
      files.close_all();
    } catch (const RunError& error) {
      outcome.error = error.number();
      outcome.address = error.address();
    }
  }
  outcome.files = system.files;
  outcome.calls = system.calls;
  return outcome;
}

TEST(StateWriter, FilesAreWhatWritingOneByOneGivesWhateverFailsWhere) {
  const Outcome whole = run(-1, [](OutputChannel& pos, OutputChannel& st) {
    write_one_by_one(pos, st, NO_FAILURE);
  });
  const auto total =
      static_cast<long long>(whole.files.at("out.POS").size() + whole.files.at("out.ST").size());
  ASSERT_GT(total, 3 * 65536);
  // The disk full at the start, in the .ST file, around each block and in
  // between; the caller failing at the first record, inside a batch, at a
  // batch's end and never.
  std::vector<long long> spaces = {-1, 0, 1, 40, 80, 120, total - 1, total};
  for (long long block = 65536; block < total; block += 65536) {
    for (long long d = -2; d <= 2; ++d) spaces.push_back(block + d);
  }
  for (long long space = 1000; space < total; space += 30011) spaces.push_back(space);
  for (const long long space : spaces) {
    for (const int callerFailsAt : {NO_FAILURE, 0, 1, 5, 21, 1234}) {
      const Outcome expected = run(space, [&](OutputChannel& pos, OutputChannel& st) {
        write_one_by_one(pos, st, callerFailsAt);
      });
      for (const bool secondThread : {true, false}) {
        SCOPED_TRACE("space " + std::to_string(space) + ", caller fails at " +
                     std::to_string(callerFailsAt) + (secondThread ? ", two threads" : ""));
        EXPECT_EQ(expected, run(space, [&](OutputChannel& pos, OutputChannel& st) {
                    write_in_batches(pos, st, callerFailsAt, 7, secondThread);
                  }));
      }
    }
  }
}

TEST(StateWriter, ShortRunNeedsNoThreadAndLongRunAllOfItsBatches) {
  const Outcome expected = run(-1, [](OutputChannel& pos, OutputChannel& st) {
    write_one_by_one(pos, st, NO_FAILURE);
  });
  for (const std::size_t batchSize : {std::size_t{1}, std::size_t{333}, std::size_t{8192}}) {
    SCOPED_TRACE(batchSize);
    EXPECT_EQ(expected, run(-1, [&](OutputChannel& pos, OutputChannel& st) {
                write_in_batches(pos, st, NO_FAILURE, batchSize, true);
              }));
  }
}

}  // namespace
