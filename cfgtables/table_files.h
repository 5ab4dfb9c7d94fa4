// Reading whole files and replacing a table file in one step.
#pragma once

#include <optional>
#include <string>
#include <string_view>

/// The bytes of the file `name`. Throws ToolError when there is no such file,
/// when it is a directory, or when it cannot be read.
std::string read_file(const std::string& name);
/// The same, or nothing when there is no such file.
std::optional<std::string> read_file_if_present(const std::string& name);

/// The name of the temporary file that replace_file writes beside `name`.
std::string temporary_name(const std::string& name);
/// Replaces the file `name` (or creates it) by `content` in one step: the
/// bytes go into temporary_name(name) in the same directory, which is then
/// renamed to `name`. When a step fails the temporary file is removed and a
/// file already called `name` stays as it was. Throws ToolError.
void replace_file(const std::string& name, std::string_view content);
