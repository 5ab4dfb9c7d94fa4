// The text writer: statements of items on the console or an output file.
#include "output.h"

#include <algorithm>

#include "run_error.h"

namespace {

// Room on the stack for a masked item with the literal texts around it.
constexpr std::size_t SHORT_ITEM = 128;

}  // namespace

// Keeps a reference to the sink, which must outlive the channel, but its own copy of the line end.
OutputChannel::OutputChannel(ByteSink& sink, bool isConsole, std::string_view lineEnd)
    : sink_(sink),
      isConsole_(isConsole),
      width_(isConsole ? CONSOLE_WIDTH : FILE_WIDTH),
      lineEnd_(lineEnd) {}

// The column moves only after the sink has taken the bytes, so a throwing sink leaves it as it
// was. Every byte counts as one column, control characters too.
void OutputChannel::put(std::string_view bytes, CodePlace where) {
  if (bytes.empty()) return;
  sink_.put_for(bytes, where);
  column_ += static_cast<int>(bytes.size());
}

void OutputChannel::line_end(CodePlace where) {
  sink_.put_for(lineEnd_, where);
  column_ = 0;
}

// Compares signed numbers because an overlong item can leave the column beyond the width. With 75
// of 80 columns used, 5 characters stay on the line and 6 break it. At column 0 nothing is broken,
// since a new line would give no more room.
void OutputChannel::fit(std::size_t length, CodePlace where) {
  if (isConsole_ && column_ > 0 && static_cast<long long>(length) > width_ - column_) {
    line_end(where);
  }
}

void OutputChannel::set_mask(std::string_view mask) {
  ownMask_.emplace(mask);
  set_mask(*ownMask_);
}

// Only the address is kept, so the mask must live until the statement ends.
void OutputChannel::set_mask(const PictureMask& mask) {
  mask_ = &mask;
  cursor_ = 0;
}

void OutputChannel::write_text(std::string_view text, Ending ending, CodePlace where) {
  if (mask_) throw RunError(TYPE_MISMATCH, where);
  fit(text.size(), where);
  put(text, where);
  finish(ending, where);
}

void OutputChannel::write_lines(std::string_view lines, CodePlace where) {
  if (mask_) throw RunError(TYPE_MISMATCH, where);
  if (lines.empty()) return;
  sink_.put_for(lines, where);
  column_ = 0;
}

void OutputChannel::write_int16(std::int16_t value, Ending ending, CodePlace where) {
  write_int32(value, ending, where);
}

void OutputChannel::write_int32(std::int32_t value, Ending ending, CodePlace where) {
  write_number(value, ending, where);
}

void OutputChannel::write_double(double value, Ending ending, CodePlace where) {
  write_number(value, ending, where);
}

template <typename Number>
void OutputChannel::write_number(Number value, Ending ending, CodePlace where) {
  if (mask_) {
    write_masked(value, ending, where);
  } else {
    write_free_form(free_form_text(value), ending, where);
  }
}

void OutputChannel::write_free_form(std::string_view text, Ending ending, CodePlace where) {
  fit(text.size(), where);
  put(text, where);
  finish(ending, where);
}

template <typename Number>
void OutputChannel::write_masked(Number value, Ending ending, CodePlace where) {
  // The item goes into the field at the cursor; the literal text after it is
  // written at once, up to the next field or the end of the mask. All of it
  // reaches the sink in one piece.
  const std::string_view before = cursor_ == 0 ? mask_->literal(0) : std::string_view();
  // The mask has one literal more than it has fields, so this index is valid for the last field
  // too.
  const std::string_view after = mask_->literal(cursor_ + 1);
  const MaskField& field = mask_->field(cursor_);
  const int next = cursor_ + 1 == mask_->field_count() ? 0 : cursor_ + 1;
  char text[SHORT_ITEM];
  if (before.size() + MAX_FIXED_TEXT + after.size() <= sizeof text) {
    char* end = std::copy(before.begin(), before.end(), text);
    // On nullptr nothing has reached the sink and the cursor has not moved, so the general path
    // below can start over.
    if ((end = format_fixed(value, field, end)) != nullptr) {
      end = std::copy(after.begin(), after.end(), end);
      cursor_ = next;
      put(std::string_view(text, static_cast<std::size_t>(end - text)), where);
      finish(ending, where);
      return;
    }
  }
  scratch_.assign(before);
  format_field(to_digits(value), field, scratch_);
  scratch_ += after;
  cursor_ = next;
  put(scratch_, where);
  finish(ending, where);
}

void OutputChannel::tab_to(int n, CodePlace where) {
  if (n < 0) n = 0;
  // A multiple of the width becomes 0 and so means the first column, while the width itself is
  // kept: on the console 160 gives column 0, but 80 gives column 79.
  if (n > width_) n %= width_;
  const int target = n - 1 < 0 ? 0 : n - 1;
  if (column_ > target) line_end(where);
  put(std::string(target - column_, ' '), where);
}

void OutputChannel::end_statement() {
  mask_ = nullptr;
  cursor_ = 0;
}

// CONTINUE leaves mask and cursor alone, so the next item takes the next field.
void OutputChannel::finish(Ending ending, CodePlace where) {
  if (ending == Ending::END_LINE) {
    line_end(where);
    end_statement();
  }
}
