// The full path to the 16 significant digits of a double, slow and always
// exact: its whole decimal expansion. It takes over where sixteen_digits_fast
// cannot decide, and the tests hold the fast path against it.
#pragma once

#include <cstdint>

/// The 16 significant digits of a positive double from its whole decimal
/// expansion (at most 767 significant digits), rounded half up, in the form
/// sixteen_digits_fast gives them: `digits` times 10 to the power `exponent`.
void sixteen_digits_full(double magnitude, std::uint64_t& digits, int& exponent);
