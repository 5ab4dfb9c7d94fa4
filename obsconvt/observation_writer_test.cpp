// Tests of the writer of observation lines: in batches, on a second thread or
// not, the files get what writing the observations one by one gives, whatever
// fails where.
#include "observation_writer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fake_file_system.h"
#include "files.h"
#include "run_error.h"

namespace {

constexpr int NO_FAILURE = -1;

ObservatoryTable three_stations() {
  InputFile text(
      "500, 0, 0, 0\r\n"
      "802, 0.739802, 0.670574, 288.87164\r\n"
      "253, 0.949577, 0.312734, 293.24692\r\n");
  ObservatoryTable table;
  table.load(text);
  return table;
}

// Optical observations with a radar observation every seventh, enough for
// the .TMP file to pass several blocks of the file writer.
struct Observation {
  bool optical;
  OpticalRecord record;
  RadarRecord radar;
};

std::vector<Observation> observations() {
  std::vector<Observation> list;
  for (int i = 0; i < 2000; ++i) {
    Observation observation{i % 7 != 6, {}, {}};
    observation.record.number = 4 + i;
    observation.record.jd = 2451545.0 + i * 0.37;
    observation.record.ra = (i % 24) + 0.123456;
    observation.record.dec = (i % 90) - 45.5;
    observation.record.raResidual = (i % 11) * 0.1 - 0.5;
    observation.record.decResidual = 0.25;
    observation.record.station = i % 3;
    observation.radar.jd = 2451545.0 + i;
    observation.radar.value = i * 1.5;
    observation.radar.sign = 1;
    observation.radar.station1 = 1;
    observation.radar.station2 = (i / 7) % 3;
    list.push_back(observation);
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

// One observation after another straight into the lines, statement by
// statement, the caller failing before the observation `callerFailsAt`
// (NO_FAILURE: never).
void write_one_by_one(const ObservatoryTable& table, OutputChannel& tmp, OutputChannel& residuals,
                      int callerFailsAt) {
  ObservationLines lines(table, ObservationLines::LineForm::BY_STATEMENT);
  const std::vector<Observation> list = observations();
  for (int i = 0; i < static_cast<int>(list.size()); ++i) {
    if (i == callerFailsAt) throw RunError(INPUT_PAST_END, CALLER_FAILS);
    const Observation& o = list[i];
    if (o.optical) {
      lines.write_optical(o.record, 1.5, tmp, residuals);
    } else {
      lines.write_radar(o.radar, tmp);
    }
  }
}

// The same through the writer, used as the pass uses it.
void write_in_batches(const ObservatoryTable& table, OutputChannel& tmp, OutputChannel& residuals,
                      int callerFailsAt, std::size_t batchSize, bool secondThread) {
  ObservationWriter writer(table, tmp, residuals, batchSize, secondThread);
  const std::vector<Observation> list = observations();
  try {
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
      if (i == callerFailsAt) throw RunError(INPUT_PAST_END, CALLER_FAILS);
      const Observation& o = list[i];
      if (o.optical) {
        writer.add_optical(o.record, 1.5);
      } else {
        writer.add_radar(o.radar);
      }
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
      write(files.open_output(2, "X.TMP"), files.open_output(3, "MILRESID.DAT"));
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

TEST(ObservationWriter, FilesAreWhatWritingOneByOneGivesWhateverFailsWhere) {
  const ObservatoryTable table = three_stations();
  const Outcome whole = run(-1, [&](OutputChannel& tmp, OutputChannel& residuals) {
    write_one_by_one(table, tmp, residuals, NO_FAILURE);
  });
  const auto total = static_cast<long long>(whole.files.at("X.TMP").size() +
                                            whole.files.at("MILRESID.DAT").size());
  ASSERT_GT(total, 3 * 65536);
  // The disk full at the start, around each block and in between; the
  // caller failing at the first observation, inside a batch, at a batch's
  // end and never.
  std::vector<long long> spaces = {-1, 0, 1, 77, total - 1, total};
  for (long long block = 65536; block < total; block += 65536) {
    for (long long d = -2; d <= 2; ++d) spaces.push_back(block + d);
  }
  for (long long space = 1000; space < total; space += 30011) spaces.push_back(space);
  for (const long long space : spaces) {
    for (const int callerFailsAt : {NO_FAILURE, 0, 5, 21, 1234}) {
      const Outcome expected = run(space, [&](OutputChannel& tmp, OutputChannel& residuals) {
        write_one_by_one(table, tmp, residuals, callerFailsAt);
      });
      for (const bool secondThread : {true, false}) {
        SCOPED_TRACE("space " + std::to_string(space) + ", caller fails at " +
                     std::to_string(callerFailsAt) + (secondThread ? ", two threads" : ""));
        EXPECT_EQ(expected, run(space, [&](OutputChannel& tmp, OutputChannel& residuals) {
                    write_in_batches(table, tmp, residuals, callerFailsAt, 7, secondThread);
                  }));
      }
    }
  }
}

TEST(ObservationWriter, ShortRunNeedsNoThreadAndLongRunAllOfItsBatches) {
  // Fewer observations than a batch, and a batch size the count is no
  // multiple of: both end with every line written.
  const ObservatoryTable table = three_stations();
  const Outcome expected = run(-1, [&](OutputChannel& tmp, OutputChannel& residuals) {
    write_one_by_one(table, tmp, residuals, NO_FAILURE);
  });
  for (const std::size_t batchSize : {std::size_t{1}, std::size_t{333}, std::size_t{4096}}) {
    SCOPED_TRACE(batchSize);
    EXPECT_EQ(expected, run(-1, [&](OutputChannel& tmp, OutputChannel& residuals) {
                write_in_batches(table, tmp, residuals, NO_FAILURE, batchSize, true);
              }));
  }
}

}  // namespace
