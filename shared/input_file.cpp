// Reading text files: whole lines, separated fields and the end test.
#include "input_file.h"

#include <cstring>

#include "run_error.h"
#include "text.h"

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';
constexpr char END_OF_TEXT = 0x1A;  // Ctrl-Z ends a text file
constexpr int END = -1;

}  // namespace

InputFile::InputFile(platform::FileHandle file) : file_(file) {}

InputFile::InputFile(std::string content) : buffer_(std::move(content)) {}

InputFile::~InputFile() {
  if (file_ != platform::NO_FILE) {
    try {
      platform::close_file(file_);
    } catch (const RunError&) {
      // Nothing was written, so nothing can be lost.
    }
  }
}

bool InputFile::refill() {
  if (ended_) return false;
  if (file_ == platform::NO_FILE) {
    ended_ = true;
    return false;
  }
  buffer_.resize(BUFFER_SIZE);
  const std::size_t got = platform::read_bytes(file_, buffer_.data(), BUFFER_SIZE);
  buffer_.resize(got);
  position_ = 0;
  if (got == 0) ended_ = true;
  return got > 0;
}

int InputFile::peek() {
  if (position_ >= buffer_.size() && !refill()) return END;
  const char c = buffer_[position_];
  if (c == END_OF_TEXT) {
    // Nothing after a Ctrl-Z is ever read.
    ended_ = true;
    buffer_.resize(position_);
    return END;
  }
  return static_cast<unsigned char>(c);
}

bool InputFile::at_end() { return peek() == END; }

void InputFile::require_more() {
  if (at_end()) throw RunError(INPUT_PAST_END);
}

void InputFile::read_line(std::string& line) {
  require_more();
  line.clear();
  for (;;) {
    // Take the run of ordinary bytes in the buffer at once: up to the first
    // CR, Ctrl-Z or 0x00, whichever comes first.
    const char* start = buffer_.data() + position_;
    const char* stop = buffer_.data() + buffer_.size();
    for (const char special : {CR, END_OF_TEXT, '\0'}) {
      const void* found = std::memchr(start, special, static_cast<std::size_t>(stop - start));
      if (found) stop = static_cast<const char*>(found);
    }
    line.append(start, stop);
    position_ = static_cast<std::size_t>(stop - buffer_.data());
    const int c = peek();  // refills the buffer when the run reached its end
    if (c == END) return;
    if (c == CR) {
      skip();
      if (peek() == LF) skip();
      return;
    }
    if (c == '\0') skip();  // a 0x00 byte is dropped
  }
}

void InputFile::skip_field_end() {
  while (peek() == ' ') skip();
  const int c = peek();
  if (c == ',') {
    skip();
  } else if (c == CR) {
    skip();
    if (peek() == LF) skip();
  }
}

std::string InputFile::read_text_field() {
  require_more();
  while (peek() == ' ') skip();
  std::string field;
  if (peek() == '"') {
    skip();
    for (int c = peek(); c != END && c != '"'; c = peek()) {
      field += static_cast<char>(c);
      skip();
    }
    if (peek() == '"') skip();
    skip_field_end();
    return field;
  }
  for (int c = peek(); c != END && c != ',' && c != CR; c = peek()) {
    skip();
    if (c == LF || (c == '\t' && field.empty())) continue;
    field += static_cast<char>(c);
  }
  if (peek() == ',') {
    skip();
  } else if (peek() == CR) {
    skip();
    if (peek() == LF) skip();
  }
  while (!field.empty() && field.back() == ' ') field.pop_back();
  return field;
}

double InputFile::read_number_field() {
  require_more();
  while (peek() == ' ') skip();
  std::string field;
  for (int c = peek(); c != END && c != ' ' && c != ',' && c != CR; c = peek()) {
    field += static_cast<char>(c);
    skip();
  }
  if (peek() == ' ') {
    skip_field_end();
  } else if (peek() == ',') {
    skip();
  } else if (peek() == CR) {
    skip();
    if (peek() == LF) skip();
  }
  return numeric_value(field);
}
