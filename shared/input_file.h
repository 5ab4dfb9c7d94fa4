// Reading text files: whole lines, separated fields and the end test.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform.h"
#include "run_error.h"

/// A text file opened for reading, a byte stream with one byte of look-ahead.
/// It ends at the physical end or at the first byte 0x1A, whichever comes
/// first; nothing after a 0x1A is ever read. CR LF, a lone CR and a lone LF
/// each end a line.
class InputFile {
 public:
  /// Reads an open file, which it closes when destroyed.
  explicit InputFile(platform::FileHandle file);
  /// Reads the bytes of `content`, for tests.
  explicit InputFile(std::string content);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  /// True when the next byte would be the end. Reads nothing away.
  bool at_end();
  /// The next bytes of the file as they stand, at most `size` of them, fewer
  /// where the file ends or a 0x1A comes first, without reading them away:
  /// the lines and fields read next are made of them. Reads from the file
  /// (a pipe's bytes as they come) until `size` bytes are in or it ends, so
  /// that a pipe shows what a regular file shows. Valid until the next read.
  std::string_view look_ahead(std::size_t size);
  /// One line into `line`: bytes up to a CR (dropped, with an LF after it), a
  /// lone LF (dropped) or the end. Bytes 0x00 are dropped. Throws RunError 62
  /// at the end of the file, reported at `where`.
  void read_line(std::string& line, CodePlace where = CodePlace::here());
  /// The same line as a view, valid until the next read from the file.
  std::string_view read_line_view(CodePlace where = CodePlace::here());
  /// True when the line last read by read_line or read_line_view ended with
  /// a line end; false when the file ended inside it (its physical end or a
  /// 0x1A), as the last line of a file that was cut short does.
  bool line_ended() const { return lineEnded_; }
  /// The lines from here that end in CR LF and hold no other CR, LF, 0x1A
  /// or 0x00, as they stand in the file with their line ends, as far as the
  /// bytes read so far go: what read_line gives for them, each followed by
  /// CR LF. Valid until the next read; empty at the end of the file or when
  /// the next line is not such a line (read_line takes it then).
  std::string_view read_crlf_lines();
  /// One separated field, flowing across lines: a quoted text, or the text up
  /// to a comma or a line end, trailing blanks removed. Throws RunError 62 at
  /// the end of the file, reported at `where`.
  std::string read_text_field(CodePlace where = CodePlace::here());
  /// One field up to a blank, comma or line end, converted by numeric_value.
  /// Throws RunError 62 at the end of the file, reported at `where`.
  double read_number_field(CodePlace where = CodePlace::here());

 private:
  static constexpr std::size_t BUFFER_SIZE = 64 * 1024;
  // The bytes that end a run of ordinary bytes in a line.
  static constexpr char RUN_ENDS[] = {'\r', '\n', 0x1A, '\0'};
  static constexpr std::size_t RUN_END_COUNT = sizeof(RUN_ENDS);
  static constexpr std::size_t CR_RUN = 0, LF_RUN = 1, END_OF_TEXT_RUN = 2, NUL_RUN = 3;

  int peek();  // next byte, or -1 at the end
  void skip() { ++position_; }
  bool refill();
  std::size_t run_end();
  std::size_t next_run_end(std::size_t which, std::size_t from);
  void skip_line_end();   // CR LF, a lone CR or a lone LF
  void skip_field_end();  // blanks, then one comma or one line end
  void require_more(CodePlace where);

  platform::FileHandle file_ = platform::NO_FILE;
  std::string buffer_;
  std::string pieced_;  // a line that stood in more than one piece of the buffer
  std::size_t position_ = 0;
  bool ended_ = false;  // the physical end or a 0x1A has been met
  bool lineEnded_ = true;  // the last line read ended with a line end
  // Where each of RUN_ENDS next stands in the buffer at or after the place it
  // was last looked for (the buffer's size when it is not there), or
  // NOT_LOOKED when the buffer has not been searched for it yet.
  static constexpr std::size_t NOT_LOOKED = static_cast<std::size_t>(-1);
  std::size_t nextRunEnd_[RUN_END_COUNT] = {NOT_LOOKED, NOT_LOOKED, NOT_LOOKED, NOT_LOOKED};
};
