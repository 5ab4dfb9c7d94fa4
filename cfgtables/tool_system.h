// What differs between the systems for cfgtables: the kind and identity of
// a file, symbolic links, files created only where no name is taken, and the
// standard streams in binary. Texts are bytes, passed through unconverted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform.h"

namespace tool_system {

/// What a name stands for.
enum class EntryType { MISSING, REGULAR, DIRECTORY, DEVICE, FIFO, OTHER };

/// A file as a name finds it, symbolic links followed.
struct Entry {
  EntryType type = EntryType::MISSING;
  platform::FileId id;  // unknown for MISSING
};

/// What `name` names, symbolic links followed: MISSING also for a link whose
/// file is missing. Never opens a device or a pipe for reading or writing.
Entry entry_of(const std::string& name);
/// The identity of standard input; unknown when the system cannot tell.
platform::FileId standard_input_id();

/// The name of the file a write through `name` reaches: while `name` is a
/// symbolic link, the name it holds, taken from the link's own directory
/// when relative. `name` itself when it is no link. Throws ToolError after
/// 40 links (a loop).
std::string link_target(const std::string& name);

/// Creates the file `name` holding `content`, only when nothing has that
/// name: an existing file or symbolic link is never opened or followed. The
/// bytes have reached the disk when it returns true; false says the name is
/// taken. Throws ToolError for any other failure, after removing what it
/// created.
bool create_new_file(const std::string& name, std::string_view content);

/// Standard input read in binary to its end or to `limit` + 1 bytes,
/// whichever comes first. Throws ToolError when it cannot be read.
std::string read_standard_input(std::size_t limit);
/// Writes the bytes to standard output unconverted (no CR added on Windows).
/// Throws ToolError when they do not all go.
void write_standard_output(std::string_view bytes);
/// True when standard error is a terminal (a console).
bool error_output_is_terminal();

}  // namespace tool_system
