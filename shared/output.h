// The text writer: statements of items on the console or an output file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "free_form.h"
#include "picture_mask.h"
#include "run_error.h"

/// Where a channel's bytes go.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void put(std::string_view bytes) = 0;
  /// The same for the statement at `where`: a sink that can fail (a file)
  /// reports that place as the failing step.
  virtual void put_for(std::string_view bytes, CodePlace where) {
    static_cast<void>(where);
    put(bytes);
  }
  /// How many bytes put may take from here on and only keep, passing none of
  /// them on, so that it cannot fail; 0 when the sink cannot tell.
  virtual std::size_t quiet_room() const { return 0; }
};

/// How an item ends: the line stays open, or the line end follows.
enum class Ending { CONTINUE, END_LINE };

/// The console or one output file, with its current column. Items form
/// statements; an item ending with END_LINE, or end_statement, closes one.
/// Each item takes the place of the statement that writes it: a failure of
/// the sink is reported there.
class OutputChannel {
 public:
  static constexpr int CONSOLE_WIDTH = 80;
  static constexpr int FILE_WIDTH = 255;  // stands for no limit

  /// A console channel: it fits items to its width of 80 by breaking lines.
  static OutputChannel for_console(ByteSink& sink, std::string_view lineEnd) {
    return OutputChannel(sink, true, lineEnd);
  }
  /// A file channel: it never breaks a line.
  static OutputChannel for_file(ByteSink& sink, std::string_view lineEnd) {
    return OutputChannel(sink, false, lineEnd);
  }
  // Not copied: a copy would point at the original's mask.
  OutputChannel(const OutputChannel&) = delete;
  OutputChannel& operator=(const OutputChannel&) = delete;

  /// From here to the end of the statement numbers go through `mask`.
  /// Throws RunError 5 for a mask without a field or with one wider than 24.
  void set_mask(std::string_view mask);
  void set_mask(const PictureMask& mask);
  /// Writes the bytes as they are. Throws RunError 13 while a mask is in force.
  void write_text(std::string_view text, Ending ending, CodePlace where = CodePlace::here());
  void write_int16(std::int16_t value, Ending ending, CodePlace where = CodePlace::here());
  void write_int32(std::int32_t value, Ending ending, CodePlace where = CodePlace::here());
  void write_double(double value, Ending ending, CodePlace where = CodePlace::here());
  /// Writes whole lines, each already ended by this channel's line end, as
  /// one item; the cursor is then at the start of a line. Throws RunError 13
  /// while a mask is in force.
  void write_lines(std::string_view lines, CodePlace where = CodePlace::here());
  /// True when write_lines of `bytes` bytes from here would only be kept by
  /// the sink, and so cannot fail: a file channel at the start of a line,
  /// without a mask, whose sink has that room. Lines written so may be made
  /// in another order than the statements that give the same bytes, and go
  /// to the sink in one piece.
  bool takes_quietly(std::size_t bytes) const { return bytes <= quiet_room() && quietly(); }
  /// The most bytes takes_quietly holds for, until something is written.
  std::size_t quiet_room() const { return quietly() ? sink_.quiet_room() : 0; }
  /// Moves to column `n` (1-based) with blanks, first ending the line when the
  /// cursor is already past it. n above the width is taken modulo the width.
  void tab_to(int n, CodePlace where = CodePlace::here());
  /// Closes the statement without a line end; the mask is dropped.
  void end_statement();

  /// Characters written since the last line end (0 at the start of a line).
  int column() const { return column_; }
  /// Notes that the cursor stands at the start of a line without writing a
  /// line end: the terminal has echoed the user's Enter.
  void note_line_start() { column_ = 0; }
  /// What ends each line, e.g. CR LF.
  std::string_view line_end() const { return lineEnd_; }

 private:
  // At the start of a line of a file, outside a statement.
  bool quietly() const { return !isConsole_ && column_ == 0 && !mask_; }
  OutputChannel(ByteSink& sink, bool isConsole, std::string_view lineEnd);
  void put(std::string_view bytes, CodePlace where);
  void line_end(CodePlace where);
  void fit(std::size_t length, CodePlace where);
  template <typename Number>
  void write_number(Number value, Ending ending, CodePlace where);
  void write_free_form(std::string_view text, Ending ending, CodePlace where);
  template <typename Number>
  void write_masked(Number value, Ending ending, CodePlace where);
  void finish(Ending ending, CodePlace where);

  ByteSink& sink_;
  bool isConsole_;
  int width_;
  std::string lineEnd_;
  int column_ = 0;
  std::optional<PictureMask> ownMask_;
  const PictureMask* mask_ = nullptr;
  int cursor_ = 0;  // next field of the mask; 0 means its beginning
  std::string scratch_;
};
