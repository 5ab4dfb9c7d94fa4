// The slow exact way to the 16 significant digits of a double: its whole
// decimal expansion. It takes over where exact_decimal cannot decide, and the
// tests hold the fast path against it.
#pragma once

#include "decimal_digits.h"

/// The 16 significant digits of a positive double from its whole decimal
/// expansion (at most 767 significant digits), rounded half up.
DigitString expanded_digits(double magnitude);

/// to_digits by the whole expansion alone, for any finite double. Throws
/// RunError 6 for an infinite or undefined value.
DigitString to_digits_by_expansion(double value);
