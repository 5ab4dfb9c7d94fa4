// Tests of the run's channels: opening and closing, an output that is an
// open input, failures at any byte and at close, and what a failure reports.
#include "files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "fake_file_system.h"
#include "run_error.h"
#include "thrown_error_for_tests.h"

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

TEST(Channels, OutputThatIsNoOpenInputIsEmptied) {
  FakeFileSystem system;
  system.files["in.txt"] = "input\r\n";
  system.files["out.POS"] = "old bytes\r\n";
  Channels files(system);
  files.open_input(1, "in.txt");
  files.open_output(2, "out.POS").write_text("new", Ending::END_LINE);
  files.close_all();
  EXPECT_EQ("new\r\n", system.files["out.POS"]);

  // Once the input is closed, its file may be written.
  files.open_input(1, "in.txt");
  files.close_all();
  files.open_output(2, "in.txt").write_text("replaced", Ending::END_LINE);
  files.close_all();
  EXPECT_EQ("replaced\r\n", system.files["in.txt"]);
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
