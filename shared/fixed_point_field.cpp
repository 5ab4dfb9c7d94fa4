// Fixed-point numbers in ten columns, wherever their point stands.
#include "fixed_point_field.h"

bool read_fixed_point(const char* field, FixedPoint& number, int& decimals) {
  using namespace digit_bytes;
  // The first byte that is the point: a zero byte of the bytes XOR ".", found
  // exactly up to the first.
  const std::uint64_t points = eight_bytes(field) ^ '.' * ONES;
  const int point = std::countr_zero((points - ONES) & ~points & HIGHS) / 8;
  decimals = 9 - point;
  switch (point) {
    case 1: return read_fixed_point<1>(field, number);
    case 2: return read_fixed_point<2>(field, number);
    case 3: return read_fixed_point<3>(field, number);
    case 4: return read_fixed_point<4>(field, number);
    case 5: return read_fixed_point<5>(field, number);
    case 6: return read_fixed_point<6>(field, number);
    case 7: return read_fixed_point<7>(field, number);
    default: return false;
  }
}
