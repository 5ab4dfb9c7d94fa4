// Tests of the platform layer and the file-system lookups, for both systems.
#include "platform.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <sched.h>
#endif

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "file_system.h"
#include "files.h"
#include "run_error.h"

namespace fs = std::filesystem;

namespace {

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A file created, or an existing one emptied, for writing, as the system's
// file system does it for an output channel.
platform::FileHandle create_for_writing(const std::string& name) {
  const platform::FileHandle file = platform::open_for_writing(name);
  try {
    platform::empty_file(file, name);
  } catch (const RunError&) {
    platform::close_file(file);
    throw;
  }
  return file;
}

// A fresh directory with two ordinary files, a directory named like a file
// and a directory holding one file:
//   alpha.txt  Beta.DAT  gamma.txt/  CfgDir/Inner.Txt
// The current directory is restored and every channel closed afterwards.
class PlatformTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    dir = fs::temp_directory_path() / ("platform_test_" + std::to_string(stamp));
    fs::create_directory(dir);
    write_file(dir / "alpha.txt", "first line\r\nsecond line\r\n");
    write_file(dir / "Beta.DAT", "1 2 3\r\n");
    fs::create_directory(dir / "gamma.txt");
    fs::create_directory(dir / "CfgDir");
    write_file(dir / "CfgDir" / "Inner.Txt", "inner\r\n");
    savedDir = fs::current_path();
  }

  void TearDown() override {
    try {
      files.close_all();
    } catch (const RunError&) {
    }
    fs::current_path(savedDir);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }

  std::string in_dir(const fs::path& relative) const { return (dir / relative).string(); }

  fs::path dir;
  fs::path savedDir;
  std::unique_ptr<FileSystem> system = make_file_system();
  Channels files{*system};
};

TEST_F(PlatformTest, FindFileFindsOrdinaryFilesOnly) {
  struct Row {
    const char* pattern;  // inside the test directory
    const char* expected;
  };
  const Row rows[] = {
      {"alpha.txt", "alpha.txt"},
      {"ALPHA.TXT", "alpha.txt"},  // letters match in either case
      {"beta.dat", "Beta.DAT"},    // the name as stored
      {"*.DAT", "Beta.DAT"},
      {"alph?.txt", "alpha.txt"},
      {"?LPHA.*", "alpha.txt"},
      {"B*", "Beta.DAT"},
      {"a*a.txt", "alpha.txt"},
      {"*.txt", "alpha.txt"},  // gamma.txt is a directory
      {"gamma.txt", ""},
      {"gam*", ""},
      {"CfgDir", ""},
      {"missing.txt", ""},
      {"nodir/alpha.txt", ""},
      {"CfgDir/inner.txt", "Inner.Txt"},  // in a subdirectory, without its path
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pattern);
    const std::string pattern = in_dir(fs::path(row.pattern).make_preferred());
    EXPECT_EQ(row.expected, platform::find_file(pattern));
    EXPECT_EQ(row.expected, system->find_file(pattern));
  }
  const std::string any = system->find_file(in_dir("*"));
  EXPECT_TRUE(any == "alpha.txt" || any == "Beta.DAT") << any;
}

TEST_F(PlatformTest, FindFileWithoutAPathLooksInTheCurrentDirectory) {
  fs::current_path(dir);
  EXPECT_EQ("Beta.DAT", system->find_file("BETA.DAT"));
  EXPECT_EQ("alpha.txt", system->find_file("*.TXT"));
  EXPECT_EQ("", system->find_file("Inner.Txt"));
}

