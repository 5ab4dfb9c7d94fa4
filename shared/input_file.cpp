// Reading text files: whole lines, separated fields and the end test.
#include "input_file.h"

#include <algorithm>
#include <cstring>

#include "numeric_value.h"
#include "run_error.h"
#include "text.h"

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';
constexpr char END_OF_TEXT = 0x1A;  // Ctrl-Z ends a text file
constexpr int END = -1;

bool is_line_end(int c) { return c == CR || c == LF; }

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
  for (std::size_t& next : nextRunEnd_) next = NOT_LOOKED;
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

std::string_view InputFile::look_ahead(std::size_t size) {
  if (file_ != platform::NO_FILE && !ended_ && buffer_.size() - position_ < size) {
    // The bytes not read yet move to the front, the file's next ones after
    // them; a pipe may give fewer than asked for at each read.
    buffer_.erase(0, position_);
    position_ = 0;
    while (buffer_.size() < size) {
      const std::size_t had = buffer_.size();
      buffer_.resize(size);
      const std::size_t got = platform::read_bytes(file_, buffer_.data() + had, size - had);
      buffer_.resize(had + got);
      if (got == 0) {
        ended_ = true;
        break;
      }
    }
    for (std::size_t& next : nextRunEnd_) next = NOT_LOOKED;
  }
  const std::string_view ahead(buffer_.data() + position_,
                               std::min(size, buffer_.size() - position_));
  return ahead.substr(0, ahead.find(END_OF_TEXT));
}

void InputFile::require_more(CodePlace where) {
  if (at_end()) throw RunError(INPUT_PAST_END, where);
}

std::size_t InputFile::next_run_end(std::size_t which, std::size_t from) {
  std::size_t& next = nextRunEnd_[which];
  if (next == NOT_LOOKED || next < from) {
    // Searched only from where the last search's find was passed: the
    // stretches searched for one byte never overlap, so each byte is looked
    // at once for each.
    const void* found = std::memchr(buffer_.data() + from, RUN_ENDS[which], buffer_.size() - from);
    next = found ? static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.data())
                 : buffer_.size();
  }
  return next;
}

std::size_t InputFile::run_end() {
  std::size_t stop = buffer_.size();
  for (std::size_t i = 0; i < RUN_END_COUNT; ++i) stop = std::min(stop, next_run_end(i, position_));
  return stop;
}

std::string_view InputFile::read_crlf_lines() {
  if (at_end()) return {};
  // A line is taken when the first CR from its start stands just before the
  // first LF, with no 0x1A or 0x00 before that LF.
  const std::size_t limit =
      std::min(next_run_end(END_OF_TEXT_RUN, position_), next_run_end(NUL_RUN, position_));
  const std::size_t start = position_;
  for (;;) {
    const std::size_t lf = next_run_end(LF_RUN, position_);
    if (lf >= limit || lf == position_ || next_run_end(CR_RUN, position_) != lf - 1) break;
    position_ = lf + 1;
  }
  return std::string_view(buffer_.data() + start, position_ - start);
}

void InputFile::read_line(std::string& line, CodePlace where) {
  line.assign(read_line_view(where));
}

std::string_view InputFile::read_line_view(CodePlace where) {
  require_more(where);
  // Most lines stand whole in the buffer with their line end after them:
  // they are read where they stand.
  const std::size_t stop = run_end();
  if (stop + 1 < buffer_.size() && is_line_end(buffer_[stop])) {
    const std::string_view line(buffer_.data() + position_, stop - position_);
    position_ = stop + (buffer_[stop] == CR && buffer_[stop + 1] == LF ? 2 : 1);
    lineEnded_ = true;
    return line;
  }
  pieced_.clear();
  for (;;) {
    // Take the run of ordinary bytes at once: up to a line end, 0x1A or 0x00.
    const std::size_t end = run_end();
    pieced_.append(buffer_, position_, end - position_);
    position_ = end;
    const int c = peek();  // refills the buffer when the run reached its end
    lineEnded_ = c != END;
    if (c == END) return pieced_;
    if (is_line_end(c)) {
      skip_line_end();
      return pieced_;
    }
    if (c == '\0') skip();  // a 0x00 byte is dropped
  }
}

void InputFile::skip_line_end() {
  if (peek() == CR) {
    skip();
    if (peek() == LF) skip();
  } else if (peek() == LF) {
    skip();
  }
}

void InputFile::skip_field_end() {
  while (peek() == ' ') skip();
  if (peek() == ',') {
    skip();
  } else {
    skip_line_end();
  }
}

std::string InputFile::read_text_field(CodePlace where) {
  require_more(where);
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
  for (int c = peek(); c != END && c != ',' && !is_line_end(c); c = peek()) {
    skip();
    if (c == '\t' && field.empty()) continue;
    field += static_cast<char>(c);
  }
  skip_field_end();
  while (!field.empty() && field.back() == ' ') field.pop_back();
  return field;
}

double InputFile::read_number_field(CodePlace where) {
  require_more(where);
  while (peek() == ' ') skip();
  std::string field;
  for (int c = peek(); c != END && c != ' ' && c != ',' && !is_line_end(c); c = peek()) {
    field += static_cast<char>(c);
    skip();
  }
  skip_field_end();
  return numeric_value(field);
}
