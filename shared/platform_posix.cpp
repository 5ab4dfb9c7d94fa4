// Files, folders, environment and console on POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "line_editor_posix.h"
#include "platform.h"
#include "run_error.h"

namespace platform {

const char PATH_SEPARATOR = '/';
const std::string_view CONSOLE_LINE_END = "\n";
const bool PROGRAMS_HAVE_EXTENSIONS = false;

namespace {

// How long an escape sequence may take to arrive after its ESC, and how long
// a key-polling loop sleeps between tries.
constexpr int ESCAPE_WAIT_MS = 30;
constexpr int KEY_POLL_MS = 50;
constexpr int PAUSE_BEFORE_KEY_MS = 250;

bool is_directory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string parent_of(const std::string& name) {
  const std::size_t cut = name.find_last_of('/');
  if (cut == std::string::npos) return ".";
  return cut == 0 ? "/" : name.substr(0, cut);
}

// The reason given for a name that no system call may see.
constexpr const char* NUL_IN_NAME = "the name holds a 0x00 byte";

// A failed call's error number and the system's reason in a few words.
struct Failure {
  int number;
  const char* reason;
};

Failure failure_of(int error, const std::string& name) {
  switch (error) {
    case ENOENT:
      // A missing file, or a missing directory on the way to it.
      if (name.empty() || is_directory(parent_of(name))) return {FILE_NOT_FOUND, "no such file"};
      return {PATH_NOT_FOUND, "no such directory"};
    case ENOTDIR:
      return {PATH_NOT_FOUND, "a part of the path is not a directory"};
    case ENAMETOOLONG:
      return {PATH_NOT_FOUND, "name too long"};
    case ELOOP:
      return {PATH_NOT_FOUND, "too many symbolic links"};
    case EMFILE:
    case ENFILE:
      return {TOO_MANY_FILES, "too many open files"};
    case ENOSPC:
      return {DISK_FULL, "disk full"};
    case EDQUOT:
      return {DISK_FULL, "disk quota exceeded"};
    case EFBIG:
      return {DISK_FULL, "file too large"};
    case ENOMEM:
      return {OUT_OF_MEMORY, "out of memory"};
    case EACCES:
    case EPERM:
      return {PATH_FILE_ACCESS, "permission denied"};
    case EISDIR:
      return {PATH_FILE_ACCESS, "is a directory"};
    case EROFS:
      return {PATH_FILE_ACCESS, "read-only file system"};
    case ETXTBSY:
    case EBUSY:
      return {PATH_FILE_ACCESS, "in use"};
    case EIO:
      return {PATH_FILE_ACCESS, "input/output error"};
    case EPIPE:
      return {PATH_FILE_ACCESS, "nobody reads the pipe"};
    case EBADF:
      return {PATH_FILE_ACCESS, "not open"};
    default:
      return {PATH_FILE_ACCESS, nullptr};
  }
}

// Throws the RunError of a failed open, delete, read, write or close of the
// file `name` (empty when not known), with the system's reason.
[[noreturn]] void fail(int error, std::string_view verb, const std::string& name, CodePlace where) {
  const Failure failure = failure_of(error, name);
  throw RunError(failure.number,
                 file_failure(verb, name, failure.reason ? failure.reason : std::strerror(error)),
                 where);
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Matches a name against a pattern with ? and * (or, without `wildcards`,
// against a plain name), letters in either case.
bool matches(const char* pattern, const char* name, bool wildcards) {
  if (!wildcards) return strcasecmp(pattern, name) == 0;
  for (; *pattern; ++pattern, ++name) {
    if (*pattern == '*') {
      for (const char* rest = name;; ++rest) {
        if (matches(pattern + 1, rest, true)) return true;
        if (!*rest) return false;
      }
    }
    if (!*name || (*pattern != '?' && lower(*pattern) != lower(*name))) return false;
  }
  return !*name;
}

// Names in `folder` that match `pattern`, sorted so the choice is stable.
std::vector<std::string> matching_entries(const std::string& folder, const std::string& pattern,
                                          bool wildcards) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* entry = readdir(dir)) {
    if (matches(pattern.c_str(), entry->d_name, wildcards)) names.emplace_back(entry->d_name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// ---- The terminal, as found and as the program sets it ----

// Read by the signal handlers, so plain data: the terminal's state when the
// program started, the state for single keys, and what is in force.
termios foundState;
termios keyState;
volatile sig_atomic_t haveFoundState = 0;
volatile sig_atomic_t inKeyMode = 0;        // keyState is, or is being, set
volatile sig_atomic_t changedTerminal = 0;  // something else than foundState was set
volatile sig_atomic_t continues = 0;        // times the program was continued after a stop

void give_back_terminal() {
  if (changedTerminal) tcsetattr(STDIN_FILENO, TCSANOW, &foundState);
}

// Ctrl-C and the like: the terminal as it was found, then the signal's own end.
// (While an answer is typed, the line editor takes the signal first, gives the
// terminal back itself and passes the signal on to here.)
void give_back_and_reraise(int number) {
  give_back_terminal();
  ::signal(number, SIG_DFL);
  raise(number);
}

void catch_signal(int number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a wait for a key returns and looks again
  sigaction(number, &action, nullptr);
}

// Ctrl-Z: the terminal as it was found while stopped (when single keys had it;
// a line editor gives it back itself), the key mode again once continued.
void stop_with_terminal_given_back(int number) {
  const int savedErrno = errno;
  if (inKeyMode) tcsetattr(STDIN_FILENO, TCSANOW, &foundState);
  ::signal(number, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, number);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(number);  // stops here, unless the system discards it (an orphaned job)
  catch_signal(number, stop_with_terminal_given_back);
  continues = continues + 1;
  errno = savedErrno;
}

void note_continue(int) { continues = continues + 1; }

void catch_unless_ignored(int number, void (*handler)(int)) {
  struct sigaction current {};
  if (sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
  catch_signal(number, handler);
}

void give_back_at_exit() { give_back_terminal(); }

// ---- Standard input: one buffer for typed lines and single keys ----

// What filling the buffer gave.
enum class Fill { BYTES, NONE_YET, ENDED };

class Keyboard {
 public:
  Keyboard() {
    if (terminal_ && !haveFoundState && tcgetattr(STDIN_FILENO, &foundState) == 0) {
      keyState = foundState;
      keyState.c_lflag &= ~(ICANON | ECHO);
      keyState.c_cc[VMIN] = 1;
      keyState.c_cc[VTIME] = 0;
      haveFoundState = 1;
    }
  }

  bool terminal() const { return terminal_; }

  // Fills the buffer. Without `wait` it gives NONE_YET when no byte is ready.
  // A terminal that has hung up reads as 0 bytes or fails (EIO): the end.
  Fill fill(bool wait) {
    if (start_ < bytes_.size()) return Fill::BYTES;
    if (!wait && !ready(0)) return Fill::NONE_YET;
    bytes_.resize(4096);
    start_ = 0;
    for (;;) {
      const ssize_t got = read(STDIN_FILENO, bytes_.data(), bytes_.size());
      if (got > 0) {
        bytes_.resize(static_cast<std::size_t>(got));
        return Fill::BYTES;
      }
      bytes_.clear();
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
        if (!wait) return Fill::NONE_YET;
        if (errno == EAGAIN) ready(-1);
        continue;
      }
      return Fill::ENDED;
    }
  }
  bool ready(int timeoutMs) {
    if (start_ < bytes_.size()) return true;
    pollfd in{STDIN_FILENO, POLLIN, 0};
    return ::poll(&in, 1, timeoutMs) > 0;
  }
  int take() { return static_cast<unsigned char>(bytes_[start_++]); }
  // The bytes read but not taken yet, which are then the caller's.
  std::string take_buffered() {
    std::string rest = bytes_.substr(start_);
    bytes_.clear();
    start_ = 0;
    return rest;
  }
  void discard() {
    bytes_.clear();
    start_ = 0;
    if (terminal_) tcflush(STDIN_FILENO, TCIFLUSH);
  }

  // Keys come unechoed and one at a time; set again after the program was
  // stopped and continued, as the shell may have changed the terminal.
  void keys() {
    if (!terminal_ || !haveFoundState) return;
    if (inKeyMode && seenContinues_ == continues) return;
    seenContinues_ = continues;
    inKeyMode = 1;  // before the change, so that a stop in between gives the terminal back
    changedTerminal = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &keyState);
  }
  // Typed lines as the terminal (or the line editor) edits them.
  void lines() {
    if (!inKeyMode) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &foundState);
    inKeyMode = 0;
  }

 private:
  bool terminal_ = isatty(STDIN_FILENO) == 1;
  sig_atomic_t seenContinues_ = 0;
  std::string bytes_;
  std::size_t start_ = 0;
};

Keyboard& keyboard() {
  static Keyboard instance;
  return instance;
}

}  // namespace

FileHandle open_for_reading(const std::string& name, CodePlace where) {
  // A name holding a 0x00 names no file: the system would cut it short.
  if (name.find('\0') != std::string::npos) {
    throw RunError(FILE_NOT_FOUND, file_failure("open", name, NUL_IN_NAME), where);
  }
  const int file = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) fail(errno, "open", name, where);
  struct stat info;
  if (fstat(file, &info) == 0 && S_ISDIR(info.st_mode)) {
    close(file);
    fail(EISDIR, "open", name, where);
  }
  return file;
}

FileHandle open_for_writing(const std::string& name, CodePlace where) {
  if (name.find('\0') != std::string::npos) {
    throw RunError(PATH_FILE_ACCESS, file_failure("create", name, NUL_IN_NAME), where);
  }
  const int file = open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (file < 0) fail(errno, "create", name, where);
  return file;
}

void empty_file(FileHandle file, const std::string& name, CodePlace where) {
  struct stat info;
  if (fstat(static_cast<int>(file), &info) != 0) fail(errno, "create", name, where);
  // A device such as /dev/null or /dev/full has no length to cut.
  if (S_ISREG(info.st_mode) && ftruncate(static_cast<int>(file), 0) != 0) {
    fail(errno, "create", name, where);
  }
}

namespace {

FileId regular_file_id(const struct stat& info) {
  if (!S_ISREG(info.st_mode)) return {};
  return {
      true, static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), {}};
}

// The target of the symbolic link `path`, or nothing when it is no link.
std::optional<std::string> link_target(const std::string& path) {
  std::string target(256, '\0');
  for (;;) {
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length < 0) return std::nullopt;
    if (static_cast<std::size_t>(length) < target.size()) {
      target.resize(static_cast<std::size_t>(length));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

}  // namespace

FileId file_id(FileHandle file) {
  struct stat info;
  if (fstat(static_cast<int>(file), &info) != 0) return {};
  return regular_file_id(info);
}

FileId name_id(const std::string& name) {
  if (name.empty() || name.find('\0') != std::string::npos) return {};
  struct stat info;
  if (stat(name.c_str(), &info) == 0) return regular_file_id(info);
  if (errno != ENOENT) return {};
  // No file yet: the place where opening it would make one, at the end of
  // the symbolic links that lead there (as many as the system follows).
  constexpr int MOST_LINKS = 40;
  std::string path = name;
  for (int link = 0; link < MOST_LINKS; ++link) {
    const std::optional<std::string> target = link_target(path);
    if (!target) break;
    path = !target->empty() && (*target)[0] == '/' ? *target : parent_of(path) + "/" + *target;
  }
  struct stat folder;
  if (stat(parent_of(path).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) return {};
  const std::size_t cut = path.find_last_of('/');
  return {true, static_cast<std::uint64_t>(folder.st_dev),
          static_cast<std::uint64_t>(folder.st_ino),
          cut == std::string::npos ? path : path.substr(cut + 1)};
}

char* allocate_large_block(std::size_t size) {
  if (size < LARGE_BLOCK_SIZE) {
    void* block = std::malloc(std::max<std::size_t>(size, 1));
    if (!block) throw std::bad_alloc();
    return static_cast<char*>(block);
  }
  const std::size_t rounded = (size + LARGE_BLOCK_SIZE - 1) / LARGE_BLOCK_SIZE * LARGE_BLOCK_SIZE;
  void* block = std::aligned_alloc(LARGE_BLOCK_SIZE, rounded);
  if (!block) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  // Only advice: without huge pages the block works as well, only slower.
  madvise(block, rounded, MADV_HUGEPAGE);
#endif
  return static_cast<char*>(block);
}

void free_large_block(char* block) { std::free(block); }

std::size_t read_bytes(FileHandle file, char* buffer, std::size_t size, CodePlace where) {
  for (;;) {
    const ssize_t got = read(static_cast<int>(file), buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) fail(errno, "read", {}, where);
  }
}

void write_bytes(FileHandle file, std::string_view bytes, const std::string& name,
                 CodePlace where) {
  while (!bytes.empty()) {
    const ssize_t done = write(static_cast<int>(file), bytes.data(), bytes.size());
    if (done < 0) {
      if (errno == EINTR) continue;
      fail(errno, "write", name, where);
    }
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
}

void close_file(FileHandle file, const std::string& name, CodePlace where) {
  if (close(static_cast<int>(file)) != 0 && errno != EINTR) fail(errno, "close", name, where);
}

void delete_file(const std::string& name, CodePlace where) {
  struct stat info;
  if (lstat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) fail(EISDIR, "delete", name, where);
  if (unlink(name.c_str()) != 0) {
    // A missing file is "File not found" even when its directory is missing.
    if (errno == ENOENT) {
      throw RunError(FILE_NOT_FOUND, file_failure("delete", name, "no such file"), where);
    }
    fail(errno, "delete", name, where);
  }
}

std::string find_file(const std::string& fileSpec) {
  const std::size_t cut = fileSpec.find_last_of('/');
  const std::string folder = cut == std::string::npos ? "."
                             : cut == 0               ? "/"
                                                      : fileSpec.substr(0, cut);
  const std::string pattern = cut == std::string::npos ? fileSpec : fileSpec.substr(cut + 1);
  for (const std::string& name : matching_entries(folder, pattern, true)) {
    if (name[0] == '.') continue;  // hidden
    struct stat info;
    if (stat((folder + "/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) return name;
  }
  return {};
}

std::string resolve_name_nocase(const std::string& path) {
  struct stat info;
  if (path.empty() || stat(path.c_str(), &info) == 0) return path;
  std::string resolved = path[0] == '/' ? "/" : "";
  std::size_t start = path[0] == '/' ? 1 : 0;
  while (start <= path.size()) {
    std::size_t stop = path.find('/', start);
    if (stop == std::string::npos) stop = path.size();
    std::string part = path.substr(start, stop - start);
    if (!part.empty() && part != "." && part != "..") {
      const std::string candidate = resolved + part;
      if (stat(candidate.c_str(), &info) != 0) {
        const std::vector<std::string> names =
            matching_entries(resolved.empty() ? "." : resolved, part, false);
        // What matches nothing stays as given, below the parts found so far.
        if (names.empty()) return resolved + path.substr(start);
        part = names.front();
      }
    }
    resolved += part;
    if (stop < path.size()) resolved += '/';
    start = stop + 1;
  }
  return resolved;
}

std::string current_dir() {
  std::vector<char> buffer(256);
  while (!getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

std::string environment_value(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  return value ? value : "";
}

void start_console_program() {
  // A failed write then fails with its error (EFBIG, EPIPE) and is reported.
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  keyboard();  // notes the terminal's state as found
  if (!haveFoundState) return;
  std::atexit(give_back_at_exit);
  for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    catch_unless_ignored(number, give_back_and_reraise);
  }
  catch_unless_ignored(SIGTSTP, stop_with_terminal_given_back);
  catch_signal(SIGCONT, note_continue);
}

bool input_is_terminal() { return keyboard().terminal(); }

bool output_is_terminal() { return isatty(STDOUT_FILENO) == 1; }

void console_write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t done = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (done < 0) {
      if (errno == EINTR) continue;
      return;  // nobody is reading the console any more
    }
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
}

void console_write_or_fail(std::string_view bytes, CodePlace where) {
  while (!bytes.empty()) {
    const ssize_t done = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (done < 0) {
      if (errno == EINTR) continue;
      const Failure failure = failure_of(errno, {});
      throw RunError(failure.number,
                     standard_output_failure(failure.reason ? failure.reason
                                                            : std::strerror(errno)),
                     where);
    }
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
}

std::optional<LineState> console_start_line(std::string& line, std::string_view shownLine,
                                            std::size_t limit) {
  Keyboard& in = keyboard();
  in.lines();
  if (!in.terminal() || !output_is_terminal() || !line_editor_ready()) return std::nullopt;
  changedTerminal = 1;
  return edit_line(line, shownLine, limit, in.take_buffered());
}

int console_read_byte() {
  Keyboard& in = keyboard();
  return in.fill(true) == Fill::BYTES ? in.take() : -1;
}

KeyState console_read_key(std::string& key) {
  Keyboard& in = keyboard();
  in.keys();
  switch (in.fill(!in.terminal())) {
    case Fill::NONE_YET:
      return KeyState::NONE_WAITING;
    case Fill::ENDED:
      return KeyState::END_OF_INPUT;
    case Fill::BYTES:
      break;
  }
  const int c = in.take();
  key.assign(1, static_cast<char>(c));
  if (c == 0x1B && in.terminal() && in.ready(ESCAPE_WAIT_MS) && in.fill(false) == Fill::BYTES) {
    // A function or cursor key: ESC [ ... final, or ESC O final. The whole
    // sequence is one key, reported with a 0x00 that never equals a letter.
    const int introducer = in.take();
    int final = introducer;
    if (introducer == '[' || introducer == 'O') {
      while (in.ready(ESCAPE_WAIT_MS) && in.fill(false) == Fill::BYTES) {
        final = in.take();
        if (introducer == 'O' || (final >= 0x40 && final <= 0x7E)) break;
      }
    }
    key.assign({'\0', static_cast<char>(final)});
  }
  return KeyState::KEY;
}

void console_wait_key() {
  if (keyboard().terminal()) keyboard().ready(KEY_POLL_MS);
}

void console_discard_keys() {
  Keyboard& in = keyboard();
  in.keys();  // keys pressed during the pause are not shown
  usleep(PAUSE_BEFORE_KEY_MS * 1000);
  in.discard();
}

bool console_resumed() {
  static sig_atomic_t seen = 0;
  if (seen == continues) return false;
  seen = continues;
  return true;
}

}  // namespace platform
