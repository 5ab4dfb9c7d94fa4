// Tests of whole-file reading and of the replacement of a table in one step.
#include "table_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tool_error_for_tests.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder for one test, removed at its end.
class TableFiles : public testing::Test {
 protected:
  void SetUp() override {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / (std::string("cfgtables-files-") + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string bytes_of(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
      found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  fs::path dir_;
};

std::string error_of(void (*call)(const std::string&), const std::string& name) {
  return tool_error_message([&] { call(name); });
}

TEST_F(TableFiles, ReplaceCreatesTheFileAndLeavesNoTemporary) {
  replace_file(path("LEAPSECS.DAT"), "2453736.5  33\r\n");
  EXPECT_EQ("2453736.5  33\r\n", bytes_of("LEAPSECS.DAT"));
  EXPECT_EQ(std::vector<std::string>({"LEAPSECS.DAT"}), names());
}

TEST_F(TableFiles, ReplaceTakesThePlaceOfTheOldTable) {
  write("LEAPSECS.DAT", "old\r\n");
  replace_file(path("LEAPSECS.DAT"), std::string("new\r\n\0\x1a", 7));
  EXPECT_EQ(std::string("new\r\n\0\x1a", 7), bytes_of("LEAPSECS.DAT"));
  EXPECT_EQ(std::vector<std::string>({"LEAPSECS.DAT"}), names());
}

TEST_F(TableFiles, FailedReplaceLeavesNothingBehind) {
  const std::string missing = path("nowhere/LEAPSECS.DAT");
  EXPECT_EQ(missing + ": cannot be written (does its directory exist, and may it be written?)",
            tool_error_message([&] { replace_file(missing, "new\r\n"); }));
  EXPECT_TRUE(names().empty());
}

TEST_F(TableFiles, ADirectoryIsNotReplaced) {
  fs::create_directory(dir_ / "DUT1.DAT");
  write("DUT1.DAT/inside", "kept");
  EXPECT_EQ(path("DUT1.DAT") + ": is a directory, not a file",
            tool_error_message([&] { replace_file(path("DUT1.DAT"), "new\r\n"); }));
  EXPECT_EQ("kept", bytes_of("DUT1.DAT/inside"));
  EXPECT_EQ(std::vector<std::string>({"DUT1.DAT"}), names());
}

TEST_F(TableFiles, Reading) {
  write("a.dat", std::string("x\0y", 3));
  EXPECT_EQ(std::string("x\0y", 3), read_file(path("a.dat")));
  EXPECT_EQ(std::string("x\0y", 3), *read_file_if_present(path("a.dat")));
  EXPECT_FALSE(read_file_if_present(path("b.dat")));
  EXPECT_EQ(path("b.dat") + ": no such file",
            error_of([](const std::string& name) { read_file(name); }, path("b.dat")));
  fs::create_directory(dir_ / "c");
  EXPECT_EQ(path("c") + ": is a directory, not a file",
            error_of([](const std::string& name) { read_file(name); }, path("c")));
}

TEST(TemporaryName, LiesBesideTheTable) {
  EXPECT_EQ("../CFG/DUT1.DAT.cfgtables-new", temporary_name("../CFG/DUT1.DAT"));
}

}  // namespace
