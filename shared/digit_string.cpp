// The digit text of a number: taking its digits and rounding them.
#include "digit_string.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "sixteen_digits_fast.h"
#include "sixteen_digits_full.h"
#include "run_error.h"

namespace {

void set_zero(DigitString& number) {
  number.negative = false;
  number.count = 1;
  number.digits[0] = '0';
  number.exponent = 0;
}

// Keeps the value: 1200 with exponent 0 becomes 12 with exponent 2. The last digit stays even when
// it is 0.
void drop_trailing_zeros(DigitString& number) {
  while (number.count > 1 && number.digits[number.count - 1] == '0') {
    --number.count;
    ++number.exponent;
  }
}

}  // namespace

DigitString digits_of(std::uint64_t q, int exponent) {
  DigitString number;
  // A 64-bit value has at most 20 digits, so it fits the capacity.
  number.count = static_cast<int>(
      std::to_chars(number.digits, number.digits + DigitString::CAPACITY, q).ptr - number.digits);
  number.exponent = exponent;
  drop_trailing_zeros(number);
  return number;
}

DigitString to_digits(double value) {
  if (!std::isfinite(value)) throw RunError(OVERFLOW_ERROR);
  // Negative zero compares equal to 0 too and so loses its sign here.
  if (value == 0) return DigitString();
  const double magnitude = std::fabs(value);
  std::uint64_t digits = 0;
  int exponent = 0;
  // The fast path decides almost every double; the full path the rest.
  if (!sixteen_digits_fast(magnitude, digits, exponent)) {
    sixteen_digits_full(magnitude, digits, exponent);
  }
  DigitString number = digits_of(digits, exponent);
  number.negative = value < 0;
  return number;
}

DigitString to_digits(std::int32_t value) {
  DigitString number;
  // Widened first, because the magnitude of -2147483648 does not fit in 32 bits.
  const long long magnitude = std::llabs(static_cast<long long>(value));
  number.negative = value < 0;
  number.count = static_cast<int>(
      std::to_chars(number.digits, number.digits + DigitString::CAPACITY, magnitude).ptr -
      number.digits);
  return number;
}

void round_digits(DigitString& number, int count) {
  if (number.is_zero()) return;
  // The value is then below a tenth of the rounding place, so it cannot round up.
  if (count < 0) {
    set_zero(number);
    return;
  }
  if (number.count > count) {
    // Read before the count is cut; this digit alone decides, so 2449 to two digits gives 24.
    const bool roundUp = number.digits[count] >= '5';
    number.exponent += number.count - count;
    number.count = count;
    if (roundUp) {
      // Carry: every 9 that overflows is dropped into the exponent.
      while (number.count > 0 && number.digits[number.count - 1] == '9') {
        // 1995 to three digits is cut to 199, loses both nines here and ends as 2 with exponent 3.
        --number.count;
        ++number.exponent;
      }
      // No digit is left when all kept ones were nines (9999 to two digits gives 1 with exponent
      // 4) or when `count` is 0.
      if (number.count == 0) {
        number.digits[0] = '1';
        number.count = 1;
      } else {
        ++number.digits[number.count - 1];
      }
    } else if (number.count == 0) {
      set_zero(number);
      return;
    }
  }
  // Rounding can expose zeros: 1204 to three digits is 120, then 12 with exponent 2.
  drop_trailing_zeros(number);
}

void append_exponent(int exponent, std::string& out) {
  out += 'D';
  out += exponent < 0 ? '-' : '+';
  const int magnitude = std::abs(exponent);
  if (magnitude < 10) out += '0';
  char text[12];
  out.append(text, std::to_chars(text, text + sizeof text, magnitude).ptr);
}

void append_integer_digits(const DigitString& number, int places, std::string& out) {
  // The zeros stand for a positive exponent: 12 with exponent 2 in four places gives 1200.
  for (int i = 0; i < places; ++i) out += i < number.count ? number.digits[i] : '0';
}
