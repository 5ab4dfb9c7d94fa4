// Writing the .POS and .ST lines of decoded state vectors, on a second thread
// when there is one, with both files getting what writing them one by one
// gives.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "job_thread.h"
#include "output.h"
#include "platform.h"
#include "stvconv.h"

/// Writes the .POS body line of each record it is given, in the order given,
/// and after the first one the .ST file. Records are collected in batches;
/// when the process may use a second processor, each full batch is written on
/// a thread of its own while the caller decodes the next, and the last one,
/// short or not, by finish() once that thread is idle. A run shorter than a
/// batch starts no thread. The caller touches neither file until finish()
/// returns or the writer is destroyed.
///
/// The lines go out in the same order either way, so a failed write leaves
/// the files as writing one record at a time does: the first failure is
/// thrown by the next add or by finish(), and nothing after it is written. A
/// caller that fails itself calls finish() before passing its failure on:
/// every record given before it is written, and a failure of theirs, which
/// came first, is thrown instead.
class StateWriter {
 public:
  static constexpr std::size_t BATCH_SIZE = 8192;

  StateWriter(OutputChannel& posFile, OutputChannel& stFile, std::string_view baseName,
              std::size_t batchSize = BATCH_SIZE,
              bool secondThread = platform::usable_processors() > 1);
  StateWriter(const StateWriter&) = delete;
  StateWriter& operator=(const StateWriter&) = delete;

  void add(const StateRecord& record);
  /// Writes what is waiting and returns when all of it is written; throws
  /// the first failure of a write.
  void finish();

 private:
  using Batch = std::vector<StateRecord>;

  void write(const Batch& batch);

  // The state of each side on cache lines of its own.
  static constexpr std::size_t CACHE_LINE = 64;

  // The writing side's.
  OutputChannel& posFile_;
  OutputChannel& stFile_;
  const std::string baseName_;
  bool firstRecord_ = true;

  // The adding side's.
  alignas(CACHE_LINE) Batch filling_;
  const std::size_t batchSize_;
  OrderedJobs<Batch> jobs_;  // last: it writes with all the rest
};
