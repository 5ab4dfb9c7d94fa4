// Numbers to text: decimal digits, free-form numbers and picture masks.
#include "number_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "run_error.h"

namespace {

// Significant digits taken from a double, and those a free-form number shows.
constexpr int DOUBLE_DIGITS = 16;
constexpr int FREE_FORM_DIGITS = 15;
// Powers of ten that fit 64 bits, and the largest scale the exact digits use.
constexpr std::uint64_t POWERS[20] = {1ULL,
                                      10ULL,
                                      100ULL,
                                      1000ULL,
                                      10000ULL,
                                      100000ULL,
                                      1000000ULL,
                                      10000000ULL,
                                      100000000ULL,
                                      1000000000ULL,
                                      10000000000ULL,
                                      100000000000ULL,
                                      1000000000000ULL,
                                      10000000000000ULL,
                                      100000000000000ULL,
                                      1000000000000000ULL,
                                      10000000000000000ULL,
                                      100000000000000000ULL,
                                      1000000000000000000ULL,
                                      10000000000000000000ULL};
constexpr int MAX_EXACT_SCALE = 22;  // m * 10^22 < 2^53 * 2^74 fits 128 bits

// The powers of ten up to the largest scale as 128-bit numbers.
struct Powers128 {
  unsigned __int128 value[MAX_EXACT_SCALE + 1];
  constexpr Powers128() : value() {
    value[0] = 1;
    for (int i = 1; i <= MAX_EXACT_SCALE; ++i) value[i] = value[i - 1] * 10;
  }
};
constexpr Powers128 POWERS_128_TABLE;
constexpr const unsigned __int128* POWERS_128 = POWERS_128_TABLE.value;

// The power of ten of the leading digit of m * 2^-k, for a 53-bit mantissa
// m and 1 <= k <= MAX_SHIFT: t = floor((52 - k) log10(2)), or t + 1 when m
// reaches the smallest mantissa whose value is 10^(t+1) or more. The floor is
// (52 - k) * 78913 / 2^18, exact for exponents this small.
constexpr int MAX_SHIFT = 126;
struct LeadingPowers {
  int power[MAX_SHIFT + 1] = {};
  std::uint64_t next[MAX_SHIFT + 1] = {};  // least m with m * 2^-k >= 10^(power+1)
  constexpr LeadingPowers() {
    for (int k = 1; k <= MAX_SHIFT; ++k) {
      const int t = (52 - k) * 78913 >> 18;
      power[k] = t;
      // 10^(t+1) * 2^k, rounded up to an integer mantissa.
      unsigned __int128 limit = 0;
      if (t + 1 >= 0) {
        limit = POWERS_128[t + 1] << k;
      } else {
        const unsigned __int128 scale = static_cast<unsigned __int128>(1) << k;
        const unsigned __int128 divisor = POWERS_128[-(t + 1)];
        limit = (scale + divisor - 1) / divisor;
      }
      next[k] = limit >> 64 ? ~std::uint64_t{0} : static_cast<std::uint64_t>(limit);
    }
  }
  int of(std::uint64_t m, int k) const { return power[k] + (m >= next[k] ? 1 : 0); }
};
constexpr LeadingPowers LEADING_POWERS;

// The widest field a mask may hold.
constexpr int MAX_FIELD_WIDTH = 24;
// More missing positions than this switch an overflowing field to exponent form.
constexpr int MAX_PLAIN_OVERFLOW = 4;

void set_zero(DigitString& number) {
  number.negative = false;
  number.count = 1;
  number.digits[0] = '0';
  number.exponent = 0;
}

void drop_trailing_zeros(DigitString& number) {
  while (number.count > 1 && number.digits[number.count - 1] == '0') {
    --number.count;
    ++number.exponent;
  }
}

// "D", the exponent's sign and at least two digits.
void append_exponent(int exponent, std::string& out) {
  out += 'D';
  out += exponent < 0 ? '-' : '+';
  const int magnitude = std::abs(exponent);
  if (magnitude < 10) out += '0';
  char text[12];
  out.append(text, std::to_chars(text, text + sizeof text, magnitude).ptr);
}

// The digits of `number` that stand before the point when it has `places`
// integer places, with zeros where the digit text is shorter.
void append_integer_digits(const DigitString& number, int places, std::string& out) {
  for (int i = 0; i < places; ++i) out += i < number.count ? number.digits[i] : '0';
}

// The point and `decimals` digits of `number`, whose first `places` digits
// stand before the point (places may be negative: leading zeros follow it).
void append_fraction(const DigitString& number, int places, int decimals, std::string& out) {
  out += '.';
  const std::size_t start = out.size();
  if (!number.is_zero()) {
    for (int i = places; i < 0 && out.size() - start < static_cast<std::size_t>(decimals); ++i) {
      out += '0';
    }
    for (int i = std::max(places, 0); i < number.count; ++i) out += number.digits[i];
  }
  if (out.size() - start < static_cast<std::size_t>(decimals)) {
    out.append(decimals - (out.size() - start), '0');
  }
}

// Sets `number` to the digits of `q` times 10 to the power `exponent`.
void set_digits(std::uint64_t q, int exponent, DigitString& number) {
  number.count = static_cast<int>(
      std::to_chars(number.digits, number.digits + DigitString::CAPACITY, q).ptr - number.digits);
  number.exponent = exponent;
  drop_trailing_zeros(number);
}

// Number of decimal digits of q (1 for 0).
int digit_count(std::uint64_t q) {
  int count = 1;
  while (count < 20 && q >= POWERS[count]) ++count;
  return count;
}

// The 16 significant digits of a positive double by integer arithmetic, as
// `digits` times 10 to the power `exponent` (digits may end in zeros, and may
// be 10^16 after rounding up): the double is m * 2^q exactly, so m * 10^s /
// 2^-q, with its remainder, gives the digits and tells which way to round.
// Covers the doubles from about 1E-7 to 9E18, subnormals and larger or smaller
// values excepted; false for the rest.
bool exact_decimal(double magnitude, std::uint64_t& digits, int& exponent) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(magnitude);
  const int biased = static_cast<int>(bits >> 52);
  if (biased == 0) return false;  // subnormal
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int q = biased - 1075;  // magnitude = m * 2^q

