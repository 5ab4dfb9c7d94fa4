// Whole-file reading, and the replacement of tables through temporary files.
#include "table_files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "tool_error.h"
#include "tool_system.h"

namespace {

namespace fs = std::filesystem;

using tool_system::EntryType;

// Reads files into memory up to a size limit, and replaces tables through temporary files that are
// renamed into place. table_target looks at a name once and keeps the resolved file and its
// present bytes; write_tables later relies on that snapshot both for the .previous copy and to
// decide how to undo a replacement. write_tables works in phases over one list of steps: all
// temporaries, then all .previous copies, then the tables themselves, then standard output. A step
// that fails in the file phases sends that list through roll_back before the ToolError leaves.
constexpr std::string_view TEMPORARY_MARK = ".cfgtables-";
constexpr int TEMPORARY_TRIES = 100;
// A file read checks the limit between chunks, so it can hold at most one chunk more than the
// limit.
constexpr std::size_t READ_CHUNK_BYTES = std::size_t{1} << 20;
constexpr std::string_view NOT_WRITTEN =
    "cannot be written (does its directory exist, and may it be written?)";
constexpr std::string_view NOT_REPLACED =
    "cannot be replaced (is it open in another program, or read-only?)";

ToolError file_error(const std::string& name, std::string_view what) {
  return ToolError(name + ": " + std::string(what));
}

// Refuses bytes past the limit; a read stops after the first limit + 1.
void check_size(const std::string& name, const std::string& bytes) {
  if (bytes.size() > SOURCE_LIMIT_BYTES) {
    throw file_error(name, "larger than " + std::to_string(SOURCE_LIMIT_BYTES >> 20) +
                               " MB: no table or table source is that large");
  }
}

// Expects a type that is neither regular, missing nor a directory; table_target sorts those out
// first.
std::string not_regular(EntryType type) {
  const char* what = type == EntryType::DEVICE ? "is a device"
                     : type == EntryType::FIFO ? "is a pipe (FIFO)"
                                               : "is a special file";
  return std::string(what) + ", not a regular file: a table is only written into a file";
}

// A temporary file beside `file` holding `content`; its name.
std::string create_temporary(const std::string& file, std::string_view content) {
  for (int i = 0; i < TEMPORARY_TRIES; ++i) {
    const std::string name = temporary_name(file);
    // A false result leads to another random name, so a file that already has the name is left
    // alone.
    if (tool_system::create_new_file(name, content)) return name;
  }
  throw file_error(file, "no free name for a temporary file beside it");
}

// An empty name means that the temporary was never made or has already been renamed. The error is
// dropped so that clean-up goes on to the next file.
void remove_quietly(const std::string& name) {
  std::error_code error;
  if (!name.empty()) fs::remove(fs::path(name), error);
}

// An existing file at `to` is replaced by the rename, but a directory there makes it fail.
bool rename_file(const std::string& from, const std::string& to) {
  std::error_code error;
  fs::rename(fs::path(from), fs::path(to), error);
  return !error;
}

// One table on its way to its file.
struct Replacement {
  // Points into the vector passed to write_tables, which outlives the steps.
  const TableWrite* write;
  std::string newTemporary;       // the new table, until renamed to the file
  std::string previousTemporary;  // the table in place, until renamed to .previous
  bool replaced = false;
};

std::string previous_of(const TableTarget& target) {
  return target.file + std::string(PREVIOUS_SUFFIX);
}

// Puts back the tables replaced so far (from their .previous copies, or by
// removing a table that was new) and removes every temporary left.
void roll_back(std::vector<Replacement>& steps) {
  for (Replacement& step : steps) {
    const TableTarget& target = *step.write->target;
    if (step.replaced) {
      // With old bytes, .previous is renamed back and so disappears again; without them the file
      // did not exist before, so removing it restores that.
      if (target.bytes) {
        rename_file(previous_of(target), target.file);
      } else {
        remove_quietly(target.file);
      }
    }
    remove_quietly(step.newTemporary);
    remove_quietly(step.previousTemporary);
  }
}

}  // namespace

