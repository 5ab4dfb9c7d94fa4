// The numeric value of a text.
#pragma once

#include <string_view>

/// The number a text holds, read from its start: blanks (space, tab, LF, CR)
/// are ignored wherever they stand; an optional sign, digits with at most one
/// point, an optional exponent (E or D, either case, optional sign, digits).
/// Reading stops at the first character that does not fit; no digits give 0.
/// At most 19 significant digits count; the result is the nearest double.
/// Throws RunError 6 beyond the double range, 13 for a type character that
/// cannot follow the number ("%", "&", "@").
double numeric_value(std::string_view text);
/// The same by the general scan alone: the slow way, which numeric_value
/// takes for every text that is not a plain decimal number.
double numeric_value_by_scan(std::string_view text);

