// Text operations and the numeric value of a text.
#include "text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "run_error.h"

namespace {

// Significant digits that count in a number; later ones are taken as zeros.
constexpr int MAX_SIGNIFICANT = 19;
// Beyond this decimal exponent any value is out of range (or zero); keeps
// the exponent arithmetic far from integer overflow.
constexpr long EXPONENT_LIMIT = 100000;

// Up to 15 digits and powers of ten up to 1E22 are exact in a double.
constexpr int EXACT_DIGITS = 15;
constexpr std::uint64_t EXACT_LIMIT = 1000000000000000;  // 10^15: 15 digits at most
constexpr long EXACT_POWER = 22;
constexpr double POWERS_OF_TEN[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A cursor over the text that steps over blanks, which count nowhere.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) { skip_blanks(); }
  bool done() const { return position_ >= text_.size(); }
  char peek() const { return done() ? '\0' : text_[position_]; }
  void next() {
    ++position_;
    skip_blanks();
  }

 private:
  void skip_blanks() {
    while (position_ < text_.size() && is_blank(text_[position_])) ++position_;
  }
  std::string_view text_;
  std::size_t position_ = 0;
};

// The value of a plain decimal text, the common case, in one pass: blanks,
// an optional sign, digits with at most one point, blanks, and no more
// digits than the exact division below takes. It gives what the general scan
// gives for such a text; false for any other text, left to that scan.
bool plain_value(std::string_view text, double& value) {
  const char* at = text.data();
  const char* const end = at + text.size();
  while (at < end && *at == ' ') ++at;
  const bool negative = at < end && *at == '-';
  if (at < end && (*at == '-' || *at == '+')) ++at;
  // All digits go into the mantissa, leading zeros too (they add nothing);
  // more than 19 could wrap it, and they are the scan's.
  const char* start = at;
  std::uint64_t mantissa = 0;
  for (; at < end && is_digit(*at); ++at) mantissa = mantissa * 10 + static_cast<unsigned>(*at - '0');
  long digits = at - start;
  long decimals = 0;
  if (at < end && *at == '.') {
    start = ++at;
    for (; at < end && is_digit(*at); ++at) {
      mantissa = mantissa * 10 + static_cast<unsigned>(*at - '0');
    }
    decimals = at - start;
    digits += decimals;
  }
  while (at < end && *at == ' ') ++at;
  if (at != end || digits > MAX_SIGNIFICANT || mantissa >= EXACT_LIMIT || decimals > EXACT_POWER) {
    return false;
  }
  if (digits == 0) {
    value = 0;  // no digits: 0, without a sign
    return true;
  }
  value = static_cast<double>(mantissa) / POWERS_OF_TEN[decimals];
  if (negative) value = -value;
  return true;
}

}  // namespace

std::string_view substring(std::string_view text, int start, int length) {
  if (start < 1 || length < 0) throw RunError(ILLEGAL_FUNCTION_CALL);
  const std::size_t first = static_cast<std::size_t>(start) - 1;
  if (first >= text.size()) return {};
  return text.substr(first, static_cast<std::size_t>(length));
}

std::string_view left(std::string_view text, int count) {
  if (count < 0) throw RunError(ILLEGAL_FUNCTION_CALL);
  return text.substr(0, static_cast<std::size_t>(count));
}

std::string_view right(std::string_view text, int count) {
  if (count < 0) throw RunError(ILLEGAL_FUNCTION_CALL);
  const std::size_t kept = std::min(text.size(), static_cast<std::size_t>(count));
  return text.substr(text.size() - kept);
}

std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

double numeric_value(std::string_view text) {
  double value = 0;
  if (plain_value(text, value)) return value;
  return numeric_value_by_scan(text);
}

double numeric_value_by_scan(std::string_view text) {
  Scanner in(text);
  bool negative = false;
  if (in.peek() == '+' || in.peek() == '-') {
    negative = in.peek() == '-';
    in.next();
  }

  // Mantissa: the significant digits and the power of ten of the last one.
  char digits[MAX_SIGNIFICANT + 1];
  int count = 0;
  long scale = 0;  // decimal exponent of the last kept digit
  bool anyDigit = false;
  bool hasPoint = false;
  for (;; in.next()) {
    const char c = in.peek();
    if (is_digit(c)) {
      anyDigit = true;
      if (count == 0 && c == '0') {
        if (hasPoint) --scale;  // a leading zero after the point
      } else if (count < MAX_SIGNIFICANT) {
        digits[count++] = c;
        if (hasPoint) --scale;
      } else if (!hasPoint) {
        ++scale;  // an integer digit beyond the ones that count
      }
    } else if (c == '.' && !hasPoint) {
      hasPoint = true;
    } else {
      break;
    }
  }

  bool hasExponent = false;
  bool exponentDigits = false;
  long exponent = 0;
  if (anyDigit && (in.peek() == 'E' || in.peek() == 'e' || in.peek() == 'D' || in.peek() == 'd')) {
    hasExponent = true;
    in.next();
    bool exponentNegative = false;
    if (in.peek() == '+' || in.peek() == '-') {
      exponentNegative = in.peek() == '-';
      in.next();
    }
    for (; is_digit(in.peek()); in.next()) {
      exponentDigits = true;
      if (exponent < EXPONENT_LIMIT) exponent = exponent * 10 + (in.peek() - '0');
    }
    if (exponentNegative) exponent = -exponent;
  }
  if (!anyDigit) return 0;

  double value = 0;
  const long power = scale + exponent;
  if (count > 0 && count <= EXACT_DIGITS && power >= -EXACT_POWER && power <= EXACT_POWER) {
    // Both the digits and the power of ten are exact doubles, so one
    // multiplication or division rounds correctly.
    std::uint64_t mantissa = 0;
    for (int i = 0; i < count; ++i) mantissa = mantissa * 10 + (digits[i] - '0');
    value = power >= 0 ? static_cast<double>(mantissa) * POWERS_OF_TEN[power]
                       : static_cast<double>(mantissa) / POWERS_OF_TEN[-power];
  } else if (count > 0) {
    if (power + count > EXPONENT_LIMIT) throw RunError(OVERFLOW_ERROR);
    if (power < -EXPONENT_LIMIT) {
      value = 0;
    } else {
      char number[MAX_SIGNIFICANT + 24];
      char* end = std::copy(digits, digits + count, number);
      *end++ = 'e';
      end = std::to_chars(end, number + sizeof number, power).ptr;
      const auto [ptr, error] = std::from_chars(number, end, value);
      if (error == std::errc::result_out_of_range) {
        if (power + count > 0) throw RunError(OVERFLOW_ERROR);
        value = 0;  // too small for a double
      }
      if (std::isinf(value)) throw RunError(OVERFLOW_ERROR);
    }
  }

  // Type characters directly after the number.
  switch (in.peek()) {
    case '%':
      if (hasPoint || value > (negative ? 32768 : 32767)) throw RunError(TYPE_MISMATCH);
      break;
    case '&':
      if (hasPoint || hasExponent) throw RunError(TYPE_MISMATCH);
      break;
    case '@':
      if (!exponentDigits) throw RunError(TYPE_MISMATCH);
      break;
    default:
      break;
  }
  return negative ? -value : value;
}
