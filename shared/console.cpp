// The console: its writer, typed answers and single keys.
#include "console.h"

#include <optional>

#include "platform.h"
#include "run_error.h"
#include "text.h"

namespace {

// Longest line the keyboard takes.
constexpr std::size_t ANSWER_LIMIT = 255;

// Standard output, and the text of the cursor's line: a line editor shows it in front of the
// typing, and it is shown again after the program was stopped and continued.
class ConsoleSink : public ByteSink {
 public:
  void put(std::string_view bytes) override { put_for(bytes, CodePlace::here()); }
  void put_for(std::string_view bytes, CodePlace where) override {
    if (outputRequired_) {
      platform::console_write_or_fail(bytes, where);
    } else {
      platform::console_write(bytes);
    }
    const std::size_t end = bytes.rfind('\n');
    if (end == std::string_view::npos) {
      line_.append(bytes);
    } else {
      line_.assign(bytes.substr(end + 1));
    }
  }
  const std::string& line() const { return line_; }
  // The terminal has moved the cursor to a new line itself.
  void note_line_start() { line_.clear(); }
  void show_line_again() {
    platform::console_write("\r");
    platform::console_write(line_);
  }
  void set_output_required(bool required) { outputRequired_ = required; }

 private:
  std::string line_;
  bool outputRequired_ = false;
};

ConsoleSink& console_sink() {
  static ConsoleSink sink;
  return sink;
}

void show_line_again_if_resumed() {
  if (platform::console_resumed()) console_sink().show_line_again();
}

// One typed line without its line end, its first ANSWER_LIMIT bytes kept and
// the rest discarded as it comes: from the line editor, or up to LF (a CR
// before the LF is dropped, a last line without LF counts) byte by byte, the
// same on every system.
platform::LineState read_answer_line(std::string& line, std::string_view shownLine) {
  if (const std::optional<platform::LineState> edited =
          platform::console_start_line(line, shownLine, ANSWER_LIMIT)) {
    return *edited;
  }
  line.clear();
  bool any = false;
  bool keptCr = false;  // the byte before was a CR, and it was kept
  for (int c = platform::console_read_byte(); c >= 0; c = platform::console_read_byte()) {
    any = true;
    if (c == '\n') {
      if (keptCr) line.pop_back();  // CR LF
      return platform::LineState::ENTERED;
    }
    keptCr = false;
    if (line.size() < ANSWER_LIMIT) {
      line += static_cast<char>(c);
      keptCr = c == '\r';
    }
  }
  return any ? platform::LineState::UNENDED : platform::LineState::END_OF_INPUT;
}

bool is_answer_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The one text item of a typed line, or false when more than blanks follow it.
bool answer_item(std::string_view line, std::string& item) {
  std::size_t i = 0;
  while (i < line.size() && is_answer_blank(line[i])) ++i;
  std::size_t rest;
  if (i < line.size() && line[i] == '"') {
    const std::size_t close = line.find('"', i + 1);
    const std::size_t stop = close == std::string_view::npos ? line.size() : close;
    item.assign(line.substr(i + 1, stop - i - 1));
    rest = close == std::string_view::npos ? line.size() : close + 1;
  } else {
    std::size_t stop = line.find(',', i);
    if (stop == std::string_view::npos) stop = line.size();
    rest = stop;
    while (stop > i && is_answer_blank(line[stop - 1])) --stop;
    item.assign(line.substr(i, stop - i));
  }
  for (; rest < line.size(); ++rest) {
    if (!is_answer_blank(line[rest])) return false;
  }
  return true;
}

}  // namespace

OutputChannel& console() {
  static OutputChannel channel =
      OutputChannel::for_console(console_sink(), platform::CONSOLE_LINE_END);
  return channel;
}

void set_console_output_required(bool required) { console_sink().set_output_required(required); }

std::string ask(std::string_view prompt, CodePlace where) {
  OutputChannel& out = console();
  ConsoleSink& sink = console_sink();
  for (;;) {
    out.write_text(prompt, Ending::CONTINUE);
    out.write_text("? ", Ending::CONTINUE);
    std::string line;
    const platform::LineState state = read_answer_line(line, sink.line());
    if (state == platform::LineState::END_OF_INPUT) throw RunError(INPUT_PAST_END, where);
    if (!platform::input_is_terminal()) {
      // Show the answer as the typing would have shown it.
      sink.put(line);
      out.write_text("", Ending::END_LINE);
    } else if (state == platform::LineState::ENTERED) {
      out.note_line_start();  // the terminal has shown the typing and the Enter
      sink.note_line_start();
    } else {
      out.write_text("", Ending::END_LINE);  // the typing ended without a line end
    }
    std::string item;
    if (answer_item(line, item)) return item;
    out.write_text("Redo from start", Ending::END_LINE);
  }
}

std::string read_key(CodePlace where) {
  std::string key;
  switch (platform::console_read_key(key)) {
    case platform::KeyState::NONE_WAITING:
      return {};
    case platform::KeyState::KEY:
      return key;
    case platform::KeyState::END_OF_INPUT:
      break;
  }
  throw RunError(INPUT_PAST_END, where);
}

char await_letter(char first, char second, CodePlace where) {
  for (;;) {
    show_line_again_if_resumed();
    const std::string key = upper(read_key(where));
    if (key.size() == 1 && (key[0] == first || key[0] == second)) return key[0];
    if (key.empty()) platform::console_wait_key();
  }
}

void pause_for_key() {
  platform::console_discard_keys();
  std::string key;
  for (;;) {
    show_line_again_if_resumed();
    // A key, or the end of the input, which ends the wait as well.
    if (platform::console_read_key(key) != platform::KeyState::NONE_WAITING) break;
    platform::console_wait_key();
  }
  console().write_text("", Ending::END_LINE);
}
