// Free-form numbers.
#include "free_form.h"

#include <cstdlib>

#include "digit_string.h"

namespace {

// Significant digits a free-form number shows.
constexpr int FREE_FORM_DIGITS = 15;

}  // namespace

std::string free_form_text(double value) {
  DigitString number = to_digits(value);
  // Rounding comes before the layout is chosen because a carry can add a place: 999999999999999.9
  // becomes the digit 1 with p = 16, hence 1D+15.
  round_digits(number, FREE_FORM_DIGITS);
  const int n = number.count;
  const int p = number.integer_digits();
  std::string text(1, number.negative ? '-' : ' ');
  // The exponent belongs to the last digit, so 1.23E-14 (123, exponent -16) leaves fixed form
  // while 1.2E-14 (12, exponent -15) keeps it.
  if (std::abs(number.exponent) > FREE_FORM_DIGITS || p > FREE_FORM_DIGITS) {
    text += number.digits[0];
    if (n > 1) {
      text += '.';
      text.append(number.digits + 1, n - 1);
    }
    append_exponent(p - 1, text);
  } else if (p > 0) {
    append_integer_digits(number, p, text);
    if (n > p) {
      text += '.';
      text.append(number.digits + p, n - p);
    }
  } else {
    text += '.';
    // p is zero or negative here: 0.006778 has p = -2, so two zeros precede 6778.
    text.append(-p, '0');
    text.append(number.digits, n);
  }
  text += ' ';
  return text;
}

std::string free_form_text(std::int32_t value) {
  const DigitString number = to_digits(value);
  std::string text(1, number.negative ? '-' : ' ');
  text.append(number.text());
  text += ' ';
  return text;
}
