// The converters' numbered channels and their file-system lookups.
#include "files.h"

#include <memory>
#include <optional>

#include "platform.h"
#include "run_error.h"

namespace {

constexpr int CHANNELS = 3;
constexpr std::string_view FILE_LINE_END = "\r\n";

// An output file's bytes, passed on to the system in blocks. The first bytes
// go at once, so that a file that can take nothing at all (a full disk, a
// device such as /dev/full) fails at the statement that first writes to it.
class FileSink : public ByteSink {
 public:
  explicit FileSink(platform::FileHandle file) : file_(file) {}
  ~FileSink() override {
    try {
      close();
    } catch (const RunError&) {
      // Only reached when a failure is already being reported.
    }
  }

  void put(std::string_view bytes) override {
    buffer_.append(bytes);
    if (!started_ || buffer_.size() >= BLOCK_SIZE) flush();
  }

  void close() {
    if (file_ == platform::NO_FILE) return;
    const platform::FileHandle file = file_;
    file_ = platform::NO_FILE;
    try {
      write_out(file);
    } catch (const RunError&) {
      platform::close_file(file);
      throw;
    }
    platform::close_file(file);
  }

 private:
  static constexpr std::size_t BLOCK_SIZE = 64 * 1024;

  void flush() {
    started_ = true;
    write_out(file_);
  }
  void write_out(platform::FileHandle file) {
    // What could not be written is dropped, so that a failed block is not
    // tried again when the file is closed on the way out.
    std::string block;
    block.swap(buffer_);
    if (!block.empty()) platform::write_bytes(file, block.data(), block.size());
  }

  platform::FileHandle file_;
  std::string buffer_;
  bool started_ = false;
};

struct OutputFile {
  explicit OutputFile(platform::FileHandle file) : sink(file), channel(sink, false, FILE_LINE_END) {}
  FileSink sink;
  OutputChannel channel;
};

std::unique_ptr<InputFile> inputs[CHANNELS + 1];
std::unique_ptr<OutputFile> outputs[CHANNELS + 1];

void check_channel(int channel) {
  if (channel < 1 || channel > CHANNELS) throw RunError(BAD_FILE_NUMBER);
}

}  // namespace

InputFile& open_input(int channel, const std::string& name) {
  check_channel(channel);
  inputs[channel].reset();
  outputs[channel].reset();
  inputs[channel] = std::make_unique<InputFile>(platform::open_for_reading(name));
  return *inputs[channel];
}

OutputChannel& open_output(int channel, const std::string& name) {
  check_channel(channel);
  inputs[channel].reset();
  outputs[channel].reset();
  outputs[channel] = std::make_unique<OutputFile>(platform::create_for_writing(name));
  return outputs[channel]->channel;
}

void close_all() {
  std::optional<RunError> failure;
  for (int channel = 1; channel <= CHANNELS; ++channel) {
    inputs[channel].reset();
    if (outputs[channel]) {
      try {
        outputs[channel]->sink.close();
      } catch (const RunError& error) {
        if (!failure) failure = error;
      }
      outputs[channel].reset();
    }
  }
  if (failure) throw *failure;
}

std::string find_file(const std::string& fileSpec) { return platform::find_file(fileSpec); }

std::string current_dir() { return platform::current_dir(); }

std::string env_value(std::string_view name) {
  if (name.empty() || name.find_first_of(" =") != std::string_view::npos) {
    throw RunError(ILLEGAL_FUNCTION_CALL);
  }
  return platform::environment_value(std::string(name));
}

void delete_files(const std::string& name) { platform::delete_file(name); }
