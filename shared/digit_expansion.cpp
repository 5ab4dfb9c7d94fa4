// The whole decimal expansion of a double.
#include "digit_expansion.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "run_error.h"

namespace {

// Significant digits taken from a double.
constexpr int DOUBLE_DIGITS = 16;

}  // namespace

DigitString expanded_digits(double magnitude) {
  char text[800];
  const char* end =
      std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 780).ptr;
  const char* e = std::find(static_cast<const char*>(text), end, 'e');
  int exponent = 0;
  std::from_chars(e + 1 + (e[1] == '+'), end, exponent);
  // d.ddd...: the first digit, then the point, then the rest.
  std::uint64_t kept = static_cast<std::uint64_t>(text[0] - '0');
  const char* next = text + 2;
  for (int i = 1; i < DOUBLE_DIGITS; ++i)
    kept = kept * 10 + static_cast<std::uint64_t>(*next++ - '0');
  if (next < e && *next >= '5') ++kept;
  return digits_of(kept, exponent - (DOUBLE_DIGITS - 1));
}

DigitString to_digits_by_expansion(double value) {
  if (!std::isfinite(value)) throw RunError(OVERFLOW_ERROR);
  if (value == 0) return DigitString();
  DigitString number = expanded_digits(std::fabs(value));
  number.negative = value < 0;
  return number;
}
