// The system's file system: the platform layer's file calls behind FileSystem.
#include "file_system.h"

namespace {

// Holds the open handle from construction until close() or the destructor gives it back; NO_FILE
// in file_ marks that this has been done.
class SystemWritableFile : public WritableFile {
 public:
  SystemWritableFile(platform::FileHandle file, std::string name)
      : file_(file), name_(std::move(name)) {}
  // Closes a file that close() was not called for. A RunError must not leave a destructor, as that
  // would end the program, so a failure here is dropped; a caller that has to know whether the
  // data was stored must call close().
  ~SystemWritableFile() override {
    if (file_ == platform::NO_FILE) return;
    try {
      platform::close_file(file_, name_);
    } catch (const RunError&) {
      // Only reached when a failure is already being reported.
    }
  }

  platform::FileId id() const override { return platform::file_id(file_); }
  void empty(CodePlace where) override { platform::empty_file(file_, name_, where); }
  void write(std::string_view bytes, CodePlace where) override {
    platform::write_bytes(file_, bytes, name_, where);
  }
  // The handle is forgotten before the platform call, so that if this throws, the destructor does
  // not close the same handle again.
  void close(CodePlace where) override {
    const platform::FileHandle file = file_;
    file_ = platform::NO_FILE;
    platform::close_file(file, name_, where);
  }

 private:
  platform::FileHandle file_;
  std::string name_;
};

// Keeps no state; errors of the platform calls pass through unchanged.
class SystemFileSystem : public FileSystem {
 public:
  OpenedInput open_input(const std::string& name, CodePlace where) override {
    const platform::FileHandle file = platform::open_for_reading(name, where);
    OpenedInput opened;
    // Asked of the open handle, not of the name, so it identifies the very file that will be read.
    opened.id = platform::file_id(file);
    opened.file = std::make_unique<InputFile>(file);
    return opened;
  }
  std::unique_ptr<WritableFile> open_output(const std::string& name, CodePlace where) override {
    return std::make_unique<SystemWritableFile>(platform::open_for_writing(name, where), name);
  }
  void delete_file(const std::string& name, CodePlace where) override {
    platform::delete_file(name, where);
  }
  platform::FileId identity(const std::string& name) override { return platform::name_id(name); }

  std::string find_file(const std::string& fileSpec) override {
    return platform::find_file(fileSpec);
  }
  std::string resolve_name_nocase(const std::string& path) override {
    return platform::resolve_name_nocase(path);
  }
  std::string current_dir() override { return platform::current_dir(); }
  std::string environment_value(const std::string& name) override {
    return platform::environment_value(name);
  }
};

}  // namespace

std::unique_ptr<FileSystem> make_file_system() { return std::make_unique<SystemFileSystem>(); }
