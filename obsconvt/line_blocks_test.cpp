// Tests of the writer of line blocks: on a second thread or not, the file
// holds what fits of its lines, and a failure is the writing step's.
#include "line_blocks.h"

#include <gtest/gtest.h>

#include <string>

#include "fake_file_system.h"
#include "files.h"
#include "run_error.h"

namespace {

// Lines of some 77 bytes, enough for several blocks.
std::string all_lines() {
  std::string text;
  for (int i = 0; i < 5000; ++i) {
    text += " 24515" + std::to_string(10000 + i) +
            ".500000  12.3456789  -5.500000   0.50  "
            "0.739802  0.670574 288.87164\r\n";
  }
  return text;
}

struct Outcome {
  std::string file;
  int error = 0;
  std::string address;
};

Outcome write_in_blocks(long long spaceLeft, bool secondThread, CodePlace step, CodePlace close) {
  const std::string text = all_lines();
  FakeFileSystem system;
  system.spaceLeft = spaceLeft;
  Outcome outcome;
  {
    Channels files(system);
    try {
      LineBlocks blocks(files.open_output(2, "X.TP2"), step, secondThread);
      for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at) + 1;
        blocks.block() += text.substr(at, end - at);
        blocks.write_when_full();
        at = end;
      }
      blocks.finish();
      files.close_all(close);
    } catch (const RunError& error) {
      outcome.error = error.number();
      outcome.address = error.address();
    }
  }
  outcome.file = system.files.at("X.TP2");
  return outcome;
}

TEST(LineBlocks, FileHoldsWhatFitsAndTheFailureIsTheStepsWhateverFailsWhere) {
  const std::string text = all_lines();
  const auto total = static_cast<long long>(text.size());
  ASSERT_GT(total, 5 * static_cast<long long>(LineBlocks::BLOCK_SIZE));
  // The file's last bytes wait in its buffer until it is closed: a failure
  // there is the close's.
  const CodePlace step = CodePlace::here();
  const CodePlace close = CodePlace::here();
  const std::string stepAddress = RunError(DISK_FULL, step).address();
  const std::string closeAddress = RunError(DISK_FULL, close).address();
  // Blocks are cut after the line that brings them to BLOCK_SIZE bytes: the
  // lines after the last cut wait for the close.
  long long lastBlockStart = 0;
  for (std::size_t at = 0, inBlock = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at) + 1;
    inBlock += end - at;
    at = end;
    if (inBlock >= LineBlocks::BLOCK_SIZE) {
      lastBlockStart = static_cast<long long>(at);
      inBlock = 0;
    }
  }
  for (const long long space :
       {-1LL, 0LL, 1LL, 65535LL, 65536LL, 65537LL, 3 * 65536LL + 5, total - 1, total}) {
    for (const bool secondThread : {true, false}) {
      SCOPED_TRACE("space " + std::to_string(space) + (secondThread ? ", two threads" : ""));
      const Outcome outcome = write_in_blocks(space, secondThread, step, close);
      const bool fits = space < 0 || space >= total;
      EXPECT_TRUE(outcome.file == (fits ? text : text.substr(0, space)));
      EXPECT_EQ(fits ? 0 : DISK_FULL, outcome.error);
      const bool atClose = !fits && space >= lastBlockStart;
      if (!fits) {
        EXPECT_EQ(atClose ? closeAddress : stepAddress, outcome.address);
      }
    }
  }
}

}  // namespace
