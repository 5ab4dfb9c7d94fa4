// Picture masks: parsing them and writing numbers into their fields.
#include "picture_mask.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "sixteen_digits_fast.h"
#include "powers_of_ten.h"
#include "run_error.h"

namespace {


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
      multiplier[r] = static_cast<std::uint64_t>(
          (static_cast<unsigned __int128>(1) << (64 + b)) / POWERS[r] + 1);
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

constexpr char BLANKS[MAX_FIELD_WIDTH + 1] = "                        ";

// Writes from `at` the sign, the `places` integer digits of `whole` (or a
// "0" for none when `leadingZero`), then the point and the decimals of q,
// and returns the end.
char* put_number(char* at, std::uint64_t q, std::uint64_t whole, int places, char sign,
                 bool leadingZero, const MaskField& field) {
  if (sign) *at++ = sign;
  if (leadingZero) *at++ = '0';
  put_digits(whole, places, at += places);
  if (field.hasPoint) {
    *at++ = '.';
    put_digits(q - whole * POWERS[field.decimals], field.decimals, at += field.decimals);
  }
  return at;
}

// Writes q / 10^decimals into `field` the way format_field does where it
// needs no exponent: spare blanks, the sign, the integer digits (or a "0" in
// a spare position), then the point and the decimals; a number that needs
// more positions than the field has, up to MAX_PLAIN_OVERFLOW more, as "%"
// and the whole number. Returns the end of the text, or nullptr when the
// number needs more (what was written then does not count).
char* put_fixed(std::uint64_t q, bool negative, const MaskField& field, char* out) {
  const int decimals = field.decimals;
  std::uint64_t whole = q;
  if (decimals > 0) whole = q >> 63 ? q / POWERS[decimals] : divide_by_power(q, decimals);
  const char sign = negative ? '-' : field.plusSign ? '+' : '\0';
  const int places = whole == 0 ? 0 : digit_count_of_positive(whole);
  const int needed = places + (sign ? 1 : 0);
  if (needed > field.intPositions) {
    if (needed - field.intPositions > MAX_PLAIN_OVERFLOW) return nullptr;  // the exponent form
    *out = '%';
    return put_number(out + 1, q, whole, places, sign, false, field);
  }
  const bool leadingZero = places == 0 && needed < field.intPositions;
  std::memcpy(out, BLANKS, MAX_FIELD_WIDTH);
  char* const at = out + field.intPositions - needed - (leadingZero ? 1 : 0);
  return put_number(at, q, whole, places, sign, leadingZero, field);
}

bool starts_field(std::string_view mask, std::size_t at) {
  return at < mask.size() &&
         (mask[at] == '#' || (mask[at] == '.' && at + 1 < mask.size() && mask[at + 1] == '#'));
}

}  // namespace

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
    if (!sixteen_digits_fast(magnitude, digits, exponent)) return nullptr;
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
