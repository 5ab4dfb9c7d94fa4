// Writing blocks of whole lines to a file, on a second thread when there is
// one.
#pragma once

#include <cstddef>
#include <string>
#include <thread>

#include "job_thread.h"
#include "output.h"
#include "run_error.h"

/// Writes blocks of whole lines, each ended by the channel's line end, to
/// `to` in the order they are made; when the machine has a second processor,
/// each full block on a thread of its own while the caller makes the next.
/// Meant for a step that writes this one file only: a failed write then
/// leaves it as writing each block at once does, and is thrown by a later
/// block or by finish(), with nothing written after it. The caller touches
/// `to` again only after finish().
class LineBlocks {
 public:
  /// Bytes from which a block is written.
  static constexpr std::size_t BLOCK_SIZE = 64 * 1024;

  /// A failure is reported at `where`, the step that writes the lines. A
  /// block is written from `blockSize` bytes on (tests make it small).
  LineBlocks(OutputChannel& to, CodePlace where,
             bool secondThread = std::thread::hardware_concurrency() > 1,
             std::size_t blockSize = BLOCK_SIZE);

  /// The block being made, to which whole lines are added.
  std::string& block() { return filling_; }
  /// Writes the block once it holds the block size or more.
  void write_when_full() {
    if (filling_.size() >= blockSize_) jobs_.run(filling_);
  }
  /// Writes the rest and returns once everything is written; throws the
  /// first failure.
  void finish();

 private:
  OutputChannel& to_;
  const CodePlace where_;
  const std::size_t blockSize_;
  std::string filling_;
  OrderedJobs<std::string> jobs_;  // last: it writes to all the rest
};
