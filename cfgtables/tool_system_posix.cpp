// cfgtables' file kinds, links, new files and standard streams on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "tool_error.h"
#include "tool_system.h"

namespace tool_system {

namespace {

// More links than this in a row are a loop (the kernel's own limit).
constexpr int MAX_LINKS = 40;

// The error number is an argument rather than read from errno here, so a caller can pass one it
// saved before later calls changed errno.
ToolError system_error(const std::string& name, std::string_view what, int error) {
  return ToolError(name + ": " + std::string(what) + " (" + std::strerror(error) + ")");
}

// An inode number is unique only within its device, so both are needed to tell files apart. The
// leading `true` marks the identity as known.
platform::FileId id_of(const struct stat& info) {
  return {true, static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), {}};
}

EntryType type_of(mode_t mode) {
  if (S_ISREG(mode)) return EntryType::REGULAR;
  if (S_ISDIR(mode)) return EntryType::DIRECTORY;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return EntryType::DEVICE;
  if (S_ISFIFO(mode)) return EntryType::FIFO;
  return EntryType::OTHER;
}

// Writes all bytes; false with errno set when they do not all go.
bool write_all(int file, std::string_view bytes) {
  while (!bytes.empty()) {
    // write may take only part of the bytes: if 4 of 10 go, the next round offers the other 6. A
    // call broken off by a signal is repeated.
    const ssize_t done = write(file, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
  return true;
}

}  // namespace

Entry entry_of(const std::string& name) {
  struct stat info;
  // Any failure of stat ends here, not just a missing name, and gives the default entry.
  if (stat(name.c_str(), &info) != 0) return {};
  return {type_of(info.st_mode), id_of(info)};
}

platform::FileId standard_input_id() {
  struct stat info;
  if (fstat(STDIN_FILENO, &info) != 0) return {};
  return id_of(info);
}

std::string link_target(const std::string& name) {
  std::string current = name;
  for (int links = 0;; ++links) {
    struct stat info;
    // lstat looks at the link itself. A name that does not exist also ends the walk, so for a link
    // to a missing file the result is the name that file would have.
    if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    // Tested only once `current` is known to be a link, so a chain of exactly 40 links still
    // resolves and the 41st is refused.
    if (links == MAX_LINKS) throw ToolError(name + ": too many symbolic links (a loop?)");
    // One byte more than the reported length, so a filled buffer shows that the text may have been
    // cut: a length of 6 gives 7 bytes, and reading 7 is refused below.
    std::vector<char> target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
    const ssize_t size = readlink(current.c_str(), target.data(), target.size());
    if (size < 0) throw system_error(name, "cannot read the symbolic link", errno);
    if (static_cast<std::size_t>(size) == target.size()) {
      throw ToolError(name + ": the symbolic link changed while it was read");
    }
    std::string next(target.data(), static_cast<std::size_t>(size));
    const std::size_t slash = current.find_last_of('/');
    // A relative target counts from the link's own directory: "d/a/first" holding "b/real" becomes
    // "d/a/b/real". If `current` has no slash, the target already counts from the working
    // directory.
    if (next.front() != '/' && slash != std::string::npos) {
      next = current.substr(0, slash + 1) + next;
    }
    current = next;
  }
}

bool create_new_file(const std::string& name, std::string_view content) {
  // O_EXCL fails on any existing name, a symbolic link included, and
  // O_NOFOLLOW makes sure that no link is followed whatever the system.
  const int file = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (file < 0 && errno == EEXIST) return false;
  if (file < 0) throw system_error(name, "cannot be created", errno);
  const bool written = write_all(file, content) && fsync(file) == 0;
  // Saved before close, which may set errno itself.
  const int error = errno;
  // close stands first in the condition so that the descriptor is released even when the write
  // failed.
  if (close(file) != 0 || !written) {
    // O_EXCL guarantees that this call made the file, so no earlier file of that name is removed.
    unlink(name.c_str());
    throw system_error(name, "cannot be written", written ? errno : error);
  }
  return true;
}

std::string read_standard_input(std::size_t limit) {
  std::string bytes;
  std::vector<char> chunk(std::size_t{1} << 16);
  // At exactly `limit` bytes the loop reads once more, so a result longer than `limit` tells the
  // caller that the input was too long.
  while (bytes.size() <= limit) {
    const ssize_t got = read(STDIN_FILENO, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw system_error("standard input", "cannot be read", errno);
    if (got == 0) break;
    bytes.append(chunk.data(), static_cast<std::size_t>(got));
  }
  return bytes;
}

void write_standard_output(std::string_view bytes) {
  if (!write_all(STDOUT_FILENO, bytes)) {
    throw system_error("standard output", "cannot be written", errno);
  }
}

bool error_output_is_terminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace tool_system