  if (q >= 0) {
    if (q > 10) return false;  // the value would not fit 63 bits
    const std::uint64_t n = m << q;
    const int count = digit_count(n);
    if (count <= DOUBLE_DIGITS) {
      digits = n;
      exponent = 0;
      return true;
    }
    const int dropped = count - DOUBLE_DIGITS;
    digits = n / POWERS[dropped];
    if (2 * (n % POWERS[dropped]) >= POWERS[dropped]) ++digits;
    exponent = dropped;
    return true;
  }

  const int k = -q;
  if (k > MAX_SHIFT) return false;
  // The scale s that puts 16 digits before the point: 15 minus the power of
  // ten of the leading digit, which the table gives exactly.
  const int s = DOUBLE_DIGITS - 1 - LEADING_POWERS.of(m, k);
  if (s < 0 || s > MAX_EXACT_SCALE) return false;
  // m * 10^s / 2^k, rounded half up: the bit below the last kept one decides.
  const unsigned __int128 product = static_cast<unsigned __int128>(m) * POWERS_128[s];
  digits = static_cast<std::uint64_t>(((product >> (k - 1)) + 1) >> 1);
  exponent = -s;
  return true;
}

// The same as exact_decimal, into a DigitString.
bool exact_digits(double magnitude, DigitString& number) {
  std::uint64_t digits = 0;
  int exponent = 0;
  if (!exact_decimal(magnitude, digits, exponent)) return false;
  set_digits(digits, exponent, number);
  return true;
}

