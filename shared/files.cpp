// A run's open files: the numbered channels 1 to 3 over one file system.
#include "files.h"

#include <optional>
#include <utility>

namespace {

constexpr std::string_view FILE_LINE_END = "\r\n";

// The refusal of the output `name`, which is the same file as the run's
// input or output `otherName`.
[[noreturn]] void refuse_output(const std::string& name, bool otherWritten,
                                const std::string& otherName, CodePlace where) {
  throw RunError(PATH_FILE_ACCESS,
                 file_failure("create", name,
                              std::string("it is the same file as the ") +
                                  (otherWritten ? "output '" : "input '") + otherName + "'"),
                 where);
}

// An output file's bytes, passed on to the file in blocks. The first bytes
// go at once, so that a file that can take nothing at all (a full disk, a
// device such as /dev/full) fails at the statement that first writes to it.
class FileSink : public ByteSink {
 public:
  explicit FileSink(std::unique_ptr<WritableFile> file) : file_(std::move(file)) {}
  ~FileSink() override {
    try {
      close(CodePlace::here());
    } catch (const RunError&) {
      // Only reached when a failure is already being reported.
    }
  }

  void put(std::string_view bytes) override { put_for(bytes, CodePlace::here()); }
  void put_for(std::string_view bytes, CodePlace where) override {
    if (!file_) throw RunError(BAD_FILE_NUMBER, where);
    buffer_.append(bytes);
    if (!started_ || buffer_.size() >= BLOCK_SIZE) {
      started_ = true;
      write_out(*file_, where);
    }
  }

  // The last block and the close: both can fail when the disk is full.
  void close(CodePlace where) {
    if (!file_) return;
    const std::unique_ptr<WritableFile> file = std::move(file_);
    write_out(*file, where);  // on a failure the file is closed as it goes
    file->close(where);
  }

 private:
  static constexpr std::size_t BLOCK_SIZE = 64 * 1024;

  void write_out(WritableFile& file, CodePlace where) {
    // What could not be written is dropped, so that a failed block is not
    // tried again when the file is closed on the way out. The buffer keeps
    // its memory for the next block.
    struct Emptied {
      std::string& buffer;
      ~Emptied() { buffer.clear(); }
    } emptied{buffer_};
    if (!buffer_.empty()) file.write(buffer_, where);
  }

  std::unique_ptr<WritableFile> file_;
  std::string buffer_;
  bool started_ = false;
};

}  // namespace

struct Channels::Output {
  explicit Output(std::unique_ptr<WritableFile> file)
      : sink(std::move(file)), channel(OutputChannel::for_file(sink, FILE_LINE_END)) {}
  FileSink sink;
  OutputChannel channel;
};

Channels::Channels(FileSystem& system) : system_(system) {}

Channels::~Channels() {
  try {
    close_all();
  } catch (const RunError&) {
    // Only reached when a failure is already being reported.
  }
}

void Channels::claim(int channel, CodePlace where) const {
  if (channel < 1 || channel > COUNT) throw RunError(BAD_FILE_NUMBER, where);
  // Opening an open channel again would leave the references to its file
  // dangling.
  if (inputs_[channel] || outputs_[channel]) throw RunError(FILE_ALREADY_OPEN, where);
}

InputFile& Channels::open_input(int channel, const std::string& name, CodePlace where) {
  claim(channel, where);
  OpenedInput opened = system_.open_input(name, where);
  runFiles_.push_back(RunFile{opened.id, name, false});
  inputs_[channel] = std::move(opened.file);
  return *inputs_[channel];
}

InputFile& Channels::open_input(int channel, const std::string& name,
                                std::string_view notFoundDetail, CodePlace where) {
  try {
    return open_input(channel, name, where);
  } catch (RunError& error) {
    // Only the line for standard error changes; the failure goes on as it is.
    if (error.number() == FILE_NOT_FOUND || error.number() == PATH_NOT_FOUND) {
      error.set_detail(std::string(notFoundDetail));
    }
    throw;
  }
}

const Channels::RunFile* Channels::run_file(const platform::FileId& id) const {
  for (const RunFile& file : runFiles_) {
    if (platform::same_file(file.id, id)) return &file;
  }
  return nullptr;
}

OutputChannel& Channels::open_output(int channel, const std::string& name, CodePlace where) {
  claim(channel, where);
  std::unique_ptr<WritableFile> file = system_.open_output(name, where);
  // Compared by identity, not by name: a link, another spelling of the path
  // or another case of the name all reach the same file.
  const platform::FileId id = file->id();
  if (const RunFile* other = run_file(id)) refuse_output(name, other->written, other->name, where);
  runFiles_.push_back(RunFile{id, name, true});
  file->empty(where);
  outputs_[channel] = std::make_unique<Output>(std::move(file));
  return outputs_[channel]->channel;
}

void Channels::close(int channel, CodePlace where) {
  if (channel < 1 || channel > COUNT) throw RunError(BAD_FILE_NUMBER, where);
  inputs_[channel].reset();
  if (outputs_[channel]) {
    const std::unique_ptr<Output> output = std::move(outputs_[channel]);
    output->sink.close(where);
  }
}

void Channels::check_outputs(const std::vector<std::string>& names, CodePlace where) {
  std::vector<platform::FileId> ids;
  for (const std::string& name : names) {
    ids.push_back(system_.identity(name));
    if (const RunFile* other = run_file(ids.back())) {
      refuse_output(name, other->written, other->name, where);
    }
    for (std::size_t before = 0; before + 1 < ids.size(); ++before) {
      if (platform::same_file(ids[before], ids.back())) {
        refuse_output(name, true, names[before], where);
      }
    }
  }
}

void Channels::close_all(CodePlace where) {
  std::optional<RunError> failure;
  for (int channel = 1; channel <= COUNT; ++channel) {
    inputs_[channel].reset();
    if (outputs_[channel]) {
      try {
        outputs_[channel]->sink.close(where);
      } catch (const RunError& error) {
        if (!failure) failure = error;
      }
      outputs_[channel].reset();
    }
  }
  if (failure) throw *failure;
}

void Channels::delete_file(const std::string& name, CodePlace where) {
  system_.delete_file(name, where);
}

std::string env_value(FileSystem& system, std::string_view name, CodePlace where) {
  if (name.empty() || name.find_first_of(" =") != std::string_view::npos) {
    throw RunError(ILLEGAL_FUNCTION_CALL, where);
  }
  return system.environment_value(std::string(name));
}