std::optional<std::string> read_file_if_present(const std::string& name) {
  std::error_code error;
  // Follows symbolic links, so a link whose target does not exist counts as no file.
  const fs::file_status status = fs::status(fs::path(name), error);
  if (status.type() == fs::file_type::not_found) return std::nullopt;
  if (fs::is_directory(status)) throw file_error(name, "is a directory, not a file");
  std::ifstream in(name, std::ios::binary);
  if (!in) throw file_error(name, "cannot be opened for reading");
  std::string bytes;
  std::vector<char> chunk(READ_CHUNK_BYTES);
  while (bytes.size() <= SOURCE_LIMIT_BYTES && in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    // The last read usually comes up short and sets the fail and end flags, but gcount still tells
    // how many bytes arrived. That is why only bad() is taken as a read error below.
    bytes.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) throw file_error(name, "cannot be read");
  check_size(name, bytes);
  return bytes;
}

std::string read_file(const std::string& name) {
  if (name == STANDARD_STREAM) {
    std::string bytes = tool_system::read_standard_input(SOURCE_LIMIT_BYTES);
    check_size("standard input", bytes);
    return bytes;
  }
  std::optional<std::string> bytes = read_file_if_present(name);
  if (!bytes) throw file_error(name, "no such file");
  return std::move(*bytes);
}

TableTarget table_target(const std::string& name) {
  TableTarget target;
  target.name = name;
  if (name == STANDARD_STREAM) {
    target.toStandardOutput = true;
    return target;
  }
  const tool_system::Entry entry = tool_system::entry_of(name);
  if (entry.type == EntryType::DIRECTORY) throw file_error(name, "is a directory, not a file");
  if (entry.type != EntryType::REGULAR && entry.type != EntryType::MISSING) {
    throw file_error(name, not_regular(entry.type));
  }
  target.file = tool_system::link_target(name);
  // Stays empty for a missing file, which later means no .previous copy, and removal on roll-back.
  if (entry.type == EntryType::REGULAR) target.bytes = read_file_if_present(target.file);
  return target;
}

void refuse_source_as_target(const TableTarget& target, const std::string& sourceName) {
  if (target.toStandardOutput || !target.bytes) return;
  const platform::FileId source = sourceName == STANDARD_STREAM
                                      ? tool_system::standard_input_id()
                                      : tool_system::entry_of(sourceName).id;
  // Compares file identities and not names, so a source reached through a link is recognised too.
  if (platform::same_file(source, tool_system::entry_of(target.file).id)) {
    throw file_error(target.name, "is the source file itself: a table never replaces its source");
  }
}

std::string temporary_name(const std::string& file) {
  static std::random_device random;
  // Eight digits and the closing NUL. The format pads with zeros, so 0x1a2b becomes 00001a2b and
  // the length never varies.
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(random()));
  return file + std::string(TEMPORARY_MARK) + digits;
}

void write_tables(const std::vector<TableWrite>& writes) {
  std::vector<Replacement> steps;
  for (const TableWrite& write : writes) {
    if (!write.target->toStandardOutput) steps.push_back(Replacement{&write, {}, {}});
  }
  // Takes the steps by reference, so the roll-back sees how far each one had come when the failure
  // happened.
  const auto fail = [&](const std::string& name, std::string_view what) {
    roll_back(steps);
    return file_error(name, what);
  };
  // No table is touched until every temporary is complete, so a missing directory or a full disk
  // shows up while there is nothing to undo.
  for (Replacement& step : steps) {
    const TableTarget& target = *step.write->target;
    try {
      step.newTemporary = create_temporary(target.file, step.write->content);
      if (target.bytes) step.previousTemporary = create_temporary(target.file, *target.bytes);
    } catch (const ToolError&) {
      throw fail(target.name, NOT_WRITTEN);
    }
  }
  for (Replacement& step : steps) {
    const TableTarget& target = *step.write->target;
    // The .previous file is made from a copy, not by moving the table away, so the table's own
    // name is never vacant.
    if (target.bytes && !rename_file(step.previousTemporary, previous_of(target))) {
      throw fail(previous_of(target), NOT_REPLACED);
    }
    // The temporary now bears another name; clearing it keeps roll_back from looking for it.
    step.previousTemporary.clear();
  }
  // Runs only once every .previous copy is in place, because roll_back restores from them.
  for (Replacement& step : steps) {
    const TableTarget& target = *step.write->target;
    if (!rename_file(step.newTemporary, target.file)) throw fail(target.name, NOT_REPLACED);
    step.newTemporary.clear();
    step.replaced = true;
  }
  // Output already written cannot be taken back, so it waits until no rename can fail any more.
  for (const TableWrite& write : writes) {
    if (write.target->toStandardOutput) tool_system::write_standard_output(write.content);
  }
}

void write_table(const TableTarget& target, std::string_view content) {
  write_tables({TableWrite{&target, std::string(content)}});
}
