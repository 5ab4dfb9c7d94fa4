// The launchers' system calls on Windows: the ANSI (...A) kernel and user calls, each file,
// directory and process call made with critical-error dialogs switched off.
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

#include "launcher_system.h"

namespace {

// While it lives, a drive that is not ready or a missing file gives an error code instead of a
// system dialog; the previous error mode comes back afterwards.
class QuietErrors {
 public:
  QuietErrors() : previous_(SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX)) {}
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;
  ~QuietErrors() { SetErrorMode(previous_); }

 private:
  UINT previous_;
};

// Throws the calling thread's last error. Called inside the QuietErrors scope of the failed
// call, before restoring the error mode can touch it.
[[noreturn]] void fail_last_error() { throw SystemError{GetLastError()}; }

class Win32System : public LauncherSystem {
 public:
  ~Win32System() override {
    if (file_ != INVALID_HANDLE_VALUE) {
      QuietErrors quiet;
      CloseHandle(file_);
    }
  }

  PathStyle path_style() const override { return PathStyle::WINDOWS; }

  bool entry_exists(const std::string& name) override {
    QuietErrors quiet;
    return GetFileAttributesA(name.c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  bool set_current_dir(const std::string& name) override {
    QuietErrors quiet;
    return SetCurrentDirectoryA(name.c_str()) != 0;
  }

  std::string current_dir() override {
    // Asked with a buffer too small, the call returns the size it needs, the final zero
    // included; asked again with that size it returns the length. The directory can change in
    // between (another thread), so the answer is checked and the buffer grown again.
    std::string dir;
    DWORD size = 0;
    for (;;) {
      dir.resize(size);
      DWORD result;
      {
        QuietErrors quiet;
        result = GetCurrentDirectoryA(size, size == 0 ? nullptr : dir.data());
        if (result == 0) fail_last_error();
      }
      if (result < size) {
        dir.resize(result);
        return dir;
      }
      size = result;
    }
  }

  std::string environment_path() override {
    // Same size protocol as GetCurrentDirectoryA; 0 means unset (or empty), read as empty.
    std::string value;
    DWORD size = 0;
    for (;;) {
      value.resize(size);
      const DWORD result =
          GetEnvironmentVariableA("PATH", size == 0 ? nullptr : value.data(), size);
      if (result == 0) return std::string();
      if (result < size) {
        value.resize(result);
        return value;
      }
      size = result;
    }
  }

  int screen_width() override { return GetSystemMetrics(SM_CXSCREEN); }

  void open_file(const std::string& name) override {
    QuietErrors quiet;
    // OPEN_ALWAYS: an existing file is opened, not replaced; cut_file empties it.
    file_ = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
    if (file_ == INVALID_HANDLE_VALUE) fail_last_error();
  }

  void cut_file() override {
    QuietErrors quiet;
    // Position 0 is never the failure value INVALID_SET_FILE_POINTER, so that value alone
    // signals a failure here.
    if (SetFilePointer(file_, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) {
      fail_last_error();
    }
    if (!SetEndOfFile(file_)) fail_last_error();
  }

  std::size_t write_file(const std::string& bytes) override {
    QuietErrors quiet;
    DWORD written = 0;
    if (!WriteFile(file_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
      fail_last_error();
    }
    return written;
  }

  void close_file() override {
    QuietErrors quiet;
    const HANDLE file = file_;
    file_ = INVALID_HANDLE_VALUE;
    if (!CloseHandle(file)) fail_last_error();
  }

  void start_process(const std::string& program) override {
    // The program is named by its full path and not looked up from the command line. The
    // command line holds only that path, quoted, so the host sees its own name and no
    // arguments even when the path has blanks.
    std::string commandLine = "\"" + program + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process{};
    {
      QuietErrors quiet;
      // No inherited handles, this process's environment and current directory.
      if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                          NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup, &process)) {
        fail_last_error();
      }
    }
    QuietErrors quiet;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }

  void message_box(const std::string& caption, const std::string& text) override {
    MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK);
  }

  bool ask_yes_no(const std::string& caption, const std::string& question) override {
    return MessageBoxA(nullptr, question.c_str(), caption.c_str(), MB_YESNO | MB_DEFBUTTON1) ==
           IDYES;
  }

 private:
  HANDLE file_ = INVALID_HANDLE_VALUE;
};

}  // namespace

std::unique_ptr<LauncherSystem> make_launcher_system() { return std::make_unique<Win32System>(); }
