// The digit text of a number (DigitString), on which every number-to-text rule
// works. All rounding works on decimal digits, half up, never on the binary
// value. to_digits takes a double's 16 digits by the fast path
// (sixteen_digits_fast.h) where it decides, else by the full one
// (sixteen_digits_full.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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
/// The exact digits of an integer.
DigitString to_digits(std::int32_t value);
/// Rounds to `count` significant digits, half up on the digit text: the
/// dropped digits move into the exponent; with `count` 0 the result is 1 at
/// the place above the first dropped digit when it is 5 or more, else zero.
/// Trailing zeros are removed. A text of `count` digits or fewer is unchanged.
void round_digits(DigitString& number, int count);

/// The digits of `q` times 10 to the power `exponent`, trailing zeros moved
/// into the exponent; no sign.
DigitString digits_of(std::uint64_t q, int exponent);

// ---- Pieces of the text forms ----

/// Appends "D", the exponent's sign and at least two digits: "D-16", "D+05".
void append_exponent(int exponent, std::string& out);
/// Appends the first `places` digits of `number`, with zeros where its digit
/// text is shorter.
void append_integer_digits(const DigitString& number, int places, std::string& out);
