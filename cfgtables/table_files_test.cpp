// Tests of whole-file reading and of the replacement of tables.
#include "table_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "test_folder_for_tests.h"
#include "tool_error_for_tests.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder for one test, removed at its end.
class TableFiles : public testing::Test {
 protected:
  void SetUp() override { dir_ = fresh_test_folder("cfgtables-files-"); }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  void write(const std::string& name, const std::string& bytes) const {
    // The stream is a temporary object, closed at the end of the statement, so the bytes are in
    // the file before the test goes on. Binary mode keeps line ends as given on Windows.
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string bytes_of(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // The names in the folder and in its folders, sorted; a folder's name ends in "/".
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir_)) {
      std::string name = entry.path().lexically_relative(dir_).generic_string();
      // is_directory follows links, so a link to a folder needs the second check to be listed
      // without a slash.
      if (entry.is_directory() && !entry.is_symlink()) name += "/";
      found.push_back(name);
    }
    // Directory iteration has no fixed order, and the tests compare whole lists.
    std::sort(found.begin(), found.end());
    return found;
  }
  // Makes a symbolic link; false where the system (or wine) cannot.
  bool link(const std::string& target, const std::string& name) const {
    std::error_code error;
    // The error code keeps a system without links from throwing, so that a test can skip its link
    // part.
    fs::create_symlink(target, dir_ / name, error);
    return !error;
  }

  fs::path dir_;
};

using Names = std::vector<std::string>;

TEST_F(TableFiles, WriteCreatesTheFileAndLeavesNoTemporary) {
  const TableTarget target = table_target(path("LEAPSECS.DAT"));
  // With no table in place there is nothing to keep, which is why the folder ends up without a
  // .previous file.
  EXPECT_FALSE(target.bytes);
  write_table(target, "2453736.5  33\r\n");
  EXPECT_EQ("2453736.5  33\r\n", bytes_of("LEAPSECS.DAT"));
  EXPECT_EQ(Names({"LEAPSECS.DAT"}), names());
}

TEST_F(TableFiles, WriteTakesThePlaceOfTheOldTableAndKeepsItAsPrevious) {
  write("LEAPSECS.DAT", "old\r\n");
  write("LEAPSECS.DAT.previous", "older\r\n");
  const TableTarget target = table_target(path("LEAPSECS.DAT"));
  EXPECT_EQ("old\r\n", *target.bytes);
  // The length is given because the literal holds a NUL, which would otherwise end the string
  // after five bytes: 3 letters, CR, LF, NUL and 0x1a make 7. Neither of the last two may cut the
  // table short.
  write_table(target, std::string("new\r\n\0\x1a", 7));
  EXPECT_EQ(std::string("new\r\n\0\x1a", 7), bytes_of("LEAPSECS.DAT"));
  EXPECT_EQ("old\r\n", bytes_of("LEAPSECS.DAT.previous"));  // one generation only
  EXPECT_EQ(Names({"LEAPSECS.DAT", "LEAPSECS.DAT.previous"}), names());
}

TEST_F(TableFiles, FailedWriteLeavesNothingBehind) {
  // table_target accepts this name as a file not made yet; the missing folder is noticed only when
  // the temporary is created.
  const std::string missing = path("nowhere/LEAPSECS.DAT");
  EXPECT_EQ(missing + ": cannot be written (does its directory exist, and may it be written?)",
            tool_error_message([&] { write_table(table_target(missing), "new\r\n"); }));
  EXPECT_TRUE(names().empty());
}

TEST_F(TableFiles, OneFailedWriteLeavesEveryTableAsItWas) {
  write("LEAPSECS.DAT", "old leap seconds\r\n");
  write("DUT1.DAT", "old UT1\r\n");
  const TableTarget leapsecs = table_target(path("LEAPSECS.DAT"));
  const TableTarget dut1 = table_target(path("DUT1.DAT"));
  const TableTarget nowhere = table_target(path("nowhere/OBSCODES.DIS"));
  EXPECT_EQ(path("nowhere/OBSCODES.DIS") +
                ": cannot be written (does its directory exist, and may it be written?)",
            tool_error_message([&] {
              // The bad target stands last on purpose: by then the first two have temporaries for
              // their new and old bytes, and all four must be gone afterwards. No .previous
              // appears either, as no rename has begun.
              write_tables({{&leapsecs, "new\r\n"}, {&dut1, "new\r\n"}, {&nowhere, "new\r\n"}});
            }));
  EXPECT_EQ("old leap seconds\r\n", bytes_of("LEAPSECS.DAT"));
  EXPECT_EQ("old UT1\r\n", bytes_of("DUT1.DAT"));
  EXPECT_EQ(Names({"DUT1.DAT", "LEAPSECS.DAT"}), names());
}

