// The text writer: statements of items on the console or an output file.
#include "output.h"

#include "run_error.h"

OutputChannel::OutputChannel(ByteSink& sink, bool isConsole, std::string_view lineEnd)
    : sink_(sink),
      isConsole_(isConsole),
      width_(isConsole ? CONSOLE_WIDTH : FILE_WIDTH),
      lineEnd_(lineEnd) {}

void OutputChannel::put(std::string_view bytes, CodePlace where) {
  if (bytes.empty()) return;
  sink_.put_for(bytes, where);
  column_ += static_cast<int>(bytes.size());
}

void OutputChannel::line_end(CodePlace where) {
  sink_.put_for(lineEnd_, where);
  column_ = 0;
}

void OutputChannel::fit(std::size_t length, CodePlace where) {
  if (isConsole_ && column_ > 0 && static_cast<long long>(length) > width_ - column_) {
    line_end(where);
  }
}

void OutputChannel::set_mask(std::string_view mask) {
  ownMask_.emplace(mask);
  set_mask(*ownMask_);
}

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

void OutputChannel::write_int16(std::int16_t value, Ending ending, CodePlace where) {
  write_int32(value, ending, where);
}

void OutputChannel::write_int32(std::int32_t value, Ending ending, CodePlace where) {
  if (mask_) {
    write_number(to_digits(value), {}, ending, where);
  } else {
    write_number(DigitString(), free_form_text(value), ending, where);
  }
}

void OutputChannel::write_double(double value, Ending ending, CodePlace where) {
  if (mask_) {
    write_number(to_digits(value), {}, ending, where);
  } else {
    write_number(DigitString(), free_form_text(value), ending, where);
  }
}

void OutputChannel::write_number(const DigitString& number, std::string_view freeForm,
                                 Ending ending, CodePlace where) {
  if (!mask_) {
    fit(freeForm.size(), where);
    put(freeForm, where);
    finish(ending, where);
    return;
  }
  // The item goes into the field at the cursor; the literal text after it is
  // written at once, up to the next field or the end of the mask.
  scratch_.clear();
  if (cursor_ == 0) scratch_ += mask_->literal(0);
  format_field(number, mask_->field(cursor_), scratch_);
  scratch_ += mask_->literal(cursor_ + 1);
  cursor_ = cursor_ + 1 == mask_->field_count() ? 0 : cursor_ + 1;
  put(scratch_, where);
  finish(ending, where);
}

void OutputChannel::tab_to(int n, CodePlace where) {
  if (n < 0) n = 0;
  if (n > width_) n %= width_;
  const int target = n - 1 < 0 ? 0 : n - 1;
  if (column_ > target) line_end(where);
  put(std::string(target - column_, ' '), where);
}

void OutputChannel::end_statement() {
  mask_ = nullptr;
  cursor_ = 0;
}

void OutputChannel::finish(Ending ending, CodePlace where) {
  if (ending == Ending::END_LINE) {
    line_end(where);
    end_statement();
  }
}
