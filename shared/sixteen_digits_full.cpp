// The full path to the 16 digits of a double: its whole decimal expansion.
#include "sixteen_digits_full.h"

#include <algorithm>
#include <charconv>

namespace {

// Significant digits taken from a double.
constexpr int DOUBLE_DIGITS = 16;

}  // namespace

void sixteen_digits_full(double magnitude, std::uint64_t& digits, int& exponent) {
  char text[800];
  const char* end =
      std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 780).ptr;
  const char* e = std::find(static_cast<const char*>(text), end, 'e');
  int leading = 0;
  std::from_chars(e + 1 + (e[1] == '+'), end, leading);
  // d.ddd...: the first digit, then the point, then the rest.
  std::uint64_t kept = static_cast<std::uint64_t>(text[0] - '0');
  const char* next = text + 2;
  for (int i = 1; i < DOUBLE_DIGITS; ++i)
    kept = kept * 10 + static_cast<std::uint64_t>(*next++ - '0');
  if (next < e && *next >= '5') ++kept;
  digits = kept;
  exponent = leading - (DOUBLE_DIGITS - 1);
}
