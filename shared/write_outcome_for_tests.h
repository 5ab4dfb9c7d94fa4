// For tests of the writers that write in batches on a second thread: runs of
// writes over a file system in memory whose disk fills up at a chosen byte,
// compared with writing one item after another.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "fake_file_system.h"
#include "files.h"
#include "output.h"
#include "run_error.h"

/// A caller that never fails, for `callerFailsAt`.
constexpr int NO_FAILURE = -1;
/// Where the caller fails, one place for both ways of writing, so that its
/// failure has one address.
constexpr CodePlace CALLER_FAILS = CodePlace::here();

/// What a run left: the files (closed as the run frame closes them on the way
/// out), the file operations it made, and the number and address of the error
/// it ended with, 0 and empty for none. The operations and the address tell
/// a write after the first failure from none.
struct WriteOutcome {
  std::map<std::string, std::string> files;
  std::vector<std::string> calls;
  int error = 0;
  std::string address;
  bool operator==(const WriteOutcome&) const = default;
};

/// Runs `write(first, second)` on the channels 2 and 3, opened as `firstName`
/// and `secondName` on a file system in memory that stores `spaceLeft` bytes
/// more (-1: no limit), and closes them.
template <typename Write>
WriteOutcome run_writes(long long spaceLeft, const std::string& firstName,
                        const std::string& secondName, Write write) {
  FakeFileSystem system;
  system.spaceLeft = spaceLeft;
  WriteOutcome outcome;
  {
    Channels files(system);
    try {
      write(files.open_output(2, firstName), files.open_output(3, secondName));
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

/// Expects writing in batches of 7 to leave what writing one by one leaves,
/// whatever fails where: the disk full at the start, at the `early` bytes,
/// around each block of the file writer and in between; the caller failing
/// before each item of `callerFailures` and never. `oneByOne(first, second,
/// callerFailsAt)` and `inBatches(first, second, callerFailsAt, batchSize,
/// secondThread)` write the same items, the second on two threads and on one.
template <typename OneByOne, typename InBatches>
void expect_batches_write_as_one_by_one(const std::string& firstName, const std::string& secondName,
                                        std::initializer_list<long long> early,
                                        std::initializer_list<int> callerFailures,
                                        OneByOne oneByOne, InBatches inBatches) {
  const WriteOutcome whole = run_writes(
      -1, firstName, secondName,
      [&](OutputChannel& first, OutputChannel& second) { oneByOne(first, second, NO_FAILURE); });
  const auto total =
      static_cast<long long>(whole.files.at(firstName).size() + whole.files.at(secondName).size());
  ASSERT_GT(total, 3 * 65536);
  std::vector<long long> spaces = {-1, 0, 1};
  spaces.insert(spaces.end(), early);
  spaces.insert(spaces.end(), {total - 1, total});
  for (long long block = 65536; block < total; block += 65536) {
    for (long long d = -2; d <= 2; ++d) spaces.push_back(block + d);
  }
  for (long long space = 1000; space < total; space += 30011) spaces.push_back(space);
  for (const long long space : spaces) {
    for (const int callerFailsAt : callerFailures) {
      const WriteOutcome expected = run_writes(space, firstName, secondName,
                                               [&](OutputChannel& first, OutputChannel& second) {
                                                 oneByOne(first, second, callerFailsAt);
                                               });
      for (const bool secondThread : {true, false}) {
        SCOPED_TRACE("space " + std::to_string(space) + ", caller fails at " +
                     std::to_string(callerFailsAt) + (secondThread ? ", two threads" : ""));
        EXPECT_EQ(expected, run_writes(space, firstName, secondName,
                                       [&](OutputChannel& first, OutputChannel& second) {
                                         inBatches(first, second, callerFailsAt, 7, secondThread);
                                       }));
      }
    }
  }
}

/// Expects writing in batches of each of `batchSizes`, on a second thread, to
/// write every item as writing one by one does, with nothing failing.
template <typename OneByOne, typename InBatches>
void expect_every_batch_written(const std::string& firstName, const std::string& secondName,
                                std::initializer_list<std::size_t> batchSizes, OneByOne oneByOne,
                                InBatches inBatches) {
  const WriteOutcome expected = run_writes(
      -1, firstName, secondName,
      [&](OutputChannel& first, OutputChannel& second) { oneByOne(first, second, NO_FAILURE); });
  for (const std::size_t batchSize : batchSizes) {
    SCOPED_TRACE(batchSize);
    EXPECT_EQ(expected, run_writes(-1, firstName, secondName,
                                   [&](OutputChannel& first, OutputChannel& second) {
                                     inBatches(first, second, NO_FAILURE, batchSize, true);
                                   }));
  }
}
