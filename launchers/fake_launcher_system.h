// A launcher system for the tests: a few directories and files in memory, a PATH value, a
// screen width and an answer; it records every call and every message, and fails on request.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "launcher_system.h"

class FakeLauncherSystem : public LauncherSystem {
 public:
  enum class Entry { FILE, DIRECTORY };

  /// A started process: the program, the current directory it got, and whether the
  /// configuration file was still open then.
  struct Started {
    std::string program;
    std::string dir;
    bool fileOpen;
  };

  // ---- The world the launcher sees (set by the test) ----
  PathStyle style = PathStyle::WINDOWS;
  std::string currentDir;
  std::map<std::string, Entry> entries;      // full paths; files also have a content in `files`
  std::map<std::string, std::string> files;  // full path -> bytes
  std::string pathValue;
  int screenWidth = 1024;
  bool answerYes = false;
  /// Calls to fail, by name ("current_dir", "open_file", ...), with the Windows code to fail with.
  std::map<std::string, std::uint32_t> failures;
  /// Calls that run out of memory, by name.
  std::vector<std::string> outOfMemory;
  /// 0-based index of the write_file call that stores one byte less than asked; -1 for none.
  int shortWriteIndex = -1;

  // ---- What the launcher did ----
  std::vector<std::string> calls;     // "name argument", in order
  std::vector<std::string> messages;  // "caption|text", message boxes and questions alike
  std::vector<Started> started;

  /// Adds a directory and all directories above it.
  void add_dir(const std::string& path) {
    std::string dir = path;
    entries[dir] = Entry::DIRECTORY;
    while (parent(dir) != dir) {
      dir = parent(dir);
      entries[dir] = Entry::DIRECTORY;
    }
  }
  /// Adds a file (and the directories above it).
  void add_file(const std::string& path, const std::string& bytes = "") {
    add_dir(parent(path));
    entries[path] = Entry::FILE;
    files[path] = bytes;
  }

  PathStyle path_style() const override { return style; }

  bool entry_exists(const std::string& name) override {
    record("entry_exists", name);
    return entries.count(resolve(name)) > 0;
  }

  bool set_current_dir(const std::string& name) override {
    record("set_current_dir", name);
    const std::string dir = resolve(name);
    const auto entry = entries.find(dir);
    if (entry == entries.end() || entry->second != Entry::DIRECTORY) return false;
    currentDir = dir;
    return true;
  }

  std::string current_dir() override {
    record("current_dir", "");
    fail_if_asked("current_dir");
    return currentDir;
  }

  std::string environment_path() override {
    record("environment_path", "");
    return pathValue;
  }

  int screen_width() override {
    record("screen_width", "");
    return screenWidth;
  }

  void open_file(const std::string& name) override {
    record("open_file", name);
    fail_if_asked("open_file");
    const std::string path = resolve(name);
    const auto dir = entries.find(parent(path));
    if (dir == entries.end() || dir->second != Entry::DIRECTORY) throw SystemError{3};
    const auto entry = entries.find(path);
    if (entry != entries.end() && entry->second == Entry::DIRECTORY) throw SystemError{5};
    entries[path] = Entry::FILE;
    files[path];  // created empty when missing, kept as it is when present
    openFile_ = path;
  }

  void cut_file() override {
    record("cut_file", "");
    fail_if_asked("cut_file");
    files[openFile_].clear();
  }

  std::size_t write_file(const std::string& bytes) override {
    record("write_file", bytes);
    fail_if_asked("write_file");
    const bool isShort = writeCount_++ == shortWriteIndex;
    const std::string stored = isShort ? bytes.substr(0, bytes.size() - 1) : bytes;
    files[openFile_] += stored;
    return stored.size();
  }

  void close_file() override {
    record("close_file", "");
    openFile_.clear();
    fail_if_asked("close_file");
  }

  void start_process(const std::string& program) override {
    record("start_process", program);
    fail_if_asked("start_process");
    const auto entry = entries.find(resolve(program));
    if (entry == entries.end() || entry->second != Entry::FILE) throw SystemError{2};
    started.push_back({program, currentDir, !openFile_.empty()});
  }

  void message_box(const std::string& caption, const std::string& text) override {
    record("message_box", caption + "|" + text);
    messages.push_back(caption + "|" + text);
  }

  bool ask_yes_no(const std::string& caption, const std::string& question) override {
    record("ask_yes_no", caption + "|" + question);
    messages.push_back(caption + "|" + question);
    return answerYes;
  }

  /// True while the configuration file is open.
  bool file_open() const { return !openFile_.empty(); }

 private:
  char separator() const { return style == PathStyle::WINDOWS ? '\\' : '/'; }

  bool absolute(const std::string& name) const {
    if (style == PathStyle::POSIX) return !name.empty() && name[0] == '/';
    return name.size() >= 2 && name[1] == ':';
  }

  // The directory above `path`; a root ("C:\" or "/") is its own parent.
  std::string parent(const std::string& path) const {
    const std::size_t cut = path.find_last_of(separator(), path.size() - 1);
    if (cut == std::string::npos) return path;
    const std::size_t rootLength = style == PathStyle::WINDOWS ? 3 : 1;
    if (cut + 1 <= rootLength) return path.substr(0, rootLength);
    return path.substr(0, cut);
  }

  // A name relative to the current directory as a full path: ".." steps up, "." and empty
  // parts (a doubled or trailing separator) are dropped.
  std::string resolve(const std::string& name) const {
    const std::size_t rootLength = style == PathStyle::WINDOWS ? 3 : 1;  // "C:\" or "/"
    std::string path = absolute(name) ? name.substr(0, rootLength) : currentDir;
    std::size_t start = absolute(name) ? rootLength : 0;
    while (start <= name.size()) {
      std::size_t end = name.find(separator(), start);
      if (end == std::string::npos) end = name.size();
      const std::string part = name.substr(start, end - start);
      if (part == "..") {
        path = parent(path);
      } else if (!part.empty() && part != ".") {
        if (path.back() != separator()) path += separator();
        path += part;
      }
      start = end + 1;
    }
    return path;
  }

  void record(const std::string& name, const std::string& argument) {
    calls.push_back(argument.empty() ? name : name + " " + argument);
    for (const std::string& failing : outOfMemory) {
      if (failing == name) throw std::bad_alloc();
    }
  }

  // For the calls that can fail: throws the failure the test asked for.
  void fail_if_asked(const std::string& name) const {
    const auto failure = failures.find(name);
    if (failure != failures.end()) throw SystemError{failure->second};
  }

  std::string openFile_;
  int writeCount_ = 0;
};
