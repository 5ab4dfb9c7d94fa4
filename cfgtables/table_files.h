// Reading whole files, and replacing tables in one step each.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The most bytes that a table or a table source is read to: a real source
/// is a few MB, and a device or pipe that never ends must not fill memory.
constexpr std::size_t SOURCE_LIMIT_BYTES = std::size_t{64} << 20;
/// The name that stands for standard input (a source) or output (a table).
constexpr std::string_view STANDARD_STREAM = "-";
/// What the name of a replaced table gets to name the copy kept of it.
constexpr std::string_view PREVIOUS_SUFFIX = ".previous";

/// The bytes of the file `name` (a file, a pipe or a device, read to its
/// end), or of standard input for "-". Throws ToolError when there is no such
/// file, when it is a directory, when it cannot be read, or when it holds
/// more than SOURCE_LIMIT_BYTES.
std::string read_file(const std::string& name);
/// The same for a file, or nothing when there is no such file.
std::optional<std::string> read_file_if_present(const std::string& name);

/// Where a table goes, and the table that stands there now.
struct TableTarget {
  std::string name;                  // as given, for messages
  std::string file;                  // the file replaced: `name` with its symbolic links followed
  bool toStandardOutput = false;     // "-": the table goes to standard output
  std::optional<std::string> bytes;  // the table in place; none when there is none
};

/// The target `name`, or standard output for "-": a regular file, a name
/// that does not exist yet, or a symbolic link to either, whose table in
/// place is read. Throws ToolError for a directory, a device, a pipe or
/// anything else that is not a regular file, and when the table in place
/// cannot be read.
TableTarget table_target(const std::string& name);

/// Throws ToolError when the target and the source `sourceName` ("-" for
/// standard input) are one file, under whatever names (links included).
void refuse_source_as_target(const TableTarget& target, const std::string& sourceName);

/// A new table and where it goes.
struct TableWrite {
  const TableTarget* target;
  std::string content;
};

/// Writes each table, all of them or none. Each goes into a temporary file
/// beside its target's file, under a name of its own created only where no
/// name is taken (never through a link); the table in place is kept as the
/// file's name plus PREVIOUS_SUFFIX (one generation), and the temporary is
/// renamed to the file, so that the file holds the old table or the new one
/// at every moment. A table for standard output is written there last.
/// When a step fails, every temporary is removed, the tables replaced so far
/// get their old bytes back, and ToolError is thrown naming the target.
void write_tables(const std::vector<TableWrite>& writes);
/// write_tables for one table.
void write_table(const TableTarget& target, std::string_view content);

/// A name for a temporary file beside `file`: its name, ".cfgtables-" and
/// eight random hexadecimal digits.
std::string temporary_name(const std::string& file);
