// Tests of the run's channels: opening and closing, an output that is an
// open input, failures at any byte and at close, and what a failure reports.
#include "files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fake_file_system.h"
#include "run_error.h"

namespace fs = std::filesystem;

namespace {

// The RunError that `call` throws; none when it returns.
template <typename Call>
std::optional<RunError> failure_of(Call call) {
  try {
    call();
  } catch (const RunError& error) {
    return error;
  }
  return std::nullopt;
}

// What a short run writes on two channels: the first statement of each file
// goes out at once, the rest when the files are closed.
void write_two_files(Channels& files) {
  OutputChannel& pos = files.open_output(2, "out.POS");
  OutputChannel& st = files.open_output(3, "out.ST");
  pos.write_text("Geoc. Equat. Orthog. Coord. ", Ending::END_LINE);
  st.write_double(92453079.75, Ending::END_LINE);
  pos.set_mask("#######.######## #.##########");
  pos.write_double(2453079.75, Ending::CONTINUE);
  pos.write_double(-0.006778137, Ending::END_LINE);
  st.write_text("0 0 20 0 out", Ending::END_LINE);
  pos.write_text("0", Ending::END_LINE);
  files.close_all();
}

const std::string FULL_POS =
    "Geoc. Equat. Orthog. Coord. \r\n2453079.75000000 -.0067781370\r\n0\r\n";
const std::string FULL_ST = " 92453079.75 \r\n0 0 20 0 out\r\n";

TEST(Channels, WriteFailureAtEveryByteIsDiskFull) {
  const std::size_t total = FULL_POS.size() + FULL_ST.size();
  for (std::size_t space = 0; space <= total; ++space) {
    SCOPED_TRACE(testing::Message() << space << " bytes of space");
    FakeFileSystem system;
    system.spaceLeft = static_cast<long long>(space);
    Channels files(system);
    const std::optional<RunError> failure = failure_of([&] { write_two_files(files); });
    if (space < total) {
      ASSERT_TRUE(failure);
      EXPECT_EQ(DISK_FULL, failure->number());
    } else {
      EXPECT_FALSE(failure);
    }
    // The failed run's way out closes what is still open; the disk is full.
    const std::optional<RunError> wayOut = failure_of([&] { files.close_all(); });
    if (wayOut) {
      EXPECT_EQ(DISK_FULL, wayOut->number());
    }
    // Whatever fitted stays, in the order it was written; nothing is lost
    // and nothing is written twice.
    const std::string& pos = system.files["out.POS"];
    const std::string& st = system.files["out.ST"];
    EXPECT_EQ(space, pos.size() + st.size());
    EXPECT_EQ(FULL_POS.substr(0, pos.size()), pos);
    EXPECT_EQ(FULL_ST.substr(0, st.size()), st);
    EXPECT_EQ(0, system.openOutputs);
  }
}

TEST(Channels, FailureAtTheLastFlushAndAtCloseIsDiskFull) {
  // The first statements fit; the rest, written at close_all, does not.
  FakeFileSystem full;
  full.spaceLeft = 45;
  Channels files(full);
  const std::optional<RunError> flush = failure_of([&] { write_two_files(files); });
  ASSERT_TRUE(flush);
  EXPECT_EQ(DISK_FULL, flush->number());
  EXPECT_EQ("cannot write 'out.POS': disk full", flush->detail());
  EXPECT_EQ(0, full.openOutputs);  // the other file was closed all the same

  // Every byte written, but the system reports lost data when closing.
  FakeFileSystem lossy;
  lossy.failingCloses = {"out.POS"};
  Channels more(lossy);
  const std::optional<RunError> close = failure_of([&] { write_two_files(more); });
  ASSERT_TRUE(close);
  EXPECT_EQ(DISK_FULL, close->number());
  EXPECT_EQ("cannot close 'out.POS': disk full", close->detail());
  EXPECT_EQ(0, lossy.openOutputs);
  EXPECT_EQ(FULL_ST, lossy.files["out.ST"]);
}

TEST(Channels, QuietRoomIsWhatAFileKeepsWithoutWritingIt) {
  // Nothing before the first statement, which goes out at once; then the
  // bytes up to a whole block, the put that fills it writing it out.
  FakeFileSystem system;
  Channels files(system);
  OutputChannel& out = files.open_output(2, "out.POS");
  auto writes = [&] { return std::count(system.calls.begin(), system.calls.end(), "write out.POS"); };
  EXPECT_FALSE(out.takes_quietly(1));
  out.write_text("0", Ending::END_LINE);
  ASSERT_EQ(1, writes());
  const std::size_t room = 65536u - 1 - 2;  // the line end waits in the block
  EXPECT_TRUE(out.takes_quietly(room));
  EXPECT_FALSE(out.takes_quietly(room + 1));
  out.write_lines(std::string(room - 2, 'x') + "\r\n");
  EXPECT_EQ(1, writes());
  EXPECT_FALSE(out.takes_quietly(1));  // the block is full
  out.write_text("", Ending::END_LINE);
  EXPECT_EQ(2, writes());
  // Not at the start of a line, or under a mask, nothing is taken quietly.
  out.write_text("a", Ending::CONTINUE);
  EXPECT_FALSE(out.takes_quietly(1));
  out.write_text("", Ending::END_LINE);
  out.set_mask("#");
  EXPECT_FALSE(out.takes_quietly(1));
  out.end_statement();
  EXPECT_TRUE(out.takes_quietly(1));
}

TEST(Channels, OutputThatIsAnOpenInputIsRefusedByIdentity) {
  struct Row {
    const char* input;
    const char* output;
  };
  const Row rows[] = {
      {"x.POS", "x.POS"},     // the same name
      {"x.POS", "./x.POS"},   // another spelling of the path
      {"x.POS", "link.POS"},  // another name of the same file
      {"link.POS", "x.POS"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.input << " then " << row.output);
    FakeFileSystem system;
    system.files["x.POS"] = "input bytes\r\n";
    system.links["./x.POS"] = "x.POS";
    system.links["link.POS"] = "x.POS";
    Channels files(system);
    files.open_input(1, row.input);
    const std::optional<RunError> failure = failure_of([&] { files.open_output(2, row.output); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(PATH_FILE_ACCESS, failure->number());
    EXPECT_EQ(std::string("cannot create '") + row.output +
                  "': it is the same file as the input '" + row.input + "'",
              failure->detail());
    EXPECT_EQ("input bytes\r\n", system.files["x.POS"]);  // not emptied
    EXPECT_EQ(0, system.openOutputs);
  }
}

TEST(Channels, OutputThatIsNoFileOfTheRunIsEmptied) {
  FakeFileSystem system;
  system.files["in.txt"] = "input\r\n";
  system.files["out.POS"] = "old bytes\r\n";
  {
    Channels files(system);
    files.open_input(1, "in.txt");
    files.open_output(2, "out.POS").write_text("new", Ending::END_LINE);
    files.close_all();
    EXPECT_EQ("new\r\n", system.files["out.POS"]);
  }
  // Another run may write the first run's input.
  Channels files(system);
  files.open_output(2, "in.txt").write_text("replaced", Ending::END_LINE);
  files.close_all();
  EXPECT_EQ("replaced\r\n", system.files["in.txt"]);
}

// The steps of a run: "<" opens a file for reading and ">" one for writing
// (on channel 1 and 2), "|" closes all; the last step is the refused output.
struct RunFileRow {
  const char* what;
  std::vector<std::string> steps;
  std::map<std::string, std::string> links;  // name to target
  std::string detail;
  bool hardLinks = false;  // on a real file system, symbolic ones otherwise
  // Where Windows itself refuses the second open of a file open for writing.
  const char* windowsReason = nullptr;
};

const std::vector<RunFileRow>& run_file_rows() {
  static const std::vector<RunFileRow> ROWS = {
      {"the input, closed, by its name",
       {"<x.TP2", "|", ">x.TMP", "|", ">x.TP2"},
       {},
       "cannot create 'x.TP2': it is the same file as the input 'x.TP2'"},
      {"the input, by a symbolic link",
       {"<in.neo", "|", ">out.POS"},
       {{"out.POS", "in.neo"}},
       "cannot create 'out.POS': it is the same file as the input 'in.neo'"},
      {"the input, by a hard link",
       {"<in2.neo", "|", ">h.TP2"},
       {{"h.TP2", "in2.neo"}},
       "cannot create 'h.TP2': it is the same file as the input 'in2.neo'",
       true},
      {"a table read before",
       {"<CFG/LEAPSECS.DAT", "|", "<in.neo", ">q.TMP"},
       {{"q.TMP", "CFG/LEAPSECS.DAT"}},
       "cannot create 'q.TMP': it is the same file as the input 'CFG/LEAPSECS.DAT'"},
      {"an open output",
       {"<in.neo", ">t.TMP", ">MILRESID.DAT"},
       {{"t.TMP", "MILRESID.DAT"}},
       "cannot create 'MILRESID.DAT': it is the same file as the output 't.TMP'",
       false,
       "in use by another program"},
      {"a closed output",
       {">t.TMP", "|", ">t.POS"},
       {{"t.POS", "t.TMP"}},
       "cannot create 't.POS': it is the same file as the output 't.TMP'"},
  };
  return ROWS;
}

// The files a run's steps start from: every file a step reads or links to.
void put_run_files(FakeFileSystem& system, const RunFileRow& row) {
  for (const std::string& step : row.steps) {
    if (step[0] == '<') system.files[step.substr(1)] = "bytes of " + step.substr(1) + "\r\n";
  }
  for (const auto& [link, target] : row.links) {
    system.links[link] = target;
    if (!system.files.count(target)) system.files[target] = "bytes of " + target + "\r\n";
  }
}

// Runs all steps but the last, then `beforeLast`, and returns the failure of
// the last step.
std::optional<RunError> last_step_failure(
    Channels& files, const std::vector<std::string>& steps,
    const std::function<void()>& beforeLast = [] {}) {
  int channel = 1;
  for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
    const std::string& step = steps[i];
    if (step == "|") {
      files.close_all();
      channel = 1;
    } else if (step[0] == '<') {
      files.open_input(channel++, step.substr(1));
    } else {
      files.open_output(channel++, step.substr(1)).write_text("written", Ending::END_LINE);
    }
  }
  beforeLast();
  return failure_of([&] { files.open_output(3, steps.back().substr(1)); });
}

// No output may be a file that the run has opened, open or closed, under any
// name; it is left as it is.
TEST(Channels, OutputThatIsAFileOfTheRunIsRefused) {
  for (const RunFileRow& row : run_file_rows()) {
    SCOPED_TRACE(row.what);
    FakeFileSystem system;
    put_run_files(system, row);
    Channels files(system);
    const std::optional<RunError> failure = last_step_failure(files, row.steps);
    ASSERT_TRUE(failure);
    EXPECT_EQ(PATH_FILE_ACCESS, failure->number());
    EXPECT_EQ(row.detail, failure->detail());
    EXPECT_EQ(system.calls.end(), std::find(system.calls.begin(), system.calls.end(),
                                            "empty " + row.steps.back().substr(1)));
  }
}

// The outputs a run is to write, checked before any of them is made.
TEST(Channels, CheckOutputsRefusesBeforeAnythingIsMade) {
  struct Row {
    const char* what;
    const char* input;
    std::vector<std::string> outputs;
    std::map<std::string, std::string> links;
    std::string detail;  // empty: none refused
  };
  const std::vector<std::string> outputs = {"x.TMP", "MILRESID.DAT", "x.TP2", "x.POS"};
  const Row rows[] = {
      {"the input as the .TP2 file",
       "x.TP2",
       outputs,
       {},
       "cannot create 'x.TP2': it is the same file as the input 'x.TP2'"},
      {"the input as the .POS file",
       "x.POS",
       outputs,
       {},
       "cannot create 'x.POS': it is the same file as the input 'x.POS'"},
      {"a link to the input",
       "in.neo",
       outputs,
       {{"x.POS", "in.neo"}},
       "cannot create 'x.POS': it is the same file as the input 'in.neo'"},
      {"a link to a later output",
       "in.neo",
       outputs,
       {{"x.TMP", "MILRESID.DAT"}},
       "cannot create 'MILRESID.DAT': it is the same file as the output 'x.TMP'"},
      {"a link to an output made later, not made yet",
       "in.neo",
       outputs,
       {{"x.TMP", "x.POS"}},
       "cannot create 'x.POS': it is the same file as the output 'x.TMP'"},
      {"a link to a table",
       "CFG/LEAPSECS.DAT",
       outputs,
       {{"x.TMP", "CFG/LEAPSECS.DAT"}},
       "cannot create 'x.TMP': it is the same file as the input 'CFG/LEAPSECS.DAT'"},
      {"outputs of their own", "in.neo", outputs, {{"x.TP2", "elsewhere/x.TP2"}}, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FakeFileSystem system;
    system.files[row.input] = "input\r\n";
    system.files["MILRESID.DAT"] = "left from before\r\n";
    system.files["elsewhere/README"] = "";
    system.links = row.links;
    const std::map<std::string, std::string> before = system.files;
    Channels files(system);
    files.open_input(1, row.input);
    const std::optional<RunError> failure = failure_of([&] { files.check_outputs(row.outputs); });
    EXPECT_TRUE(before == system.files);
    EXPECT_EQ(1u, system.calls.size());  // the input's open alone
    if (row.detail.empty()) {
      EXPECT_FALSE(failure);
      continue;
    }
    ASSERT_TRUE(failure);
    EXPECT_EQ(PATH_FILE_ACCESS, failure->number());
    EXPECT_EQ(row.detail, failure->detail());
  }
}

TEST(Channels, AnOpenChannelIsNotOpenedAgain) {
  FakeFileSystem system;
  system.files["a.txt"] = "first\r\n";
  system.files["b.txt"] = "second\r\n";
  Channels files(system);
  InputFile& first = files.open_input(1, "a.txt");
  EXPECT_EQ(FILE_ALREADY_OPEN, thrown_error_number([&] { files.open_input(1, "b.txt"); }));
  EXPECT_EQ(FILE_ALREADY_OPEN, thrown_error_number([&] { files.open_output(1, "c.txt"); }));
  EXPECT_FALSE(system.files.count("c.txt"));
  // The reference to the file on the channel still reads it.
  std::string line;
  first.read_line(line);
  EXPECT_EQ("first", line);

  for (const int channel : {0, 4, -1}) {
    SCOPED_TRACE(channel);
    EXPECT_EQ(BAD_FILE_NUMBER, thrown_error_number([&] { files.open_input(channel, "a.txt"); }));
    EXPECT_EQ(BAD_FILE_NUMBER, thrown_error_number([&] { files.open_output(channel, "c.txt"); }));
  }
}

TEST(Channels, OneChannelIsClosedAndOpenedAgainAlone) {
  FakeFileSystem system;
  system.files["table.DAT"] = "table\r\n";
  system.files["in.txt"] = "input\r\n";
  Channels files(system);
  InputFile& input = files.open_input(1, "in.txt");
  files.open_input(2, "table.DAT");
  files.close(2);
  files.close(2);  // nothing open there: nothing to do
  // The channel is free again; the file on channel 1 stays open and is still
  // an input that no output may be.
  files.open_output(2, "out.POS").write_text("first", Ending::CONTINUE);
  EXPECT_EQ(PATH_FILE_ACCESS, thrown_error_number([&] { files.open_output(3, "in.txt"); }));
  files.close(2);
  EXPECT_EQ("first", system.files["out.POS"]);
  EXPECT_EQ(0, system.openOutputs);
  std::string line;
  input.read_line(line);
  EXPECT_EQ("input", line);

  system.failingCloses = {"late.POS"};
  files.open_output(3, "late.POS");
  EXPECT_EQ(DISK_FULL, thrown_error_number([&] { files.close(3); }));
  EXPECT_EQ(0, system.openOutputs);
  for (const int channel : {0, 4}) {
    EXPECT_EQ(BAD_FILE_NUMBER, thrown_error_number([&] { files.close(channel); }));
  }
}

TEST(Channels, FilesAreClosedWhenTheChannelsEnd) {
  FakeFileSystem system;
  {
    Channels files(system);
    files.open_output(2, "a.POS").write_text("A", Ending::END_LINE);
    files.open_output(3, "b.POS").write_text("B", Ending::CONTINUE);
    files.open_output(1, "c.POS").write_text("C", Ending::CONTINUE);
  }
  EXPECT_EQ(0, system.openOutputs);
  EXPECT_EQ("A\r\n", system.files["a.POS"]);
  EXPECT_EQ("B", system.files["b.POS"]);
  EXPECT_EQ("C", system.files["c.POS"]);
}

TEST(Channels, NotFoundDetailSaysWhereTheFileWasLookedFor) {
  FakeFileSystem system;
  system.files["CFG/there.DAT"] = "";
  system.failingOpens["CFG/locked.DAT"] = PATH_FILE_ACCESS;
  Channels files(system);
  const std::string note = "looked in CFG/";
  struct Row {
    const char* name;
    int number;
    const char* detail;
  };
  const Row rows[] = {
      {"CFG/missing.DAT", FILE_NOT_FOUND, "looked in CFG/"},
      {"NODIR/missing.DAT", PATH_NOT_FOUND, "looked in CFG/"},
      // Found but refused: the system's reason, not the search.
      {"CFG/locked.DAT", PATH_FILE_ACCESS, "cannot open 'CFG/locked.DAT': refused by the test"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::optional<RunError> failure =
        failure_of([&] { files.open_input(1, row.name, note); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(row.number, failure->number());
    EXPECT_EQ(row.detail, failure->detail());
  }
  files.open_input(1, "CFG/there.DAT", note);
}

TEST(Channels, FailureAddressIsThePlaceOfTheStep) {
  FakeFileSystem system;
  Channels files(system);
  // Each pair on one line: the failing step and a RunError made at its place.
  // clang-format off
  const auto a = failure_of([&] { files.open_input(1, "a.neo"); }); const RunError atA(0);
  const auto b = failure_of([&] { files.open_input(1, "b.neo"); }); const RunError atB(0);
  const auto c = failure_of([&] { files.delete_file("c.TMP"); }); const RunError atC(0);
  // clang-format on
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(atA.address(), a->address());
  EXPECT_EQ(atB.address(), b->address());
  EXPECT_EQ(atC.address(), c->address());
  EXPECT_NE(a->address(), b->address());

  // The same step failing again gives the same address.
  std::string again[2];
  for (std::string& address : again) {
    address = failure_of([&] { files.open_input(1, "a.neo"); })->address();
  }
  EXPECT_EQ(again[0], again[1]);
}

TEST(Channels, WriteFailureAddressIsThePlaceOfTheStatement) {
  FakeFileSystem system;
  system.spaceLeft = 0;
  Channels files(system);
  OutputChannel& out = files.open_output(2, "full.POS");
  // clang-format off
  const auto failure = failure_of([&] { out.write_text("x", Ending::END_LINE); }); const RunError here(0);
  // clang-format on
  ASSERT_TRUE(failure);
  EXPECT_EQ(here.address(), failure->address());
  EXPECT_EQ("cannot write 'full.POS': disk full", failure->detail());
}

TEST(EnvValue, RefusesBadNamesAndReadsTheSystem) {
  FakeFileSystem system;
  system.environment["VERAN100DIR"] = "/opt/suite";
  EXPECT_EQ("/opt/suite", env_value(system, "VERAN100DIR"));
  EXPECT_EQ("", env_value(system, "veran100dir"));
  for (const char* name : {"", " ", "A B", "A=B"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ILLEGAL_FUNCTION_CALL, thrown_error_number([&] { env_value(system, name); }));
  }
}

// ---- The same rules on the system's own file system ----

class SystemChannelsTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    dir = fs::temp_directory_path() / ("files_test_" + std::to_string(stamp));
    fs::create_directory(dir);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  std::string in_dir(const fs::path& relative) const {
    return (dir / relative.lexically_normal().make_preferred()).string();
  }
  void write_file(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  fs::path dir;
  std::unique_ptr<FileSystem> system = make_file_system();
};

TEST_F(SystemChannelsTest, OutputThatIsTheOpenInputIsRefused) {
  const std::string input = in_dir("x.POS");
  write_file(input, "2013 Feb 15  19:30:00  -27359.63\r\n");
  // Names that reach the same file: the same name, another spelling, and on
  // POSIX a hard link and a symbolic link; on Windows another case.
  std::vector<std::string> names = {input, (dir / "." / "x.POS").string(),
                                    (dir / "sub" / ".." / "x.POS").string()};
  fs::create_directory(dir / "sub");
#ifdef _WIN32
  names.push_back(in_dir("X.pos"));
#else
  fs::create_hard_link(input, dir / "hard.POS");
  fs::create_symlink(input, dir / "soft.POS");
  names.push_back(in_dir("hard.POS"));
  names.push_back(in_dir("soft.POS"));
#endif
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    Channels files(*system);
    files.open_input(1, input);
    const std::optional<RunError> failure = failure_of([&] { files.open_output(2, name); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(PATH_FILE_ACCESS, failure->number());
    EXPECT_EQ("2013 Feb 15  19:30:00  -27359.63\r\n", read_file(input));
  }
  // Closed, the input may be written.
  Channels files(*system);
  files.open_output(2, input).write_text("new", Ending::END_LINE);
  files.close_all();
  EXPECT_EQ("new\r\n", read_file(input));
}

// `detail` with each name between quotes taken as a name in `dir`.
std::string with_names_in(const std::string& detail,
                          const std::function<std::string(const std::string&)>& in_dir) {
  std::string text;
  for (std::size_t at = 0;;) {
    const std::size_t open = detail.find('\'', at);
    if (open == std::string::npos) return text + detail.substr(at);
    const std::size_t close = detail.find('\'', open + 1);
    text += detail.substr(at, open + 1 - at) + in_dir(detail.substr(open + 1, close - open - 1));
    at = close;
    text += '\'';
    ++at;
  }
}

// The files and links a row starts from, on the system's file system: on
// Windows, where a symbolic link takes a privilege, hard links only.
void make_run_files(const RunFileRow& row,
                    const std::function<std::string(const std::string&)>& in_dir) {
  FakeFileSystem plan;
  put_run_files(plan, row);
  for (const auto& [name, bytes] : plan.files) {
    fs::create_directories(fs::path(in_dir(name)).parent_path());
    std::ofstream(in_dir(name), std::ios::binary) << bytes;
  }
  for (const auto& [link, target] : row.links) {
#ifdef _WIN32
    fs::create_hard_link(in_dir(target), in_dir(link));
#else
    if (row.hardLinks) {
      fs::create_hard_link(in_dir(target), in_dir(link));
    } else {
      fs::create_symlink(in_dir(target), in_dir(link));
    }
#endif
  }
}

TEST_F(SystemChannelsTest, OutputThatIsAFileOfTheRunIsRefused) {
  int number = 0;
  for (const RunFileRow& row : run_file_rows()) {
    SCOPED_TRACE(row.what);
    const std::string run = "run" + std::to_string(++number);
    const auto named = [&](const std::string& name) { return in_dir(fs::path(run) / name); };
    make_run_files(row, named);
    const std::string refused = named(row.steps.back().substr(1));
    std::string before;
    std::vector<std::string> steps;
    for (const std::string& step : row.steps) {
      steps.push_back(step == "|" ? step : step.substr(0, 1) + named(step.substr(1)));
    }
    Channels files(*system);
    const std::optional<RunError> failure =
        last_step_failure(files, steps, [&] { before = read_file(refused); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(PATH_FILE_ACCESS, failure->number());
    std::string detail = with_names_in(row.detail, named);
#ifdef _WIN32
    if (row.windowsReason) detail = "cannot create '" + refused + "': " + row.windowsReason;
#endif
    EXPECT_EQ(detail, failure->detail());
    EXPECT_EQ(before, read_file(refused));  // not emptied
  }
}

TEST_F(SystemChannelsTest, CheckOutputsRefusesBeforeAnythingIsMade) {
  struct Row {
    const char* what;
    std::map<std::string, std::string> links;  // symbolic on POSIX, hard on Windows
    std::string refused;                       // empty: none
    std::string other;
    bool dangling = false;  // a symbolic link to a file not made yet: POSIX only
  };
  const Row rows[] = {
      {"the input as an output", {}, "in.neo", "in.neo"},
      {"a link to the input", {{"x.POS", "in.neo"}}, "x.POS", "in.neo"},
      {"a link to a later output", {{"x.TMP", "MILRESID.DAT"}}, "MILRESID.DAT", "x.TMP"},
      {"a link to a later output not made yet", {{"x.TMP", "x.POS"}}, "x.POS", "x.TMP", true},
      {"outputs of their own", {}, "", ""},
  };
  int number = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
#ifdef _WIN32
    if (row.dangling) continue;
#endif
    const fs::path run = dir / ("check" + std::to_string(++number));
    fs::create_directory(run);
    const auto named = [&](const std::string& name) { return (run / name).string(); };
    std::ofstream(named("in.neo"), std::ios::binary) << "input\r\n";
    if (!row.dangling) std::ofstream(named("MILRESID.DAT"), std::ios::binary) << "old\r\n";
    for (const auto& [link, target] : row.links) {
#ifdef _WIN32
      fs::create_hard_link(named(target), named(link));
#else
      fs::create_symlink(target, named(link));
#endif
    }
    std::vector<std::string> outputs = {named("x.TMP"), named("MILRESID.DAT"), named("x.TP2"),
                                        named("x.POS")};
    if (row.refused == "in.neo") outputs.push_back(named("in.neo"));
    const auto entries = [&] {
      std::vector<std::string> names;
      for (const auto& entry : fs::directory_iterator(run)) names.push_back(entry.path().string());
      std::sort(names.begin(), names.end());
      return names;
    };
    const std::vector<std::string> before = entries();
    Channels files(*system);
    files.open_input(1, named("in.neo"));
    const std::optional<RunError> failure = failure_of([&] { files.check_outputs(outputs); });
    EXPECT_EQ(before, entries());  // nothing made
    EXPECT_EQ("input\r\n", read_file(named("in.neo")));
    if (row.refused.empty()) {
      EXPECT_FALSE(failure);
      continue;
    }
    ASSERT_TRUE(failure);
    EXPECT_EQ(PATH_FILE_ACCESS, failure->number());
    const bool input = row.other == "in.neo";
    EXPECT_EQ("cannot create '" + named(row.refused) + "': it is the same file as the " +
                  (input ? "input '" : "output '") + named(row.other) + "'",
              failure->detail());
  }
}

TEST_F(SystemChannelsTest, DetailNamesTheFileAndTheReason) {
  Channels files(*system);
  struct Row {
    std::string name;
    int number;
    std::string detail;
  };
  const std::string missing = in_dir("nosuch.neo");
  const std::string noDir = in_dir("nodir/x.neo");
  const Row rows[] = {
      {missing, FILE_NOT_FOUND, "cannot open '" + missing + "': no such file"},
      {noDir, PATH_NOT_FOUND, "cannot open '" + noDir + "': no such directory"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::optional<RunError> failure = failure_of([&] { files.open_input(1, row.name); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(row.number, failure->number());
    EXPECT_EQ(row.detail, failure->detail());
  }
  const std::optional<RunError> create = failure_of([&] { files.open_output(2, noDir); });
  ASSERT_TRUE(create);
  EXPECT_EQ("cannot create '" + noDir + "': no such directory", create->detail());
  const std::optional<RunError> remove = failure_of([&] { files.delete_file(missing); });
  ASSERT_TRUE(remove);
  EXPECT_EQ("cannot delete '" + missing + "': no such file", remove->detail());
}

}  // namespace