TEST_F(TableFiles, ARenameThatFailsPutsTheTablesReplacedBeforeItBack) {
  write("LEAPSECS.DAT", "old\r\n");
  const TableTarget leapsecs = table_target(path("LEAPSECS.DAT"));
  const TableTarget dut1 = table_target(path("DUT1.DAT"));
  // A folder takes the new table's name after the target was looked at.
  fs::create_directory(dir_ / "DUT1.DAT");
  EXPECT_EQ(path("DUT1.DAT") +
                ": cannot be replaced (is it open in another program, or "
                "read-only?)",
            tool_error_message([&] {
              // The order matters: LEAPSECS.DAT has already been replaced when the rename onto the
              // folder fails, so this reaches the part of roll_back that restores a table.
              write_tables({{&leapsecs, "new\r\n"}, {&dut1, "new\r\n"}});
            }));
  EXPECT_EQ("old\r\n", bytes_of("LEAPSECS.DAT"));
  // No .previous is left, because putting the old table back renames that copy.
  EXPECT_EQ(Names({"DUT1.DAT/", "LEAPSECS.DAT"}), names());
}

TEST_F(TableFiles, TargetsThatAreNoRegularFilesAreRefused) {
  fs::create_directory(dir_ / "DUT1.DAT");
  write("DUT1.DAT/inside", "kept");
  EXPECT_EQ(path("DUT1.DAT") + ": is a directory, not a file",
            tool_error_message([&] { table_target(path("DUT1.DAT")); }));
#ifdef _WIN32
  const std::string device = "NUL";
#else
  const std::string device = "/dev/null";
#endif
  EXPECT_EQ(device + ": is a device, not a regular file: a table is only written into a file",
            tool_error_message([&] { table_target(device); }));
  // The refusal must leave the folder's contents alone.
  EXPECT_EQ("kept", bytes_of("DUT1.DAT/inside"));
}

TEST_F(TableFiles, WritesGoThroughSymbolicLinks) {
  fs::create_directories(dir_ / "shared");
  write("shared/LEAPSECS.DAT", "old\r\n");
  // Builds a chain, LEAPSECS.DAT to link1 to ../shared/LEAPSECS.DAT. A relative link is resolved
  // from the folder it lies in, so the chain leads to the table only after both links move into
  // CFG below.
  if (!link("../shared/LEAPSECS.DAT", "link1") || !link("link1", "LEAPSECS.DAT")) {
    GTEST_SKIP() << "no symbolic links here";
  }
  fs::create_directories(dir_ / "CFG");
  // Renaming a link moves the link itself and leaves its text unchanged.
  fs::rename(dir_ / "link1", dir_ / "CFG" / "link1");
  fs::rename(dir_ / "LEAPSECS.DAT", dir_ / "CFG" / "LEAPSECS.DAT");
  const TableTarget target = table_target(path("CFG/LEAPSECS.DAT"));
  // The link's text is joined to the link's folder as it stands, so the ".." remains in the name.
  EXPECT_EQ(path("CFG/../shared/LEAPSECS.DAT"), target.file);
  EXPECT_EQ("old\r\n", *target.bytes);
  write_table(target, "new\r\n");
  EXPECT_EQ("new\r\n", bytes_of("shared/LEAPSECS.DAT"));
  // The old copy lies beside the real file and not beside the link, as it is named after the
  // resolved file.
  EXPECT_EQ("old\r\n", bytes_of("shared/LEAPSECS.DAT.previous"));
  // A rename onto the link's own name would have put a plain file in its place.
  EXPECT_TRUE(fs::is_symlink(dir_ / "CFG" / "LEAPSECS.DAT"));
  EXPECT_EQ(Names({"CFG/", "CFG/LEAPSECS.DAT", "CFG/link1", "shared/", "shared/LEAPSECS.DAT",
                   "shared/LEAPSECS.DAT.previous"}),
            names());
  // A link to a file not made yet gets its file.
  if (!link("made.DAT", "DUT1.DAT")) return;
  // The link dangles at this point, so the target has no bytes, yet its file name is already the
  // one the link points to.
  write_table(table_target(path("DUT1.DAT")), "made\r\n");
  EXPECT_TRUE(fs::is_symlink(dir_ / "DUT1.DAT"));
  EXPECT_EQ("made\r\n", bytes_of("made.DAT"));
}

