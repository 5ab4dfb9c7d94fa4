// cfgtables' file kinds, links, new files and standard streams on Windows
// (ANSI calls, bytes unconverted).
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>
#include <vector>

#include "tool_error.h"
#include "tool_system.h"

namespace tool_system {

namespace {

// Answers what a name stands for by opening a handle without read or write access and asking the
// system about that handle. entry_of and link_target share this way of opening, and new files and
// standard output share write_all. Failures become ToolErrors through system_error, which takes
// the error code as a number because later calls such as CloseHandle can replace the thread's last
// error.
constexpr std::string_view LONG_PATH_PREFIX = "\\\\?\\";
constexpr std::string_view UNC_PREFIX = "\\\\?\\UNC\\";

// The system's text for an error code, without its line end.
std::string reason_of(DWORD error) {
  char text[256];
  // No arguments are passed, so inserts such as %1 in the system's text must be left as they are.
  // A size of 0 means no text was found, and the bare number is shown instead.
  DWORD size = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                              error, 0, text, sizeof text, nullptr);
  while (size > 0 && (text[size - 1] == '\r' || text[size - 1] == '\n' || text[size - 1] == '.'))
    --size;
  return size ? std::string(text, size) : "error " + std::to_string(error);
}

ToolError system_error(const std::string& name, std::string_view what, DWORD error) {
  return ToolError(name + ": " + std::string(what) + " (" + reason_of(error) + ")");
}

// A handle that only asks about the file: no reading or writing, so a
// device or a pipe is not disturbed; a directory opens too.
HANDLE open_to_ask(const std::string& name) {
  // Sharing everything lets the open succeed beside other users of the file. The backup flag is
  // what Windows requires for opening a directory, and without the reparse-point flag the open
  // follows links to their target.
  return CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

platform::FileId id_of(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file, &info)) return {};
  // The index comes in two 32-bit halves. The high one is widened before the shift, as shifting a
  // 32-bit value by 32 is undefined; halves 1 and 2 give 4294967298.
  return {true, info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

bool write_all(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD done = 0;
    // A successful call that wrote nothing counts as failure too, or the loop would never end.
    if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) ||
        done == 0) {
      return false;
    }
    bytes.remove_prefix(done);
  }
  return true;
}

}  // namespace

Entry entry_of(const std::string& name) {
  const HANDLE file = open_to_ask(name);
  if (file == INVALID_HANDLE_VALUE) return {};
  Entry entry;
  BY_HANDLE_FILE_INFORMATION info;
  switch (GetFileType(file)) {
    case FILE_TYPE_DISK:
      // `info` is looked at only when the query succeeded; a disk file whose attributes cannot be
      // read counts as REGULAR.
      entry.type = GetFileInformationByHandle(file, &info) &&
                           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                       ? EntryType::DIRECTORY
                       : EntryType::REGULAR;
      break;
    case FILE_TYPE_CHAR:
      entry.type = EntryType::DEVICE;
      break;
    case FILE_TYPE_PIPE:
      entry.type = EntryType::FIFO;
      break;
    default:
      entry.type = EntryType::OTHER;
  }
  // The identity is read from the handle, so this must come before CloseHandle.
  entry.id = id_of(file);
  CloseHandle(file);
  return entry;
}

// The handle belongs to the process, so it is not closed here.
platform::FileId standard_input_id() { return id_of(GetStdHandle(STD_INPUT_HANDLE)); }

std::string link_target(const std::string& name) {
  const DWORD attributes = GetFileAttributesA(name.c_str());
  // A missing name and a file without a reparse point are both returned as given.
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return name;
  }
  // The system follows the whole chain of links when it opens the file.
  const HANDLE file = open_to_ask(name);
  if (file == INVALID_HANDLE_VALUE) return name;
  char path[MAX_PATH * 4];
  const DWORD size =
      GetFinalPathNameByHandleA(file, path, sizeof path, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  const DWORD error = GetLastError();
  CloseHandle(file);
  // The call returns 0 on failure and, when the buffer is too small, the size it would need, so
  // both cases are refused.
  if (size == 0 || size >= sizeof path) {
    throw system_error(name, "cannot follow the symbolic link", error);
  }
  std::string target(path, size);
  // This prefix begins with the shorter one and must be tested first: \\?\UNC\server\share becomes
  // \\server\share, where the other test would leave UNC\server\share. rfind from position 0 only
  // tests the start of the text.
  if (target.rfind(UNC_PREFIX, 0) == 0) return "\\\\" + target.substr(UNC_PREFIX.size());
  if (target.rfind(LONG_PATH_PREFIX, 0) == 0) return target.substr(LONG_PATH_PREFIX.size());
  return target;
}

bool create_new_file(const std::string& name, std::string_view content) {
  // CREATE_NEW fails on any existing name, a symbolic link included.
  const HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return false;
    throw system_error(name, "cannot be created", error);
  }
  // The flush runs only after all bytes were written, and its failure counts as a failed write.
  const bool written = write_all(file, content) && FlushFileBuffers(file);
  const DWORD error = GetLastError();
  // CloseHandle runs first whatever the write gave: the file was opened without sharing, so it
  // could not be deleted while the handle is open.
  if (!CloseHandle(file) || !written) {
    DeleteFileA(name.c_str());
    throw system_error(name, "cannot be written", written ? GetLastError() : error);
  }
  return true;
}

std::string read_standard_input(std::size_t limit) {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  std::string bytes;
  std::vector<char> chunk(std::size_t{1} << 16);
  // Input of exactly `limit` bytes needs one more read to find its end; a result above `limit`
  // means that there was too much.
  while (bytes.size() <= limit) {
    DWORD got = 0;
    if (!ReadFile(in, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr)) {
      const DWORD error = GetLastError();
      if (error == ERROR_BROKEN_PIPE) break;  // the writer has closed its end
      throw system_error("standard input", "cannot be read", error);
    }
    if (got == 0) break;
    bytes.append(chunk.data(), got);
  }
  return bytes;
}

void write_standard_output(std::string_view bytes) {
  if (!write_all(GetStdHandle(STD_OUTPUT_HANDLE), bytes)) {
    throw system_error("standard output", "cannot be written", GetLastError());
  }
}

bool error_output_is_terminal() {
  DWORD mode;
  const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  // Character devices include NUL as well as the console; GetConsoleMode succeeds only for a
  // console.
  return GetFileType(err) == FILE_TYPE_CHAR && GetConsoleMode(err, &mode);
}

}  // namespace tool_system
