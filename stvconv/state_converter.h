// Converting TrackStar lines to the .POS and .ST files in blocks, several
// blocks at once on threads of their own when there are processors for them,
// with both files getting what converting the lines one by one gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "job_thread.h"
#include "output.h"
#include "platform.h"
#include "stvconv.h"
#include "warnings.h"

/// The lines of a block and what is made of them.
struct StateBlock {
  std::string lines;  // each ended by CR LF, holding no other CR or LF
  // Made from them, for the lines before `failure` (all of them without one):
  std::vector<StateRecord> records;       // the velocities in the first alone (the .ST file's)
  std::string posLines;                   // the .POS lines made whole, one after another
  std::vector<std::uint16_t> posSizes;    // each line's size there; 0: written by statement
  std::vector<std::uint32_t> shortLines;  // indexes of lines that end before vz
  std::exception_ptr failure;             // the decoding failure of the next line
  bool needsMonthBefore = false;          // a line took its month from the line before the block
};

/// Converts the lines it is given, in the order given, into .POS body lines
/// and, from the first record, the .ST file: what decode_line, write_pos_line
/// and write_start_state give line by line. Lines are collected in blocks of
/// about `blockBytes`; with `threads` above 0, blocks are decoded and their
/// .POS lines made on that many threads of their own while the caller reads
/// the next, and written here in order. A run shorter than a block starts no
/// thread. The caller touches neither file until
/// finish() returns or the converter is destroyed.
///
/// The lines go out in the same order and in the same pieces either way, so
/// that a failure leaves the files as converting one line at a time does: the
/// first failure, of a write or of a line's decoding, is thrown by add_lines,
/// add_line or finish(), and nothing after it is written. A caller that fails
/// itself calls finish() before passing its failure on: every line given
/// before it is converted, and a failure of theirs, which came first, is
/// thrown instead.
class StateConverter {
 public:
  static constexpr std::size_t BLOCK_BYTES = 64 * 1024;
  /// The threads for a run: one for each processor the process may use, none
  /// when there is one, at most 8 (beyond them the reading and writing here
  /// set the pace).
  static unsigned default_threads();

  StateConverter(OutputChannel& posFile, OutputChannel& stFile, std::string_view baseName,
                 unsigned threads = default_threads(), std::size_t blockBytes = BLOCK_BYTES);
  StateConverter(const StateConverter&) = delete;
  StateConverter& operator=(const StateConverter&) = delete;

  /// Lines as they stand in the file, each ended by CR LF and holding no
  /// other CR or LF (InputFile::read_crlf_lines).
  void add_lines(std::string_view lines);
  /// One line as read, without its line end (InputFile::read_line_view).
  void add_line(std::string_view line);
  /// Converts and writes all that is waiting; throws the first failure.
  void finish();
  /// The lines converted so far.
  long long lines_done() const { return linesDone_; }
  /// The lines too short for a state vector among them, after finish().
  const LineNumbers& short_lines() const { return shortLines_; }

 private:
  void hand_over();
  void write(StateBlock& block);
  void write_done();

  OutputChannel& posFile_;
  OutputChannel& stFile_;
  const std::string baseName_;
  const std::size_t blockBytes_;
  const std::string lineEnd_;
  // The in-order side's: the month the last line left, the lines written.
  double carriedMonth_ = 0;
  bool firstRecord_ = true;
  long long linesDone_ = 0;
  LineNumbers shortLines_;
  std::exception_ptr failure_;
  std::size_t mostPending_;
  bool handedOver_ = false;  // a block has been handed over
  std::unique_ptr<StateBlock> filling_;
  ParallelJobs<StateBlock> jobs_;  // last: its threads use all the rest
};
