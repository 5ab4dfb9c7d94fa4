// Writing blocks of whole lines to a file, on a second thread when there is
// one.
#include "line_blocks.h"

#include <system_error>

LineBlocks::LineBlocks(OutputChannel& to, CodePlace where, bool secondThread)
    : to_(to), where_(where), secondThread_(secondThread) {}

void LineBlocks::finish() {
  if (thread_) thread_->wait();
  write(filling_);
  filling_.clear();
  if (failure_) std::rethrow_exception(failure_);
}

void LineBlocks::hand_over() {
  if (secondThread_ && !thread_) {
    try {
      thread_ =
          std::make_unique<JobThread<std::string>>([this](std::string& lines) { write(lines); });
    } catch (const std::system_error&) {
      secondThread_ = false;  // no thread to be had: the blocks are written here
    }
  }
  if (thread_) {
    thread_->wait();  // idle: failure_ stays as it is until the next hand-over
    if (failure_) std::rethrow_exception(failure_);
    thread_->hand_over(filling_);
  } else {
    write(filling_);
    if (failure_) std::rethrow_exception(failure_);
  }
  filling_.clear();
}

void LineBlocks::write(const std::string& lines) {
  if (failure_) return;
  try {
    to_.write_lines(lines, where_);
  } catch (...) {
    failure_ = std::current_exception();
  }
}
