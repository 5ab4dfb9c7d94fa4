// Picture masks: numbers written into fixed fields such as "###.####### ".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "digit_string.h"

/// One numeric field of a picture mask.
struct MaskField {
  int intPositions = 0;  // positions before the point, the "+" included
  bool hasPoint = false;
  int decimals = 0;
  bool plusSign = false;
  bool operator==(const MaskField&) const = default;
};

/// A parsed picture mask such as "###.####### ": literal texts and "#" fields.
/// Throws RunError 5 for a mask without a field or with a field wider than 24.
class PictureMask {
 public:
  explicit PictureMask(std::string_view mask);

  int field_count() const { return static_cast<int>(fields_.size()); }
  const MaskField& field(int index) const { return fields_[index]; }
  /// The literal text before field `index`; index field_count() gives the text
  /// after the last field.
  std::string_view literal(int index) const { return literals_[index]; }

 private:
  std::vector<MaskField> fields_;
  std::vector<std::string> literals_;
};

/// Appends `number` written into `field`, overflow forms included: "%" and
/// the full number when it needs 1 to 4 more positions than the field has,
/// "%" and an exponent form inside the field when it needs more.
void format_field(const DigitString& number, const MaskField& field, std::string& out);

/// The widest field a mask may hold.
constexpr int MAX_FIELD_WIDTH = 24;
/// More missing positions than this switch an overflowing field to exponent form.
constexpr int MAX_PLAIN_OVERFLOW = 4;
/// The most characters format_fixed writes: the widest field, in the
/// overflow form with its "%".
constexpr int MAX_FIXED_TEXT = 1 + MAX_FIELD_WIDTH + MAX_PLAIN_OVERFLOW;
/// Writes `value` into `field` from `out` exactly as format_field writes it,
/// the overflow form with "%" and the whole number included, by integer
/// arithmetic on the digits alone, and returns the end of the text. Returns
/// nullptr, having written nothing that counts, when it cannot decide: a
/// value that needs the exponent form, one whose digits it cannot take
/// exactly (beyond about 1E-7 to 9E18), or a field of more than 18 decimals
/// (9 for an integer). Throws RunError 6 for an infinite or undefined value,
/// as to_digits does.
char* format_fixed(double value, const MaskField& field, char* out);
char* format_fixed(std::int32_t value, const MaskField& field, char* out);

/// A line made by format_fixed alone, in a buffer of its own, as the
/// statements of a channel would write it: mask(m) starts a statement
/// through m, and each number added after goes into the field at the cursor
/// with the literal texts around it (from the mask's start, up to the next
/// field or the mask's end), as a channel writes it; text() adds bytes as
/// they are. When format_fixed cannot decide a number, a number is infinite
/// or undefined (which a channel reports as it writes it), or the line
/// outgrows the buffer, the line is refused: done() is then false, and the
/// caller writes the line the general way.
class FixedLine {
 public:
  static constexpr std::size_t CAPACITY = 256;

  FixedLine& mask(const PictureMask& mask) {
    mask_ = &mask;
    cursor_ = 0;
    return *this;
  }
  template <typename Number>
  FixedLine& add(Number value) {
    if (!at_) return *this;
    const std::string_view before = cursor_ == 0 ? mask_->literal(0) : std::string_view();
    const std::string_view after = mask_->literal(cursor_ + 1);
    if (!finite(value) || before.size() + MAX_FIXED_TEXT + after.size() > room()) {
      at_ = nullptr;
      return *this;
    }
    at_ += before.copy(at_, before.size());
    field_ = at_;
    at_ = format_fixed(value, mask_->field(cursor_), at_);
    if (!at_) return *this;
    fieldEnd_ = at_;
    at_ += after.copy(at_, after.size());
    cursor_ = cursor_ + 1 == mask_->field_count() ? 0 : cursor_ + 1;
    return *this;
  }
  /// The field at the cursor filled with `fieldText`, the text of a number
  /// in a field of the same shape taken from a line (last_field()): what
  /// add of that number writes, without working it out again.
  FixedLine& add_text_of_field(std::string_view fieldText) {
    if (!at_) return *this;
    const std::string_view before = cursor_ == 0 ? mask_->literal(0) : std::string_view();
    const std::string_view after = mask_->literal(cursor_ + 1);
    if (before.size() + fieldText.size() + after.size() > room()) {
      at_ = nullptr;
      return *this;
    }
    at_ += before.copy(at_, before.size());
    field_ = at_;
    at_ += fieldText.copy(at_, fieldText.size());
    fieldEnd_ = at_;
    at_ += after.copy(at_, after.size());
    cursor_ = cursor_ + 1 == mask_->field_count() ? 0 : cursor_ + 1;
    return *this;
  }
  /// The text of the field last filled; only when done().
  std::string_view last_field() const {
    return std::string_view(field_, static_cast<std::size_t>(fieldEnd_ - field_));
  }
  FixedLine& text(std::string_view bytes) {
    if (at_ && bytes.size() <= room()) {
      at_ += bytes.copy(at_, bytes.size());
    } else {
      at_ = nullptr;
    }
    return *this;
  }
  /// False when the line was refused.
  bool done() const { return at_ != nullptr; }
  /// The bytes made; only when done().
  std::string_view view() const {
    return std::string_view(bytes_, static_cast<std::size_t>(at_ - bytes_));
  }
  std::size_t size() const { return static_cast<std::size_t>(at_ - bytes_); }

 private:
  static bool finite(double value) { return value - value == 0; }
  static bool finite(std::int32_t) { return true; }
  std::size_t room() const { return static_cast<std::size_t>(bytes_ + CAPACITY - at_); }

  char bytes_[CAPACITY];
  char* at_ = bytes_;
  const char* field_ = bytes_;
  const char* fieldEnd_ = bytes_;
  const PictureMask* mask_ = nullptr;
  int cursor_ = 0;
};
