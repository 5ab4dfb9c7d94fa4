// Where the reference tables of an installation are found, and opening them.
#pragma once

#include <string>
#include <string_view>

#include "file_system.h"
#include "files.h"

/// The names of the reference tables.
inline constexpr std::string_view OBSCODES_FILE = "OBSCODES.DIS";
inline constexpr std::string_view LEAPSECS_FILE = "LEAPSECS.DAT";
inline constexpr std::string_view DUT1_FILE = "DUT1.DAT";

/// Where the reference tables are looked for, and why there.
struct TableDir {
  std::string prefix;  // put in front of a table's name: empty or ending in a separator
  std::string reason;  // for a message, e.g. "the current directory is USERDATA"
};

/// The directory of the reference tables: "" when OBSCODES.DIS lies in the
/// current directory; otherwise "CFG/" under the parent directory when the
/// current one ends in USERDATA (in any case), under the current directory
/// when the program's own file (OBSCONVT.EXE, or OBSCONVT where programs have
/// no extension) lies there, else under VERAN100DIR (the root when it is
/// unset). Uses the platform's path separator.
TableDir find_table_dir(FileSystem& system);

/// The detail line for a table that is not where it was looked for: `path`,
/// the name the table was opened by, and why it was looked for there, e.g.
/// "../CFG/OBSCODES.DIS not found; looked there because the current
/// directory is USERDATA".
std::string table_not_found(const TableDir& tableDir, std::string_view path);

/// The places the tables are looked for, in the order find_table_dir tries
/// them, as lines for a program's --help (each ending in a line end): the
/// current directory, ../CFG/ from USERDATA, CFG/ beside the program's own
/// file, CFG/ under VERAN100DIR or the root; in the platform's separators.
std::string table_places_help();

/// Opens the table `name` below `tableDir` on `channel`, in whatever case its
/// name has on disk; a missing one fails with the detail of table_not_found
/// for the path it was opened by.
/// A failure is reported at `where`, the step that opens this table.
InputFile& open_table(Channels& files, int channel, const TableDir& tableDir,
                      std::string_view name, CodePlace where = CodePlace::here());
