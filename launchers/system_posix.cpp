// The launchers' system calls on POSIX: stat, chdir, getcwd, getenv, open/ftruncate/write/close
// and posix_spawn; messages and the yes/no question on standard error and standard input.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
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
    file_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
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
    std::string argument0 = program;
    char* argv[] = {argument0.data(), nullptr};
    pid_t child;
    const int error = ::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) fail(error);
    // Not waited for: the host outlives the launcher and is then adopted by init.
  }

  void message_box(const std::string& caption, const std::string& text) override {
    std::cerr << caption << ": " << text << '\n' << std::flush;
  }

  bool ask_yes_no(const std::string& caption, const std::string& question) override {
    std::cerr << caption << ": " << question << '\n' << std::flush;
    std::string answer;
    if (!std::getline(std::cin, answer)) return false;
    if (!answer.empty() && answer.back() == '\r') answer.pop_back();
    return answer.empty() || answer.front() == 'Y' || answer.front() == 'y';
  }

 private:
  int file_ = -1;
};

}  // namespace

std::unique_ptr<LauncherSystem> make_launcher_system() { return std::make_unique<PosixSystem>(); }
