// The slow exact way to the 16 significant digits of a double: its whole
// decimal expansion. It takes over where exact_decimal cannot decide, and the
// tests hold the fast path against it.
#pragma once

#include <cstdint>

/// The 16 significant digits of a positive double from its whole decimal
/// expansion (at most 767 significant digits), rounded half up, in the form
/// exact_decimal gives them: `digits` times 10 to the power `exponent`.
void expanded_decimal(double magnitude, std::uint64_t& digits, int& exponent);
