// The numeric value of a text: a one-pass path for plain decimal fields, and
// the general scan in a few steps (mantissa, exponent, the double, the type
// character after the number).
#include "numeric_value.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// The digits before any exponent: the significant ones, and the power of ten
// of the last one kept.
struct Mantissa {
  char digits[MAX_SIGNIFICANT + 1];
  int count = 0;
  long scale = 0;  // decimal exponent of the last kept digit
  bool anyDigit = false;
  bool hasPoint = false;
};

// The exponent after the mantissa: E or D, either case, sign and digits.
struct Exponent {
  bool present = false;
  bool hasDigits = false;
  long value = 0;
};

Mantissa scan_mantissa(Scanner& in) {
  Mantissa m;
  for (;; in.next()) {
    const char c = in.peek();
    if (is_digit(c)) {
      m.anyDigit = true;
      if (m.count == 0 && c == '0') {
        if (m.hasPoint) --m.scale;  // a leading zero after the point
      } else if (m.count < MAX_SIGNIFICANT) {
        m.digits[m.count++] = c;
        if (m.hasPoint) --m.scale;
      } else if (!m.hasPoint) {
        ++m.scale;  // an integer digit beyond the ones that count
      }
    } else if (c == '.' && !m.hasPoint) {
      m.hasPoint = true;
    } else {
      return m;
    }
  }
}

// A letter with no digits after it counts as exponent 0.
Exponent scan_exponent(Scanner& in) {
  Exponent e;
  const char c = in.peek();
  if (c != 'E' && c != 'e' && c != 'D' && c != 'd') return e;
  e.present = true;
  in.next();
  bool negative = false;
  if (in.peek() == '+' || in.peek() == '-') {
    negative = in.peek() == '-';
    in.next();
  }
  for (; is_digit(in.peek()); in.next()) {
    e.hasDigits = true;
    if (e.value < EXPONENT_LIMIT) e.value = e.value * 10 + (in.peek() - '0');
  }
  if (negative) e.value = -e.value;
  return e;
}

// The fast path: with at most 15 digits and a power of ten up to 10^22 both
// the digits and the power are exact doubles, so one multiplication or
// division rounds correctly to the nearest double. False otherwise.
bool exact_value(const Mantissa& m, long power, double& value) {
  if (m.count > EXACT_DIGITS || power < -EXACT_POWER || power > EXACT_POWER) return false;
  std::uint64_t mantissa = 0;
  for (int i = 0; i < m.count; ++i) mantissa = mantissa * 10 + (m.digits[i] - '0');
  value = power >= 0 ? static_cast<double>(mantissa) * POWERS_OF_TEN[power]
                     : static_cast<double>(mantissa) / POWERS_OF_TEN[-power];
  return true;
}

// The double nearest to the digits times 10^power, by the library's exact
// conversion. Throws RunError 6 beyond the double range; too small is 0.
double rounded_value(const Mantissa& m, long power) {
  if (power + m.count > EXPONENT_LIMIT) throw RunError(OVERFLOW_ERROR);
  if (power < -EXPONENT_LIMIT) return 0;
  char number[MAX_SIGNIFICANT + 24];
  char* end = std::copy(m.digits, m.digits + m.count, number);
  *end++ = 'e';
  end = std::to_chars(end, number + sizeof number, power).ptr;
  double value = 0;
  const auto [ptr, error] = std::from_chars(number, end, value);
  if (error == std::errc::result_out_of_range) {
    if (power + m.count > 0) throw RunError(OVERFLOW_ERROR);
    return 0;  // too small for a double
  }
  if (std::isinf(value)) throw RunError(OVERFLOW_ERROR);
  return value;
}

// A type character directly after the number that cannot follow it is a
// type mismatch: "%" after a fraction or beyond 16 bits, "&" after a
// fraction or an exponent, "@" after a number without exponent digits.
void check_type_character(char next, bool negative, double value, const Mantissa& m,
                          const Exponent& e) {
  switch (next) {
    case '%':
      if (m.hasPoint || value > (negative ? 32768 : 32767)) throw RunError(TYPE_MISMATCH);
      break;
    case '&':
      if (m.hasPoint || e.present) throw RunError(TYPE_MISMATCH);
      break;
    case '@':
      if (!e.hasDigits) throw RunError(TYPE_MISMATCH);
      break;
    default:
      break;
  }
}

