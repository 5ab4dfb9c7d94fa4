// The fast path to the 16 significant digits of a double: exact, by integer
// arithmetic, for the doubles it can decide (sixteen_digits_full.h takes the
// rest).
#pragma once

#include <cstdint>

/// The 16 significant digits of a positive double, rounded half up, by
/// integer arithmetic: `digits` times 10 to the power `exponent` (digits may
/// end in zeros, and may be 10^16 after rounding up). It is exact because a
/// double is m * 2^q exactly, so m * 10^s / 2^-q with its remainder gives the
/// digits and tells which way to round, in 128-bit integers with nothing lost.
/// Covers the doubles from about 1E-7 to 9E18; for subnormals and larger or
/// smaller values it cannot decide and returns false, and the caller takes
/// the full path instead (sixteen_digits_full.h).
bool sixteen_digits_fast(double magnitude, std::uint64_t& digits, int& exponent);
