// Files, folders, environment and console on Windows (ANSI calls, bytes unconverted).
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "console_mode_win32.h"
#include "platform.h"
#include "run_error.h"

namespace platform {

const char PATH_SEPARATOR = '\\';
const std::string_view CONSOLE_LINE_END = "\r\n";
const bool PROGRAMS_HAVE_EXTENSIONS = true;

namespace {

// How long a key-polling loop waits between tries, and the pause before the
// last key of a run-time error report.
constexpr DWORD KEY_POLL_MS = 50;
constexpr DWORD PAUSE_BEFORE_KEY_MS = 250;

// The reason given for a name that no system call may see.
constexpr const char* NUL_IN_NAME = "the name holds a 0x00 byte";

// A failed call's error number and the system's reason in a few words.
struct Failure {
  int number;
  const char* reason;
};

Failure failure_of(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return {FILE_NOT_FOUND, "no such file"};
    case ERROR_PATH_NOT_FOUND:
      return {PATH_NOT_FOUND, "no such directory"};
    case ERROR_INVALID_DRIVE:
      return {PATH_NOT_FOUND, "no such drive"};
    case ERROR_BAD_NETPATH:
      return {PATH_NOT_FOUND, "no such network path"};
    case ERROR_FILENAME_EXCED_RANGE:
      return {PATH_NOT_FOUND, "name too long"};
    case ERROR_TOO_MANY_OPEN_FILES:
      return {TOO_MANY_FILES, "too many open files"};
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return {DISK_FULL, "disk full"};
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return {OUT_OF_MEMORY, "out of memory"};
    case ERROR_ACCESS_DENIED:
      return {PATH_FILE_ACCESS, "access denied"};
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return {PATH_FILE_ACCESS, "in use by another program"};
    case ERROR_WRITE_PROTECT:
      return {PATH_FILE_ACCESS, "write-protected"};
    case ERROR_INVALID_NAME:
      return {PATH_FILE_ACCESS, "not a valid name"};
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return {PATH_FILE_ACCESS, "nobody reads the pipe"};
    case ERROR_INVALID_HANDLE:
      return {PATH_FILE_ACCESS, "not open"};
    default:
      return {PATH_FILE_ACCESS, nullptr};
  }
}

// Throws the RunError of a failed open, delete, read, write or close of the
// file `name` (empty when not known), with the system's reason.
[[noreturn]] void fail(DWORD error, std::string_view verb, const std::string& name,
                       CodePlace where) {
  const Failure failure = failure_of(error);
  const std::string reason =
      failure.reason ? failure.reason : "system error " + std::to_string(error);
  throw RunError(failure.number, file_failure(verb, name, reason), where);
}

// A name that cannot exist here (one holding "*" or "?") names no file.
[[noreturn]] void fail_lookup(DWORD error, std::string_view verb, const std::string& name,
                              CodePlace where) {
  fail(error == ERROR_INVALID_NAME ? ERROR_FILE_NOT_FOUND : error, verb, name, where);
}

HANDLE handle(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

// ---- The console's input mode, as found and as the questions set it ----

// Read by the handler of Ctrl-C, which runs on a thread of its own: the console's input and
// its mode when the program started, whether the program has set another, and whether the
// program is ending by Ctrl-C (or the like), after which no other mode is set.
HANDLE consoleInput = INVALID_HANDLE_VALUE;
DWORD modeAsFound = 0;
std::atomic<bool> changedMode{false};
std::atomic<bool> endingByBreak{false};

void give_back_mode() {
  if (changedMode) SetConsoleMode(consoleInput, modeAsFound);
}

// Ctrl-C, Ctrl-Break, the console closed: the mode as it was found, then the system's own end
// of the program (the next handler).
BOOL WINAPI give_back_on_break(DWORD) {
  endingByBreak = true;
  give_back_mode();
  return FALSE;
}

void set_mode(DWORD mode) {
  if (endingByBreak) return;
  changedMode = true;
  SetConsoleMode(consoleInput, mode);
  if (endingByBreak) give_back_mode();  // the handler ran meanwhile
}

// ---- Standard input: a console, or a pipe or file read byte by byte ----

// At the start of a typed line, Ctrl-Z (then Enter) is the end of the input, as Ctrl-D is on
// a POSIX terminal.
constexpr char END_OF_TYPING = 0x1A;

class Keyboard {
 public:
  Keyboard() {
    DWORD mode;
    in_ = GetStdHandle(STD_INPUT_HANDLE);
    console_ = GetFileType(in_) == FILE_TYPE_CHAR && GetConsoleMode(in_, &mode);
    if (console_) {
      consoleInput = in_;
      modeAsFound = mode;
    }
  }
  bool console() const { return console_; }
  HANDLE in() const { return in_; }

  // Next byte of piped input (or a typed line's byte); -1 at the end.
  int next_byte() {
    if (start_ >= bytes_.size()) {
      bytes_.resize(4096);
      start_ = 0;
      DWORD got = 0;
      if (!ReadFile(in_, bytes_.data(), static_cast<DWORD>(bytes_.size()), &got, nullptr)) got = 0;
      bytes_.resize(got);
      if (console_ && lineStart_ && got > 0 && bytes_[0] == END_OF_TYPING) bytes_.clear();
      if (bytes_.empty()) return -1;
      lineStart_ = bytes_.back() == '\n';  // a console gives a line, or a part of a long one
    }
    return static_cast<unsigned char>(bytes_[start_++]);
  }
  bool buffered() const { return start_ < bytes_.size(); }
  void discard() {
    bytes_.clear();
    start_ = 0;
    lineStart_ = true;
  }

  // Typed lines as the console edits them, and single keys: each in the mode it needs, made
  // from the mode as found.
  void lines() { use(Use::LINES, line_input_mode(modeAsFound)); }
  void keys() { use(Use::KEYS, key_input_mode(modeAsFound)); }

 private:
  enum class Use { AS_FOUND, LINES, KEYS };
  void use(Use use, DWORD mode) {
    if (!console_ || use_ == use) return;
    use_ = use;
    set_mode(mode);
  }

  HANDLE in_;
  bool console_;
  Use use_ = Use::AS_FOUND;
  std::string bytes_;
  std::size_t start_ = 0;
  bool lineStart_ = true;  // the next console read starts a typed line
};

Keyboard& keyboard() {
  static Keyboard instance;
  return instance;
}

bool is_modifier(WORD key) {
  switch (key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
      return true;
    default:
      return false;
  }
}

}  // namespace

FileHandle open_for_reading(const std::string& name, CodePlace where) {
  // An empty name, or one holding a 0x00, names no file (the system would
  // take the first as a path and cut the second short).
  if (name.empty())
    throw RunError(FILE_NOT_FOUND, file_failure("open", name, "no such file"), where);
  if (name.find('\0') != std::string::npos) {
    throw RunError(FILE_NOT_FOUND, file_failure("open", name, NUL_IN_NAME), where);
  }
  const HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) fail_lookup(GetLastError(), "open", name, where);
  return reinterpret_cast<FileHandle>(file);
}

