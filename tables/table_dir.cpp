// Where the reference tables of an installation are found.
#include "table_dir.h"

#include "platform.h"
#include "text.h"

namespace {

constexpr std::string_view PROGRAM_FILE = "OBSCONVT.EXE";
constexpr std::string_view POSIX_PROGRAM_FILE = "OBSCONVT";
constexpr std::string_view INSTALL_DIR_VARIABLE = "VERAN100DIR";
constexpr std::string_view USER_DIR = "USERDATA";

// True when an ordinary file of this name (in capitals) is in the current
// directory, whatever the case of its name there.
bool file_here(FileSystem& system, std::string_view name) {
  return equal(upper(system.find_file(std::string(name))), name);
}

// The program's own file, OBSCONVT.EXE, and where programs carry no extension
// (POSIX), OBSCONVT too; the empty text when it is not here.
std::string_view program_file_here(FileSystem& system) {
  if (file_here(system, PROGRAM_FILE)) return PROGRAM_FILE;
  if (!platform::PROGRAMS_HAVE_EXTENSIONS && file_here(system, POSIX_PROGRAM_FILE)) {
    return POSIX_PROGRAM_FILE;
  }
  return {};
}

}  // namespace

TableDir find_table_dir(FileSystem& system) {
  const std::string separator(1, platform::PATH_SEPARATOR);
  TableDir tableDir;
  if (equal(right(upper(system.current_dir()), static_cast<int>(USER_DIR.size())), USER_DIR)) {
    tableDir.prefix = ".." + separator;
    tableDir.reason = "the current directory is " + std::string(USER_DIR);
  } else if (const std::string_view program = program_file_here(system); !program.empty()) {
    tableDir.reason = std::string(program) + " is in the current directory";
  } else {
    const std::string installDir = env_value(system, INSTALL_DIR_VARIABLE);
    tableDir.prefix = installDir + separator;
    tableDir.reason = std::string(INSTALL_DIR_VARIABLE) +
                      (installDir.empty() ? " is not set" : " is " + installDir);
  }
  // A table in the current directory wins over every other place.
  if (file_here(system, OBSCODES_FILE)) {
    tableDir.prefix.clear();
    tableDir.reason = std::string(OBSCODES_FILE) + " is there";
  } else {
    tableDir.prefix += "CFG" + separator;
  }
  return tableDir;
}

std::string table_not_found(const TableDir& tableDir, std::string_view name) {
  const std::string cfgDir = "CFG" + std::string(1, platform::PATH_SEPARATOR);
  const std::string_view prefix = tableDir.prefix;
  const bool inCfg =
      prefix.size() >= cfgDir.size() && prefix.substr(prefix.size() - cfgDir.size()) == cfgDir;
  std::string text = inCfg ? cfgDir + std::string(name) : std::string(name);
  text += " not found; looked in ";
  text += prefix.empty() ? std::string("the current directory") : std::string(prefix);
  text += " because ";
  text += tableDir.reason;
  return text;
}

InputFile& open_table(Channels& files, int channel, const TableDir& tableDir,
                      std::string_view name, CodePlace where) {
  return files.open_input(channel,
                          files.system().resolve_name_nocase(tableDir.prefix + std::string(name)),
                          table_not_found(tableDir, name), where);
}
