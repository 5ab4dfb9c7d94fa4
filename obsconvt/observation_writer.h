// Writing the lines of decoded observations, on a second thread when there is
// one, with every file getting what writing them one by one gives.
#pragma once

#include <cstddef>
#include <thread>
#include <variant>
#include <vector>

#include "job_thread.h"
#include "observation_records.h"
#include "observatory_table.h"
#include "output.h"
#include "output_lines.h"
#include "platform.h"

/// Writes the .TMP line (and for an optical observation the MILRESID.DAT
/// line) of each observation it is given, in the order given. Observations
/// are collected in batches; when the process may use a second processor,
/// each full batch is written on a thread of its own while the caller decodes
/// the next, and the last one, short or not, by finish() once that thread is
/// idle. A run shorter than a batch starts no thread. The caller touches
/// neither channel until finish() returns or the writer is destroyed.
///
/// The lines go through the same statements in the same order either way, so
/// a failed write leaves the files as writing one observation at a time does:
/// the first failure is thrown by the next add or by finish(), and nothing
/// after it is written. A caller that fails itself calls finish() before
/// passing its failure on: every observation given before it is written, and
/// a failure of theirs, which came first, is thrown instead.
///
/// The plain rule, one observation after another straight into the lines, is
/// the reference: ObservationWriter.FilesAreWhatWritingOneByOneGivesWhateverFailsWhere
/// (observation_writer_test.cpp) compares the two, with the disk full at many
/// bytes and the caller failing at many observations.
class ObservationWriter {
 public:
  static constexpr std::size_t BATCH_SIZE = 8192;

  ObservationWriter(const ObservatoryTable& observatories, OutputChannel& tmp,
                    OutputChannel& residuals, std::size_t batchSize = BATCH_SIZE,
                    bool secondThread = platform::usable_processors() > 1);
  /// Waits for the batch the thread is writing; what is not handed over yet
  /// is dropped (finish() writes it).
  ~ObservationWriter();
  ObservationWriter(const ObservationWriter&) = delete;
  ObservationWriter& operator=(const ObservationWriter&) = delete;

  void add_optical(const OpticalRecord& record, double quality);
  void add_radar(const RadarRecord& record);
  /// Writes what is waiting and returns when all of it is written; throws
  /// the first failure of a write.
  void finish();

 private:
  struct Optical {
    OpticalRecord record;
    double quality;
  };
  using Observation = std::variant<Optical, RadarRecord>;
  using Batch = std::vector<Observation>;

  void write(const Batch& batch);

  // The state of each side on cache lines of its own: adding an observation
  // must not make the writing thread fetch its state again.
  static constexpr std::size_t CACHE_LINE = 64;

  // The writing side's.
  OutputChannel& tmp_;
  OutputChannel& residuals_;
  ObservationLines lines_;

  // The adding side's.
  alignas(CACHE_LINE) Batch filling_;
  const std::size_t batchSize_;
  OrderedJobs<Batch> jobs_;  // last: it writes with all the rest
};
