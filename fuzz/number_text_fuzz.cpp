// Fuzz target: picture masks and free-form numbers. The last 8 bytes are a
// double (and their first 4 an integer), the bytes before them a mask.
// Expected values come from the exact decimal expansion of the double (the C
// library's printf), rounded half up by hand: first to the 16 significant
// digits every number text starts from, then to the field's decimals, or to
// 15 significant digits for the free form.
//  - A field that fits holds the rounded value in exactly its width; one that
//    does not starts with "%" and still holds the value.
//  - A free-form number is a blank or "-", the rounded value, a blank.
//  - The writer puts a mask's literal texts around the fields as they stand.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "digit_string.h"
#include "free_form.h"
#include "fuzz_support.h"
#include "output.h"
#include "picture_mask.h"
#include "string_sink.h"

namespace {

// A decimal number: the value is 0.digits times 10 to the power `point`.
struct Decimal {
  bool negative = false;
  std::string digits;  // no leading or trailing zeros; empty for zero
  int point = 0;
};

void trim(Decimal& number) {
  const std::size_t first = number.digits.find_first_not_of('0');
  if (first == std::string::npos) {
    number = Decimal();
    return;
  }
  number.digits.erase(0, first);
  number.point -= static_cast<int>(first);
  number.digits.erase(number.digits.find_last_not_of('0') + 1);
}

// The exact value of a finite double.
Decimal exact(double value) {
  char text[1100];
  std::snprintf(text, sizeof text, "%.800e", value);
  Decimal number;
  const char* c = text;
  if (*c == '-') {
    number.negative = true;
    ++c;
  }
  for (; *c != 'e'; ++c) {
    if (*c != '.') number.digits += *c;
  }
  number.point = std::atoi(c + 1) + 1;
  trim(number);
  return number;
}

// Rounds half up so that `kept` digits stay (kept may be 0 or less).
Decimal round_at(Decimal number, int kept) {
  if (number.digits.empty() || kept >= static_cast<int>(number.digits.size())) return number;
  if (kept < 0) return Decimal();
  const bool up = number.digits[kept] >= '5';
  number.digits.resize(kept);
  if (up) {
    int i = kept - 1;
    for (; i >= 0 && number.digits[i] == '9'; --i) number.digits[i] = '0';
    if (i >= 0) {
      ++number.digits[i];
    } else {
      number.digits.insert(0, "1");
      ++number.point;
    }
  }
  trim(number);
  if (number.digits.empty()) return Decimal();
  return number;
}

Decimal round_significant(const Decimal& number, int digits) { return round_at(number, digits); }

Decimal round_decimals(const Decimal& number, int decimals) {
  return round_at(number, number.point + decimals);
}

// The number a text shows: blanks around it, a sign, digits with a point,
// an exponent with D or E. Nothing when it is not of that form.
std::optional<Decimal> shown_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  Decimal number;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) number.negative = text[i++] == '-';
  bool point = false;
  bool any = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      number.digits += c;
      if (!point) ++number.point;
      any = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!any) return std::nullopt;
  if (i < text.size() && (text[i] == 'D' || text[i] == 'E')) {
    ++i;
    const bool minus = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    int exponent = 0;
    bool digits = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, digits = true) {
      exponent = exponent * 10 + (text[i] - '0');
    }
    if (!digits) return std::nullopt;
    number.point += minus ? -exponent : exponent;
  }
  while (i < text.size() && text[i] == ' ') ++i;
  if (i != text.size()) return std::nullopt;
  trim(number);
  if (number.digits.empty()) number.negative = false;
  return number;
}

bool same(const Decimal& a, const Decimal& b) {
  return a.digits == b.digits && a.point == b.point &&
         (a.digits.empty() || a.negative == b.negative);
}

std::string describe(const Decimal& number) {
  return (number.negative ? "-0." : "0.") + number.digits + "E" + std::to_string(number.point);
}

// A zero written into a field: an optional "0", then the point and zeros.
bool zero_text(std::string_view digits) {
  if (!digits.empty() && digits[0] == '0') digits.remove_prefix(1);
  if (!digits.empty() && digits[0] == '.') digits.remove_prefix(1);
  return digits.find_first_not_of('0') == std::string_view::npos;
}

