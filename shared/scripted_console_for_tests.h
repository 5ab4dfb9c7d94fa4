// For tests: a whole converter run in the test's own process, with the typed
// answers waiting on standard input and what the run writes to standard
// output (the console transcript) and to standard error taken down.
//
// Standard input is one pipe for the whole test program, installed before
// the console first reads it, and every call must give exactly the answers
// its run reads: what a run leaves would be read by the next one.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

struct ConsoleTranscript {
  int status = 0;
  std::string out;  // standard output: the console, byte for byte
  std::string err;  // standard error, with LF line ends on every system
};

namespace scripted_console_detail {

#ifdef _WIN32
inline int make_pipe(int fds[2]) { return _pipe(fds, 1 << 16, _O_BINARY); }
inline int dup_fd(int fd) { return _dup(fd); }
inline int dup2_fd(int from, int to) { return _dup2(from, to); }
inline int close_fd(int fd) { return _close(fd); }
inline int write_fd(int fd, const char* data, unsigned size) { return _write(fd, data, size); }
#else
inline int make_pipe(int fds[2]) { return pipe(fds); }
inline int dup_fd(int fd) { return dup(fd); }
inline int dup2_fd(int from, int to) { return dup2(from, to); }
inline int close_fd(int fd) { return close(fd); }
inline int write_fd(int fd, const char* data, unsigned size) {
  return static_cast<int>(write(fd, data, size));
}
#endif

// The write end of the pipe that stands for standard input.
inline int answer_pipe() {
  static const int writeEnd = [] {
    int fds[2] = {-1, -1};
    if (make_pipe(fds) != 0) return -1;
    dup2_fd(fds[0], 0);
    close_fd(fds[0]);
    return fds[1];
  }();
  return writeEnd;
}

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

/// Runs `call` (which returns the exit status) with `answers` on standard
/// input, and returns the status and what it wrote.
template <typename Call>
ConsoleTranscript run_with_answers(std::string_view answers, Call call) {
  using namespace scripted_console_detail;
  const int pipe = answer_pipe();
  if (!answers.empty()) write_fd(pipe, answers.data(), static_cast<unsigned>(answers.size()));
  Redirect out(1);
  Redirect err(2);
  ConsoleTranscript transcript;
  transcript.status = call();
  // Standard error is a text stream, whose line end the C library of the
  // system decides (CR LF on Windows, unless the stream is binary).
  for (const char c : err.take_back()) {
    if (c != '\r') transcript.err += c;
  }
  transcript.out = out.take_back();
  return transcript;
}