FileHandle open_for_writing(const std::string& name, CodePlace where) {
  if (name.find('\0') != std::string::npos) {
    throw RunError(PATH_FILE_ACCESS, file_failure("create", name, NUL_IN_NAME), where);
  }
  const HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) fail(GetLastError(), "create", name, where);
  return reinterpret_cast<FileHandle>(file);
}

void empty_file(FileHandle file, const std::string& name, CodePlace where) {
  // A device such as NUL has no length to cut.
  if (GetFileType(handle(file)) != FILE_TYPE_DISK) return;
  if (SetFilePointer(handle(file), 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
      !SetEndOfFile(handle(file))) {
    fail(GetLastError(), "create", name, where);
  }
}

FileId file_id(FileHandle file) {
  // A device (NUL, CON) holds no bytes to lose.
  if (GetFileType(handle(file)) != FILE_TYPE_DISK) return {};
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle(file), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return {};
  }
  return {true,
          info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
          {}};
}

FileId name_id(const std::string& name) {
  if (name.empty() || name.find('\0') != std::string::npos) return {};
  // Opened for no access at all, so that nothing is kept from other programs.
  const HANDLE file =
      CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    const FileId id = file_id(reinterpret_cast<FileHandle>(file));
    CloseHandle(file);
    return id;
  }
  if (GetLastError() != ERROR_FILE_NOT_FOUND) return {};
  // No file yet: the folder it would be made in and its name there, so that
  // two spellings of one new name (another case, "sub/../", a name the user
  // gave for an output) are one place. The full path ends in the name the
  // system would make (without trailing dots and blanks); names are compared
  // in upper case, as the file system does for ASCII letters. Symbolic links
  // take a privilege that ordinary accounts lack, and are not followed here.
  char full[MAX_PATH];
  char* entry = nullptr;
  const DWORD length = GetFullPathNameA(name.c_str(), MAX_PATH, full, &entry);
  if (length == 0 || length >= MAX_PATH || !entry || !*entry) return {};
  std::string folder(full, static_cast<std::size_t>(entry - full));
  if (folder.size() > 3 && folder.back() == '\\') folder.pop_back();  // not a drive's root
  const HANDLE place =
      CreateFileA(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (place == INVALID_HANDLE_VALUE) return {};
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(place, &info) &&
                     (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  CloseHandle(place);
  if (!known) return {};
  std::string upper(entry);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return {true, info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow, upper};
}

char* allocate_large_block(std::size_t size) {
  // Large pages need a privilege that ordinary accounts lack: plain memory.
  void* block = std::malloc(std::max<std::size_t>(size, 1));
  if (!block) throw std::bad_alloc();
  return static_cast<char*>(block);
}

void free_large_block(char* block) { std::free(block); }

std::size_t read_bytes(FileHandle file, char* buffer, std::size_t size, CodePlace where) {
  DWORD got = 0;
  if (!ReadFile(handle(file), buffer, static_cast<DWORD>(size), &got, nullptr)) {
    const DWORD error = GetLastError();
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
    fail(error, "read", {}, where);
  }
  return got;
}

void write_bytes(FileHandle file, std::string_view bytes, const std::string& name,
                 CodePlace where) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 30));
    DWORD done = 0;
    if (!WriteFile(handle(file), bytes.data(), chunk, &done, nullptr)) {
      fail(GetLastError(), "write", name, where);
    }
    if (done == 0) fail(ERROR_DISK_FULL, "write", name, where);
    bytes.remove_prefix(done);
  }
}