void check_field(const MaskField& field, double value, const Decimal& sixteen) {
  std::string text;
  format_field(to_digits(value), field, text);
  const Decimal expected = round_decimals(sixteen, field.decimals);
  const std::size_t width = field.intPositions + (field.hasPoint ? 1 : 0) + field.decimals;
  const std::string context = fuzz::shown(text) + " for " + describe(expected);
  if (text.empty() || text[0] != '%') {
    fuzz::check(text.size() == width, "a field that fits is as wide as the mask", context);
    // The sign is decided before rounding: a small negative number that
    // rounds to zero keeps its "-".
    std::string_view rest = text;
    while (!rest.empty() && rest[0] == ' ') rest.remove_prefix(1);
    const char sign = value < 0 ? '-' : field.plusSign ? '+' : 0;
    if (sign) {
      fuzz::check(!rest.empty() && rest[0] == sign, "the sign character", context);
      rest.remove_prefix(1);
    }
    if (expected.digits.empty()) {
      fuzz::check(zero_text(rest), "a value that rounds to zero", context);
    } else {
      const std::optional<Decimal> shown = shown_number(rest);
      fuzz::check(shown && !shown->negative &&
                      same(*shown, Decimal{false, expected.digits, expected.point}),
                  "the field holds the rounded value", context);
    }
    return;
  }
  const std::optional<Decimal> shown = shown_number(std::string_view(text).substr(1));
  fuzz::check(shown.has_value(), "an overflowing field holds a number", context);
  if (text.find('D') == std::string::npos && text.find('E') == std::string::npos) {
    fuzz::check(same(*shown, expected), "the full number after %", context);
  } else {
    // The exponent form keeps as many digits as it shows.
    fuzz::check(
        same(*shown, round_significant(sixteen, static_cast<int>(shown->digits.size()))) ||
            same(*shown, round_significant(sixteen, static_cast<int>(sixteen.digits.size()))),
        "the exponent form after %", context);
  }
}

void check_free_form(double value, const Decimal& sixteen) {
  const std::string text = free_form_text(value);
  const std::string context = fuzz::shown(text);
  fuzz::check(text.size() >= 3 && (text[0] == ' ' || text[0] == '-') && text.back() == ' ',
              "sign position and trailing blank", context);
  fuzz::check(text.find(' ', 1) == text.size() - 1, "no blank inside", context);
  const std::optional<Decimal> shown = shown_number(text.substr(text[0] == '-' ? 0 : 1));
  const Decimal expected = round_significant(sixteen, 15);
  fuzz::check(shown && same(*shown, expected), "the free form holds 15 digits",
              context + " for " + describe(expected));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  double value;
  std::memcpy(&value, data + size - 8, sizeof value);
  std::int32_t integer;
  std::memcpy(&integer, data + size - 8, sizeof integer);
  const std::string_view maskText = fuzz::as_text(data, size - 8);

  const std::string integerText = free_form_text(integer);
  fuzz::check(integerText == (integer < 0 ? "" : " ") + std::to_string(integer) + " ",
              "the free form of an integer", integerText);

  if (!std::isfinite(value)) {
    fuzz::check(thrown_error_number([&] { to_digits(value); }) == OVERFLOW_ERROR,
                "no digits of an infinite or undefined value");
    return 0;
  }
  const Decimal sixteen = round_significant(exact(value), 16);
  check_free_form(value, sixteen);

  std::optional<PictureMask> mask;
  if (thrown_error_number([&] { mask.emplace(maskText); }) != 0) return 0;
  for (int i = 0; i < mask->field_count(); ++i) check_field(mask->field(i), value, sixteen);

  // Through the writer: literal, field, literal up to the next field.
  StringSink sink;
  OutputChannel file = OutputChannel::for_file(sink, "\r\n");
  file.set_mask(*mask);
  file.write_double(value, Ending::END_LINE);
  std::string field;
  format_field(to_digits(value), mask->field(0), field);
  const std::string expected =
      std::string(mask->literal(0)) + field + std::string(mask->literal(1)) + "\r\n";
  fuzz::check(sink.text == expected, "the writer's line", fuzz::shown(sink.text));
  return 0;
}
