// Tests of the writer of observation lines: in batches, on a second thread or
// not, the files get what writing the observations one by one gives, whatever
// fails where.
#include "observation_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_error.h"
#include "write_outcome_for_tests.h"

namespace {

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

TEST(ObservationWriter, FilesAreWhatWritingOneByOneGivesWhateverFailsWhere) {
  const ObservatoryTable table = three_stations();
  expect_batches_write_as_one_by_one(
      "X.TMP", "MILRESID.DAT", {77}, {NO_FAILURE, 0, 5, 21, 1234},
      [&](OutputChannel& tmp, OutputChannel& residuals, int callerFailsAt) {
        write_one_by_one(table, tmp, residuals, callerFailsAt);
      },
      [&](OutputChannel& tmp, OutputChannel& residuals, int callerFailsAt, std::size_t batchSize,
          bool secondThread) {
        write_in_batches(table, tmp, residuals, callerFailsAt, batchSize, secondThread);
      });
}

TEST(ObservationWriter, ShortRunNeedsNoThreadAndLongRunAllOfItsBatches) {
  // Fewer observations than a batch, and a batch size the count is no
  // multiple of: both end with every line written.
  const ObservatoryTable table = three_stations();
  expect_every_batch_written(
      "X.TMP", "MILRESID.DAT", {1, 333, 4096},
      [&](OutputChannel& tmp, OutputChannel& residuals, int callerFailsAt) {
        write_one_by_one(table, tmp, residuals, callerFailsAt);
      },
      [&](OutputChannel& tmp, OutputChannel& residuals, int callerFailsAt, std::size_t batchSize,
          bool secondThread) {
        write_in_batches(table, tmp, residuals, callerFailsAt, batchSize, secondThread);
      });
}

}  // namespace
