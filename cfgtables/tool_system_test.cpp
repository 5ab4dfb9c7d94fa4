// Tests of the kinds of file, the links and the files created only where no
// name is taken.
#include "tool_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "test_folder_for_tests.h"
#include "tool_error.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

namespace fs = std::filesystem;
using tool_system::EntryType;

// Checks entry_of, link_target and create_new_file against real files, in a folder that SetUp
// makes and TearDown removes around each test. Links are made through a helper that reports
// failure instead of throwing, so the tests skip their link part on a system or account that
// cannot create them.
class ToolSystem : public testing::Test {
 protected:
  void SetUp() override { dir_ = fresh_test_folder("cfgtables-system-"); }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::string bytes_of(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  bool link(const std::string& target, const std::string& name) const {
    std::error_code error;
    fs::create_symlink(target, dir_ / name, error);
    return !error;
  }

  fs::path dir_;
};

TEST_F(ToolSystem, EntryTypes) {
  std::ofstream(path("file"), std::ios::binary) << "x";
  fs::create_directory(dir_ / "folder");
  EXPECT_EQ(EntryType::REGULAR, tool_system::entry_of(path("file")).type);
  EXPECT_TRUE(tool_system::entry_of(path("file")).id.known);
  EXPECT_EQ(EntryType::DIRECTORY, tool_system::entry_of(path("folder")).type);
  EXPECT_EQ(EntryType::MISSING, tool_system::entry_of(path("none")).type);
#ifdef _WIN32
  EXPECT_EQ(EntryType::DEVICE, tool_system::entry_of("NUL").type);
#else
  EXPECT_EQ(EntryType::DEVICE, tool_system::entry_of("/dev/null").type);
  // Opening a FIFO for reading with no writer normally blocks, so an entry_of that opened the name
  // would hang here.
  ASSERT_EQ(0, mkfifo(path("fifo").c_str(), 0600));
  EXPECT_EQ(EntryType::FIFO, tool_system::entry_of(path("fifo")).type);  // and not blocked
#endif
}

TEST_F(ToolSystem, LinksAreFollowedFromTheirOwnFolder) {
  fs::create_directories(dir_ / "a" / "b");
  std::ofstream(path("a/b/real"), std::ios::binary) << "x";
  // "second" leads to "a/first", whose "b/real" must be taken from folder "a". Taken from the
  // folder of "second", it would give a name that does not exist.
  if (!link("b/real", "a/first") || !link("a/first", "second")) GTEST_SKIP() << "no links";
  EXPECT_EQ(path("a/b/real"), tool_system::link_target(path("second")));
  EXPECT_EQ(path("a/b/real"), tool_system::link_target(path("a/b/real")));
  // A missing name is no link and comes back unchanged.
  EXPECT_EQ(path("none"), tool_system::link_target(path("none")));
  ASSERT_TRUE(link("loop2", "loop1") && link("loop1", "loop2"));
  try {
    tool_system::link_target(path("loop1"));
    ADD_FAILURE() << "no error";
  } catch (const ToolError& error) {
    // The message carries the name that was asked for, not the link at which the count ran out.
    EXPECT_EQ(path("loop1") + ": too many symbolic links (a loop?)", std::string(error.what()));
  }
}

TEST_F(ToolSystem, NewFilesAreMadeOnlyWhereNoNameIsTaken) {
  EXPECT_TRUE(tool_system::create_new_file(path("new"), "table"));
  EXPECT_EQ("table", bytes_of("new"));
  // The second call must report the name as taken and leave the first content alone.
  EXPECT_FALSE(tool_system::create_new_file(path("new"), "other"));
  EXPECT_EQ("table", bytes_of("new"));
  // A link planted where a temporary file would go is not followed, even to
  // a file that is not there yet.
  std::ofstream(path("victim"), std::ios::binary) << "victim";
  if (!link("victim", "planted") || !link("absent", "dangling")) GTEST_SKIP() << "no links";
  EXPECT_FALSE(tool_system::create_new_file(path("planted"), "table"));
  // The file behind "dangling" does not exist, yet the link itself takes the name. Following it
  // would have created "absent", which the last check rules out.
  EXPECT_FALSE(tool_system::create_new_file(path("dangling"), "table"));
  EXPECT_EQ("victim", bytes_of("victim"));
  EXPECT_FALSE(fs::exists(dir_ / "absent"));
}

}  // namespace
