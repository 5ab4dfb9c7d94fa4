// The fast path to the 16 significant digits of a double, by integer arithmetic.
#include "sixteen_digits_fast.h"

#include <bit>

#include "powers_of_ten.h"

namespace {

// Significant digits taken from a double.
constexpr int DOUBLE_DIGITS = 16;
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

// Number of decimal digits of q (1 for 0).
int digit_count(std::uint64_t q) {
  int count = 1;
  while (count < 20 && q >= POWERS[count]) ++count;
  return count;
}

}  // namespace

bool sixteen_digits_fast(double magnitude, std::uint64_t& digits, int& exponent) {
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

