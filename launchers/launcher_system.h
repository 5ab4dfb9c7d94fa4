// The system calls the launchers make, behind one interface, so that every decision can run over
// a fake system in the tests. Texts are bytes, passed through unconverted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

/// How the system writes paths and how the launchers read its PATH variable: "\" and the
/// drive-colon scan on Windows, "/" and ":"-separated elements on POSIX.
enum class PathStyle { WINDOWS, POSIX };

/// A failed system call. POSIX errors are carried as the Windows code of the same failure, so
/// that one table turns both into the number the user sees.
struct SystemError {
  std::uint32_t windowsCode;
};

/// Everything the launchers ask of the system. Only the implementations of this class touch the
/// system: launcher_system_win32.cpp, launcher_system_posix.cpp, and the tests' fake.
class LauncherSystem {
 public:
  virtual ~LauncherSystem() = default;

  virtual PathStyle path_style() const = 0;

  // ---- Directories ----

  /// True when the system reports attributes for `name` (relative to the current directory),
  /// whatever they are: a directory of that name counts. Never fails.
  virtual bool entry_exists(const std::string& name) = 0;
  /// Changes the current directory; false when the system refuses (no message, no throw).
  virtual bool set_current_dir(const std::string& name) = 0;
  /// Full path of the current directory as the system reports it, of any length.
  /// Throws SystemError.
  virtual std::string current_dir() = 0;

  // ---- Environment and screen ----

  /// The whole value of the environment variable PATH; empty when it is unset.
  virtual std::string environment_path() = 0;
  /// Width of the primary screen in pixels.
  virtual int screen_width() = 0;

  // ---- The configuration file (one open at a time) ----

  /// Opens the file for writing only, with no sharing, creating it when missing.
  /// Throws SystemError.
  virtual void open_file(const std::string& name) = 0;
  /// Sets the position of the open file to 0 and cuts the file there. Throws SystemError.
  virtual void cut_file() = 0;
  /// Writes the bytes in one call; returns how many the system stored. Throws SystemError.
  virtual std::size_t write_file(const std::string& bytes) = 0;
  /// Closes the open file. Throws SystemError.
  virtual void close_file() = 0;

  // ---- Process and messages ----

  /// Starts `program` (a full path) with no arguments, in the current directory, with this
  /// process's environment, and does not wait for it. Throws SystemError.
  virtual void start_process(const std::string& program) = 0;
  /// Shows `text` with an OK button only, no icon and no owner; returns when it is closed.
  virtual void message_box(const std::string& caption, const std::string& text) = 0;
  /// Asks `question` with the buttons Yes (the default) and No, no icon and no owner;
  /// true only for the answer Yes.
  virtual bool ask_yes_no(const std::string& caption, const std::string& question) = 0;
};

/// The system this program runs on (defined by launcher_system_win32.cpp or
/// launcher_system_posix.cpp).
std::unique_ptr<LauncherSystem> make_launcher_system();