// The 16 significant digits of a positive double from its whole decimal
// expansion (at most 767 significant digits), rounded half up.
void expanded_digits(double magnitude, DigitString& number) {
  char text[800];
  const char* end = std::to_chars(text, text + sizeof text, magnitude,
                                  std::chars_format::scientific, 780)
                        .ptr;
  const char* e = std::find(static_cast<const char*>(text), end, 'e');
  int exponent = 0;
  std::from_chars(e + 1 + (e[1] == '+'), end, exponent);
  // d.ddd...: the first digit, then the point, then the rest.
  std::uint64_t kept = static_cast<std::uint64_t>(text[0] - '0');
  const char* next = text + 2;
  for (int i = 1; i < DOUBLE_DIGITS; ++i) kept = kept * 10 + static_cast<std::uint64_t>(*next++ - '0');
  if (next < e && *next >= '5') ++kept;
  set_digits(kept, exponent - (DOUBLE_DIGITS - 1), number);
}

// A number in a field with `places` digits before the point: the spare
// blanks, the sign, the integer digits (or a "0" in a spare position when there
// are none), then the point and the decimals.
void append_number(const DigitString& number, int places, int spare, char sign,
                   const MaskField& field, std::string& out) {
  const bool leadingZero = places <= 0 && spare >= 1;
  out.append(spare - (leadingZero ? 1 : 0), ' ');
  if (sign) out += sign;
  if (leadingZero) {
    out += '0';
  } else {
    append_integer_digits(number, places, out);
  }
  if (field.hasPoint) append_fraction(number, places, field.decimals, out);
}

// Two decimal digits of every number below 100, for writing digits in pairs.
constexpr char DIGIT_PAIRS[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The most decimals the integer path writes: 10^18 still fits 64 bits, and
// so does a 32-bit integer times 10^9.
constexpr int MAX_FIXED_DECIMALS = 18;
constexpr int MAX_INTEGER_DECIMALS = 9;

// n / 10^r for n below 2^63 and r from 1 to 19 by a multiplication:
// floor(n * ceil(2^(64+b) / 10^r) / 2^(64+b)), b = floor(log2(10^r)), is exact
// there (the error stays below n * 10^r / 2^(64+b) / 10^r < 1 / 10^r).
struct Reciprocals {
  std::uint64_t multiplier[20] = {};
  int shift[20] = {};
  constexpr Reciprocals() {
    for (int r = 1; r < 20; ++r) {
      int b = 0;
      while (b < 63 && (std::uint64_t{2} << b) <= POWERS[r]) ++b;
      multiplier[r] =
          static_cast<std::uint64_t>((static_cast<unsigned __int128>(1) << (64 + b)) / POWERS[r] + 1);
      shift[r] = b;
    }
  }
};
constexpr Reciprocals RECIPROCALS;

std::uint64_t divide_by_power(std::uint64_t n, int r) {
  const unsigned __int128 product = static_cast<unsigned __int128>(n) * RECIPROCALS.multiplier[r];
  return static_cast<std::uint64_t>(product >> 64) >> RECIPROCALS.shift[r];
}

// Magnitudes below these (0.4 of the last decimal of a field with so many
// decimals) round to zero in it, whatever their 16 digits.
struct ZeroLimits {
  double limit[MAX_FIXED_DECIMALS + 1] = {};
  constexpr ZeroLimits() {
    for (int d = 0; d <= MAX_FIXED_DECIMALS; ++d) limit[d] = 0.4 / static_cast<double>(POWERS[d]);
  }
};
constexpr ZeroLimits ZERO_LIMITS;

// Writes the `count` last decimal digits of x, leading zeros included, to end
// just before `end`; x has no more digits than that. Digits go in groups of
// eight, split into pairs that do not wait on one another.
void put_digits(std::uint64_t x, int count, char* end) {
  auto putPair = [](std::uint32_t pair, char* at) { std::memcpy(at, DIGIT_PAIRS + 2 * pair, 2); };
  for (; count >= 8; count -= 8, end -= 8) {
    const auto group = static_cast<std::uint32_t>(x % 100000000);
    x /= 100000000;
    const std::uint32_t high = group / 10000;
    const std::uint32_t low = group % 10000;
    putPair(high / 100, end - 8);
    putPair(high % 100, end - 6);
    putPair(low / 100, end - 4);
    putPair(low % 100, end - 2);
  }
  auto rest = static_cast<std::uint32_t>(x);
  for (; count >= 2; count -= 2, end -= 2) {
    putPair(rest % 100, end - 2);
    rest /= 100;
  }
  if (count == 1) end[-1] = static_cast<char>('0' + rest);
}

// Number of decimal digits of x, for x above 0: the bit length times log10(2)
// by 1233 / 2^12 gives the count or one less.
int digit_count_of_positive(std::uint64_t x) {
  const int estimate = (64 - std::countl_zero(x)) * 1233 >> 12;
  return estimate + (x >= POWERS[estimate] ? 1 : 0);
}

constexpr char BLANKS[MAX_FIXED_TEXT + 1] = "                        ";

// Writes q / 10^decimals into `field` the way append_number does, for a value
// that fits: spare blanks, the sign, the integer digits (or a "0" in a spare
// position), then the point and the decimals. Returns the end of the field,
// or nullptr when the number does not fit (what was written then does not
// count).
char* put_fixed(std::uint64_t q, bool negative, const MaskField& field, char* out) {
  const int decimals = field.decimals;
  std::uint64_t whole = q;
  if (decimals > 0) whole = q >> 63 ? q / POWERS[decimals] : divide_by_power(q, decimals);
  const char sign = negative ? '-' : field.plusSign ? '+' : '\0';
  const int places = whole == 0 ? 0 : digit_count_of_positive(whole);
  const int needed = places + (sign ? 1 : 0);
  if (needed > field.intPositions) return nullptr;
  const bool leadingZero = places == 0 && needed < field.intPositions;
  std::memcpy(out, BLANKS, MAX_FIXED_TEXT);
  char* at = out + field.intPositions - needed - (leadingZero ? 1 : 0);
  if (sign) *at++ = sign;
  if (leadingZero) *at++ = '0';
  put_digits(whole, places, at += places);
  if (field.hasPoint) {
    *at++ = '.';
    put_digits(q - whole * POWERS[decimals], decimals, at += decimals);
  }
  return at;
}

bool starts_field(std::string_view mask, std::size_t at) {
  return at < mask.size() &&
         (mask[at] == '#' || (mask[at] == '.' && at + 1 < mask.size() && mask[at + 1] == '#'));
}

}  // namespace

