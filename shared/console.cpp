// The console: its writer, typed answers and single keys.
#include "console.h"

#include "text.h"

namespace {

// Longest line the keyboard takes.
constexpr std::size_t ANSWER_LIMIT = 255;

// The system's standard output and standard input.
class SystemConsoleDevice : public ConsoleDevice {
 public:
  bool input_is_terminal() override { return platform::input_is_terminal(); }
  bool output_is_terminal() override { return platform::output_is_terminal(); }
  void write(std::string_view bytes) override { platform::console_write(bytes); }
  void write_or_fail(std::string_view bytes, CodePlace where) override {
    platform::console_write_or_fail(bytes, where);
  }
  std::optional<platform::LineState> start_line(std::string& line, std::string_view shownLine,
                                                std::size_t limit) override {
    return platform::console_start_line(line, shownLine, limit);
  }
  int read_byte() override { return platform::console_read_byte(); }
  platform::KeyState read_key(std::string& key) override { return platform::console_read_key(key); }
  void wait_key() override { platform::console_wait_key(); }
  void discard_keys() override { platform::console_discard_keys(); }
  bool resumed() override { return platform::console_resumed(); }
};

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

std::unique_ptr<ConsoleDevice> make_console_device() {
  return std::make_unique<SystemConsoleDevice>();
}

// The writer's sink: the device's screen, and the text of the cursor's line:
// a line editor shows it in front of the typing, and it is shown again after
// the program was stopped and continued.
class Console::Screen : public ByteSink {
 public:
  explicit Screen(ConsoleDevice& device) : device_(device) {}
  void put(std::string_view bytes) override { put_for(bytes, CodePlace::here()); }
  void put_for(std::string_view bytes, CodePlace where) override {
    if (outputRequired_) {
      device_.write_or_fail(bytes, where);
    } else {
      device_.write(bytes);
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
    device_.write("\r");
    device_.write(line_);
  }
  void set_output_required(bool required) { outputRequired_ = required; }

 private:
  ConsoleDevice& device_;
  std::string line_;
  bool outputRequired_ = false;
};

Console::Console(ConsoleDevice& device)
    : device_(device),
      screen_(std::make_unique<Screen>(device)),
      out_(OutputChannel::for_console(*screen_, platform::CONSOLE_LINE_END)) {}

Console::~Console() = default;

void Console::set_output_required(bool required) { screen_->set_output_required(required); }

bool Console::on_terminal() { return device_.input_is_terminal() && device_.output_is_terminal(); }

void Console::show_line_again_if_resumed() {
  if (device_.resumed()) screen_->show_line_again();
}

// One typed line without its line end, its first ANSWER_LIMIT bytes kept and
// the rest discarded as it comes: from the line editor, or up to LF (a CR
// before the LF is dropped, a last line without LF counts) byte by byte, the
// same on every system.
platform::LineState Console::read_answer_line(std::string& line) {
  if (const std::optional<platform::LineState> edited =
          device_.start_line(line, screen_->line(), ANSWER_LIMIT)) {
    return *edited;
  }
  line.clear();
  bool any = false;
  bool keptCr = false;  // the byte before was a CR, and it was kept
  for (int c = device_.read_byte(); c >= 0; c = device_.read_byte()) {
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

std::string Console::ask(std::string_view prompt, CodePlace where) {
  for (;;) {
    out_.write_text(prompt, Ending::CONTINUE);
    out_.write_text("? ", Ending::CONTINUE);
    std::string line;
    const platform::LineState state = read_answer_line(line);
    if (state == platform::LineState::END_OF_INPUT) throw RunError(INPUT_PAST_END, where);
    if (!device_.input_is_terminal()) {
      // Show the answer as the typing would have shown it.
      screen_->put(line);
      out_.write_text("", Ending::END_LINE);
    } else if (state == platform::LineState::ENTERED) {
      out_.note_line_start();  // the terminal has shown the typing and the Enter
      screen_->note_line_start();
    } else {
      out_.write_text("", Ending::END_LINE);  // the typing ended without a line end
    }
    std::string item;
    if (answer_item(line, item)) return item;
    out_.write_text("Redo from start", Ending::END_LINE);
  }
}

std::string Console::read_key(CodePlace where) {
  std::string key;
  switch (device_.read_key(key)) {
    case platform::KeyState::NONE_WAITING:
      return {};
    case platform::KeyState::KEY:
      return key;
    case platform::KeyState::END_OF_INPUT:
      break;
  }
  throw RunError(INPUT_PAST_END, where);
}

char Console::await_letter(char first, char second, CodePlace where) {
  for (;;) {
    show_line_again_if_resumed();
    const std::string key = upper(read_key(where));
    if (key.size() == 1 && (key[0] == first || key[0] == second)) return key[0];
    if (key.empty()) device_.wait_key();
  }
}

void Console::pause_for_key() {
  device_.discard_keys();
  std::string key;
  for (;;) {
    show_line_again_if_resumed();
    // A key, or the end of the input, which ends the wait as well.
    if (device_.read_key(key) != platform::KeyState::NONE_WAITING) break;
    device_.wait_key();
  }
  out_.write_text("", Ending::END_LINE);
}