TEST_F(PlatformTest, NameOfNoFileYetIsThePlaceItWouldBeMadeIn) {
  // Two spellings of one new name are one place; another name, another
  // folder, and the name once its file exists are not; nothing is made.
  fs::current_path(dir);
  const platform::FileId fresh = platform::name_id("new.TMP");
  ASSERT_TRUE(fresh.known);
  std::vector<std::string> same = {in_dir("new.TMP"),
                                   in_dir(fs::path("CfgDir") / ".." / "new.TMP")};
#ifdef _WIN32
  same.push_back("NEW.tmp");
  same.push_back(in_dir("new.TMP").substr(0, 2) + "new.TMP");  // D:new.TMP, drive-relative
#endif
  for (const std::string& name : same) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(platform::same_file(fresh, platform::name_id(name)));
  }
  for (const char* other : {"new.TP2", "CfgDir/new.TMP"}) {
    SCOPED_TRACE(other);
    EXPECT_FALSE(platform::same_file(fresh, platform::name_id(other)));
  }
  EXPECT_FALSE(platform::name_id("nodir/new.TMP").known);
  EXPECT_FALSE(fs::exists(dir / "new.TMP"));
  write_file(dir / "new.TMP", "made\r\n");
  EXPECT_FALSE(platform::same_file(fresh, platform::name_id("new.TMP")));
}

TEST_F(PlatformTest, CurrentDirIsTheFullPath) {
  fs::current_path(dir);
  const std::string here = system->current_dir();
  EXPECT_EQ(fs::current_path().string(), here);
  EXPECT_EQ(here, platform::current_dir());
  EXPECT_EQ(dir.filename().string(), fs::path(here).filename().string());
#ifdef _WIN32
  ASSERT_GE(here.size(), 3u);
  EXPECT_EQ(':', here[1]);
  EXPECT_EQ('\\', here[2]);
#else
  EXPECT_EQ('/', here[0]);
#endif
}

TEST_F(PlatformTest, CurrentDirOfTheRoot) {
  fs::current_path(dir.root_path());
#ifdef _WIN32
  EXPECT_EQ(dir.root_name().string() + "\\", system->current_dir());  // D:\ form
#else
  EXPECT_EQ("/", system->current_dir());
#endif
}

// putenv keeps the text itself, so the texts live as long as the program.
char VALUE_VARIABLE[] = "SHAREDTEST_VALUE=Some value";
char MIXED_VARIABLE[] = "SharedTest_Mixed=mixed";
char PREFIX_VARIABLE[] = "SHAREDTEST_AB=2";
char EQUALS_VARIABLE[] = "SHAREDTEST_EQ=a=b";

TEST_F(PlatformTest, EnvironmentValueMatchesTheNameExactly) {
  ASSERT_EQ(0, putenv(VALUE_VARIABLE));
  ASSERT_EQ(0, putenv(MIXED_VARIABLE));
  ASSERT_EQ(0, putenv(PREFIX_VARIABLE));
  ASSERT_EQ(0, putenv(EQUALS_VARIABLE));
  struct Row {
    const char* name;
    const char* expected;
  };
  const Row rows[] = {
      {"SHAREDTEST_VALUE", "Some value"},
      {"shareDtest_value", ""},
      {"SharedTest_Mixed", "mixed"},
      {"SHAREDTEST_MIXED", ""},  // the environment holds it in mixed case
      {"SHAREDTEST_A", ""},      // a prefix of SHAREDTEST_AB
      {"SHAREDTEST_ABC", ""},
      {"SHAREDTEST_EQ", "a=b"},
      {"SHAREDTEST_UNSET", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.expected, env_value(*system, row.name));
    EXPECT_EQ(row.expected, platform::environment_value(row.name));
  }
}

TEST_F(PlatformTest, EnvValueRefusesBadNames) {
  const char* const names[] = {"", " ", "A B", "SHAREDTEST_VALUE ", " PATH", "A=B", "=", "=C:"};
  for (const char* name : names) {
    SCOPED_TRACE(testing::Message() << '"' << name << '"');
    EXPECT_EQ(5, thrown_error_number([&] { env_value(*system, name); }));
  }
}

