// Whole-file reading and the write-then-rename replacement of a table.
#include "table_files.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "tool_error.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view TEMPORARY_SUFFIX = ".cfgtables-new";

ToolError file_error(const std::string& name, std::string_view what) {
  return ToolError(name + ": " + std::string(what));
}

// Writes and closes the temporary file; false when any byte did not reach it.
bool write_whole(const std::string& name, std::string_view content) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

std::optional<std::string> read_file_if_present(const std::string& name) {
  std::error_code error;
  const fs::file_status status = fs::status(fs::path(name), error);
  if (status.type() == fs::file_type::not_found) return std::nullopt;
  if (fs::is_directory(status)) throw file_error(name, "is a directory, not a file");
  std::ifstream in(name, std::ios::binary);
  if (!in) throw file_error(name, "cannot be opened for reading");
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw file_error(name, "cannot be read");
  return bytes;
}

std::string read_file(const std::string& name) {
  std::optional<std::string> bytes = read_file_if_present(name);
  if (!bytes) throw file_error(name, "no such file");
  return std::move(*bytes);
}

std::string temporary_name(const std::string& name) {
  std::string temporary = name;
  temporary += TEMPORARY_SUFFIX;
  return temporary;
}

void replace_file(const std::string& name, std::string_view content) {
  std::error_code error;
  if (fs::is_directory(fs::path(name), error)) throw file_error(name, "is a directory, not a file");
  const std::string temporary = temporary_name(name);
  if (!write_whole(temporary, content)) {
    fs::remove(fs::path(temporary), error);
    throw file_error(name, "cannot be written (does its directory exist, and may it be written?)");
  }
  fs::rename(fs::path(temporary), fs::path(name), error);
  if (error) {
    fs::remove(fs::path(temporary), error);
    throw file_error(name, "cannot be replaced (is it open in another program, or read-only?)");
  }
}
