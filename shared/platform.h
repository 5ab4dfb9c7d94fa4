// What differs between the systems: files, folders, environment and console.
// Texts are bytes, passed through unconverted. Every failure throws RunError
// with the error number of the system's error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// ---- Names ----

/// The separator the converters put where a path needs one: "/" or "\".
extern const char PATH_SEPARATOR;
/// The console's line end: LF on POSIX, CR LF on Windows.
extern const std::string_view CONSOLE_LINE_END;

// ---- Files ----

/// An open file; -1 when none.
using FileHandle = std::intptr_t;
constexpr FileHandle NO_FILE = -1;

/// Opens an existing file for reading. Throws 53 (no such file), 76 (no such
/// directory), 75 (refused, or a directory), 67 (no handle left).
FileHandle open_for_reading(const std::string& name);
/// Creates a file, or empties an existing one, for writing. Throws 76, 75, 67, 61.
FileHandle create_for_writing(const std::string& name);
/// Reads up to `size` bytes; returns 0 at the end of the file.
std::size_t read_bytes(FileHandle file, char* buffer, std::size_t size);
/// Writes all bytes; throws 61 when they do not fit.
void write_bytes(FileHandle file, const char* data, std::size_t size);
/// Closes the file; throws when the system reports that data was lost.
void close_file(FileHandle file);
/// Deletes exactly the named file. Throws 53 when there is none, 75 when refused.
void delete_file(const std::string& name);

// ---- Folders and environment ----

/// Name of the first ordinary file (not hidden, not a directory) in the
/// directory of `fileSpec` that matches its last part, where ? and * are wildcards
/// and letters match in either case; the empty text when there is none.
std::string find_file(const std::string& fileSpec);
/// `path` when it names an existing entry; otherwise each part of it that does
/// not exist as written is replaced by the entry of its directory whose name
/// matches it in either case (no wildcards). From the first part that matches
/// nothing on, the path stays as given.
std::string resolve_name_nocase(const std::string& path);
/// Full path of the current directory: D:\DATA on Windows, /home/data on POSIX.
std::string current_dir();
/// Value of the environment variable named exactly `name`; empty when unset.
std::string environment_value(const std::string& name);

// ---- Console ----

/// True when standard input, or standard output, is a terminal (a console).
bool input_is_terminal();
bool output_is_terminal();
/// Writes bytes to standard output at once.
void console_write(std::string_view bytes);
/// Reads one typed line without its line end, as the user edits it on a
/// terminal, or up to LF from a pipe or file (a CR before the LF is dropped,
/// a last line without LF counts). Returns false at the end of the input.
bool console_read_line(std::string& line);
/// Result of console_read_key.
enum class KeyState { NONE_WAITING, KEY, END_OF_INPUT };
/// Takes one key press without waiting and without echo. `key` gets its
/// character, or two characters holding a 0x00 for a key without one.
KeyState console_read_key(std::string& key);
/// Waits until a key may be waiting (at most a short while), so that a
/// polling loop does not spin.
void console_wait_key();
/// Discards pending key presses after a short pause, then waits for one key.
void console_pause_for_key();

}  // namespace platform
