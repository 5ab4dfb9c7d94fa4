// The console: its writer, typed answers and single keys, over a screen and
// keyboard that are the system's or, in the tests, a script's.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "output.h"
#include "platform.h"
#include "run_error.h"

/// The screen and the keyboard a Console works on, as bytes: standard output
/// and standard input through the platform layer (make_console_device), or a
/// test's script (scripted_console_for_tests.h). Each call does what the
/// platform layer's console call of that name does (write is
/// platform::console_write, read_key platform::console_read_key, ...).
class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;

  virtual bool input_is_terminal() = 0;
  virtual bool output_is_terminal() = 0;
  /// Bytes that cannot be written are dropped.
  virtual void write(std::string_view bytes) = 0;
  /// A write that cannot be done throws RunError (61 for a full disk, 75
  /// otherwise), reported at `where`.
  virtual void write_or_fail(std::string_view bytes, CodePlace where) = 0;
  virtual std::optional<platform::LineState> start_line(std::string& line,
                                                        std::string_view shownLine,
                                                        std::size_t limit) = 0;
  /// The next byte of the input, waiting for it; -1 at its end.
  virtual int read_byte() = 0;
  virtual platform::KeyState read_key(std::string& key) = 0;
  virtual void wait_key() = 0;
  virtual void discard_keys() = 0;
  virtual bool resumed() = 0;
};

/// Standard output and standard input of this process.
std::unique_ptr<ConsoleDevice> make_console_device();

/// The console of a run: the program makes one over the system's device and
/// passes it to the run beside its Channels.
class Console {
 public:
  explicit Console(ConsoleDevice& device);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  /// The console's writer: 80 columns, the system's console line end.
  OutputChannel& out() { return out_; }

  /// Whether what the writer writes must reach the screen. The dialogue goes
  /// on when nobody reads its console (the text is dropped); a batch run's
  /// report and a program's --help text are its results, so there a write
  /// that cannot be done throws RunError (61 for a full disk, 75 otherwise)
  /// at the statement that writes it. Off at the start.
  void set_output_required(bool required);

  /// True when the keyboard and the screen are both a terminal: a user sits
  /// in front of them.
  bool on_terminal();

  /// Shows `prompt`, "?" and a blank and returns the typed answer as one text
  /// item: leading blanks skipped, a text in double quotes, or the text up to
  /// a comma with trailing blanks removed. Anything after the item brings
  /// "Redo from start" and the question again. Throws RunError 62 when the
  /// input ends, reported at `where`. At most 255 characters of a typed line
  /// count; the rest is discarded.
  std::string ask(std::string_view prompt, CodePlace where = CodePlace::here());

  /// One key press without waiting and without echo: the empty text when none
  /// is waiting, its character, or two characters holding a 0x00 for a key
  /// without one. Throws RunError 62, reported at `where`, when piped input
  /// has ended.
  std::string read_key(CodePlace where = CodePlace::here());

  /// Polls keys until one of two letters is pressed, in either case, ignoring
  /// every other key; returns the letter as a capital. Does not spin while no
  /// key is waiting. After a stop (Ctrl-Z) the question's line is shown again.
  /// The end of the input is RunError 62, reported at `where`.
  char await_letter(char first, char second, CodePlace where = CodePlace::here());

  /// The wait after a run-time error report on a terminal: after a short
  /// pause the keys pressed meanwhile are discarded, then one key (or the end
  /// of the input) ends the wait and the line.
  void pause_for_key();

 private:
  class Screen;

  platform::LineState read_answer_line(std::string& line);
  void show_line_again_if_resumed();

  ConsoleDevice& device_;
  std::unique_ptr<Screen> screen_;
  OutputChannel out_;
};
