// Fuzz target: numeric_value. A plain decimal text (sign, digits with at most
// one point, an exponent of 1 to 4 digits, at most 19 significant digits)
// converts as the C library's strtod does, with the value beyond the double
// range as Overflow; and blanks anywhere in a text change nothing.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "fuzz_support.h"
#include "numeric_value.h"
#include "text.h"

namespace {

struct Outcome {
  int error = 0;
  double value = 0;
};

Outcome convert(std::string_view text) {
  Outcome outcome;
  outcome.error = thrown_error_number([&] { outcome.value = numeric_value(text); });
  return outcome;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The text in the form strtod reads (E for D), when the whole text is a plain
// decimal number of at most 19 significant digits.
std::optional<std::string> plain_decimal(std::string_view text) {
  std::string form;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) form += text[i++];
  int digits = 0;
  int significant = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (is_digit(c)) {
      ++digits;
      if (c != '0' || significant > 0) ++significant;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    form += c;
  }
  if (digits == 0 || significant > 19) return std::nullopt;
  if (i < text.size() && std::string_view("eEdD").find(text[i]) != std::string_view::npos) {
    form += 'e';
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) form += text[i++];
    int exponentDigits = 0;
    for (; i < text.size() && is_digit(text[i]); ++i, ++exponentDigits) form += text[i];
    if (exponentDigits < 1 || exponentDigits > 4) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  return form;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::as_text(data, size);
  const Outcome outcome = convert(text);
  fuzz::check(
      outcome.error == 0 || outcome.error == OVERFLOW_ERROR || outcome.error == TYPE_MISMATCH,
      "numeric_value fails only with Overflow or Type mismatch", fuzz::shown(text));
  if (outcome.error == 0) fuzz::check(std::isfinite(outcome.value), "a finite value");

  // Blanks are ignored wherever they stand.
  std::string squeezed;
  for (const char c : text) {
    if (!is_blank(c)) squeezed += c;
  }
  const Outcome withoutBlanks = convert(squeezed);
  fuzz::check(outcome.error == withoutBlanks.error &&
                  (outcome.error != 0 || outcome.value == withoutBlanks.value),
              "blanks change nothing", fuzz::shown(text));

  if (const std::optional<std::string> form = plain_decimal(text)) {
    errno = 0;
    const double expected = std::strtod(form->c_str(), nullptr);
    if (std::isinf(expected)) {
      fuzz::check(outcome.error == OVERFLOW_ERROR, "beyond the double range is Overflow",
                  fuzz::shown(text));
    } else {
      fuzz::check(outcome.error == 0 && outcome.value == expected,
                  "a plain decimal converts as strtod does", fuzz::shown(text));
    }
  }
  return 0;
}
