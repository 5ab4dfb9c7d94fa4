// What differs between the systems: files, folders, environment and console.
// Texts are bytes, passed through unconverted. Every failure throws RunError
// with the error number of the system's error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "run_error.h"

namespace platform {

// ---- Names ----

/// The separator the converters put where a path needs one: "/" or "\".
extern const char PATH_SEPARATOR;
/// The console's line end: LF on POSIX, CR LF on Windows.
extern const std::string_view CONSOLE_LINE_END;
/// True where a program's file name carries an extension (.EXE on Windows);
/// false on POSIX, where a program's file has its bare name.
extern const bool PROGRAMS_HAVE_EXTENSIONS;

// ---- Files ----
// A failure throws RunError with a detail line that names the file (when it
// is given) and the system's reason; `where` is the step that failed.

/// An open file; -1 when none.
using FileHandle = std::intptr_t;
constexpr FileHandle NO_FILE = -1;

/// The identity of a file: device and inode on POSIX, volume serial number
/// and file index on Windows. Two names of one file (a link) give the same.
/// Only a regular file has one: a device or a pipe holds no bytes to lose.
/// A file not made yet is known by the directory it would be made in (its
/// device and index) and its name there.
struct FileId {
  bool known = false;  // false when the system cannot tell, or for a device
  std::uint64_t device = 0;
  std::uint64_t index = 0;
  std::string entry;  // the name in the directory of a file not made yet
};
/// True when both identities are known and name the same file.
inline bool same_file(const FileId& a, const FileId& b) {
  return a.known && b.known && a.device == b.device && a.index == b.index && a.entry == b.entry;
}

/// Opens an existing file for reading. Throws 53 (no such file), 76 (no such
/// directory), 75 (refused, or a directory), 67 (no handle left).
FileHandle open_for_reading(const std::string& name, CodePlace where = CodePlace::here());
/// Opens a file for writing, creating it when it does not exist; an existing
/// file keeps its bytes (see empty_file). Throws 76, 75, 67, 61.
FileHandle open_for_writing(const std::string& name, CodePlace where = CodePlace::here());
/// Cuts an ordinary file opened for writing to length 0; leaves a device as
/// it is. Throws 75 or 61.
void empty_file(FileHandle file, const std::string& name, CodePlace where = CodePlace::here());
/// The identity of an open file.
FileId file_id(FileHandle file);
/// The identity of the file that opening `name` for writing would reach,
/// without opening or making anything: an existing file's (through its
/// links); for a name of no file yet, the place it would be made in, after a
/// symbolic link that leads there, where the system has such links; unknown
/// where the system cannot tell.
FileId name_id(const std::string& name);
/// Reads up to `size` bytes; returns 0 at the end of the file.
std::size_t read_bytes(FileHandle file, char* buffer, std::size_t size,
                       CodePlace where = CodePlace::here());
/// Writes all bytes of the file named `name`; throws 61 when they do not fit.
void write_bytes(FileHandle file, std::string_view bytes, const std::string& name,
                 CodePlace where = CodePlace::here());
/// Closes the file; throws when the system reports that data was lost (61
/// for a full disk).
void close_file(FileHandle file, const std::string& name = {}, CodePlace where = CodePlace::here());
/// Deletes exactly the named file. Throws 53 when there is none, 75 when refused.
void delete_file(const std::string& name, CodePlace where = CodePlace::here());

// ---- Memory ----

/// Bytes of a huge page, where the system has them.
constexpr std::size_t LARGE_BLOCK_SIZE = std::size_t{2} << 20;
/// A block of memory that is read in no particular order. One of `size`
/// bytes or more, a multiple of LARGE_BLOCK_SIZE, is on Linux asked to be
/// backed by huge pages, so that reading it out of order costs few misses of
/// the address translation; a smaller one is ordinary memory. Freed by
/// free_large_block. Throws std::bad_alloc.
char* allocate_large_block(std::size_t size);
void free_large_block(char* block);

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

/// Sets the process up for a converter's run, before anything else. A write
/// that cannot be done (a full disk, a file-size limit, a console pipe that
/// nobody reads any more) fails as a write instead of ending the process. On a
/// terminal its state is given back on every way out, and Ctrl-Z stops the
/// program with the terminal as it was found.
void start_console_program();
/// True when standard input, or standard output, is a terminal (a console).
bool input_is_terminal();
bool output_is_terminal();
/// Writes bytes to standard output at once. Bytes that cannot be written
/// are dropped: nobody reads the console any more.
void console_write(std::string_view bytes);
/// The same for output that must arrive: a write that cannot be done throws
/// RunError (61 for a full disk, 75 otherwise), with a detail line that says
/// why standard output could not be written; `where` is the failing step.
void console_write_or_fail(std::string_view bytes, CodePlace where = CodePlace::here());
/// How a typed line ended: with Enter, which the terminal has shown as a line
/// end; without a line end (the input ended after it); or not at all, the
/// input having ended before it.
enum class LineState { ENTERED, UNENDED, END_OF_INPUT };
/// Gets standard input ready for one typed line. On a POSIX terminal that is
/// also the output the line editor then reads the whole line: the user edits
/// it (cursor keys, Home, End, Delete, Tab completing a file name, Up and Down
/// for the earlier lines of the run), `shownLine` being the text already on
/// the cursor's line, which the editor shows again in front of the typing.
/// The line goes into `line` without its line end, its first `limit` bytes
/// kept, and its state is returned. Elsewhere nothing is read and nothing is
/// returned: the line's bytes come from console_read_byte, as a pipe or file
/// holds them or as the terminal's (the console's) own line editing gives them.
std::optional<LineState> console_start_line(std::string& line, std::string_view shownLine,
                                            std::size_t limit);
/// The next byte of standard input, waiting for it; -1 at the end of the input.
int console_read_byte();
/// Result of console_read_key.
enum class KeyState { NONE_WAITING, KEY, END_OF_INPUT };
/// Takes one key press without waiting and without echo. `key` gets its
/// character, or two characters holding a 0x00 for a key without one. A
/// terminal that has hung up is the end of the input.
KeyState console_read_key(std::string& key);
/// Waits until a key may be waiting (at most a short while), so that a
/// polling loop does not spin.
void console_wait_key();
/// Discards the key presses waiting, after a short pause.
void console_discard_keys();
/// True once after the program was stopped (Ctrl-Z) and continued: the text
/// of the cursor's line is to be shown again, as the shell may have written
/// over it. Single keys are read unechoed again by then.
bool console_resumed();

}  // namespace platform