TEST_F(TableFiles, ATargetIsNeverItsOwnSource) {
  write("Leap_Second.dat", "source\n");
  const TableTarget target = table_target(path("Leap_Second.dat"));
  EXPECT_EQ(path("Leap_Second.dat") +
                ": is the source file itself: a table never replaces its "
                "source",
            tool_error_message([&] { refuse_source_as_target(target, path("Leap_Second.dat")); }));
  // Another name for the same file must be refused too, which a comparison of names would miss.
  if (link("Leap_Second.dat", "other name")) {
    EXPECT_NE("", tool_error_message([&] { refuse_source_as_target(target, path("other name")); }));
  }
  write("tai-utc.dat", "source\n");
  // This file has the same bytes as the target but is a different file, so equal content alone is
  // no reason to refuse.
  EXPECT_EQ("", tool_error_message([&] { refuse_source_as_target(target, path("tai-utc.dat")); }));
  EXPECT_EQ("", tool_error_message([&] {
              // A target that does not exist yet cannot be the source.
              refuse_source_as_target(table_target(path("new.DAT")), path("tai-utc.dat"));
            }));
}

TEST_F(TableFiles, Reading) {
  // The explicit length keeps the byte after the NUL, which shows that reading does not stop
  // there.
  write("a.dat", std::string("x\0y", 3));
  EXPECT_EQ(std::string("x\0y", 3), read_file(path("a.dat")));
  EXPECT_EQ(std::string("x\0y", 3), *read_file_if_present(path("a.dat")));
  // The same missing file gives an empty result here and an error from read_file.
  EXPECT_FALSE(read_file_if_present(path("b.dat")));
  EXPECT_EQ(path("b.dat") + ": no such file",
            tool_error_message([&] { read_file(path("b.dat")); }));
  fs::create_directory(dir_ / "c");
  EXPECT_EQ(path("c") + ": is a directory, not a file",
            tool_error_message([&] { read_file(path("c")); }));
}

TEST_F(TableFiles, ReadingStopsAtTheLimit) {
  write("limit.dat", "");
  // Sets the length without the test having to write 64 MB. Exactly the limit is still accepted;
  // one byte more is refused.
  fs::resize_file(dir_ / "limit.dat", SOURCE_LIMIT_BYTES);
  EXPECT_EQ(SOURCE_LIMIT_BYTES, read_file(path("limit.dat")).size());
  fs::resize_file(dir_ / "limit.dat", SOURCE_LIMIT_BYTES + 1);
  const std::string tooLarge =
      path("limit.dat") + ": larger than 64 MB: no table or table source is that large";
  EXPECT_EQ(tooLarge, tool_error_message([&] { read_file(path("limit.dat")); }));
#ifndef _WIN32
  // A device that never ends.
  EXPECT_EQ("/dev/zero: larger than 64 MB: no table or table source is that large",
            tool_error_message([&] { read_file("/dev/zero"); }));
#endif
}

TEST(TemporaryName, LiesBesideTheTableUnderANameOfItsOwn) {
  const std::string first = temporary_name("../CFG/DUT1.DAT");
  const std::string second = temporary_name("../CFG/DUT1.DAT");
  for (const std::string& name : {first, second}) {
    // The table's name has 15 characters and the mark 11, so the random digits begin at 26 and the
    // full length is 26 + 8 = 34.
    EXPECT_EQ("../CFG/DUT1.DAT.cfgtables-", name.substr(0, 26));
    EXPECT_EQ(34u, name.size());
    EXPECT_EQ(std::string::npos, name.find_first_not_of("0123456789abcdef", 26)) << name;
  }
  // Two draws of eight hexadecimal digits agree by chance about once in four billion runs.
  EXPECT_NE(first, second);
}

}  // namespace