TEST_F(PlatformTest, DeleteFileDeletesExactlyTheNamedFile) {
  write_file(dir / "x.tmp", "x");
  write_file(dir / "a1.tmp", "1");
  write_file(dir / "a2.tmp", "2");

  files.delete_file(in_dir("x.tmp"));
  EXPECT_FALSE(fs::exists(dir / "x.tmp"));
  EXPECT_EQ(53, thrown_error_number([&] { files.delete_file(in_dir("x.tmp")); }));

  // Wildcards are ordinary characters: no file has these names.
  EXPECT_EQ(53, thrown_error_number([&] { files.delete_file(in_dir("a*.tmp")); }));
  EXPECT_EQ(53, thrown_error_number([&] { files.delete_file(in_dir("a?.tmp")); }));
  EXPECT_EQ(53, thrown_error_number([&] { files.delete_file(in_dir("*")); }));
  EXPECT_TRUE(fs::exists(dir / "a1.tmp"));
  EXPECT_TRUE(fs::exists(dir / "a2.tmp"));
  EXPECT_TRUE(fs::exists(dir / "alpha.txt"));

  EXPECT_EQ(53, thrown_error_number([&] { platform::delete_file(in_dir("x.tmp")); }));
  platform::delete_file(in_dir("a1.tmp"));
  EXPECT_FALSE(fs::exists(dir / "a1.tmp"));
  EXPECT_TRUE(fs::exists(dir / "a2.tmp"));
}

TEST_F(PlatformTest, ResolveNameNocaseFindsTheStoredName) {
  struct Row {
    const char* path;
    const char* posixExpected;  // on Windows every name resolves as given
  };
  const Row rows[] = {
      {"Beta.DAT", "Beta.DAT"},
      {"BETA.dat", "Beta.DAT"},
      {"cfgdir", "CfgDir"},
      {"CFGDIR/INNER.TXT", "CfgDir/Inner.Txt"},
      {"CfgDir/inner.txt", "CfgDir/Inner.Txt"},
      {"nothing.dat", "nothing.dat"},
      // The directory is found even when the file in it is missing, so that
      // opening it says "File not found" rather than "Path not found".
      {"CFGDIR/missing.txt", "CfgDir/missing.txt"},
      {"cfgdir/nodir/Inner.Txt", "CfgDir/nodir/Inner.Txt"},
      {"B?ta.DAT", "B?ta.DAT"},  // a wildcard matches only itself
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    const std::string given = in_dir(fs::path(row.path).make_preferred());
#ifdef _WIN32
    const std::string expected = given;
#else
    const std::string expected = in_dir(row.posixExpected);
#endif
    EXPECT_EQ(expected, platform::resolve_name_nocase(given));
  }
}

TEST_F(PlatformTest, OpenFailuresGiveTheirErrorNumbers) {
  struct Row {
    const char* path;
    int inputError;
    int outputError;
  };
  const Row rows[] = {
      {"missing.txt", 53, 0},
      {"nodir/x.txt", 76, 76},
      {"alpha.txt/x.txt", 76, 76},  // a file where a directory should be
      {"gamma.txt", 75, 75},        // a directory
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    const std::string name = in_dir(fs::path(row.path).make_preferred());
    EXPECT_EQ(row.inputError, thrown_error_number([&] { files.open_input(1, name); }));
    EXPECT_EQ(row.inputError,
              thrown_error_number([&] { platform::close_file(platform::open_for_reading(name)); }));
    EXPECT_EQ(row.outputError, thrown_error_number([&] { files.open_output(2, name); }));
    files.close_all();
    EXPECT_EQ(row.outputError,
              thrown_error_number([&] { platform::close_file(create_for_writing(name)); }));
  }
}

TEST_F(PlatformTest, NamesThatCannotNameAFile) {
  // An empty answer names no file to read, on every system; a 0x00 would
  // cut the name short, so that two names could open the same file.
  EXPECT_EQ(53, thrown_error_number([&] { files.open_input(1, ""); }));
  EXPECT_EQ(53, thrown_error_number(
                    [&] { files.open_input(1, in_dir("alpha.txt") + std::string(1, '\0')); }));
  EXPECT_EQ(75, thrown_error_number(
                    [&] { files.open_output(2, in_dir("new") + std::string(1, '\0') + "x"); }));
  files.close_all();
  EXPECT_FALSE(fs::exists(in_dir("new")));
}

