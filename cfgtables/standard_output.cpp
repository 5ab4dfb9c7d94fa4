// Standard output for cfgtables' report.
#include "standard_output.h"

#include "platform.h"

// Gathers the report's text and sends it to the console line by line. overflow and xsputn both go
// through put, which swaps "\n" for the console's line end and calls write_out. After the first
// failed write, further text is dropped and writing reports failure to the stream.
StandardOutputBuffer::int_type StandardOutputBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  put(traits_type::to_char_type(c));
  return failure_ ? traits_type::eof() : c;
}

std::streamsize StandardOutputBuffer::xsputn(const char* text, std::streamsize count) {
  for (std::streamsize i = 0; i < count; ++i) put(text[i]);
  return failure_ ? 0 : count;
}

int StandardOutputBuffer::sync() {
  // Sends an unfinished line too, without adding a line end.
  write_out();
  return failure_ ? -1 : 0;
}

void StandardOutputBuffer::put(char c) {
  if (failure_) return;
  if (c != '\n') {
    pending_ += c;
    return;
  }
  pending_ += platform::CONSOLE_LINE_END;
  write_out();
}

void StandardOutputBuffer::write_out() {
  if (failure_ || pending_.empty()) return;
  try {
    platform::console_write_or_fail(pending_);
  } catch (const RunError& error) {
    failure_ = error;
  }
  pending_.clear();
}
