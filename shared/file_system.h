// The file system as the converters see it, behind one interface, so that a
// whole run can go over files in memory and a write or close can fail at
// any byte in the tests. Texts are bytes, passed through unconverted.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "input_file.h"
#include "platform.h"
#include "run_error.h"

/// A file opened for writing. Failures throw RunError with a detail line
/// naming the file; `where` is the step that failed.
class WritableFile {
 public:
  /// Closes the file when it is still open; a failure then is dropped (this
  /// happens only on the way out of a run that has already failed).
  virtual ~WritableFile() = default;

  /// The identity of the file, to tell it from the open inputs.
  virtual platform::FileId id() const = 0;
  /// Cuts the file to length 0. Throws 75 or 61.
  virtual void empty(CodePlace where) = 0;
  /// Writes all bytes at the end. Throws 61 when they do not fit; the bytes
  /// that did fit stay in the file.
  virtual void write(std::string_view bytes, CodePlace where) = 0;
  /// Closes the file. Throws when the system reports that data was lost (61
  /// for a full disk).
  virtual void close(CodePlace where) = 0;
};

/// A file opened for reading, with its identity.
struct OpenedInput {
  std::unique_ptr<InputFile> file;
  platform::FileId id;
};

/// Everything the converters ask of the file system and the environment.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // ---- Files ----

  /// Opens an existing file for reading. Throws 53 (no such file), 76 (no
  /// such directory), 75 (refused, or a directory), 67 (no handle left).
  virtual OpenedInput open_input(const std::string& name, CodePlace where) = 0;
  /// Opens a file for writing, creating it when missing; an existing file
  /// keeps its bytes until WritableFile::empty. Throws 76, 75, 67 or 61.
  virtual std::unique_ptr<WritableFile> open_output(const std::string& name, CodePlace where) = 0;
  /// Deletes exactly the named file (wildcard characters are ordinary ones).
  /// Throws 53 when there is none, 75 when it may not be deleted.
  virtual void delete_file(const std::string& name, CodePlace where) = 0;
  /// The identity of the file that opening `name` for writing would reach,
  /// found without opening or making anything (platform::name_id).
  virtual platform::FileId identity(const std::string& name) = 0;

  // ---- Lookups; none of them fails ----

  /// Name of the first ordinary file matching `fileSpec` (wildcards ? and *,
  /// letters in either case), as the file system stores it, or the empty text.
  virtual std::string find_file(const std::string& fileSpec) = 0;
  /// `path` with each part that does not exist as written replaced by the
  /// entry whose name matches it in either case (platform::resolve_name_nocase).
  virtual std::string resolve_name_nocase(const std::string& path) = 0;
  /// The current drive and directory as a full path.
  virtual std::string current_dir() = 0;
  /// The value of the environment variable named exactly `name`, or the
  /// empty text when it is unset.
  virtual std::string environment_value(const std::string& name) = 0;
};

/// The system's own file system and environment.
std::unique_ptr<FileSystem> make_file_system();
