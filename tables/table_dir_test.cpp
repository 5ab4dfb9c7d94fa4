// Tests of the search for the reference tables.
#include "table_dir.h"

#include <gtest/gtest.h>

#include <string>

#include "fake_file_system.h"
#include "platform.h"

namespace {

// `path` with "/" written as the platform's separator.
std::string native(std::string path) {
  for (char& c : path) {
    if (c == '/') c = platform::PATH_SEPARATOR;
  }
  return path;
}

TEST(FindTableDir, EachPlaceAndWhyItWasChosen) {
  struct Row {
    const char* currentDir;
    const char* file;        // a file in the current directory, or none
    const char* installDir;  // VERAN100DIR, or none
    std::string prefix;
    std::string notFound;  // the detail for a missing LEAPSECS.DAT
  };
  const std::string inCfg = native("CFG/LEAPSECS.DAT not found; looked in ");
  const Row rows[] = {
      {"/suite/userdata", nullptr, nullptr, native("../CFG/"),
       inCfg + native("../CFG/") + " because the current directory is USERDATA"},
      {"/suite", "OBSCONVT.EXE", nullptr, native("CFG/"),
       inCfg + native("CFG/") + " because OBSCONVT.EXE is in the current directory"},
      {"/work", nullptr, "/opt/suite", native("/opt/suite/CFG/"),
       inCfg + native("/opt/suite/CFG/") + " because VERAN100DIR is " + native("/opt/suite")},
      {"/work", nullptr, nullptr, native("/CFG/"),
       inCfg + native("/CFG/") + " because VERAN100DIR is not set"},
      {"/suite/USERDATA", "obscodes.dis", nullptr, "",
       "LEAPSECS.DAT not found; looked in the current directory because OBSCODES.DIS is there"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.currentDir);
    FakeFileSystem system;
    system.currentDir = native(row.currentDir);
    if (row.file) system.files[row.file] = "";
    if (row.installDir) system.environment["VERAN100DIR"] = native(row.installDir);
    const TableDir tableDir = find_table_dir(system);
    EXPECT_EQ(row.prefix, tableDir.prefix);
    EXPECT_EQ(row.notFound, table_not_found(tableDir, "LEAPSECS.DAT"));
  }
}

}  // namespace
