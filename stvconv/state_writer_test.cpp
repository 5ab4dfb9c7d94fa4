// Tests of the writer of .POS and .ST lines: in batches, on a second thread or
// not, the files get what writing the records one by one gives, whatever fails
// where.
#include "state_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_error.h"
#include "write_outcome_for_tests.h"

namespace {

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

// The .POS file's first line, which the run writes before the records.
void write_title(OutputChannel& pos) {
  pos.write_text("Geoc. Equat. Orthog. Coord. ", Ending::END_LINE);
}

// One record after another straight into the files, the caller failing
// before the record `callerFailsAt` (NO_FAILURE: never).
void write_one_by_one(OutputChannel& pos, OutputChannel& st, int callerFailsAt) {
  write_title(pos);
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
  write_title(pos);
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

TEST(StateWriter, FilesAreWhatWritingOneByOneGivesWhateverFailsWhere) {
  // The disk full in the .ST file too; the caller failing after the first
  // record as well.
  expect_batches_write_as_one_by_one("out.POS", "out.ST", {40, 80, 120},
                                     {NO_FAILURE, 0, 1, 5, 21, 1234}, write_one_by_one,
                                     write_in_batches);
}

TEST(StateWriter, ShortRunNeedsNoThreadAndLongRunAllOfItsBatches) {
  expect_every_batch_written("out.POS", "out.ST", {1, 333, 8192}, write_one_by_one,
                             write_in_batches);
}

}  // namespace
