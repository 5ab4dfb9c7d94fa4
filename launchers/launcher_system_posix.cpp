// The launchers' system calls on POSIX: stat, chdir, getcwd, getenv, openat/ftruncate/write/
// close and posix_spawn; messages and the yes/no question on standard error and standard input.
#include <fcntl.h>
#include <limits.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "launcher_system.h"

extern char** environ;

namespace {

// Windows error codes used for the translation below.
constexpr std::uint32_t ERROR_INVALID_FUNCTION = 1;
constexpr std::uint32_t ERROR_FILE_NOT_FOUND = 2;
constexpr std::uint32_t ERROR_PATH_NOT_FOUND = 3;
constexpr std::uint32_t ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr std::uint32_t ERROR_ACCESS_DENIED = 5;
constexpr std::uint32_t ERROR_INVALID_HANDLE = 6;
constexpr std::uint32_t ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr std::uint32_t ERROR_NOT_SAME_DEVICE = 17;
constexpr std::uint32_t ERROR_WRITE_PROTECT = 19;
constexpr std::uint32_t ERROR_NOT_READY = 21;
constexpr std::uint32_t ERROR_GEN_FAILURE = 31;
constexpr std::uint32_t ERROR_SHARING_VIOLATION = 32;
constexpr std::uint32_t ERROR_FILE_EXISTS = 80;
constexpr std::uint32_t ERROR_INVALID_PARAMETER = 87;
constexpr std::uint32_t ERROR_DISK_FULL = 112;
constexpr std::uint32_t ERROR_BAD_EXE_FORMAT = 193;
constexpr std::uint32_t ERROR_FILENAME_EXCED_RANGE = 206;
constexpr std::uint32_t ERROR_FILE_TOO_LARGE = 223;

// The Windows code of the same failure, so that both builds show the same number for it.
std::uint32_t windows_code(int error) {
  switch (error) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
      return ERROR_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
    case EISDIR:
      return ERROR_ACCESS_DENIED;  // Windows refuses to write a directory so too
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EXDEV:
      return ERROR_NOT_SAME_DEVICE;
    case EROFS:
      return ERROR_WRITE_PROTECT;
    case ENXIO:
    case ENODEV:
      return ERROR_NOT_READY;
    case EIO:
      return ERROR_GEN_FAILURE;
    case ETXTBSY:
    case EBUSY:
      return ERROR_SHARING_VIOLATION;
    case EEXIST:
      return ERROR_FILE_EXISTS;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case ENOEXEC:
      return ERROR_BAD_EXE_FORMAT;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case EFBIG:
      return ERROR_FILE_TOO_LARGE;
    default:
      return ERROR_INVALID_FUNCTION;
  }
}

[[noreturn]] void fail(int error) { throw SystemError{windows_code(error)}; }

// POSIX has no real screen to ask; the middle band of both width tables.
constexpr int SCREEN_WIDTH_PIXELS = 1024;
constexpr std::size_t FIRST_DIR_BUFFER = 256;
// Bytes of the yes/no answer that are kept; the rest of its line is read and dropped.
constexpr std::size_t ANSWER_LIMIT = 255;

#ifdef O_PATH
constexpr int FOLDER_FLAGS = O_PATH | O_DIRECTORY | O_CLOEXEC;  // needs no read permission
#else
constexpr int FOLDER_FLAGS = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// A directory opened a part at a time, so that a path of any length can be used: the system
// takes a path of at most PATH_MAX bytes in one call, but part by part it goes as deep as it
// must. A part that does not exist is "path not found", as Windows says for it.
class Folder {
 public:
  Folder(const std::string& path, bool inheritable) {
    fd_ = ::open(!path.empty() && path[0] == '/' ? "/" : ".", FOLDER_FLAGS);
    if (fd_ < 0) fail(errno);
    for (std::size_t start = 0; start < path.size();) {
      std::size_t end = path.find('/', start);
      if (end == std::string::npos) end = path.size();
      const std::string part = path.substr(start, end - start);
      start = end + 1;
      if (part.empty()) continue;
      const int inner = ::openat(fd_, part.c_str(), FOLDER_FLAGS);
      const int error = errno;
      ::close(fd_);
      fd_ = inner;
      if (fd_ < 0) throw SystemError{error == ENOENT ? ERROR_PATH_NOT_FOUND : windows_code(error)};
    }
    // A handle the started program keeps, so that a path through it stays valid there.
    if (inheritable && ::fcntl(fd_, F_SETFD, 0) != 0) fail(errno);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder() {
    if (fd_ >= 0) ::close(fd_);
  }

  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// The directory part of a file name and the name in it.
struct NameInFolder {
  std::string folder;
  std::string name;
};

NameInFolder split_name(const std::string& path) {
  const std::size_t cut = path.rfind('/');
  if (cut == std::string::npos) return {".", path};
  return {cut == 0 ? "/" : path.substr(0, cut), path.substr(cut + 1)};
}

// One line of standard input without its LF: its first ANSWER_LIMIT bytes are kept and the rest
// is read and dropped, however long the line. False when the input ends before any byte. The
// launcher reads nothing more, so what follows the line in a block read is of no concern.
bool read_answer_line(std::string& answer) {
  char block[4096];
  bool any = false;
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return any;
    any = true;
    const std::size_t size = static_cast<std::size_t>(got);
    const char* end = static_cast<const char*>(std::memchr(block, '\n', size));
    const std::size_t length = end ? static_cast<std::size_t>(end - block) : size;
    answer.append(block, std::min(length, ANSWER_LIMIT - answer.size()));
    if (end) return true;
  }
}

class PosixSystem : public LauncherSystem {
 public:
  ~PosixSystem() override {
    if (file_ >= 0) ::close(file_);
  }

