// A run's open files: the numbered channels 1 to 3 over one file system.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "file_system.h"
#include "input_file.h"
#include "output.h"
#include "run_error.h"

/// The files of one run, addressed by channel numbers 1 to 3. The run owns
/// it and passes it down; everything it opens is closed at close_all, or by
/// its destructor on the way out of a failed run (what was written stays).
/// A reference that open_input or open_output returns stays valid until the
/// channel is closed: an open channel is never opened again.
///
/// It keeps the identity of every file the run opens, open or closed, for the
/// whole run: no output may be one of them, so that no run overwrites its
/// own input, a table it read or another file it wrote.
///
/// Each operation takes the place of the step that calls it, which a failure
/// reports as its address, and a failure's detail line names the file.
class Channels {
 public:
  static constexpr int COUNT = 3;

  explicit Channels(FileSystem& system);
  ~Channels();
  Channels(const Channels&) = delete;
  Channels& operator=(const Channels&) = delete;

  /// Opens an existing file for reading on `channel`. Throws RunError 52 for
  /// a channel outside 1 to 3, 55 for one that is open, 53 (no such file),
  /// 76 (no such directory), 75 (refused), 67 (no handle).
  InputFile& open_input(int channel, const std::string& name, CodePlace where = CodePlace::here());
  /// The same for a file that was looked for: when it is not found (53 or
  /// 76), the detail line is `notFoundDetail`, which says where and why.
  InputFile& open_input(int channel, const std::string& name, std::string_view notFoundDetail,
                        CodePlace where = CodePlace::here());
  /// Creates or empties a file for writing on `channel`; its line end is CR
  /// LF. A file that is one of the files the run has opened, under whatever
  /// name (another spelling, a symbolic or hard link), is left as it is and
  /// refused with 75. Throws 52, 55, 76, 75, 67 or 61.
  OutputChannel& open_output(int channel, const std::string& name,
                             CodePlace where = CodePlace::here());
  /// Closes the file open on `channel`, if any; written data reaches the file
  /// system. Throws 52 for a channel outside 1 to 3, and 61 when the system
  /// reports lost data (a full disk).
  void close(int channel, CodePlace where = CodePlace::here());
  /// Refuses with 75 the outputs that the run is to write, `names` in the
  /// order it opens them, before any of them is created or emptied: a name
  /// that reaches one of the files the run has opened, or the same file as a
  /// name before it in `names`. Opens nothing.
  void check_outputs(const std::vector<std::string>& names, CodePlace where = CodePlace::here());
  /// Closes every open file; written data reaches the file system. Every file
  /// is closed even when one fails; then the first failure is thrown (61 for
  /// a full disk).
  void close_all(CodePlace where = CodePlace::here());

  /// Deletes the file named `name`; wildcard characters are ordinary
  /// characters here. Throws 53 when there is none, 75 when it may not be
  /// deleted.
  void delete_file(const std::string& name, CodePlace where = CodePlace::here());

  /// The file system the channels work on, for its lookups.
  FileSystem& system() { return system_; }

 private:
  struct Output;
  // A file the run has opened: for reading, or for writing.
  struct RunFile {
    platform::FileId id;
    std::string name;
    bool written;
  };
  void claim(int channel, CodePlace where) const;
  const RunFile* run_file(const platform::FileId& id) const;

  FileSystem& system_;
  std::unique_ptr<InputFile> inputs_[COUNT + 1];
  std::unique_ptr<Output> outputs_[COUNT + 1];
  std::vector<RunFile> runFiles_;
};

/// The value of the environment variable named exactly `name`, or the empty
/// text. Throws RunError 5 for an empty name or one holding a blank or "=".
std::string env_value(FileSystem& system, std::string_view name,
                      CodePlace where = CodePlace::here());
