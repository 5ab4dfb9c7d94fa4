// Fixed-point numbers in ten columns, as "%10.2f" and "%10.6f" write them,
// read and written eight bytes at a time: each eight bytes of a text are
// taken as one 64-bit number, the first byte lowest, and every test and step
// acts on all of its bytes at once.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "powers_of_ten.h"

namespace digit_bytes {

static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
inline constexpr std::uint64_t ONES = 0x0101010101010101;
inline constexpr std::uint64_t HIGHS = 0x8080808080808080;
inline constexpr std::uint64_t ZEROS = '0' * ONES;

inline std::uint64_t eight_bytes(const char* at) {
  std::uint64_t bytes = 0;
  std::memcpy(&bytes, at, 8);
  return bytes;
}

/// The high bit of each byte that is no digit: bytes XOR "0" are below 10
/// exactly for the digits, and each byte's test (its low seven bits plus
/// 118, or the byte itself, reaching 128) carries into no other byte.
inline std::uint64_t non_digits(std::uint64_t bytes) {
  const std::uint64_t digits = bytes ^ ZEROS;
  return (((digits & 0x7F7F7F7F7F7F7F7F) + 0x7676767676767676) | digits) & HIGHS;
}

/// The value of eight digits, 0 to 9 a byte, the first the most significant:
/// neighbours join into pairs (ten times a digit plus the next, in the even
/// bytes), then pairs into fours and fours into eight in one step, each
/// partial sum in a 32-bit lane of its own.
inline std::uint32_t eight_digit_value(std::uint64_t digits) {
  digits = digits * 10 + (digits >> 8);
  constexpr std::uint64_t PAIRS = 0x000000FF000000FF;
  digits = ((digits & PAIRS) * (100 + (1000000ULL << 32)) +
            ((digits >> 16) & PAIRS) * (1 + (10000ULL << 32))) >>
           32;
  return static_cast<std::uint32_t>(digits);
}

/// The eight digits of n, below 10^8, as text: n in two halves of four
/// digits, each half in two pairs, each pair in two digits, all halves, pairs
/// and digits at once in lanes of 32, 16 and 8 bits. The quotients by 100 and
/// 10 are multiplications and shifts, exact below 10^4 and 10^2.
inline std::uint64_t eight_digit_text(std::uint32_t n) {
  std::uint64_t lanes = n / 10000 | std::uint64_t{n % 10000} << 32;
  const std::uint64_t hundreds = (lanes * 10486 >> 20) & 0x0000007F0000007F;
  lanes = hundreds | (lanes - hundreds * 100) << 16;
  const std::uint64_t tens = (lanes * 103 >> 10) & 0x000F000F000F000F;
  lanes = tens | (lanes - tens * 10) << 8;
  return lanes + ZEROS;
}

}  // namespace digit_bytes

/// A fixed-point number of ten columns: its digits without the point, and
/// its sign.
struct FixedPoint {
  std::uint64_t mantissa = 0;
  bool negative = false;
};

/// Reads ten columns holding blanks, an optional "-", 1 to POINT digits, the
/// point at POINT (counted from 0, 1 to 7) and digits to the end. Its first
/// eight bytes hold the sign and the whole digits, its last eight the
/// decimals: the digits before the point must reach back to the blanks (or
/// to a "-" right after them), and every byte after it must be a digit.
/// False for any other text.
template <int POINT>
[[gnu::always_inline]] inline bool read_fixed_point(const char* field, FixedPoint& number) {
  static_assert(POINT >= 1 && POINT <= 7);
  using namespace digit_bytes;
  constexpr std::uint64_t WHOLE = (std::uint64_t{1} << 8 * POINT) - 1;  // the bytes before the point
  constexpr std::uint64_t DECIMALS = ~((std::uint64_t{1} << 8 * (POINT - 1)) - 1);  // of the last eight
  const std::uint64_t head = eight_bytes(field);
  const std::uint64_t tail = eight_bytes(field + 2);
  const std::uint64_t others = non_digits(head) & WHOLE;
  const std::uint64_t digits = ~others & WHOLE & HIGHS;
  const std::uint64_t first = digits & (~digits + 1);  // the high bit of the first digit
  const std::uint64_t lead = (first >> 7) - 1;         // the bytes before it
  const std::uint64_t sign = (head ^ ' ' * ONES) & lead;  // 0 for blanks alone
  // All tests at once, without a branch for each.
  const bool negative = sign != 0;
  if ((field[POINT] != '.') | (digits == 0) | (others >= first) |
      (negative & (sign != (' ' ^ '-') * (first >> 15))) | ((non_digits(tail) & DECIMALS) != 0)) {
    return false;
  }
  number.mantissa =
      eight_digit_value(((head ^ ZEROS) & WHOLE & ~lead) << (64 - 8 * POINT)) * POWERS[9 - POINT] +
      eight_digit_value((tail ^ ZEROS) & DECIMALS);
  number.negative = negative;
  return true;
}

/// The value numeric_value gives a fixed-point number of `decimals`
/// decimals: the mantissa, exact as a double, divided by the power of ten,
/// which rounds correctly, and then signed.
inline double value_of(const FixedPoint& number, int decimals) {
  constexpr double POWERS_OF_TEN[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  const double value = static_cast<double>(number.mantissa) / POWERS_OF_TEN[decimals];
  return number.negative ? -value : value;
}
