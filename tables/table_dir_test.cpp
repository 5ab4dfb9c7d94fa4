// Tests of the search for the reference tables.
#include "table_dir.h"

#include <gtest/gtest.h>

#include <string>

#include "fake_file_system.h"
#include "platform.h"

namespace {

// `path` with "/" written as the platform's separator.
std::string native(std::string path) {
  // Iterates by reference, so the by-value copy is changed in place and the caller's text is
  // untouched.
  for (char& c : path) {
    if (c == '/') c = platform::PATH_SEPARATOR;
  }
  return path;
}

// Each row sets up a fresh fake file system, checks the prefix, then tries to open LEAPSECS.DAT,
// which no row provides, so that the whole failure detail can be compared as well.
TEST(FindTableDir, EachPlaceAndWhyItWasChosen) {
  struct Row {
    const char* currentDir;
    const char* file;        // a file in the current directory, or none
    const char* installDir;  // VERAN100DIR, or none
    std::string prefix;
    std::string notFound;  // the detail for a missing LEAPSECS.DAT
  };
  // Shared by the rows with a prefix; the last row spells out its text because an empty prefix
  // changes the wording.
  const std::string there = " not found; looked there because ";
  // The first row has the directory in small letters to show that case does not count there. The
  // last meets two conditions at once, a directory named USERDATA and a table lying in it, and the
  // table must win.
  const Row rows[] = {
      {"/suite/userdata", nullptr, nullptr, native("../CFG/"),
       native("../CFG/LEAPSECS.DAT") + there + "the current directory is USERDATA"},
      {"/suite", "OBSCONVT.EXE", nullptr, native("CFG/"),
       native("CFG/LEAPSECS.DAT") + there + "OBSCONVT.EXE is in the current directory"},
      {"/work", nullptr, "/opt/suite", native("/opt/suite/CFG/"),
       native("/opt/suite/CFG/LEAPSECS.DAT") + there + "VERAN100DIR is " + native("/opt/suite")},
      {"/work", nullptr, nullptr, native("/CFG/"),
       native("/CFG/LEAPSECS.DAT") + there + "VERAN100DIR is not set"},
      {"/suite/USERDATA", "obscodes.dis", nullptr, "",
       "LEAPSECS.DAT not found; looked in the current directory because OBSCODES.DIS is there"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.currentDir);
    FakeFileSystem system;
    system.currentDir = native(row.currentDir);
    // Empty content is enough, because the search asks only whether the file exists.
    if (row.file) system.files[row.file] = "";
    // Left out of the environment when null, which is what leads to the "is not set" reason.
    if (row.installDir) system.environment["VERAN100DIR"] = native(row.installDir);
    const TableDir tableDir = find_table_dir(system);
    EXPECT_EQ(row.prefix, tableDir.prefix);
    Channels files(system);
    try {
      open_table(files, 1, tableDir, LEAPSECS_FILE);
      // Reached only if open_table returns; without it a missing exception would let the row pass
      // unnoticed.
      ADD_FAILURE() << "opened a table that is not there";
    } catch (const RunError& error) {
      EXPECT_EQ(row.notFound, error.detail());
    }
  }
}

TEST(TablePlacesHelp, ListsTheFourPlacesInTheOrderTheyAreTried) {
  // Both expected fragments follow the platform flag, as the help text does, so the test holds on
  // either kind of platform.
  const std::string program =
      platform::PROGRAMS_HAVE_EXTENSIONS ? "OBSCONVT.EXE" : "OBSCONVT or OBSCONVT.EXE, in any case";
  const std::string root =
      platform::PROGRAMS_HAVE_EXTENSIONS ? native("/CFG/ on the current drive") : native("/CFG/");
  // Compared as one text, so that order, indentation and line ends are checked along with the
  // wording.
  EXPECT_EQ(
      "  1.  the current directory, when OBSCODES.DIS lies there;\n"
      "  2.  " + native("../CFG/") + ", when the current directory's name ends in USERDATA;\n"
      "  3.  " + native("CFG/") + ", when the current directory holds the program's own file\n"
      "      (" + program + ");\n"
      "  4.  " + native("CFG/") + " in the directory named by VERAN100DIR, or " + root + "\n"
      "      when it is unset.\n",
      table_places_help());
}

}  // namespace
