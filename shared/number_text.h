// Numbers to text: decimal digits, free-form numbers and picture masks.
// All rounding works on decimal digits, half up, never on the binary value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// The decimal form of a number: the value is `digits` read as an integer,
/// times 10 to the power `exponent`. Digits have no trailing zeros, except the
/// single digit "0" of zero, which has exponent 0 and no sign.
struct DigitString {
  static constexpr int CAPACITY = 24;
  bool negative = false;
  int count = 1;  // number of digits
  char digits[CAPACITY] = {'0'};
  int exponent = 0;

  bool is_zero() const { return count == 1 && digits[0] == '0'; }
  /// Digits before the decimal point: exponent + count (0 or less below 1).
  int integer_digits() const { return exponent + count; }
  std::string_view text() const { return std::string_view(digits, count); }
};

/// The magnitude of `value` rounded to 16 significant digits (an exact half
/// rounds up), with its sign. Zero and negative zero give "0" with a plus
/// sign. Throws RunError 6 for an infinite or undefined value.
DigitString to_digits(double value);
/// The same digits taken from the whole decimal expansion of the double: the
/// slow way, used where to_digits cannot use integer arithmetic.
DigitString to_digits_by_expansion(double value);
/// The exact digits of an integer.
DigitString to_digits(std::int32_t value);
/// Rounds to `count` significant digits, half up on the digit text: the
/// dropped digits move into the exponent; with `count` 0 the result is 1 at
/// the place above the first dropped digit when it is 5 or more, else zero.
/// Trailing zeros are removed. A text of `count` digits or fewer is unchanged.
void round_digits(DigitString& number, int count);

/// Free-form text of a double: "-" or a blank, up to 15 significant digits in
/// fixed form (no "0" before the point) or exponent form with "D", then a
/// blank. 92451234.5 gives " 92451234.5 ", 1.5E-16 gives " 1.5D-16 ".
std::string free_form_text(double value);
/// Free-form text of an integer: "-" or a blank, the digits, a blank.
std::string free_form_text(std::int32_t value);

/// One numeric field of a picture mask.
struct MaskField {
  int intPositions = 0;  // positions before the point, the "+" included
  bool hasPoint = false;
  int decimals = 0;
  bool plusSign = false;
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

/// The most characters format_fixed writes: a field of 24 positions.
constexpr int MAX_FIXED_TEXT = 24;
/// Writes `value` into `field` from `out` exactly as format_field writes its
/// digits, by integer arithmetic on the digits alone, and returns the end of
/// the text. Returns nullptr, having written nothing that counts, when it
/// cannot decide: a value that does not fit the field (an overflow form), one
/// whose digits it cannot take exactly (beyond about 1E-7 to 9E18), or a field
/// of more than 18 decimals (9 for an integer). Throws RunError 6 for an
/// infinite or undefined value, as to_digits does.
char* format_fixed(double value, const MaskField& field, char* out);
char* format_fixed(std::int32_t value, const MaskField& field, char* out);
