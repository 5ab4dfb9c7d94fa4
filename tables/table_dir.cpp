// Where the reference tables of an installation are found.
#include "table_dir.h"

#include "platform.h"
#include "text.h"

namespace {

// Finds the directory of the reference tables, opens a table in it and words the failure when the
// table is missing. find_table_dir settles a prefix and the reason for it together; open_table
// puts the prefix before a table's name, and table_not_found turns the reason into the error
// detail. table_places_help describes the same search in prose, so a change to the order or
// conditions in find_table_dir has to be repeated there.
constexpr std::string_view PROGRAM_FILE = "OBSCONVT.EXE";
constexpr std::string_view POSIX_PROGRAM_FILE = "OBSCONVT";
constexpr std::string_view INSTALL_DIR_VARIABLE = "VERAN100DIR";
constexpr std::string_view USER_DIR = "USERDATA";

// True when an ordinary file of this name (in capitals) is in the current
// directory, whatever the case of its name there.
bool file_here(FileSystem& system, std::string_view name) {
  // Only the found name is put in capitals, so a `name` with small letters would never match.
  return equal(upper(system.find_file(std::string(name))), name);
}

// The program's own file, OBSCONVT.EXE, and where programs carry no extension
// (POSIX), OBSCONVT too; the empty text when it is not here.
std::string_view program_file_here(FileSystem& system) {
  // Tried first, so the reason names OBSCONVT.EXE when both files are present.
  if (file_here(system, PROGRAM_FILE)) return PROGRAM_FILE;
  if (!platform::PROGRAMS_HAVE_EXTENSIONS && file_here(system, POSIX_PROGRAM_FILE)) {
    return POSIX_PROGRAM_FILE;
  }
  return {};
}

}  // namespace

TableDir find_table_dir(FileSystem& system) {
  // A string rather than a char, because adding a char to a literal such as ".." would move a
  // pointer instead of joining text.
  const std::string separator(1, platform::PATH_SEPARATOR);
  TableDir tableDir;
  // Compares just the last 8 characters, so "/suite/userdata" matches and so does
  // "/suite/MYUSERDATA".
  if (equal(right(upper(system.current_dir()), static_cast<int>(USER_DIR.size())), USER_DIR)) {
    tableDir.prefix = ".." + separator;
    tableDir.reason = "the current directory is " + std::string(USER_DIR);
  } else if (const std::string_view program = program_file_here(system); !program.empty()) {
    // The prefix stays empty here, which makes the CFG added below relative to the current
    // directory.
    tableDir.reason = std::string(program) + " is in the current directory";
  } else {
    const std::string installDir = env_value(system, INSTALL_DIR_VARIABLE);
    // With the variable unset the prefix is the separator alone, so the tables are sought under
    // the root.
    tableDir.prefix = installDir + separator;
    tableDir.reason = std::string(INSTALL_DIR_VARIABLE) +
                      (installDir.empty() ? " is not set" : " is " + installDir);
  }
  // A table in the current directory wins over every other place.
  if (file_here(system, OBSCODES_FILE)) {
    // Drops the prefix and reason chosen above; no CFG is added, since the tables then lie beside
    // OBSCODES.DIS.
    tableDir.prefix.clear();
    tableDir.reason = std::string(OBSCODES_FILE) + " is there";
  } else {
    // The prefix is empty or ends in a separator at this point, so CFG can follow directly: "../"
    // becomes "../CFG/".
    tableDir.prefix += "CFG" + separator;
  }
  return tableDir;
}

std::string table_not_found(const TableDir& tableDir, std::string_view path) {
  std::string text(path);
  text += " not found; looked ";
  // With an empty prefix the path shows no directory that "there" could refer to.
  text += tableDir.prefix.empty() ? "in the current directory" : "there";
  text += " because ";
  text += tableDir.reason;
  return text;
}

std::string table_places_help() {
  const std::string separator(1, platform::PATH_SEPARATOR);
  const std::string cfg = "CFG" + separator;
  const std::string program =
      platform::PROGRAMS_HAVE_EXTENSIONS
          ? std::string(PROGRAM_FILE)
          : std::string(POSIX_PROGRAM_FILE) + " or " + std::string(PROGRAM_FILE) + ", in any case";
  const std::string root = platform::PROGRAMS_HAVE_EXTENSIONS
                               ? separator + cfg + " on the current drive"
                               : separator + cfg;
  std::string text;
  text += "  1.  the current directory, when " + std::string(OBSCODES_FILE) + " lies there;\n";
  text += "  2.  .." + separator + cfg + ", when the current directory's name ends in " +
          std::string(USER_DIR) + ";\n";
  text += "  3.  " + cfg + ", when the current directory holds the program's own file\n";
  text += "      (" + program + ");\n";
  text += "  4.  " + cfg + " in the directory named by " + std::string(INSTALL_DIR_VARIABLE) +
          ", or " + root + "\n";
  text += "      when it is unset.\n";
  return text;
}

InputFile& open_table(Channels& files, int channel, const TableDir& tableDir,
                      std::string_view name, CodePlace where) {
  // Resolved once, so that the path opened and the path named in the failure detail have the same
  // spelling.
  const std::string path = files.system().resolve_name_nocase(tableDir.prefix + std::string(name));
  return files.open_input(channel, path, table_not_found(tableDir, path), where);
}
