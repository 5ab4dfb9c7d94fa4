// The converters' numbered channels and their file-system lookups.
#pragma once

#include <string>
#include <string_view>

#include "input_file.h"
#include "output.h"

/// Opens an existing file for reading on `channel` (1 to 3). Throws RunError
/// 53 (no such file), 76 (no such directory), 75 (refused), 67 (no handle).
InputFile& open_input(int channel, const std::string& name);
/// Creates or empties a file for writing on `channel`; its line end is CR LF.
/// Throws RunError 76, 75, 67 or 61.
OutputChannel& open_output(int channel, const std::string& name);
/// Closes every open file; written data reaches the disk. Every file is closed
/// even when one fails; then the first failure is thrown (61 for a full disk).
void close_all();

/// Name of the first ordinary file matching `fileSpec` (wildcards ? and *), as the
/// file system stores it, or the empty text.
std::string find_file(const std::string& fileSpec);
/// The current drive and directory as a full path.
std::string current_dir();
/// The value of the environment variable named exactly `name`, or the empty
/// text. Throws RunError 5 for an empty name or one holding a blank or "=".
std::string env_value(std::string_view name);
/// Deletes the file named `name`; wildcard characters are ordinary characters
/// here. Throws RunError 53 when there is none, 75 when it may not be deleted.
void delete_files(const std::string& name);
