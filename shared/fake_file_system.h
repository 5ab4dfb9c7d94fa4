// For tests: a file system in memory. It holds files by name, other names
// for the same file (links), a current directory and an environment; it
// records what the program did, and fails a write at a chosen byte, a close
// or an open on request.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "file_system.h"
#include "run_error.h"

class FakeFileSystem : public FileSystem {
 public:
  // ---- The world the program sees (set by the test) ----

  /// Name, exactly as the program gives it, to bytes. A name with a "/"
  /// lies in a directory that exists while some file lies in it.
  std::map<std::string, std::string> files;
  /// Another name of a file of `files` (a link, or another spelling), or of
  /// a name that opening it for writing makes (a dangling link).
  std::map<std::string, std::string> links;
  std::string currentDir = "/work";
  std::map<std::string, std::string> environment;

  // ---- Faults ----

  /// Bytes that all writes together may still store, or -1 for no limit.
  /// The write that goes past it stores what fits and fails with "Disk full".
  long long spaceLeft = -1;
  /// Files (by the name they were opened with) whose close reports lost
  /// data as "Disk full", as a network disk may do at close.
  std::set<std::string> failingCloses;
  /// Opens that fail, by name, with this error number.
  std::map<std::string, int> failingOpens;

  // ---- What the program did ----

  /// "open_input NAME", "open_output NAME", "empty NAME", "write NAME",
  /// "close NAME", "delete NAME", in order.
  std::vector<std::string> calls;
  /// Files opened for writing and not yet closed.
  int openOutputs = 0;
  /// The last bytes of each deleted file, by the name it was deleted by.
  std::map<std::string, std::string> deleted;

  OpenedInput open_input(const std::string& name, CodePlace where) override {
    calls.push_back("open_input " + name);
    fail_if_asked(name, "open", where);
    const auto file = files.find(target(name));
    if (file == files.end()) fail_missing(name, "open", where);
    OpenedInput opened;
    opened.file = std::make_unique<InputFile>(file->second);
    opened.id = id_of(file->first);
    return opened;
  }

  std::unique_ptr<WritableFile> open_output(const std::string& name, CodePlace where) override {
    calls.push_back("open_output " + name);
    fail_if_asked(name, "create", where);
    const std::string stored = target(name);
    if (!files.count(stored) && !directory_exists(stored)) fail_missing(name, "create", where);
    files[stored];  // created when missing, kept as it is otherwise
    ++openOutputs;
    return std::make_unique<File>(*this, name, stored);
  }

  void delete_file(const std::string& name, CodePlace where) override {
    calls.push_back("delete " + name);
    const std::string stored = target(name);
    const auto file = files.find(stored);
    if (file == files.end()) {
      throw RunError(FILE_NOT_FOUND, file_failure("delete", name, "no such file"), where);
    }
    deleted[name] = file->second;
    files.erase(file);
    links.erase(name);
  }

  /// The stored file the name reaches, whether it exists or is made when
  /// opened for writing.
  platform::FileId identity(const std::string& name) override { return id_of(target(name)); }

  std::string find_file(const std::string& fileSpec) override {
    const std::size_t cut = fileSpec.find_last_of('/');
    const std::string folder = cut == std::string::npos ? "" : fileSpec.substr(0, cut + 1);
    const std::string pattern = fileSpec.substr(folder.size());
    for (const auto& [name, bytes] : files) {
      if (name.compare(0, folder.size(), folder) != 0) continue;
      const std::string rest = name.substr(folder.size());
      if (rest.find('/') == std::string::npos && matches(pattern, rest)) return rest;
    }
    return {};
  }

  std::string resolve_name_nocase(const std::string& path) override {
    if (files.count(path) || links.count(path)) return path;
    for (const auto& [name, bytes] : files) {
      if (lower(name) == lower(path)) return name;
    }
    return path;
  }

  std::string current_dir() override { return currentDir; }

  std::string environment_value(const std::string& name) override {
    const auto value = environment.find(name);
    return value == environment.end() ? std::string() : value->second;
  }

 private:
  class File : public WritableFile {
   public:
    File(FakeFileSystem& system, std::string name, std::string stored)
        : system_(system), name_(std::move(name)), stored_(std::move(stored)) {}
    ~File() override {
      if (!closed_) finish();
    }

    platform::FileId id() const override { return system_.id_of(stored_); }
    void empty(CodePlace) override {
      system_.calls.push_back("empty " + name_);
      system_.files[stored_].clear();
    }
    void write(std::string_view bytes, CodePlace where) override {
      system_.calls.push_back("write " + name_);
      std::string& content = system_.files[stored_];
      long long& space = system_.spaceLeft;
      if (space >= 0 && static_cast<long long>(bytes.size()) > space) {
        content.append(bytes.substr(0, static_cast<std::size_t>(space)));
        space = 0;
        throw RunError(DISK_FULL, file_failure("write", name_, "disk full"), where);
      }
      content.append(bytes);
      if (space >= 0) space -= static_cast<long long>(bytes.size());
    }
    void close(CodePlace where) override {
      finish();
      if (system_.failingCloses.count(name_)) {
        throw RunError(DISK_FULL, file_failure("close", name_, "disk full"), where);
      }
    }

   private:
    void finish() {
      closed_ = true;
      --system_.openOutputs;
      system_.calls.push_back("close " + name_);
    }

    FakeFileSystem& system_;
    std::string name_;
    std::string stored_;
    bool closed_ = false;
  };

  static std::string lower(std::string text) {
    for (char& c : text) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
  }

  // ? and * as wildcards, letters in either case.
  static bool matches(std::string_view pattern, std::string_view name) {
    if (pattern.empty()) return name.empty();
    if (pattern[0] == '*') {
      for (std::size_t skip = 0; skip <= name.size(); ++skip) {
        if (matches(pattern.substr(1), name.substr(skip))) return true;
      }
      return false;
    }
    if (name.empty()) return false;
    const bool same =
        pattern[0] == '?' || lower(std::string(1, pattern[0])) == lower(std::string(1, name[0]));
    return same && matches(pattern.substr(1), name.substr(1));
  }

  std::string target(const std::string& name) const {
    const auto link = links.find(name);
    return link == links.end() ? name : link->second;
  }

  bool directory_exists(const std::string& name) const {
    const std::size_t cut = name.find_last_of('/');
    if (cut == std::string::npos) return true;
    const std::string folder = name.substr(0, cut + 1);
    for (const auto& [stored, bytes] : files) {
      if (stored.compare(0, folder.size(), folder) == 0) return true;
    }
    return false;
  }

  platform::FileId id_of(const std::string& stored) {
    const auto found = ids_.emplace(stored, ids_.size() + 1).first;
    return {true, 1, found->second, {}};
  }

  void fail_if_asked(const std::string& name, std::string_view verb, CodePlace where) const {
    const auto failure = failingOpens.find(name);
    if (failure != failingOpens.end()) {
      throw RunError(failure->second, file_failure(verb, name, "refused by the test"), where);
    }
  }

  [[noreturn]] void fail_missing(const std::string& name, std::string_view verb,
                                 CodePlace where) const {
    if (directory_exists(name)) {
      throw RunError(FILE_NOT_FOUND, file_failure(verb, name, "no such file"), where);
    }
    throw RunError(PATH_NOT_FOUND, file_failure(verb, name, "no such directory"), where);
  }

  std::map<std::string, std::uint64_t> ids_;
};
