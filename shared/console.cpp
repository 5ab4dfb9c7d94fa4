// The console: its writer, typed answers and single keys.
#include "console.h"

#include "platform.h"
#include "run_error.h"
#include "text.h"

namespace {

// Longest line the keyboard takes.
constexpr std::size_t ANSWER_LIMIT = 255;

class ConsoleSink : public ByteSink {
 public:
  void put(std::string_view bytes) override { platform::console_write(bytes); }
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

OutputChannel& console() {
  static ConsoleSink sink;
  static OutputChannel channel(sink, true, platform::CONSOLE_LINE_END);
  return channel;
}

std::string ask(std::string_view prompt) {
  OutputChannel& out = console();
  for (;;) {
    out.write_text(prompt, Ending::CONTINUE);
    out.write_text("? ", Ending::CONTINUE);
    std::string line;
    if (!platform::console_read_line(line)) throw RunError(INPUT_PAST_END);
    if (line.size() > ANSWER_LIMIT) line.resize(ANSWER_LIMIT);
    if (platform::input_is_terminal()) {
      out.note_line_start();  // the terminal has echoed the typing and the Enter
    } else {
      // Show the answer as the typing would have shown it.
      platform::console_write(line);
      out.write_text("", Ending::END_LINE);
    }
    std::string item;
    if (answer_item(line, item)) return item;
    out.write_text("Redo from start", Ending::END_LINE);
  }
}

std::string read_key() {
  std::string key;
  switch (platform::console_read_key(key)) {
    case platform::KeyState::NONE_WAITING:
      return {};
    case platform::KeyState::KEY:
      return key;
    case platform::KeyState::END_OF_INPUT:
      break;
  }
  throw RunError(INPUT_PAST_END);
}

char await_letter(char first, char second) {
  for (;;) {
    const std::string key = upper(read_key());
    if (key.size() == 1 && (key[0] == first || key[0] == second)) return key[0];
    if (key.empty()) platform::console_wait_key();
  }
}