// Takes the run of digits from `at` into `mantissa` (which wraps beyond 19
// digits) and returns its end. Four digits at a time while four bytes are
// left and all are digits, told apart at once: bytes XOR "0" are below 10
// exactly for the digits, and each byte's test (low seven bits plus 118,
// or the byte itself, reaching 128) carries into no other byte. Their value
// goes by pairs: 10 * d0 + d1 and 10 * d2 + d3 in two bytes, then 100 times
// the first pair plus the second.
const char* take_digits(const char* at, const char* end, std::uint64_t& mantissa) {
  static_assert(std::endian::native == std::endian::little, "the first digit is the lowest byte");
  std::uint64_t m = mantissa;
  while (end - at >= 4) {
    std::uint32_t word = 0;
    std::memcpy(&word, at, 4);
    const std::uint32_t digits = word ^ 0x30303030u;
    if ((((digits & 0x7F7F7F7Fu) + 0x76767676u) | digits) & 0x80808080u) break;
    const std::uint32_t pairs = (digits * 10 + (digits >> 8)) & 0x00FF00FFu;
    m = m * 10000 + (pairs & 0xFF) * 100 + (pairs >> 16);
    at += 4;
  }
  for (; at < end && is_digit(*at); ++at) m = m * 10 + static_cast<unsigned>(*at - '0');
  mantissa = m;
  return at;
}

// The value of a plain decimal text, the common case, in one pass: blanks,
// an optional sign, digits with at most one point, an optional exponent
// (E or D, either case, a sign and up to four digits) right after them,
// blanks, and no more digits than the exact step below takes. It is exact
// for the same reason as exact_value, and takes the same step: a mantissa
// below 10^15 and a power of ten up to 10^22 are both exact doubles, so the
// one multiplication or division rounds correctly. It gives what the
// general scan gives for such a text; false for any other text, left to
// that scan.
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
  at = take_digits(at, end, mantissa);
  long digits = at - start;
  long power = 0;
  if (at < end && *at == '.') {
    start = ++at;
    at = take_digits(at, end, mantissa);
    power = -(at - start);
    digits -= power;
  }
  if (at < end && ((*at | 0x20) == 'e' || (*at | 0x20) == 'd')) {
    ++at;
    const bool negativeExponent = at < end && *at == '-';
    if (at < end && (*at == '-' || *at == '+')) ++at;
    start = at;
    long exponent = 0;
    for (; at < end && is_digit(*at) && at - start < 4; ++at) exponent = exponent * 10 + (*at - '0');
    // A letter without digits, or without a number before it, is the scan's.
    if (at == start || digits == 0) return false;
    power += negativeExponent ? -exponent : exponent;
  }
  while (at < end && *at == ' ') ++at;
  if (at != end || digits > MAX_SIGNIFICANT || mantissa >= EXACT_LIMIT || power < -EXACT_POWER ||
      power > EXACT_POWER) {
    return false;
  }
  if (digits == 0) {
    value = 0;  // no digits: 0, without a sign
    return true;
  }
  value = power >= 0 ? static_cast<double>(mantissa) * POWERS_OF_TEN[power]
                     : static_cast<double>(mantissa) / POWERS_OF_TEN[-power];
  if (negative) value = -value;
  return true;
}

}  // namespace

double numeric_value(std::string_view text) {
  // The commonest fields of all, dates and angles in two columns and years
  // in four, most often hold digits alone: their whole number, which is
  // what the plain path makes of them, without its steps.
  const char* const at = text.data();
  if (text.size() == 2) {
    const unsigned tens = static_cast<unsigned char>(at[0]) - unsigned{'0'};
    const unsigned units = static_cast<unsigned char>(at[1]) - unsigned{'0'};
    if (units < 10 && (tens < 10 || at[0] == ' ')) {
      return static_cast<double>((tens < 10 ? tens * 10 : 0) + units);
    }
  } else if (text.size() == 4) {
    std::uint64_t year = 0;
    if (take_digits(at, at + 4, year) == at + 4) return static_cast<double>(year);
  }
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
  const Mantissa mantissa = scan_mantissa(in);
  if (!mantissa.anyDigit) return 0;
  const Exponent exponent = scan_exponent(in);

  double value = 0;
  const long power = mantissa.scale + exponent.value;
  if (mantissa.count > 0 && !exact_value(mantissa, power, value)) {
    value = rounded_value(mantissa, power);
  }
  check_type_character(in.peek(), negative, value, mantissa, exponent);
  return negative ? -value : value;
}
