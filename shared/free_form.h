// Free-form numbers: the text of a number written without a mask.
#pragma once

#include <cstdint>
#include <string>

/// Free-form text of a double: "-" or a blank, up to 15 significant digits in
/// fixed form (no "0" before the point) or exponent form with "D", then a
/// blank. 92451234.5 gives " 92451234.5 ", 1.5E-16 gives " 1.5D-16 ".
std::string free_form_text(double value);
/// Free-form text of an integer: "-" or a blank, the digits, a blank.
std::string free_form_text(std::int32_t value);