void close_file(FileHandle file, const std::string& name, CodePlace where) {
  if (!CloseHandle(handle(file))) fail(GetLastError(), "close", name, where);
}

void delete_file(const std::string& name, CodePlace where) {
  if (!DeleteFileA(name.c_str())) fail_lookup(GetLastError(), "delete", name, where);
}

std::string find_file(const std::string& fileSpec) {
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA(fileSpec.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return {};
  std::string name;
  do {
    const DWORD skipped = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    if (!(found.dwFileAttributes & skipped)) {
      name = found.cFileName;
      break;
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return name;
}

std::string resolve_name_nocase(const std::string& path) {
  return path;  // names already match in either case here
}

std::string current_dir() {
  std::vector<char> buffer(MAX_PATH + 1);
  for (;;) {
    const DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0) return {};
    if (length < buffer.size()) return std::string(buffer.data(), length);
    buffer.resize(length + 1);
  }
}

std::string environment_value(const std::string& name) {
  // Windows looks names up in either case; the converters want the exact one.
  char* block = GetEnvironmentStringsA();
  if (!block) return {};
  std::string value;
  for (const char* entry = block; *entry; entry += std::strlen(entry) + 1) {
    const std::string_view text(entry);
    if (text.size() > name.size() && text.compare(0, name.size(), name) == 0 &&
        text[name.size()] == '=') {
      value = text.substr(name.size() + 1);
      break;
    }
  }
  FreeEnvironmentStringsA(block);
  return value;
}

std::uint32_t line_input_mode(std::uint32_t foundMode) {
  return (foundMode | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT) &
         ~static_cast<std::uint32_t>(ENABLE_VIRTUAL_TERMINAL_INPUT);
}

std::uint32_t key_input_mode(std::uint32_t foundMode) {
  return (foundMode | ENABLE_PROCESSED_INPUT) &
         ~static_cast<std::uint32_t>(ENABLE_VIRTUAL_TERMINAL_INPUT);
}

void start_console_program() {
  // Writes fail by their result here. On a console the input mode as found is given back on
  // every way out: at the end of main (a normal end or a run-time error report), and on
  // Ctrl-C, which ends the program without the functions registered with atexit.
  if (!keyboard().console()) return;
  std::atexit(give_back_mode);
  SetConsoleCtrlHandler(give_back_on_break, TRUE);
}

bool input_is_terminal() { return keyboard().console(); }

bool output_is_terminal() {
  DWORD mode;
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  return GetFileType(out) == FILE_TYPE_CHAR && GetConsoleMode(out, &mode);
}

void console_write(std::string_view bytes) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  while (!bytes.empty()) {
    DWORD done = 0;
    if (!WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) ||
        done == 0) {
      return;  // nobody is reading the console any more
    }
    bytes.remove_prefix(done);
  }
}

