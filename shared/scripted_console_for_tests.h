// For tests: a console in memory, whose keyboard types a script of answers
// as a pipe gives them, and whose screen keeps what the run writes; and a
// whole converter run in the test's own process over it, with what the run
// writes to standard error taken down.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "console.h"
#include "platform.h"

/// A console that is no terminal: typed lines and single keys are the bytes
/// of `answers`, one after another, and the input ends after them.
class ScriptedConsoleDevice : public ConsoleDevice {
 public:
  explicit ScriptedConsoleDevice(std::string_view answers) : answers_(answers) {}

  /// Every byte written on the screen.
  std::string screen;

  bool input_is_terminal() override { return false; }
  bool output_is_terminal() override { return false; }
  void write(std::string_view bytes) override { screen.append(bytes); }
  void write_or_fail(std::string_view bytes, CodePlace) override { screen.append(bytes); }
  std::optional<platform::LineState> start_line(std::string&, std::string_view,
                                                std::size_t) override {
    return std::nullopt;
  }
  int read_byte() override {
    if (next_ == answers_.size()) return -1;
    return static_cast<unsigned char>(answers_[next_++]);
  }
  platform::KeyState read_key(std::string& key) override {
    const int c = read_byte();
    if (c < 0) return platform::KeyState::END_OF_INPUT;
    key.assign(1, static_cast<char>(c));
    return platform::KeyState::KEY;
  }
  void wait_key() override {}
  void discard_keys() override {}
  bool resumed() override { return false; }

 private:
  std::string answers_;
  std::size_t next_ = 0;
};

struct ConsoleTranscript {
  int status = 0;
  std::string out;  // the console's screen, byte for byte
  std::string err;  // standard error, with LF line ends on every system
};

/// The lines `texts`, each with the console's line end: what a screen shows.
inline std::string console_lines(std::initializer_list<std::string_view> texts) {
  std::string text;
  for (const std::string_view line : texts) {
    text += line;
    text += platform::CONSOLE_LINE_END;
  }
  return text;
}

namespace scripted_console_detail {

#ifdef _WIN32
inline int dup_fd(int fd) { return _dup(fd); }
inline int dup2_fd(int from, int to) { return _dup2(from, to); }
inline int close_fd(int fd) { return _close(fd); }
#else
inline int dup_fd(int fd) { return dup(fd); }
inline int dup2_fd(int from, int to) { return dup2(from, to); }
inline int close_fd(int fd) { return close(fd); }
#endif

// A file name in the temporary directory that no other call uses.
inline std::filesystem::path scratch_name() {
  static std::atomic<unsigned> count{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  return std::filesystem::temp_directory_path() /
         ("console_" + std::to_string(stamp) + "_" + std::to_string(count++) + ".txt");
}

// Sends the descriptor `fd` to a fresh temporary file until taken back. (Not
// tmpfile(): on Windows it may make its file in the root of the drive.)
class Redirect {
 public:
  explicit Redirect(int fd) : fd_(fd), name_(scratch_name()) {
    file_ = std::fopen(name_.string().c_str(), "w+b");
    std::fflush(nullptr);
    saved_ = dup_fd(fd_);
    if (file_) dup2_fd(fileno(file_), fd_);
  }
  ~Redirect() {
    if (file_) std::fclose(file_);
    std::error_code ignored;
    std::filesystem::remove(name_, ignored);
  }
  std::string take_back() {
    std::fflush(nullptr);
    dup2_fd(saved_, fd_);
    close_fd(saved_);
    std::string bytes;
    if (!file_) return bytes;
    std::rewind(file_);
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) {
      bytes.append(buffer, got);
    }
    return bytes;
  }

 private:
  int fd_;
  std::filesystem::path name_;
  std::FILE* file_ = nullptr;
  int saved_ = -1;
};

}  // namespace scripted_console_detail

/// Runs `call` (which takes a Console& and returns the exit status) on a
/// console that types `answers`, and returns the status, the console's
/// screen and what went to standard error.
template <typename Call>
ConsoleTranscript run_with_answers(std::string_view answers, Call call) {
  using namespace scripted_console_detail;
  ScriptedConsoleDevice device(answers);
  Console console(device);
  Redirect err(2);
  ConsoleTranscript transcript;
  transcript.status = call(console);
  // Standard error is a text stream, whose line end the C library of the
  // system decides (CR LF on Windows, unless the stream is binary).
  for (const char c : err.take_back()) {
    if (c != '\r') transcript.err += c;
  }
  transcript.out = std::move(device.screen);
  return transcript;
}
