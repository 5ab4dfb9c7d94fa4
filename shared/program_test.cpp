// Tests of the run frame: the exit status, the run-time error report on the
// console and the detail line on standard error, above all when the failure
// comes as the files are closed at the end of the run.
#include "program.h"

#include <gtest/gtest.h>

#include <string>

#include "fake_file_system.h"
#include "platform.h"
#include "scripted_console_for_tests.h"

namespace {

// The console transcript with the address of a run-time error report
// replaced by ????:????, since its value is not fixed.
std::string without_address(std::string text) {
  const std::string marker = " at address ";
  const std::size_t at = text.find(marker);
  if (at != std::string::npos && at + marker.size() + 9 <= text.size()) {
    text.replace(at + marker.size(), 9, "????:????");
  }
  return text;
}

std::string error_lines(std::string_view line) { return std::string(line) + "\n"; }

// A run that writes a header line and a body line and ends; the files are
// closed by the run's last step, as the converters do.
int short_run(Channels& files, Console&) {
  OutputChannel& out = files.open_output(2, "out.POS");
  out.write_text("Geoc. Equat. Orthog. Coord. ", Ending::END_LINE);
  out.write_text("Mean Equinox of Date ", Ending::END_LINE);
  files.close_all();
  return 0;
}

TEST(RunProgram, NormalEndIsStatusZero) {
  FakeFileSystem system;
  const ConsoleTranscript run = run_with_answers(
      "", [&](Console& console) { return run_program("STVCONV", short_run, system, console); });
  EXPECT_EQ(0, run.status);
  EXPECT_EQ("", run.out);
  EXPECT_EQ("", run.err);
  EXPECT_EQ("Geoc. Equat. Orthog. Coord. \r\nMean Equinox of Date \r\n", system.files["out.POS"]);
}

// A run that ends normally gives its own status (1 for warnings under
// --strict), after the frame has closed its files; a failing close still
// makes it a failed run.
TEST(RunProgram, NormalEndGivesTheStatusOfTheRun) {
  const auto warned = [](Channels& files, Console&) {
    files.open_output(2, "out.POS").write_text("0", Ending::END_LINE);
    return 1;
  };
  FakeFileSystem system;
  const ConsoleTranscript run = run_with_answers(
      "", [&](Console& console) { return run_program("STVCONV", warned, system, console); });
  EXPECT_EQ(1, run.status);
  EXPECT_EQ("", run.out);
  EXPECT_EQ("0\r\n", system.files["out.POS"]);
  EXPECT_EQ(0, system.openOutputs);

  FakeFileSystem failing;
  failing.failingCloses = {"out.POS"};
  const ConsoleTranscript failed = run_with_answers(
      "", [&](Console& console) { return run_program("STVCONV", warned, failing, console); });
  EXPECT_EQ(255, failed.status);
}

TEST(RunProgram, FailureAtTheLastFlushIsDiskFull) {
  // The first bytes go out at once; the rest, at the close, do not fit.
  FakeFileSystem system;
  system.spaceLeft = 30;
  const ConsoleTranscript run = run_with_answers(
      "", [&](Console& console) { return run_program("STVCONV", short_run, system, console); });
  EXPECT_EQ(255, run.status);
  EXPECT_EQ(console_lines({"", "Disk full in module STVCONV  at address ????:????"}),
            without_address(run.out));
  EXPECT_EQ(error_lines("stvconv: cannot write 'out.POS': disk full"), run.err);
  EXPECT_EQ("Geoc. Equat. Orthog. Coord. \r\n", system.files["out.POS"]);
  EXPECT_EQ(0, system.openOutputs);
}

TEST(RunProgram, FailureAtCloseIsDiskFull) {
  FakeFileSystem system;
  system.failingCloses = {"out.POS"};
  const ConsoleTranscript run = run_with_answers(
      "", [&](Console& console) { return run_program("OBSCONVT", short_run, system, console); });
  EXPECT_EQ(255, run.status);
  EXPECT_EQ(console_lines({"", "Disk full in module OBSCONVT at address ????:????"}),
            without_address(run.out));
  EXPECT_EQ(error_lines("obsconvt: cannot close 'out.POS': disk full"), run.err);
}

TEST(RunProgram, FilesLeftOpenAreClosedByTheFrame) {
  // A run that ends without closing: the frame's own close finds the full
  // disk. The first statement of each file fits.
  FakeFileSystem system;
  system.spaceLeft = 28 + 11;
  const ConsoleTranscript run = run_with_answers("", [&](Console& console) {
    return run_program(
        "STVCONV",
        [](Channels& files, Console&) {
          files.open_output(2, "out.POS")
              .write_text("Geoc. Equat. Orthog. Coord. ", Ending::END_LINE);
          files.open_output(3, "out.ST").write_text("0 0 0 0.111", Ending::END_LINE);
          return 0;
        },
        system, console);
  });
  EXPECT_EQ(255, run.status);
  EXPECT_EQ(error_lines("stvconv: cannot write 'out.POS': disk full"), run.err);
  EXPECT_EQ(0, system.openOutputs);
  EXPECT_EQ("Geoc. Equat. Orthog. Coord. ", system.files["out.POS"]);
  EXPECT_EQ("0 0 0 0.111", system.files["out.ST"]);
}

TEST(RunProgram, BatchRunWritesTheReportOnStandardError) {
  // The console keeps the results alone; the report and its detail line
  // follow each other on standard error, the report as the console has it.
  struct Row {
    const char* what;
    RunSteps run;
    std::string err;
  };
  const Row rows[] = {
      {"with a detail line",
       [](Channels& files, Console&) {
         files.open_input(1, "absent.txt");
         return 0;
       },
       "\nFile not found in module STVCONV  at address ????:????\n"
       "stvconv: cannot open 'absent.txt': no such file\n"},
      {"without one", [](Channels&, Console&) -> int { throw RunError(ILLEGAL_FUNCTION_CALL); },
       "\nIllegal function call in module STVCONV  at address ????:????\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FakeFileSystem system;
    const ConsoleTranscript run = run_with_answers("", [&](Console& console) {
      return run_program("STVCONV", row.run, system, console, RunMode::BATCH);
    });
    EXPECT_EQ(255, run.status);
    EXPECT_EQ("", run.out);
    EXPECT_EQ(row.err, without_address(run.err));
  }
}

TEST(RunProgram, FailureWithoutDetailWritesNothingOnStandardError) {
  FakeFileSystem system;
  const ConsoleTranscript run = run_with_answers("", [&](Console& console) {
    return run_program(
        "STVCONV", [](Channels&, Console&) -> int { throw RunError(ILLEGAL_FUNCTION_CALL); },
        system, console);
  });
  EXPECT_EQ(255, run.status);
  EXPECT_EQ(console_lines({"", "Illegal function call in module STVCONV  at address ????:????"}),
            without_address(run.out));
  EXPECT_EQ("", run.err);
}

}  // namespace