void console_write_or_fail(std::string_view bytes, CodePlace where) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  while (!bytes.empty()) {
    DWORD done = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 30));
    const BOOL written = WriteFile(out, bytes.data(), chunk, &done, nullptr);
    if (written && done > 0) {
      bytes.remove_prefix(done);
      continue;
    }
    // A write that takes nothing is a full disk; a program started without a
    // console has no standard output at all.
    DWORD error = written ? ERROR_DISK_FULL : GetLastError();
    if (out == nullptr || out == INVALID_HANDLE_VALUE) error = ERROR_INVALID_HANDLE;
    const Failure failure = failure_of(error);
    const std::string reason =
        failure.reason ? failure.reason : "system error " + std::to_string(error);
    throw RunError(failure.number, standard_output_failure(reason), where);
  }
}

std::optional<LineState> console_start_line(std::string&, std::string_view, std::size_t) {
  Keyboard& in = keyboard();
  // The console edits and echoes the line; it arrives with CR LF.
  if (!in.buffered()) in.lines();
  return std::nullopt;
}

int console_read_byte() { return keyboard().next_byte(); }

KeyState console_read_key(std::string& key) {
  Keyboard& in = keyboard();
  if (!in.console() || in.buffered()) {
    const int c = in.next_byte();
    if (c < 0) return KeyState::END_OF_INPUT;
    key.assign(1, static_cast<char>(c));
    return KeyState::KEY;
  }
  in.keys();
  for (;;) {
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(in.in(), &waiting) || waiting == 0) {
      return KeyState::NONE_WAITING;
    }
    INPUT_RECORD event;
    DWORD got = 0;
    if (!ReadConsoleInputA(in.in(), &event, 1, &got) || got == 0) return KeyState::NONE_WAITING;
    if (event.EventType != KEY_EVENT || !event.Event.KeyEvent.bKeyDown) continue;
    const KEY_EVENT_RECORD& press = event.Event.KeyEvent;
    if (press.uChar.AsciiChar != 0) {
      key.assign(1, press.uChar.AsciiChar);
      return KeyState::KEY;
    }
    if (is_modifier(press.wVirtualKeyCode)) continue;
    // A key without a character: 0x00 and its scan code.
    key.assign({'\0', static_cast<char>(press.wVirtualScanCode)});
    return KeyState::KEY;
  }
}

void console_wait_key() {
  Keyboard& in = keyboard();
  if (in.console() && !in.buffered()) WaitForSingleObject(in.in(), KEY_POLL_MS);
}

void console_discard_keys() {
  Keyboard& in = keyboard();
  Sleep(PAUSE_BEFORE_KEY_MS);
  in.discard();
  FlushConsoleInputBuffer(in.in());
}

bool console_resumed() { return false; }  // a console program is not stopped and continued

}  // namespace platform