DigitString to_digits(double value) {
  if (!std::isfinite(value)) throw RunError(OVERFLOW_ERROR);
  DigitString number;
  if (value == 0) return number;
  if (!exact_digits(std::fabs(value), number)) expanded_digits(std::fabs(value), number);
  number.negative = value < 0;
  return number;
}

DigitString to_digits_by_expansion(double value) {
  if (!std::isfinite(value)) throw RunError(OVERFLOW_ERROR);
  DigitString number;
  if (value == 0) return number;
  expanded_digits(std::fabs(value), number);
  number.negative = value < 0;
  return number;
}

DigitString to_digits(std::int32_t value) {
  DigitString number;
  const long long magnitude = std::llabs(static_cast<long long>(value));
  number.negative = value < 0;
  number.count = static_cast<int>(
      std::to_chars(number.digits, number.digits + DigitString::CAPACITY, magnitude).ptr -
      number.digits);
  return number;
}

void round_digits(DigitString& number, int count) {
  if (number.is_zero()) return;
  if (count < 0) {
    set_zero(number);
    return;
  }
  if (number.count > count) {
    const bool roundUp = number.digits[count] >= '5';
    number.exponent += number.count - count;
    number.count = count;
    if (roundUp) {
      // Carry: every 9 that overflows is dropped into the exponent.
      while (number.count > 0 && number.digits[number.count - 1] == '9') {
        --number.count;
        ++number.exponent;
      }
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
  drop_trailing_zeros(number);
}

std::string free_form_text(double value) {
  DigitString number = to_digits(value);
  round_digits(number, FREE_FORM_DIGITS);
  const int n = number.count;
  const int p = number.integer_digits();
  std::string text(1, number.negative ? '-' : ' ');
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

PictureMask::PictureMask(std::string_view mask) {
  std::string literal;
  std::size_t i = 0;
  while (i < mask.size()) {
    const bool plusSign = mask[i] == '+' && starts_field(mask, i + 1);
    if (!plusSign && !starts_field(mask, i)) {
      literal += mask[i++];
      continue;
    }
    MaskField field;
    field.plusSign = plusSign;
    if (plusSign) {
      field.intPositions = 1;
      ++i;
    }
    for (; i < mask.size() && mask[i] == '#'; ++i) ++field.intPositions;
    if (i < mask.size() && mask[i] == '.') {
      field.hasPoint = true;
      for (++i; i < mask.size() && mask[i] == '#'; ++i) ++field.decimals;
    }
    const int width = field.intPositions + (field.hasPoint ? 1 + field.decimals : 0);
    if (width > MAX_FIELD_WIDTH) throw RunError(ILLEGAL_FUNCTION_CALL);
    fields_.push_back(field);
    literals_.push_back(std::move(literal));
    literal.clear();
  }
  if (fields_.empty()) throw RunError(ILLEGAL_FUNCTION_CALL);
  literals_.push_back(std::move(literal));
}

void format_field(const DigitString& number, const MaskField& field, std::string& out) {
  // The sign is decided before rounding: a small negative number that rounds
  // to zero keeps its "-".
  const char sign = number.negative ? '-' : field.plusSign ? '+' : '\0';
  const int signWidth = sign ? 1 : 0;

  DigitString rounded = number;
  if (!rounded.is_zero()) round_digits(rounded, rounded.integer_digits() + field.decimals);
  const int p = rounded.is_zero() ? 0 : rounded.integer_digits();
  const int needed = std::max(p, 0) + signWidth;

  if (needed <= field.intPositions) {
    append_number(rounded, p, field.intPositions - needed, sign, field, out);
    return;
  }
  out += '%';
  if (needed - field.intPositions <= MAX_PLAIN_OVERFLOW) {
    append_number(rounded, p, 0, sign, field, out);
    return;
  }

  // Exponent form inside the field, rounded afresh from the original digits.
  int shown = std::max(field.intPositions - 1, 0);
  int kept = shown + field.decimals;
  if (kept == 0) {
    kept = 1;
    shown = 1;
  }
  DigitString scaled = number;
  round_digits(scaled, kept);
  append_number(scaled, shown, std::max(field.intPositions - shown - signWidth, 0), sign, field,
                out);
  append_exponent(scaled.is_zero() ? 0 : scaled.integer_digits() - shown, out);
}

char* format_fixed(double value, const MaskField& field, char* out) {
  if (!std::isfinite(value)) throw RunError(OVERFLOW_ERROR);
  if (field.decimals > MAX_FIXED_DECIMALS) return nullptr;
  // q: the value rounded to the field's decimals, as an integer count of
  // units of the last decimal. The 16 digits are taken first and then rounded
  // half up on their own, as format_field does: never the binary value.
  std::uint64_t q = 0;
  const double magnitude = std::fabs(value);
  if (magnitude >= ZERO_LIMITS.limit[field.decimals]) {
    std::uint64_t digits = 0;
    int exponent = 0;
    if (!exact_decimal(magnitude, digits, exponent)) return nullptr;
    const int dropped = -exponent - field.decimals;  // digits right of the last decimal
    if (dropped <= 0) {
      if (-dropped >= 20 || digits > UINT64_MAX / POWERS[-dropped]) return nullptr;
      q = digits * POWERS[-dropped];
    } else if (dropped < 20) {
      q = divide_by_power(digits, dropped);
      if (digits - q * POWERS[dropped] >= 5 * POWERS[dropped - 1]) ++q;
    }  // else: even the first digit lies right of the first dropped place: zero
  }
  return put_fixed(q, value < 0, field, out);
}

char* format_fixed(std::int32_t value, const MaskField& field, char* out) {
  // 2^31 * 10^9 still fits 64 bits.
  if (field.decimals > MAX_INTEGER_DECIMALS) return nullptr;
  const std::uint64_t magnitude = static_cast<std::uint64_t>(std::llabs(value));
  return put_fixed(magnitude * POWERS[field.decimals], value < 0, field, out);
}