  PathStyle path_style() const override { return PathStyle::POSIX; }

  bool entry_exists(const std::string& name) override {
    struct stat info;
    return ::stat(name.c_str(), &info) == 0;
  }

  bool set_current_dir(const std::string& name) override { return ::chdir(name.c_str()) == 0; }

  std::string current_dir() override {
    // getcwd says only "too small" (ERANGE), so the buffer grows until the path fits.
    std::string dir(FIRST_DIR_BUFFER, '\0');
    while (::getcwd(dir.data(), dir.size()) == nullptr) {
      if (errno != ERANGE) fail(errno);
      dir.resize(dir.size() * 2);
    }
    dir.resize(dir.find('\0'));
    return dir;
  }

  std::string environment_path() override {
    const char* value = std::getenv("PATH");
    return value == nullptr ? std::string() : std::string(value);
  }

  int screen_width() override { return SCREEN_WIDTH_PIXELS; }

  void open_file(const std::string& name) override {
    const NameInFolder parts = split_name(name);
    const Folder folder(parts.folder, false);
    file_ = ::openat(folder.fd(), parts.name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (file_ < 0) fail(errno);
  }

  void cut_file() override {
    if (::lseek(file_, 0, SEEK_SET) < 0) fail(errno);
    if (::ftruncate(file_, 0) != 0) fail(errno);
  }

  std::size_t write_file(const std::string& bytes) override {
    ssize_t written;
    do {
      written = ::write(file_, bytes.data(), bytes.size());
    } while (written < 0 && errno == EINTR);
    if (written < 0) fail(errno);
    return static_cast<std::size_t>(written);
  }

  void close_file() override {
    const int file = file_;
    file_ = -1;
    if (::close(file) != 0) fail(errno);
  }

  void start_process(const std::string& program) override {
    // The directory is opened first: a missing one is "path not found", a missing program in
    // it "file not found". A path too long for the system is given through the directory's
    // handle, which the host then keeps (a script host reads itself through that path).
    const NameInFolder parts = split_name(program);
    const bool tooLong = program.size() >= PATH_MAX;
    const Folder folder(parts.folder, tooLong);
    const std::string path =
        tooLong ? "/proc/self/fd/" + std::to_string(folder.fd()) + "/" + parts.name : program;
    std::string argument0 = program;
    char* argv[] = {argument0.data(), nullptr};
    // A session of its own: the host outlives the launcher even when the launcher leads its
    // terminal's session, whose end hangs up the terminal's foreground process group.
    posix_spawnattr_t attributes;
    if (const int error = ::posix_spawnattr_init(&attributes)) fail(error);
    int error = ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t child;
    if (error == 0) {
      error = ::posix_spawn(&child, path.c_str(), nullptr, &attributes, argv, environ);
    }
    ::posix_spawnattr_destroy(&attributes);
    if (error != 0) fail(error);
    // Not waited for: the host outlives the launcher and is then adopted by init.
  }

  void message_box(const std::string& caption, const std::string& text) override {
    std::cerr << caption << ": " << text << '\n' << std::flush;
  }

  bool ask_yes_no(const std::string& caption, const std::string& question) override {
    std::cerr << caption << ": " << question << '\n' << std::flush;
    std::string answer;
    if (!read_answer_line(answer)) return false;  // no line at all
    if (!answer.empty() && answer.back() == '\r') answer.pop_back();
    return answer.empty() || answer.front() == 'Y' || answer.front() == 'y';
  }

 private:
  int file_ = -1;
};

}  // namespace

std::unique_ptr<LauncherSystem> make_launcher_system() { return std::make_unique<PosixSystem>(); }