TEST_F(PlatformTest, OpenInputReadsTheFile) {
  InputFile& in = files.open_input(1, in_dir("alpha.txt"));
  std::string line;
  in.read_line(line);
  EXPECT_EQ("first line", line);
  in.read_line(line);
  EXPECT_EQ("second line", line);
  EXPECT_TRUE(in.at_end());
  files.close_all();

  // The channel can be opened again after close_all.
  InputFile& again = files.open_input(1, in_dir("Beta.DAT"));
  EXPECT_EQ(1, again.read_number_field());
}

TEST_F(PlatformTest, OpenOutputEmptiesOrCreatesTheFile) {
  OutputChannel& existing = files.open_output(2, in_dir("alpha.txt"));
  existing.write_text("X", Ending::END_LINE);
  OutputChannel& created = files.open_output(3, in_dir("NEW.POS"));
  created.write_double(2451545.0, Ending::END_LINE);
  files.close_all();
  EXPECT_EQ("X\r\n", read_file(dir / "alpha.txt"));
  EXPECT_EQ(" 2451545 \r\n", read_file(dir / "NEW.POS"));
}

TEST_F(PlatformTest, CreateForWritingWritesBytes) {
  const std::string name = in_dir("RAW.BIN");
  const platform::FileHandle file = create_for_writing(name);
  const std::string bytes = std::string("A\r\n\0", 4) + "\x1A" + "B\n";
  platform::write_bytes(file, bytes, name);
  platform::close_file(file);
  EXPECT_EQ(bytes, read_file(dir / "RAW.BIN"));

  const platform::FileHandle again = platform::open_for_reading(name);
  char buffer[16];
  EXPECT_EQ(bytes.size(), platform::read_bytes(again, buffer, sizeof buffer));
  EXPECT_EQ(bytes, std::string(buffer, bytes.size()));
  EXPECT_EQ(0u, platform::read_bytes(again, buffer, sizeof buffer));
  platform::close_file(again);
}

// Narrows the process to the first processor it may use, for the life of
// the object, and gives the mask back after.
class OneProcessor {
 public:
#ifdef _WIN32
  OneProcessor() {
    DWORD_PTR system = 0;
    narrowed_ = GetProcessAffinityMask(GetCurrentProcess(), &before_, &system) && before_ != 0 &&
                SetProcessAffinityMask(GetCurrentProcess(), before_ & (~before_ + 1));
  }
  ~OneProcessor() {
    if (narrowed_) SetProcessAffinityMask(GetCurrentProcess(), before_);
  }
#else
  OneProcessor() {
    CPU_ZERO(&before_);
    if (sched_getaffinity(0, sizeof before_, &before_) != 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &before_)) {
        CPU_SET(cpu, &one);
        break;
      }
    }
    narrowed_ = sched_setaffinity(0, sizeof one, &one) == 0;
  }
  ~OneProcessor() {
    if (narrowed_) sched_setaffinity(0, sizeof before_, &before_);
  }
#endif
  bool narrowed() const { return narrowed_; }

 private:
  bool narrowed_ = false;
#ifdef _WIN32
  DWORD_PTR before_ = 0;
#else
  cpu_set_t before_;
#endif
};

TEST(PlatformProcessors, CountFollowsTheAffinityMask) {
  const unsigned all = platform::usable_processors();
  EXPECT_GE(all, 1u);
  {
    const OneProcessor one;
    ASSERT_TRUE(one.narrowed());
    EXPECT_EQ(1u, platform::usable_processors());
  }
  EXPECT_EQ(all, platform::usable_processors());
}

TEST(PlatformNames, LineEndSeparatorAndProgramNames) {
#ifdef _WIN32
  EXPECT_EQ("\r\n", platform::CONSOLE_LINE_END);
  EXPECT_EQ('\\', platform::PATH_SEPARATOR);
  EXPECT_TRUE(platform::PROGRAMS_HAVE_EXTENSIONS);
#else
  EXPECT_EQ("\n", platform::CONSOLE_LINE_END);
  EXPECT_EQ('/', platform::PATH_SEPARATOR);
  EXPECT_FALSE(platform::PROGRAMS_HAVE_EXTENSIONS);
#endif
}

}  // namespace
